/*
 * Inserts, removes and moves runs of characters at places found anew for each item. The three
 * Apply methods share one course: the options are prepared once, with an empty position or count
 * read as "1"; the text frame then calls back per item, positions and counts are evaluated against
 * the working text, and the edit follows. Positions are 1-based and count characters, so they are
 * turned into byte offsets just before the string is cut. Evaluating before editing lets an
 * expression error leave the text whole.
 */
#include "core/methods/MethodPosition.h"

#include <cstdint>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/TextFrame.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// An empty position or count option means the first character.
std::string OrOne(std::string text) { return text.empty() ? std::string("1") : text; }

// The switches every option of one method is evaluated with.
struct TPositionRules {
  bool Backwards;
  bool RegularExpressions;

  std::int64_t Position(const std::string& work, const std::string& option, const TFrameItem& at,
                        std::int64_t start) const {
    return EvaluatePosition(work, option, at.Index, start, at.Item, false, Backwards, RegularExpressions);
  }
  std::int64_t Count(const std::string& work, const std::string& option, const TFrameItem& at,
                     std::int64_t start) const {
    // `start` is the position already evaluated for the run, so the count can depend on where the
    // run was found.
    return EvaluatePosition(work, option, at.Index, start, at.Item, true, Backwards, RegularExpressions);
  }
};

// Runs one item's transformation; an expression that does not compile gives the item
// 117 and leaves its name as it was.
template <class TBody>
bool CatchRegExprError(const TFrameItem& at, TBody&& body) {
  // A body must finish all its evaluating before it touches the working text, because nothing here
  // restores it. Exceptions of other types pass through.
  try {
    return body();
  } catch (const ERegExprError& e) {
    SetRegExprError(at.Item, e);
    return false;
  }
}

std::int64_t Length(std::string_view text) { return static_cast<std::int64_t>(utf8::Length(text)); }

// Moves `count` characters at `from` to before `to` (1-based, as evaluated).
void MoveCharacters(std::string& work, std::int64_t from, std::int64_t count, std::int64_t to, bool backwards) {
  // Going backwards, a target below 1 means the start of the name; going forwards, it cancels the
  // move in the next check.
  if (backwards && to < 1) to = 1;
  if (from < 1 || count < 1 || to < 1) return;
  if (backwards) {
    // The cut run ends at the source position; one that would begin before the name
    // cannot be cut whole, and cutting part of it would drop or repeat characters.
    from = from - count + 1;
    // Source 5 with count 3 gives 3, so characters 3 to 5 are cut; source 2 with count 3 gives 0
    // and the name stays as it is.
    if (from < 1) return;
    to = to - count + 1;
  }
  // Both offsets are taken before the erase, while the positions still fit the text. Bytes and
  // characters differ: in "ßab" the second character starts at byte offset 2, not 1.
  const size_t begin = CharPosToOffset(work, from);
  const size_t end = CharPosToOffset(work, from + count);
  std::string piece = work.substr(begin, end - begin);
  if (from + count < to) to = to - Length(piece) + 1;
  if (to < 1) to = 1;  // a target before the name is its start: the piece is never lost
  work.erase(begin, end - begin);
  if (to < Length(work)) {
    work.insert(CharPosToOffset(work, to), piece);
  } else {
    work += piece;
  }
}

}  // namespace

// ---- Add --------------------------------------------------------------------------------

void TBatchMethodAdd::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  std::string message;
  const TTagSyntax syntax = SearchSyntax(RegularExpressions);
  const std::string addText = PrepareOption(AddText, code);
  // Loading already turns an empty position into "1"; OrOne does the same for a field that was set
  // directly.
  const std::string position = PrepareSearchOption(OrOne(Position), code, message, syntax);
  const TPositionRules rules{Backwards, RegularExpressions};
  std::string buffer;
  const TTextFrame frame{&Condition, ApplyTo, code, false, message};
  ApplyTextFrame(items, frame, [&](std::string& work, const TFrameItem& at) {
    return CatchRegExprError(at, [&] {
      const std::int64_t pos = rules.Position(work, position, at, 1);
      const std::string& add = ExpandOption(addText, at.Index, at.Item, buffer);
      // With "X" added to "abc", position 2 gives "aXbc" and 4 or more gives "abcX".
      if (pos > Length(work)) {
        work += add;
      } else if (pos < 0) {
        // A negative position puts the text at the front when going backwards and at the end
        // otherwise. Zero adds nothing unless expressions are on.
        work.insert(Backwards ? 0 : work.size(), add);
      } else if (pos > 0 || RegularExpressions) {
        work.insert(CharPosToOffset(work, pos), add);
      }
      // Add always writes the extension back behind a dot of its own, so a text added
      // in front of an extension that begins with a dot keeps both dots.
      if (at.Part == TWorkPart::Extension) work.insert(0, ".");
      return true;
    });
  });
}

// ---- Remove -----------------------------------------------------------------------------

