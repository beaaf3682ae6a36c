/*
 * Replaces a list of search texts in each item, pair after pair. BuildPairs runs once per call of
 * Apply and turns the two lists into prepared pairs; a tag error it finds reaches the items
 * through the frame's code and message. For each item the callback then expands the tags of a pair
 * and replaces in one of three ways: regular expression, wildcard or plain text. That choice is
 * made for the whole list, not per pair.
 */
#include "core/methods/MethodListReplace.h"

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/TextFrame.h"

namespace vant {

namespace {

// One search text and its replacement, with tags prepared but not yet expanded, since their values
// depend on the item.
struct TPair {
  std::string Search;
  std::string With;
};

// Prepared pairs, wildcard lines split into one pair per "\"-separated part. The parts
// are kept as written: blanks belong to file names.
// `message` says why a search line failed its tag validation.
std::vector<TPair> BuildPairs(const std::vector<std::string>& search, const std::vector<std::string>& with, bool regex,
                              int& code, std::string& message) {
  const TTagSyntax syntax = SearchSyntax(regex);
  std::vector<TPair> pairs;
  pairs.reserve(search.size());
  std::string withText;
  for (size_t k = 0; k < search.size(); ++k) {
    pairs.push_back({PrepareTags(search[k], syntax), k < with.size() ? PrepareTags(with[k]) : std::string()});
    // The replacement lines are gathered into one text so that a single ValidateOption call below
    // covers them all.
    withText += pairs.back().With;
    withText += "\r\n";
  }
  // Replacement lines beyond the search list are never used, but a broken tag in them is
  // still the user's error to see.
  for (size_t k = search.size(); k < with.size(); ++k) {
    withText += PrepareTags(with[k]);
    withText += "\r\n";
  }
  ValidateOption(withText, code);
  // On an error the pairs go back unsplit, and the search lines are not checked, so the
  // replacement's error is the one reported.
  if (code != scOk) return pairs;

  if (regex) {
    std::string searchText;
    for (const auto& pair : pairs) {
      searchText += pair.Search;
      searchText += "\r\n";
    }
    // Expressions are returned whole: in them "\" is an escape and cannot also separate terms.
    ValidateSearchOption(searchText, code, message, syntax);
    return pairs;
  }

  std::vector<TPair> split;
  split.reserve(pairs.size());
  for (auto& pair : pairs) {
    // Without a "*" the line stays one search text, even if it holds a "\".
    if (pair.Search.find('*') == std::string::npos) {
      split.push_back(std::move(pair));
      continue;
    }
    size_t start = 0;
    for (;;) {
      // The line "a*\b" with the replacement "x" finds the separator at 2 and adds "a*" with "x";
      // start becomes 3, no further separator is found, and "b" with "x" ends the loop.
      const size_t sep = pair.Search.find('\\', start);
      const size_t end = sep == std::string::npos ? pair.Search.size() : sep;
      split.push_back({pair.Search.substr(start, end - start), pair.With});
      ValidateSearchOption(split.back().Search, code, message, syntax);
      if (sep == std::string::npos) break;
      start = sep + 1;
    }
  }
  return split;
}

}  // namespace

void TBatchMethodListReplace::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  std::string message;
  const std::vector<TPair> pairs = BuildPairs(ReplaceList, ReplaceWithList, RegularExpressions, code, message);
  const TTagSyntax syntax = SearchSyntax(RegularExpressions);
  bool wildcards = false;
  // In an expression "*" is a quantifier, so the flag stays false there.
  if (!RegularExpressions)
    for (const auto& pair : pairs) wildcards = wildcards || pair.Search.find('*') != std::string::npos;

  // One place per pair; the callback uses the pair's index k as the key.
  TRegExprCache expressions(pairs.size());
  std::string searchBuffer, withBuffer, dollarBuffer;
  const TTextFrame frame{&Condition, ApplyTo, code, false, message};
  ApplyTextFrame(items, frame, [&](std::string& text, const TFrameItem& at) {
    for (size_t k = 0; k < pairs.size(); ++k) {
      // ExpandOption returns a reference and takes a buffer to work in, so search and replacement
      // need one each: both must hold until the replacement is done.
      const std::string& search = ExpandOption(pairs[k].Search, at.Index, at.Item, searchBuffer, syntax);
      // Tested after expansion, because the text to search for is known only then.
      if (search.empty()) continue;
      const std::string& with = ExpandOption(pairs[k].With, at.Index, at.Item, withBuffer);
      if (RegularExpressions) {
        try {
          TRegExpr& re = expressions.Get(k, search, !CaseSensitive);
          text = ReplaceRegExprOccurrence(re, text, BackslashGroupsToDollar(with, dollarBuffer), true, 0);
        } catch (const ERegExprError& e) {
          // The assignment to text did not happen when this is reached, so the result of the
          // earlier pairs stands and the loop goes on with the next one.
          SetRegExprError(at.Item, e);
        }
      } else if (wildcards) {
        text = WildcardReplace(text, search, with, CaseSensitive);
      } else {
        text = ReplaceText(text, search, with, CaseSensitive, 0);
      }
    }
    return true;
  });
}

std::string TBatchMethodListReplace::GetSummary() const {
  return LinesToText(ReplaceList) + ":" + LinesToText(ReplaceWithList);
}

// --- options and identity --------------------------------------------------------------

namespace {

constexpr TMethodOption kListReplaceOptions[] = {
    LinesOption<&TBatchMethodListReplace::ReplaceList>("replace", {}, kExpressionText),
    LinesOption<&TBatchMethodListReplace::ReplaceWithList>("replacewith"),
    BoolOption<&TBatchMethodListReplace::CaseSensitive>("casesensitive"),
    RegularExpressionsOption<&TBatchMethodListReplace::RegularExpressions>(),
    ApplyToOption<&TBatchMethodListReplace::ApplyTo>(),
};

}  // namespace

// constinit makes the compiler refuse an initializer that needs run-time work, so the record is
// complete before any dynamic initialization could read it.
constinit const TBatchMethodClass TBatchMethodListReplace::kClass = {
    "listreplace", "TRenMethod_ListReplace", "List replace", NewMethod<TBatchMethodListReplace>, kListReplaceOptions};

}  // namespace vant
