// BatchRunnerConsole: the runner of vantc. It reports a batch as plain text lines
// (a header when the batch starts, one result line per checked item, the totals at the
// end) and hands each line to OnOutput; it never asks before going on with failed
// items or changed extensions.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/ConsoleSignals.h"
#include "core/methods/BatchRunner.h"

namespace vant {

// Prints a warning line ("Warning: <text>") on standard error, apart from the report.
void PrintWarning(std::string_view text);

// vantc's observer of a run: the signal hold of the file pass (ConsoleSignals.h), every
// question answered "go on", warnings printed by PrintWarning.
class TConsoleRunObserver : public TFilePassSignalHold {
 public:
  void Warning(std::string_view text) override { PrintWarning(text); }
};

class TBatchRunnerConsole : public TBatchRunner {
 public:
  // Receives every report line without its line end; "" is an empty line.
  std::function<void(std::string_view line)> OnOutput;

  // The identifiers of the stacked methods in order, joined with ", ".
  std::string MethodIdentifiers() const;

  // The result line of one item: status text, current and new full name.
  static std::string ResultLine(const TRenInfo& item);

  // Closes the report of a test run that the observer stopped (Cancelled): what was
  // reported, and how many checked items were not.
  void ReportStoppedTestRun();

 protected:
  void OnBatchStart() override;
  void OnBatchFinished() override;
  void OnBatchCancelled() override;
  void OnItemDone(TRenInfo& item) override;

 private:
  void Output(std::string_view line) const;
};

}  // namespace vant
