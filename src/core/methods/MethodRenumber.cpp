/*
 * Replaces one number inside each working text, either with a member of a linear sequence or with
 * the old number plus a difference. Apply works out the padding width for the whole list first;
 * the lambda then locates the number, computes its new value and writes it back over the matched
 * characters only. Returning false from the lambda is the way out when there is no such number or
 * the value does not fit.
 */
#include "core/methods/MethodRenumber.h"

#include <algorithm>
#include <charconv>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/TextFrame.h"

namespace vant {

namespace {

constexpr std::string_view kChangeTexts[] = {"absolute", "relative"};
// Listed in the order of the TZeroPadType values, as kChangeTexts is for TRenumberChange;
// reordering either would tie the stored texts to other values.
constexpr std::string_view kZeroPadTexts[] = {"auto", "manual", "no"};

// The whole text as a 64-bit integer (an optional "-" and digits).
bool ParseNumber(std::string_view text, std::int64_t& value) {
  // Both checks are needed: from_chars reports an overflow through ec, but stops without an error
  // at trailing characters, which only ptr reveals.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

void SetOutOfRange(TRenInfo& item) {
  item.SetErrorCode(scUnknownError);
  item.ErrorMessage = "Number out of range";
}

}  // namespace

void TBatchMethodRenumber::Apply(const TWorkList& items, bool /*testMode*/) {
  // Digits 0 to 9 only: the number found is read and written back as one, and \d would
  // also find digits of other scripts.
  TRegExpr numbers(NegativeNumbers ? "(-?[0-9]+)" : "([0-9]+)");
  const bool manual = ZeroPad == TZeroPadType::Manual;
  const size_t manualWidth = static_cast<size_t>(std::clamp(NumberLength, 0, kMaxNumberLength));
  // The sequence is linear, so its largest absolute value is at one of its ends.
  const std::int64_t firstValue = NewNumber;
  // The index is widened before multiplying, so the product is computed in 64 bits.
  const std::int64_t lastValue = static_cast<std::int64_t>(items.size() - 1) * Skip + NewNumber;
  // With NewNumber 5, Skip -10 and three items the sequence is 5, -5, -15; the ends have one and
  // two digits, so the width is 2 and the first item gets "05".
  const size_t sequenceWidth = static_cast<size_t>(std::max(DigitCount(firstValue), DigitCount(lastValue)));

  const TTextFrame frame{&Condition, ApplyTo, scOk, false, {}};
  ApplyTextFrame(items, frame, [&](std::string& work, const TFrameItem& at) {
    // Without this check a position of 0 or less would skip the loop below and replace the first
    // number.
    if (NumberPosition < 1) return false;
    bool found = numbers.Exec(work);
    for (int32_t n = 1; found && n < NumberPosition; ++n) found = numbers.ExecNext();
    if (!found) return false;
    const size_t matchPos = numbers.MatchPos();
    const size_t matchLen = numbers.MatchLen();
    // A view into work, so it must not be read after work.replace below.
    const std::string_view matched = std::string_view(work).substr(matchPos, matchLen);

    std::int64_t value = 0;
    size_t width = manualWidth;
    if (Change == TRenumberChange::Relative) {
      std::int64_t old = 0;
      if (!ParseNumber(matched, old) || __builtin_add_overflow(old, std::int64_t{NumberDifference}, &value)) {
        SetOutOfRange(at.Item);
        return false;
      }
      // The sign is not part of the width: "-007" plus 1 gives -6 at width 3, so "-006".
      if (!manual) width = matched.size() - (matched.front() == '-' ? 1 : 0);
    } else {
      value = static_cast<std::int64_t>(at.Index) * Skip + NewNumber;
      if (!manual) width = sequenceWidth;
    }
    work.replace(matchPos, matchLen, FormatPaddedInteger(value, width));
    return true;
  });
}

void TBatchMethodRenumber::LoadFromStrings(const TKeyValueList& values) {
  TBatchMethod::LoadFromStrings(values);
  // Must follow the base call, which is what fills NewNumber.
  NumberDifference = NewNumber;
}

// ---- options and identity -----------------------------------------------------------------

namespace {

constexpr TOptionEnum kChangeEnum = {kChangeTexts, "Change"};
constexpr TOptionEnum kZeroPadEnum = {kZeroPadTexts, "ZeroPad"};

constexpr TMethodOption kRenumberOptions[] = {
    IntOption<&TBatchMethodRenumber::NumberPosition>("numberposition", 1),
    EnumOption<&TBatchMethodRenumber::Change>("change", kChangeEnum, 0, {}, kUnknownIsDefault),
    IntOption<&TBatchMethodRenumber::NewNumber>("newnumber", 1),
    IntOption<&TBatchMethodRenumber::NumberDifference>("numberdifference", 1, kNotInLegacyForm),
    IntOption<&TBatchMethodRenumber::Skip>("skip", 1),
    EnumOption<&TBatchMethodRenumber::ZeroPad>("zeropad", kZeroPadEnum, 0, {}, kUnknownIsDefault),
    IntOption<&TBatchMethodRenumber::NumberLength>("numberlength", 3),
    ApplyToOption<&TBatchMethodRenumber::ApplyTo>(),
    BoolOption<&TBatchMethodRenumber::NegativeNumbers>("negativenumbers"),
};

}  // namespace

constinit const TBatchMethodClass TBatchMethodRenumber::kClass = {
    "renumber", "TRenMethod_Renumber", "Renumber", NewMethod<TBatchMethodRenumber>, kRenumberOptions};

}  // namespace vant
