// TagParser: the tag language that user texts may hold ("<Inc Nr:1>", "<Name>").
//
// Every caller goes through three steps: PrepareTags once per pattern (tag names
// lower-cased, control characters dropped), ValidateTags (brackets balanced), then
// ReplaceTags once per item. A tag is "<" name [":" parameters] ">" and ends at the first
// ">" after its "<", also inside quotes. Parameters are split at colons; a parameter in
// double quotes loses its quotes, may hold colons, and "" inside it stands for one quote.
//
// The table of registered tags is built once, on first use, from the tag families in a
// fixed order (TagsFamilies.cpp); it never changes afterwards. A name that is not in the
// table is a metadata look-up on the item, so unknown names are never an error. A tag
// method reports a bad parameter or an unreadable file by throwing: the item then gets
// status 116 and the tag's text stays in the result, while the other tags of the
// pattern are still expanded.
//
// Main thread only; the parser, its table and the batch values are shared without locks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Errors.h"

namespace vant {

class TRenInfo;
class TTagParser;

// A bad tag parameter or any other failure inside one tag (gives the item status 116).
class ETagError : public EVantError {
 public:
  using EVantError::EVantError;
};

// A tag failure whose reason the item's status shows beside "Invalid tag" (a value
// that needs a program that is missing); other tag failures are told by the status.
class ETagReason : public ETagError {
 public:
  using ETagError::ETagError;
};

using TTagParams = std::vector<std::string>;

// How the "<" and ">" of a text are read. In a regular expression the expression's own
// syntax is never a tag: "(?<=" and "(?<!" (look-behind), "(?<name>", "(?P<name>",
// "\k<name>" and "\g<name>" (named groups and references to them) and "(?>" (atomic
// group). Every other "<" starts a tag there too, so a tag may still stand inside an
// expression ("^<Name>_").
enum class TTagSyntax : uint8_t { Text, RegularExpression };

// Writes the value of one tag for the item at `index` of the batch list. May throw.
using TTagMethodFn = void (*)(TTagParser& parser, std::string& value, const TTagParams& params,
                              int index, TRenInfo& item);

struct TTagMethod {
  TTagMethodFn Method = nullptr;
  // A first parameter of one digit "1".."9" or of 1 to 10 zeros pads the value with zeros.
  bool Numeric = false;
  // The metadata keys the tag looks up on the item (TagsMetaKeys).
  std::span<const std::string_view> MetaKeys;
};

// Name -> tag method. Keys are lower case and compared exactly.
class TTagTable {
 public:
  // Registers `name` (lower case, may hold blanks). With `alias`, the name with every
  // blank removed is stored as well ("inc nr" and "incnr"). A tag that looks up metadata
  // keys of the item names them in `metaKeys` (static storage). A name registered twice
  // is a programming error and throws std::logic_error.
  void AddTag(std::string_view name, TTagMethodFn method, bool numeric, bool alias = false,
              std::span<const std::string_view> metaKeys = {});

  // nullptr when the name is not a key.
  const TTagMethod* Find(std::string_view name) const;

  size_t RegistrationCount() const { return names_.size(); }
  size_t KeyCount() const { return map_.size(); }
  // Registered names (without the aliases) in registration order.
  const std::vector<std::string>& Names() const { return names_; }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, TTagMethod, Hash, std::equal_to<>> map_;
  std::vector<std::string> names_;
};

// One family of tags: adds its registrations to the table, in its own order.
using TTagFamilyFn = void (*)(TTagTable& table);

// The families in table order (TagsFamilies.cpp), ending with nullptr.
extern const TTagFamilyFn kTagFamilies[];

// Each family's registrations, one per file (TagsName.cpp, TagsNumbering.cpp, ...).
void AddNameTags(TTagTable& table);
void AddNumberingTags(TTagTable& table);
void AddDateTags(TTagTable& table);
void AddMediaTags(TTagTable& table);

// The process-wide table, built from kTagFamilies on first use and kept until exit.
const TTagTable& TagTable();

class TTagParser {
 public:
  explicit TTagParser(const TTagTable& table = TagTable());

  // Prepared form of a pattern: letters A-Z inside tag names lower-cased (a name runs
  // from "<" to the first ":" or ">"), every character below 32 dropped everywhere.
  static std::string SetPattern(std::string_view pattern, TTagSyntax syntax = TTagSyntax::Text);

  // 100 when the pattern holds as many "<" as ">", else 116 (an empty pattern gives 100).
  // Brackets of an expression's own syntax are not counted.
  static int CheckBrackets(std::string_view pattern, TTagSyntax syntax = TTagSyntax::Text);

  // The pattern with every tag replaced by its value for the item. A tag that fails
  // stays as it is and sets the item's status to 116; a "<" without a later ">" is text.
  // Inserted values are never scanned again.
  // REQUIRES: the pattern was prepared (SetPattern) with the same syntax.
  std::string ParseTags(std::string_view pattern, int index, TRenInfo& item, TTagSyntax syntax = TTagSyntax::Text);

