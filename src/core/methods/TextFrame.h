// TextFrame: the loop every text method runs over its work list.
//
// A text method prepares its option texts once per Apply and folds their tag validation
// into one code; then, item by item in work-list order, the frame asks the method's
// condition, marks items with a failing code, cuts the working text out of the new name
// by the method's TApplyTo, lets the method transform it, and writes the result back.
// Methods differ only in their option texts and their transformation, so each of them is
// a prepare step plus one callback; Trim, Swap and Renumber, which hold no tags, pass
// code 100.
//
// The working text of a file is its name without extension, its extension without the
// dot, or the whole name; a folder is always one whole name. The extension is the one
// SplitExt finds in the new name, the same one TRenInfo::GetNewExt reports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/items/tags/TagParser.h"
#include "core/items/text/TextUtils.h"
#include "core/methods/BatchMethod.h"
#include "platform/RegExpr.h"

namespace vant {

class TRenInfo;

// Which part of the new name a method rewrites for one item.
enum class TWorkPart : uint8_t {
  Name,       // a file's name without its extension
  Extension,  // a file's extension without its dot ("" when it has none)
  Whole,      // the whole new name (every folder, and ApplyTo nameandextension)
};

TWorkPart WorkPartOf(const TRenInfo& item, TApplyTo applyTo);
// The working text of the item's new name.
std::string GetWorkText(const TRenInfo& item, TWorkPart part);
// Writes a result back into the new name: Name keeps the new name's current extension,
// Extension replaces the extension (a dot is put in front of a result that has none, so
// an empty result leaves a trailing dot for the runner's cleaning), Whole replaces all.
void SetWorkText(TRenInfo& item, TWorkPart part, std::string_view result);

// PrepareTags of an option text. When `code` is still 100 the prepared text is also
// validated and a failing result is stored in `code`, so the first failure decides.
// `syntax` is RegularExpression for a text the method uses as an expression, so that
// "(?<=", "(?<name>" and the like are never read as tags.
std::string PrepareOption(std::string_view text, int& code, TTagSyntax syntax = TTagSyntax::Text);
// The validation half alone, for texts prepared earlier.
void ValidateOption(std::string_view prepared, int& code, TTagSyntax syntax = TTagSyntax::Text);
// The same for a search text: when it is the one that fails, `message` says which
// bracket is read as a tag and how to write a literal one (the items show it beside
// "Invalid tag").
std::string PrepareSearchOption(std::string_view text, int& code, std::string& message, TTagSyntax syntax);
void ValidateSearchOption(std::string_view prepared, int& code, std::string& message, TTagSyntax syntax);
// The syntax of a method's search texts.
inline TTagSyntax SearchSyntax(bool regularExpressions) {
  return regularExpressions ? TTagSyntax::RegularExpression : TTagSyntax::Text;
}
// A prepared option text expanded for one item (ReplaceTags). A text without "<" holds
// no tag and is returned as it is, without a copy; otherwise the expansion is written to
// `buffer` and that is returned.
const std::string& ExpandOption(const std::string& prepared, int index, TRenInfo& item, std::string& buffer,
                                TTagSyntax syntax = TTagSyntax::Text);

// What the transformation of one item sees.
struct TFrameItem {
  TRenInfo& Item;
  int Index;       // position in the work list; tags count by it (ReplaceTags)
  TWorkPart Part;  // which part `text` was cut from
};

// Turns the working text into the result in place. Returns false to leave the item's
// new name as it was (the transformation may have set a status instead).
using TTextTransform = std::function<bool(std::string& text, const TFrameItem& frameItem)>;

struct TTextFrame {
  // Items for which it does not match are skipped untouched; nullptr lets every item in.
  // Matches may throw for an invalid expression: that ends the Apply and the run.
  const TBatchMethodCondition* Condition = nullptr;
  TApplyTo ApplyTo = TApplyTo::Name;
  // The method's code: anything but 100 marks every matching item instead of renaming it.
  int Code = 100;
  // A failing code normally marks only items whose status is below 101; some methods
  // mark every matching item whatever its status.
  bool CodeOverridesAnyStatus = false;
  // The message the marked items get with the code (ValidateSearchOption).
  std::string_view CodeMessage;
};

// Runs the frame over the work list. The checked flag and a success status play no
// part: every matching item is rewritten.
void ApplyTextFrame(const TWorkList& items, const TTextFrame& frame, const TTextTransform& transform);

// Byte offset of the 1-based character position `position` in `text`: positions below 1
// give 0, positions past the end give text.size().
size_t CharPosToOffset(std::string_view text, std::int64_t position);

// Sets status 117 with the engine's message. The shared reaction of the text methods to
// an expression that does not compile or runs away.
void SetRegExprError(TRenInfo& item, const ERegExprError& error);

// Compiled expressions of one Apply, one slot per option text. A slot is compiled again
// only when the expanded expression or the case switch changes, so a pattern without
// tags is compiled once for the whole list, not once per item.
class TRegExprCache {
 public:
  explicit TRegExprCache(size_t slots = 1) : slots_(slots) {}
  // The expression object for `slot`. Compiling happens on its first use, so an invalid
  // expression throws ERegExprError from the call that runs it.
  TRegExpr& Get(size_t slot, std::string_view expression, bool caseInsensitive);

 private:
  std::vector<std::unique_ptr<TRegExpr>> slots_;
};

// "\" followed by a digit becomes "$" and the digit, so group references may be written
// either way in replacements; an escaped backslash ("\\") is left for the template.
// The result is `replacement` itself when it holds no backslash, else `buffer`.
std::string_view BackslashGroupsToDollar(std::string_view replacement, std::string& buffer);

// The legacy form's values: Booleans "1" (anything else is false), integers as decimal
// text (anything unreadable is `fallback`).
bool LegacyBool(std::string_view value);
int32_t LegacyInt(std::string_view value, int32_t fallback = 0);

// Each line followed by CR LF: the text form of the multi-line options.
std::string LinesToText(const std::vector<std::string>& lines);

}  // namespace vant
