// Undo: the record of one batch run, the undo-file format, the list of past runs, and
// the reversal of a run.
//
// Every real run leaves one JSON file in the undo folder naming each operation it
// performed (old full path, new full path, in order). Undo files are ours, so they are
// the one kind of file written by replacing: always atomically, under a name claimed
// with O_CREAT|O_EXCL so that two runs ending in the same second (or two programs
// sharing the folder) never write to one file.
//
// A run that may be killed midway writes its record through TUndoJournal instead: the
// entries reach the disk one by one before each operation, and a journal left behind by
// a killed run is completed the next time the folder is listed.
//
// Every disk call here goes through the current file system (FileSystem.h), so fault
// injection reaches the undo record as it reaches the operations it records.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/DateTime.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"

namespace vant {

enum class TUndoType : uint8_t { Files = 0, Folders = 1 };

// "files" / "folders"; other values raise "Unknown undotype".
std::string UndoTypeToStr(TUndoType value);
// Exact, case-sensitive; anything else raises "Unkown undotype: <text>".
TUndoType StrToUndoType(std::string_view text);

// One performed operation: what was at OldFilename is now at NewFilename.
struct TUndoItem {
  // Throws EVantError "Old filename cannot be blank" / "New filename cannot be blank".
  TUndoItem(std::string oldFilename, std::string newFilename, std::vector<std::string> createdFolders = {});
  // The same refusals, for names not (yet) made into an item.
  static void CheckNames(std::string_view oldFilename, std::string_view newFilename);
  std::string NewFilename;
  std::string OldFilename;
  // The folders the operation created for NewFilename, outermost first (no trailing
  // "/"). Reverting the operation removes them again where they are empty. Written to
  // the undo file as "createdfolders" only when there are any, so files without the key
  // (older ones) load as before and older programs read the new ones.
  std::vector<std::string> CreatedFolders;
};

struct TRevertOutcome;

// The record of one run, in the order the operations were performed.
class TUndoList {
 public:
  TUndoType UndoType = TUndoType::Files;
  TBatchMode BatchMode = TBatchMode::Rename;

  void Add(std::string oldFilename, std::string newFilename, std::vector<std::string> createdFolders = {});
  size_t Count() const { return items_.size(); }
  const TUndoItem& GetItem(size_t index) const { return items_.at(index); }
  void Delete(size_t index);
  // Drops every item and forgets FileName.
  void Clear();
  // The file last saved to or loaded from.
  const std::string& FileName() const { return fileName_; }

  // The undo-file text, with `savedAt` (local wall-clock time) as its "datetime".
  std::string ToText(TDateTime savedAt) const;
  // Writes the file atomically (replacing an older version) and remembers its name.
  // Throws EFileError on failure.
  void SaveToFile(const std::string& fileName, TDateTime savedAt = Now());
  // The same without remembering the name: the list is only read, so another thread
  // may read it meanwhile (the desktop program saves a long run beside its window).
  void WriteFile(const std::string& fileName, TDateTime savedAt) const;
  // Saves under a new unique name in `folder` for a run that ended at `endedAt`.
  // Returns the path written.
  std::string SaveToUndoFolder(const std::string& folder = {}, std::time_t endedAt = std::time(nullptr));
  // Replaces the list by the file's content. Throws on unreadable or malformed files
  // (invalid JSON, wrong value types, unknown "undotype"/"batchmode", blank names);
  // entries before a blank name stay in the list.
  void LoadFromFile(const std::string& fileName);

  // The run's date-time from the file's "datetime"; 0 when missing or not 19
  // characters long. Throws when the file is not a JSON object or the numbers are bad.
  static TDateTime ReadFileDateTime(const std::string& fileName);
  // The file parsed as a JSON object. Throws otherwise.
  static nlohmann::ordered_json ReadJSONFile(const std::string& fileName);

 private:
  friend TRevertOutcome RevertUndoEntries(TUndoList& list, const std::vector<bool>* selected,
                                          const std::function<bool(size_t tried, size_t total)>& goOn);
  std::vector<TUndoItem> items_;
  std::string fileName_;
};

// An empty folder argument anywhere below stands for the undo folder of the data
// folder ("UndoLists"), which is created when a record is written into it.
std::string UndoFolder(const std::string& folder = {});

// Undo-file base name of a run that ended at `endedAt`: local wall-clock seconds since
// 1970-01-01 counted as if they were UTC.
int64_t UndoFileSeconds(std::time_t endedAt);
// Removes the undo file `path` and what is kept beside it (its summary, UndoSummary.h).
// Returns the error of removing the file (0 on success).
int RemoveUndoFile(const std::string& path);

// Claims "<folder><seconds>.json", else "<seconds>2.json", "<seconds>3.json", ... by
// creating the first free name with O_CREAT|O_EXCL (an empty file); missing folders are
// created first. Returns its path. Throws EFileError when the folder cannot be written.
std::string ClaimUndoFileName(const std::string& folder, int64_t seconds);

// One past run shown by the undo dialog.
struct TUndoJob {
  std::string FileName;
  TDateTime DateTime = 0;
  // What the run did, for the list of runs: its entries and its batch mode.
  size_t Count = 0;
  TBatchMode BatchMode = TBatchMode::Rename;
};

class TUndoJobList {
 public:
  std::vector<TUndoJob> Jobs;
  void ClearJobs() { Jobs.clear(); }
  // Lists "*.json" directly in `folder` (hidden files skipped), last listed first.
  // A run is known from its summary (UndoSummary.h) where one holds for its file; any
  // other is read whole, once, and summarised for the next listing. Files whose run is
  // 30 days old or older, or whose "datetime" is missing or invalid, are deleted. A
  // file that is not a JSON object (a damaged file, or a name claimed by a run still
  // writing) is skipped and kept, so it never hides the other runs.
  // Journals left by killed runs are completed first (TUndoJournal::CompleteLeftovers).
  // A file that holds something but cannot be read is damaged: it is renamed to
  // "<name>.damaged" (never deleted) and a line in Warnings says so.
  void LoadFromUndoFolder(const std::string& folder = {}, TDateTime now = Now());
  // What the last LoadFromUndoFolder kept aside, one line each, for the user to see.
  std::vector<std::string> Warnings;
};

// Incremental undo record for a run in progress. Open claims the undo-file name and
// starts the hidden journal ".<name>.part" beside it; Append writes one entry (call it
// before performing the operation, so a kill can never leave an unrecorded change);
// Finish closes the array, fsyncs and renames the journal over the claimed name. The
// finished file is byte-identical to TUndoList::ToText of the same entries.
class TUndoJournal {
 public:
  TUndoJournal() = default;
  ~TUndoJournal();  // finishes an open journal (errors swallowed)
  TUndoJournal(const TUndoJournal&) = delete;
  TUndoJournal& operator=(const TUndoJournal&) = delete;

