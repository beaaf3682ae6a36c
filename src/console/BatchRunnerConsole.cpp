#include "console/BatchRunnerConsole.h"

#include <cstdio>

#include <fmt/format.h>

#include "console/ConsoleSignals.h"
#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Version.h"
#include "core/methods/BatchMethod.h"
#include "platform/DateTime.h"
#include "platform/Utf8.h"

namespace vant {

void PrintWarning(std::string_view text) {
  const std::string shown = utf8::EscapeControlChars(text);
  std::fprintf(stderr, "Warning: %s\n", shown.c_str());
}

void TBatchRunnerConsole::Output(std::string_view line) const {
  if (OnOutput) OnOutput(line);
}

std::string TBatchRunnerConsole::MethodIdentifiers() const {
  std::string ids;
  for (const auto& method : Methods) {
    if (!ids.empty()) ids += ", ";
    ids += method->GetMethodName();
  }
  return ids;
}

std::string TBatchRunnerConsole::ResultLine(const TRenInfo& item) {
  // One line per item: built in place, in one allocation, from the item's parts.
  const std::string& status = GetStatusText(item.ErrorCode);
  const bool slash = !item.NewPath.empty() && item.NewPath.back() != '/';
  std::string line;
  line.reserve(40 + status.size() + item.ErrorMessage.size() + item.Filename.size() + item.NewPath.size() +
               item.NewName.size());
  line.append("Result: ");
  item.AppendErrorText(line);
  line.append(", \"").append(item.Filename).append("\" -> \"").append(item.NewPath);
  if (slash) line.push_back('/');
  line.append(item.NewName).push_back('"');
  // A name may carry control characters (a crafted one, escape sequences): shown escaped,
  // they cannot drive the terminal, nor a terminal that shows the log later.
  if (!utf8::IsValid(line) || utf8::HasControlChar(line)) line = utf8::EscapeControlChars(line);
  return line;
}

void TBatchRunnerConsole::OnBatchStart() {
  Output(fmt::format("{} - {}", kProgramTitle, DateTimeToDisplayText(Now())));
  Output(TestMode ? "Running batch in test mode" : "Running batch");
  Output("");
  Output(fmt::format("Items: {} {}", BatchList ? BatchList->Count() : 0, FilesMode ? "files" : "folders"));
  Output(fmt::format("Methods: {} - {}", Methods.size(), MethodIdentifiers()));
  Output("Batch mode: " + BatchModeToStr(BatchMode));
  Output("");
  // vantc never runs exiftool (only the desktop program asks it which files it reads),
  // so its values are empty here: say why once, rather than leave empty names unexplained.
  const std::string summaries = utf8::Lower(GetMethodSummaries());
  if (summaries.find("<exiftool:") != std::string::npos || summaries.find("exiftoolvalue(") != std::string::npos)
    PrintWarning("<ExifTool:...> values stay empty in vantc: it does not run exiftool (the desktop program does)");
}

void TBatchRunnerConsole::OnItemDone(TRenInfo& item) {
  // Files are being touched: from here on the report must be completed.
  if (!TestMode) DeferTermination();
  Output(ResultLine(item));
}

void TBatchRunnerConsole::OnBatchFinished() {
  Output("");
  Output(TestMode ? "Test batch ended" : "Batch ended");
  Output(fmt::format("OK: {}", OkCount));
  Output(fmt::format("Failed: {}", FailedCount));
  Output("");
}

void TBatchRunnerConsole::ReportStoppedTestRun() {
  size_t checked = 0;
  for (size_t i = 0; BatchList != nullptr && i < BatchList->Count(); ++i) checked += BatchList->GetItem(i)->Checked;
  const size_t reported = static_cast<size_t>(OkCount) + static_cast<size_t>(FailedCount);
  Output("");
  Output("Test batch stopped");
  Output(fmt::format("OK: {}", OkCount));
  Output(fmt::format("Failed: {}", FailedCount));
  Output(fmt::format("Not tested: {}", checked > reported ? checked - reported : 0));
  Output("");
}

// A real run stopped by a signal: what was done is reported above; what was left follows.
void TBatchRunnerConsole::OnBatchCancelled() {
  Output("");
  Output("Batch stopped");
  Output(fmt::format("OK: {}", OkCount));
  Output(fmt::format("Failed: {}", FailedCount));
  Output(fmt::format("Not done: {}", NotDone.size()));
  for (const TRenInfo* item : NotDone)
    Output(utf8::EscapeControlChars(fmt::format("Not done: \"{}\" -> \"{}\"", item->Filename, item->GetNewFullName())));
  Output("");
}

}  // namespace vant
