// JSConsoleLogic: what the JavaScript console (TfrmJSConsole, gui/widgets) shows,
// without its widgets.
//
// The console shows what scripts logged in the last run: the whole run log, the log
// of one item picked by its number, or the logs of the items whose full file names
// contain a text or match a regular expression. A view is computed from the item list
// and the run state as they are when asked (a snapshot); nothing here follows a run.
// Item logs are stored with CR LF after every line; the view has plain line breaks.
#pragma once

#include <string>

namespace vant {

class TBatchList;
class TConfig;
struct TScriptRunState;

// The filter choices, in the order of the console's drop-down list.
enum class TJSConsoleFilter { Everything = 0, ItemNumber = 1, FilenameMatch = 2, FilenameRegexMatch = 3 };
inline constexpr int kJSConsoleFilterCount = 4;

// The console's filter as its controls hold it.
struct TJSConsoleSettings {
  int FilterIndex = 0;
  std::string Match;              // the match text
  std::string MatchNumber = "1";  // the item number's text, as typed
  friend bool operator==(const TJSConsoleSettings&, const TJSConsoleSettings&) = default;
};

// From "jsconsole.filter.index" (0 when out of range), ".match" and ".matchindex".
TJSConsoleSettings LoadJSConsoleSettings(const TConfig& config);
// Into the same keys; an item number that is not a whole number of at least 1 is
// stored as 1. Does not write the configuration file.
void StoreJSConsoleSettings(TConfig& config, const TJSConsoleSettings& settings);

struct TJSConsoleView {
  std::string Text;         // the editor's text
  std::string Description;  // the description label beside the match controls
  // True when the filter could not be applied (a regular expression that does not
  // compile): Text is empty and the console keeps what it showed; Description holds
  // the error.
  bool Failed = false;
};

// The view of `settings` over `items` after the run `run`.
TJSConsoleView BuildJSConsoleView(const TBatchList& items, const TScriptRunState& run,
                                  const TJSConsoleSettings& settings);

}  // namespace vant
