// ConsoleController: turns the checked command-line values into one batch run.
//
// The application object fills the public fields; Run validates them, loads the
// method list, collects and adds the items, sorts them and runs the batch through the
// console runner, whose report lines go to the output writer and, with -l, are
// appended to the log file. The engine never sees argv: everything it needs is here.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/BatchRunnerConsole.h"
#include "console/VantConsole.h"
#include "core/items/list/Columns.h"
#include "platform/FileOps.h"

namespace vant {

class TBatchList;
class TBatchMethodOutputFolder;

class TConsoleController {
 public:
  // Loads the configuration, creates the runner with a new item list and output-folder
  // method, and connects the runner's output to WriteOutputLine. Throws what loading
  // the configuration throws.
  explicit TConsoleController(TLineWriter output);
  ~TConsoleController();
  TConsoleController(const TConsoleController&) = delete;
  TConsoleController& operator=(const TConsoleController&) = delete;

  bool Verify = false;            // -v: test run only
  std::string MethodListFile;     // -e, as given
  bool ItemsAreFolders = false;   // -t folders
  std::string FolderPath;         // -p, full path
  std::string ItemsFile;          // -i, as given
  std::string LogFile;            // -l, full path
  TBatchMode Mode = TBatchMode::Rename;  // -m
  std::string Destination;        // -d, full path
  std::string FilesList;          // -f, ";"-separated
  bool IncludeSubfolders = false; // -s
  std::string Mask;               // -msk, ";"-separated, letters A to Z lower-cased
  std::string RegexMask;          // -r
  std::string OrderColumn;        // -o, as given
  bool OrderDescending = false;   // -od
  std::string ModeText;           // -m as lower-cased text; empty when not given

  // Runs the batch and returns the exit code: ecOk, or ecItemsFailed when a checked
  // item failed, a folder of the scan could not be read or the run was stopped. Throws
  // EInvalidInputParam for invalid input, and whatever loading the method list, adding
  // the items or running raises.
  int Run();

  // Throws EInvalidInputParam at the first failed check.
  void Validate() const;
  // The item paths of the first source given (items file, files list, folder scan),
  // filtered by RegexMask. Names of the scan that are not valid UTF-8 and folders it
  // could not read are reported on standard error and skipped; an unreadable folder
  // makes the run incomplete.
  std::vector<std::string> CollectItems();
  // Adds the paths to the runner's list as files or folders. Throws
  // EAlreadyInListException for a path listed twice. `kindsKnown`: the paths come from
  // the folder scan, which lists only entries of the kind asked for, so none is looked
  // at again (one system call per item saved), and when the run set up in the runner
  // and the order read no file information (ListingSuffices), none is read.
  void AddItems(std::vector<std::string> paths, bool kindsKnown = false);
  // The column the items are sorted by (see the order help).
  TColumn GetOrderColumn() const;

  // The run as set up in the runner, and the order, need nothing of the items but
  // their names and folders.
  bool ListingSuffices() const;

  // Writes the line to the output and, when a log file is open, appends it with CR LF.
  void WriteOutputLine(std::string_view line);

  TBatchRunnerConsole& Runner() { return *runner_; }
  TBatchList& Items() { return *items_; }

 private:
  // Opens (creating when missing) the log file for appending. Throws EFileError.
  void OpenLogFile();
  // Closes the log; false (and a warning on standard error) when it could not be
  // written completely.
  bool CloseLogFile();

  TLineWriter output_;
  std::unique_ptr<TBatchList> items_;
  std::unique_ptr<TBatchMethodOutputFolder> outputFolder_;
  std::unique_ptr<TBatchRunnerConsole> runner_;
  std::FILE* logStream_ = nullptr;
  bool incomplete_ = false;  // items were left out that the user asked for
};

}  // namespace vant