  // Throws EFileError when the folder cannot be written.
  void Open(const std::string& folder, TUndoType undoType, TBatchMode batchMode,
            std::time_t startedAt = std::time(nullptr));
  // Throws EFileError; an operation whose entry could not be written must not be done.
  // `createdFolders`: the folders the operation will create (TUndoItem::CreatedFolders).
  void Append(const std::string& oldFilename, const std::string& newFilename,
              const std::vector<std::string>& createdFolders = {});
  // Drops the entry of the last Append again (its operation failed); a second call
  // before the next Append does nothing. Throws EFileError.
  void DropLast();
  // Where the journal stands, to cut it back to with DropTo.
  struct TMark {
    int64_t Offset = 0;
    size_t Count = 0;
  };
  TMark Mark() const { return {file_.IsOpen() ? file_.Size() : 0, count_}; }
  // Drops every entry appended since `mark` (operations that were taken back again).
  // Throws EFileError.
  void DropTo(const TMark& mark);
  // Returns the finished file's path; a journal that holds no entry is removed with its
  // claimed name instead (a run that performed nothing leaves no undo file) and the
  // result is empty. Throws EFileError.
  std::string Finish();
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& FileName() const { return target_; }

  // Completes every ".*.json.part" journal in `folder`: keeps its complete entries (the
  // last one only when its new path exists: its operation may not have happened, and
  // what a copy cut short left under PartialCopyName of that path is removed with it),
  // closes the array and renames it to its claimed name; one left without entries is removed
  // with its claimed name. Never throws. A journal that cannot be read as one of ours is
  // damaged: it is renamed to "<n>.json.part.damaged" (never deleted) and one warning
  // line per such journal is returned, for the user to see; a journal that cannot be
  // completed for now (a full disk) is left in place.
  static std::vector<std::string> CompleteLeftovers(const std::string& folder);

 private:
  TJournalFile file_;
  size_t count_ = 0;
  int64_t lastEntryOffset_ = 0;  // file size before the last entry
  std::string target_;
  std::string journal_;
  // The header's values, for the finished file's summary.
  std::string batchMode_;
  std::string dateTime_;
};

// Reverses the entries of `list` last first (so a chain a->b, b->c comes back without
// replacing anything), through UndoFileOperation; after each reverted entry the folders
// it created are removed, innermost first, where they are empty (nothing anyone put
// there is lost, and a folder that is not empty simply stays). `selected`, when given, has one flag
// per entry; unselected entries are left alone. Reverted entries are removed from the
// list; the failed and unselected ones stay. Returns the number of failures; `reasons`,
// when given, receives one "<current path>: <system reason>" line per failure, last
// entry first. `entryFailures`, when given, receives one text per entry the list held
// before, in its order: the system reason of a failed entry, empty for the others (so a
// caller showing the entries can tell each one's outcome).
int RevertUndoList(TUndoList& list, const std::vector<bool>* selected = nullptr,
                   std::vector<std::string>* reasons = nullptr, std::vector<std::string>* entryFailures = nullptr);

// What RevertUndoEntries did to each entry the list held before it.
struct TRevertOutcome {
  enum TState : uint8_t {
    Left,      // not selected, or not reached before the reversal was stopped
    Reverted,  // back under its old name; no longer in the list
    Failed,    // still in the list; its reason in EntryFailures
  };
  std::vector<TState> States;              // one per entry, in the list's order
  std::vector<std::string> EntryFailures;  // one per entry: the system reason of a failed one, else empty
  std::vector<std::string> Reasons;        // "<current path>: <system reason>" per failure, last entry first
  std::vector<TUndoItem> RevertedItems;    // the entries reverted, moved out of the list, in its order
  int Failures = 0;
  // The reversal was stopped between two operations; the selected entries it had not
  // reached yet (NotReached) are left as they were, in the list.
  bool Stopped = false;
  size_t NotReached = 0;
};

// As RevertUndoList, which it does the work of, with a say between two operations:
// `goOn`, when given, is asked before every operation but the first with the number of
// selected entries tried so far and their total; false stops the reversal there, so a
// long reversal can hand its caller's window turns and heed a Stop. Whatever the
// moment of the stop, the list holds exactly the entries not reverted.
TRevertOutcome RevertUndoEntries(TUndoList& list, const std::vector<bool>* selected,
                                 const std::function<bool(size_t tried, size_t total)>& goOn);

}  // namespace vant
