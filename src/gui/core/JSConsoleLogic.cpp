/*
 * Turns the console's filter and the results of the last script run into one text and a
 * description, without changing the items or the run state. The item number stays as typed text in
 * the settings, so loading formats it while storing and building the view each parse it and handle
 * bad input in their own way.
 */
#include "gui/core/JSConsoleLogic.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/system/Lang.h"
#include "core/methods/MethodScriptQuickJS.h"
#include "platform/RegExpr.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// The whole text as a decimal number, or nothing.
bool ParseNumber(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // Rejects empty text, "12a", a leading blank or plus sign, and values that overflow. "12a" still
  // leaves 12 in `value`, so callers must test the result before using it.
  return result.ec == std::errc() && result.ptr == end;
}

// CR LF and lone CR become LF.
std::string NormalBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skips the LF of a CR LF pair, so "a\r\nb\rc" becomes "a\nb\nc". The output is never longer
      // than the input.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string MatchCount(size_t count) { return fmt::format("{} {}", count, TLang::Text("txtmatches")); }

}  // namespace

TJSConsoleSettings LoadJSConsoleSettings(const TConfig& config) {
  TJSConsoleSettings settings;
  const int index = config.JsConsoleFilterIndex;
  // An index of 4 or -1 falls back to 0, so a loaded index always names one of the filters.
  settings.FilterIndex = index >= 0 && index < kJSConsoleFilterCount ? index : 0;
  settings.Match = config.JsConsoleFilterMatch;
  settings.MatchNumber = std::to_string(config.JsConsoleFilterMatchIndex);
  return settings;
}

void StoreJSConsoleSettings(TConfig& config, const TJSConsoleSettings& settings) {
  config.JsConsoleFilterIndex = settings.FilterIndex;
  config.JsConsoleFilterMatch = settings.Match;
  int64_t number = 0;
  // The upper bound keeps the cast below lossless: "0", "-3", "abc" and "3000000000" are all
  // stored as 1.
  const bool valid = ParseNumber(settings.MatchNumber, number) && number >= 1 && number <= INT32_MAX;
  config.JsConsoleFilterMatchIndex = valid ? static_cast<int32_t>(number) : 1;
}

TJSConsoleView BuildJSConsoleView(const TBatchList& items, const TScriptRunState& run,
                                  const TJSConsoleSettings& settings) {
  TJSConsoleView view;
  // An index outside the enum matches no case and ends in the empty view at the bottom.
  switch (static_cast<TJSConsoleFilter>(settings.FilterIndex)) {
    case TJSConsoleFilter::Everything: {
      std::string text;
      if (!run.ScriptLastError.empty()) text.append(run.ScriptLastError).append("\n");
      for (const std::string& line : run.ScriptRunLog) text.append(line).append("\n");
      view.Text = NormalBreaks(text);
      return view;
    }
    case TJSConsoleFilter::ItemNumber: {
      int64_t number = 0;
      // Undoes the partial value a failed parse can leave, so "12a" shows no item rather than item
      // 12.
      if (!ParseNumber(settings.MatchNumber, number)) number = 0;
      // Testing for at least 1 first keeps a negative number from wrapping in the unsigned
      // comparison. Number 3 shows items[2]; a number past the end leaves the view empty without
      // marking it failed.
      if (number >= 1 && static_cast<uint64_t>(number) <= items.Count()) {
        const TRenInfo& item = *items[static_cast<size_t>(number - 1)];
        view.Text = NormalBreaks(item.ExtraOrEmpty().ScriptLog);
        view.Description = item.GetErrorText();
      }
      return view;
    }
    case TJSConsoleFilter::FilenameMatch: {
      size_t count = 0;
      // Searching for an empty text would succeed in every name; the check makes it report 0
      // matches instead.
      if (!settings.Match.empty()) {
        const std::string match = utf8::Lower(settings.Match);
        for (size_t i = 0; i < items.Count(); ++i) {
          // Both sides are lowered, so case does not matter.
          if (utf8::Lower(items[i]->Filename).find(match) == std::string::npos) continue;
          view.Text += NormalBreaks(items[i]->ExtraOrEmpty().ScriptLog);
          // Counts matching names, including items that logged nothing.
          ++count;
        }
      }
      view.Description = MatchCount(count);
      return view;
    }
    case TJSConsoleFilter::FilenameRegexMatch: {
      size_t count = 0;
      // An empty expression matches nothing rather than everything: the filter is
      // there to narrow the view.
      if (!settings.Match.empty()) {
        try {
          TRegExpr expression(settings.Match, true);
          // Compiling before the loop reports a bad expression even when the list is empty.
          expression.Compile();
          for (size_t i = 0; i < items.Count(); ++i) {
            if (!expression.Matches(items[i]->Filename)) continue;
            view.Text += NormalBreaks(items[i]->ExtraOrEmpty().ScriptLog);
            ++count;
          }
        } catch (const ERegExprError& error) {
          // Drops logs already gathered if the error came while matching, so a failed view carries
          // no partial text.
          view.Text.clear();
          view.Description = error.what();
          view.Failed = true;
          return view;
        }
      }
      view.Description = MatchCount(count);
      return view;
    }
  }
  return view;
}

}  // namespace vant
