/*
 * Strips a set of characters from texts, or swaps the two sides of a separator. Both Apply methods
 * hand ApplyTextFrame a function that rewrites one working text, and the rewriting itself sits in
 * Trim and SwapAt, which change nothing in the object. Swap also keeps its occurrence number in
 * range, on loading and again before a run.
 */
#include "core/methods/MethodTrim.h"

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/TextFrame.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// In the order of TTrimLocation, whose values 0 to 3 are the positions here.
constexpr std::string_view kTrimLocationTexts[] = {"start_and_end", "start", "end", "all"};

// A value out of range goes back to 1, not to the nearest bound: 11 gives 1, not 10.
int32_t ClampOccurrence(int32_t occurrence) { return occurrence < 1 || occurrence > 10 ? 1 : occurrence; }

}  // namespace

// ---- Trim ---------------------------------------------------------------------------------

std::string TBatchMethodTrim::Trim(std::string_view text) const {
  // Folding touches only the characters compared. The results are cut from `text` by byte offsets,
  // so kept characters retain their case. The offsets need one entry past the last character.
  const utf8::TCodePoints chars = utf8::ToCodePoints(text, !CaseSensitive);
  const std::u32string set = utf8::ToCodePoints(Characters, !CaseSensitive).Chars;
  // InverseMatch flips the test, so an empty set strips nothing without it and everything with it.
  auto strip = [&](size_t i) { return (set.find(chars.Chars[i]) != std::u32string::npos) != InverseMatch; };
  const size_t count = chars.Chars.size();
  std::string out;
  if (Location == TTrimLocation::All) {
    for (size_t i = 0; i < count; ++i)
      if (!strip(i)) out.append(text.substr(chars.Offsets[i], chars.Offsets[i + 1] - chars.Offsets[i]));
    return out;
  }
  size_t first = 0;
  size_t last = count;  // one past the last kept character
  // With "." and "_" in the set, "..a.b_" gives first 2 and last 5, leaving "a.b"; All would leave
  // "ab". If everything is stripped, `first` reaches `last` and the result is empty.
  if (Location != TTrimLocation::End)
    while (first < last && strip(first)) ++first;
  if (Location != TTrimLocation::Start)
    while (last > first && strip(last - 1)) --last;
  return std::string(text.substr(chars.Offsets[first], chars.Offsets[last] - chars.Offsets[first]));
}

void TBatchMethodTrim::Apply(const TWorkList& items, bool /*testMode*/) {
  const TTextFrame frame{&Condition, ApplyTo, scOk, false, {}};
  ApplyTextFrame(items, frame, [&](std::string& work, const TFrameItem&) {
    work = Trim(work);
    return true;
  });
}

// ---- Swap ---------------------------------------------------------------------------------

std::string TBatchMethodSwap::SwapAt(std::string_view text) const {
  // For "a-b-c", separator "-" and occurrence 2, the second pass finds `at` 3 and `from` 4, giving
  // "c-a-b". Occurrence must be at least 1: with 0 the loop would not run and the whole text would
  // stand on both sides of the separator.
  size_t at = std::string_view::npos;
  size_t from = 0;
  for (int32_t n = 0; n < Occurrence; ++n) {
    at = text.find(Separator, from);
    if (at == std::string_view::npos) return std::string(text);
    from = at + Separator.size();
  }
  std::string out(text.substr(from));
  out += Separator;
  out.append(text.substr(0, at));
  return out;
}

void TBatchMethodSwap::Apply(const TWorkList& items, bool /*testMode*/) {
  if (Separator.empty()) return;
  // Covers values set without loading. Only the lower bound matters to SwapAt; a number too high
  // just finds no separator.
  if (Occurrence < 1) Occurrence = 1;
  const TTextFrame frame{&Condition, ApplyTo, scOk, false, {}};
  ApplyTextFrame(items, frame, [&](std::string& work, const TFrameItem& at) {
    if (at.Item.ErrorCode != scOk) return false;
    work = SwapAt(work);
    return true;
  });
}

void TBatchMethodSwap::LoadFromStrings(const TKeyValueList& values) {
  TBatchMethod::LoadFromStrings(values);
  // Must follow the base class's loading, which fills in the raw number.
  Occurrence = ClampOccurrence(Occurrence);
}

void TBatchMethodSwap::LoadFromJSON(const TJson& obj) {
  TBatchMethod::LoadFromJSON(obj);
  Occurrence = ClampOccurrence(Occurrence);
}

// ---- options and identity -----------------------------------------------------------------

namespace {

constexpr TOptionEnum kTrimLocationEnum = {kTrimLocationTexts, "Location"};

// The legacy form holds no location and no inverse match.
constexpr TMethodOption kTrimOptions[] = {
    TextOption<&TBatchMethodTrim::Characters>("characters", TBatchMethodTrim::kDefaultCharacters, kEmptyIsDefault),
    EnumOption<&TBatchMethodTrim::Location>("location", kTrimLocationEnum, 0, kNotInLegacyForm),
    ApplyToOption<&TBatchMethodTrim::ApplyTo>(),
    BoolOption<&TBatchMethodTrim::CaseSensitive>("casesensitive"),
    BoolOption<&TBatchMethodTrim::InverseMatch>("inversematch", false, kNotInLegacyForm),
};

constexpr TMethodOption kSwapOptions[] = {
    TextOption<&TBatchMethodSwap::Separator>("separator"),
    ApplyToOption<&TBatchMethodSwap::ApplyTo>(),
    IntOption<&TBatchMethodSwap::Occurrence>("occurrence", 1),
};

}  // namespace

constinit const TBatchMethodClass TBatchMethodTrim::kClass = {"trim", "TRenMethod_Trim", "Trim",
                                                              NewMethod<TBatchMethodTrim>, kTrimOptions};
constinit const TBatchMethodClass TBatchMethodSwap::kClass = {"swap", "TRenMethod_Swap", "Swap",
                                                              NewMethod<TBatchMethodSwap>, kSwapOptions};

}  // namespace vant
