/*
 * Turns the output folder pattern into each item's NewPath: the pattern is prepared once, its tags
 * are expanded per item, and the result is resolved against that item's current folder. A
 * preparation error skips the resolving for the whole list, while a drive prefix stops only the
 * item whose expansion gave one.
 */
#include "core/methods/MethodOutputFolder.h"

#include <algorithm>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/TagParser.h"
#include "core/methods/TextFrame.h"
#include "platform/Paths.h"

namespace vant {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool ResolveOutputFolder(std::string_view expanded, std::string_view itemFolder, std::string& folder) {
  std::string path(expanded);
  std::replace(path.begin(), path.end(), '\\', '/');
  // Runs after the separators are unified, so "D:\a" and "D:/a" both match, while "D:a" counts as
  // a relative name. `folder` stays untouched on failure.
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':' && (path.size() == 2 || path[2] == '/'))
    return false;
  // For an item in "/x/a", "../b" becomes "/x/a/../b" and ends as "/x/b/".
  if (path.empty() || path.front() != '/') path = IncludeTrailingSlash(itemFolder) + path;
  folder = IncludeTrailingSlash(NormalizePath(path));
  return true;
}

void TBatchMethodOutputFolder::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  const std::string pattern = PrepareOption(OutputFolder, code);
  std::string folder;
  for (size_t i = 0; i < items.size(); ++i) {
    TRenInfo& item = *items[i];
    if (code != scOk) {
      if (item.ErrorCode < scUnknownError) item.SetErrorCode(code);
      continue;
    }
    const std::string expanded = ReplaceTags(pattern, static_cast<int>(i), item);
    // NewPath is set even on an item that already has an error; only the status and message are
    // guarded.
    if (ResolveOutputFolder(expanded, item.Path, folder)) {
      item.NewPath = folder;
    } else if (item.ErrorCode < scUnknownError) {
      item.SetErrorCode(scUnknownError);
      item.ErrorMessage = "Drive letters are not supported in output folders (" + expanded + ")";
    }
  }
}

// --- options and identity --------------------------------------------------------------

namespace {

constexpr TMethodOption kOutputFolderOptions[] = {
    TextOption<&TBatchMethodOutputFolder::OutputFolder>("outputfolder"),
};

}  // namespace

constinit const TBatchMethodClass TBatchMethodOutputFolder::kClass = {
    "outputfolder", "", "", NewMethod<TBatchMethodOutputFolder>, kOutputFolderOptions};

}  // namespace vant