  // What a person needs to read when a search text fails CheckBrackets: that "<" (or
  // ">") is read as a tag's bracket, and how to write a literal one.
  static std::string BracketHint(std::string_view pattern, TTagSyntax syntax);

  // Value of one tag (name already lower case). Looks the name up in the table, else on
  // the item's metadata (see the .cpp for the blank rule), pads numeric values by the
  // first parameter, repairs invalid UTF-8, drops control characters and replaces the
  // nine characters that names cannot hold. Throws what the tag method throws.
  std::string EvaluateTag(std::string_view name, const TTagParams& params, int index,
                          TRenInfo& item);

  // The name of a tag's inner text (between "<" and ">"): up to the first ":" or the end.
  static std::string_view ExtractTagName(std::string_view tagText);

  // Splits a tag's parameter text (after its first ":") into `params`, which is cleared
  // first. Blanks and letter case are kept. An empty text gives no parameter, ":" gives
  // two empty ones. A parameter that begins with a double quote runs to the matching
  // quote (colons included; "" inside stands for one quote; an unterminated quote runs
  // to the end of the text); what follows the closing quote up to the next ":" is kept.
  static void ParseParams(std::string_view paramText, TTagParams& params);

  // Replaces each of  < > : " / \ | * ?  in `value` by `replacement` (may be empty).
  static void ReplaceIllegalChars(std::string& value, std::string_view replacement);

  // The parser's own number format: `decimals` digits after a "." whatever the user's
  // locale, no thousands separator (the GPS tags).
  static std::string FormatNumber(double value, int decimals);

  const TTagTable& Table() const { return table_; }

 private:
  // EvaluateTag into `value` (cleared first), so expansion can reuse one buffer.
  void EvaluateTagInto(std::string& value, std::string_view name, const TTagParams& params,
                       int index, TRenInfo& item);

  const TTagTable& table_;
  // Buffers reused by every expansion; a nested expansion (a tag that expands a pattern)
  // uses its own.
  std::string value_;
  TTagParams params_;
  bool busy_ = false;
};

// The global parser.
TTagParser& GlobalTagParser();

// The three routines every method and pattern-driven feature uses (global parser).
std::string PrepareTags(std::string_view pattern, TTagSyntax syntax = TTagSyntax::Text);
int ValidateTags(std::string_view pattern, TTagSyntax syntax = TTagSyntax::Text);
std::string ReplaceTags(std::string_view pattern, int index, TRenInfo& item, TTagSyntax syntax = TTagSyntax::Text);

// Whether expanding `text` (raw or prepared) may read anything of an item beyond its
// names, its folders and its place in the list: its size, dates, attributes, metadata,
// folder counts or content. False only when every tag in it is one of the few known to
// read names and positions alone; any other tag, an unknown name (a metadata look-up)
// included, answers true. `syntax` is the one the text is expanded in: an expression's
// own "<" syntax ("(?<name>") is no tag.
bool TagsReadFileInfo(std::string_view text, TTagSyntax syntax = TTagSyntax::Text);

// Appends to `keys` the metadata keys that expanding `text` (raw or prepared) looks up
// on an item: those its registered tags name, and an unknown name itself (with the part
// after its first blank, which is tried too). A run adds them before its items are read
// (AddAskedMetaKey), so that items that keep only asked values keep them. `syntax` as
// for TagsReadFileInfo.
void TagsMetaKeys(std::string_view text, std::vector<std::string>& keys, TTagSyntax syntax = TTagSyntax::Text);

// ---- Value helpers shared by the tag families ----

// True for a text of 1 to 10 "0" characters and nothing else.
bool IsZeroPadPattern(std::string_view text);

// Pads `value` with leading zeros to the width that `param` asks for: a single digit
// "1".."9" is the width, 1 to 10 zeros give their count; anything else leaves the value
// unchanged. The width counts bytes; a longer value stays as it is. A negative integer
// keeps its minus sign in front of the zeros.
std::string PadTagValue(std::string_view value, std::string_view param);

// Decimal text of `number`, with at least as many digits as params[0] has characters
// when a first parameter exists (a minus sign stays in front of the zeros).
std::string FormatTagInteger(int64_t number, const TTagParams& params);

// Decimal (or `base`) text of `number` with at least `width` digits, zeros in front; a
// negative number keeps its minus sign in front of the zeros. Digits above 9 are upper
// case. REQUIRES: 2 <= base <= 36.
std::string FormatPaddedInteger(int64_t number, size_t width, int base = 10);

// Strict integer parse for tag parameters: the whole text, an optional sign, decimal
// digits, within 64 bits. Throws ETagError otherwise (empty text included).
int64_t ParseTagInt(std::string_view text);
// As ParseTagInt, but false instead of throwing.
bool TryParseTagInt(std::string_view text, int64_t& value);

}  // namespace vant