void TBatchMethodRemove::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  std::string message;
  const TTagSyntax syntax = SearchSyntax(RegularExpressions);
  const std::string start = PrepareSearchOption(OrOne(Start), code, message, syntax);
  const std::string count = PrepareSearchOption(OrOne(Count), code, message, syntax);
  const TPositionRules rules{Backwards, RegularExpressions};
  const TTextFrame frame{&Condition, ApplyTo, code, false, message};
  ApplyTextFrame(items, frame, [&](std::string& work, const TFrameItem& at) {
    return CatchRegExprError(at, [&] {
      std::int64_t pos = rules.Position(work, start, at, 1);
      // The count is evaluated from the position as found, so this has to come before the
      // backwards shift below.
      const std::int64_t cnt = rules.Count(work, count, at, pos);
      // Going backwards, the position names the last character of the run: position 5 with count 3
      // starts at 3 and removes 3 to 5. With expressions on, the position is the start of the run
      // in either direction.
      if (Backwards && !RegularExpressions) pos = pos - cnt + 1;
      // A run that would begin before the name, such as position 2 with count 3 going backwards
      // (start 0), is not removed even in part.
      if (pos >= 1 && cnt >= 1) {
        const size_t begin = CharPosToOffset(work, pos);
        work.erase(begin, CharPosToOffset(work, pos + cnt) - begin);
      }
      return true;
    });
  });
}

// ---- Move -------------------------------------------------------------------------------

void TBatchMethodMove::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  std::string message;
  const TTagSyntax syntax = SearchSyntax(RegularExpressions);
  const std::string from = PrepareSearchOption(OrOne(MoveFrom), code, message, syntax);
  const std::string to = PrepareSearchOption(OrOne(MoveTo), code, message, syntax);
  const std::string count = PrepareSearchOption(OrOne(MoveCount), code, message, syntax);
  const TPositionRules rules{Backwards, RegularExpressions};
  // Expressions switch the relative target off; the target is then evaluated from 1.
  const bool relative = Relative && !RegularExpressions;
  const TTextFrame frame{&Condition, ApplyTo, code, true, message};
  ApplyTextFrame(items, frame, [&](std::string& work, const TFrameItem& at) {
    return CatchRegExprError(at, [&] {
      const std::int64_t source = rules.Position(work, from, at, 1);
      // The source must be known first, because a relative target is evaluated from it.
      const std::int64_t target = rules.Position(work, to, at, relative ? source : 1);
      const std::int64_t cnt = rules.Count(work, count, at, source);
      MoveCharacters(work, source, cnt, target, Backwards);
      return true;
    });
  });
}

// ---- options and identity -----------------------------------------------------------------

namespace {

// kExpressionText marks the texts whose tags follow the RegularExpressions switch, matching the
// `syntax` that Apply passes for them. AddText lacks the flag and goes through PrepareOption, so
// the flag and the way a text is prepared have to change together.
constexpr TMethodOption kAddOptions[] = {
    TextOption<&TBatchMethodAdd::Position>("position", "1", kEmptyIsDefault | kExpressionText),
    TextOption<&TBatchMethodAdd::AddText>("add"),
    BoolOption<&TBatchMethodAdd::Backwards>("backwards"),
    ApplyToOption<&TBatchMethodAdd::ApplyTo>(),
    RegularExpressionsOption<&TBatchMethodAdd::RegularExpressions>(),
};

// The keys are the persisted names, so renaming one would make saved lists fall back to its
// default; the members can be renamed freely.
constexpr TMethodOption kRemoveOptions[] = {
    TextOption<&TBatchMethodRemove::Start>("start", "1", kEmptyIsDefault | kExpressionText),
    TextOption<&TBatchMethodRemove::Count>("count", "1", kEmptyIsDefault | kExpressionText),
    BoolOption<&TBatchMethodRemove::Backwards>("backwards"),
    ApplyToOption<&TBatchMethodRemove::ApplyTo>(),
    RegularExpressionsOption<&TBatchMethodRemove::RegularExpressions>(),
};

// Rows bind by member, so their order need not match the order in which Apply prepares the texts.
constexpr TMethodOption kMoveOptions[] = {
    TextOption<&TBatchMethodMove::MoveFrom>("movefrom", "1", kEmptyIsDefault | kExpressionText),
    TextOption<&TBatchMethodMove::MoveCount>("movecount", "1", kEmptyIsDefault | kExpressionText),
    TextOption<&TBatchMethodMove::MoveTo>("moveto", "1", kEmptyIsDefault | kExpressionText),
    BoolOption<&TBatchMethodMove::Relative>("relative"),
    BoolOption<&TBatchMethodMove::Backwards>("backwards"),
    ApplyToOption<&TBatchMethodMove::ApplyTo>(),
    RegularExpressionsOption<&TBatchMethodMove::RegularExpressions>(),
};

}  // namespace

// Constant initialization makes these rows ready before any dynamic initializer runs, so static
// objects elsewhere may use them.
constinit const TBatchMethodClass TBatchMethodAdd::kClass = {
    "add", "TRenMethod_Add", "Add", NewMethod<TBatchMethodAdd>, kAddOptions};
constinit const TBatchMethodClass TBatchMethodRemove::kClass = {
    "remove", "TRenMethod_Remove", "Remove", NewMethod<TBatchMethodRemove>, kRemoveOptions};
constinit const TBatchMethodClass TBatchMethodMove::kClass = {
    "move", "TRenMethod_Move", "Move", NewMethod<TBatchMethodMove>, kMoveOptions};

}  // namespace vant
