// BatchRunner: one batch over an item list, from resetting the items to the last file
// operation, and the only place where a batch touches the disk.
//
// A run applies the output-folder method and the stacked methods, lets companion files
// follow their group's leader, finds duplicate new names, resolves collisions through
// the borrowed rule, validates every checked item, asks the observer's two confirmations
// and then renames, moves or copies every checked item that passed. A test run (the preview)
// does all of this except the confirmations, the file operations and the undo file.
//
// What keeps a batch from losing files:
// - identity is byte-equal paths, or one device and inode under names of one entry
//   (one folder, names that fold alike), never a case-insensitive comparison alone: a
//   case-only rename onto another existing file is a collision, and so is a rename onto
//   a second hard link of the item;
// - the folders each operation goes through are checked before the file pass, so that a
//   test run says what the disk will say (FolderChecks.h);
// - no two items that will be touched end on one target (a last check after the rules);
// - a leader and its companions move together or not at all: a name taken for any of
//   them is a collision of the leader, a member that cannot move keeps the group, and
//   when the disk refuses one member in the file pass the members done go back;
// - the file operations never replace an entry (DoFileOperation);
// - every operation is written to an undo journal before it is performed, and the
//   journal becomes the run's undo file at the end, after an exception too; one left by
//   a killed process is completed by the next run or the next undo-folder listing;
// - the observer hears when the file pass starts and ends, so a program can hold the
//   termination signals back for it (TSignalHold) and be ended only after the undo
//   file is complete; the runner itself leaves the process's signals alone.
//
// Main thread only. Runs never overlap or nest: the batch values, the numbering
// counters and the folder-count cache are process-wide.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/list/RunObserver.h"
#include "platform/FileOps.h"

namespace vant {

class TBatchList;
class TBatchMethod;
class TNameCollisionRule;

// How a run treats its list. They are fields of the run, set by the caller before every
// run (from the method list or the program's settings); the runner never reads them from
// the user's settings, and loading a method list never writes them there.
struct TRunSwitches {
  // Every later file of a group of several follows the group's first file (its leader).
  bool PairRename = true;
  // The numbering tags count checked items only; an unchecked item gets the number of the
  // next checked one.
  bool IncNrSkipUnchecked = false;
  // The items were read from disk by this process just before the run (the console
  // program): the look-up that read each one stands for the check that its source is
  // there, which would otherwise ask the disk a second time. A source that vanishes
  // between the two is reported by its failed operation instead.
  bool SourcesJustRead = false;
};

// What a run writes into the items of its list: new names, folders, dates and
// attributes, statuses and their messages, duplicate marks, list positions, script
// logs. A program that stops a test run part-way puts back what the items showed
// before it, so a stopped preview leaves no half-tested rows behind.
class TRunResults {
 public:
  // Moves the results out of the items, for a test run that writes them all anew
  // before anything shows them (its first step resets every item): their texts are
  // not copied, and the memory of an earlier Take is used again. REQUIRES: the list
  // keeps its items and their order until Restore.
  void Take(TBatchList& list);
  // Take in pieces, so that a program can do other work between them: TakeStart, then
  // TakeNext until it returns true. Restore puts back what the pieces took so far.
  void TakeStart(const TBatchList& list);
  // Takes the next `count` items at most; true once every item of the list is taken.
  bool TakeNext(TBatchList& list, size_t count);
  // Puts back what the last Take took (once).
  void Restore(TBatchList& list);

 private:
  struct TItem {
    std::string NewPath;
    std::string NewName;
    std::string ErrorMessage;
    std::string ScriptLog;
    TDateTime NewAccessedDate = 0;
    TDateTime NewCreatedDate = 0;
    TDateTime NewModifiedDate = 0;
    int32_t NewAttrib = 0;
    int32_t ErrorCode = 0;
    int32_t ListIndex = 0;
    bool IsDuplicate = false;
  };
  std::vector<TItem> items_;
};

class TBatchRunner {
 public:
  TBatchRunner();
  virtual ~TBatchRunner();
  TBatchRunner(const TBatchRunner&) = delete;
  TBatchRunner& operator=(const TBatchRunner&) = delete;

  // ---- Set by the owner before Run; all borrowed, freed by the owner. ----
  TNameCollisionRule* CollisionRule = nullptr;       // REQUIRES: set
  TBatchList* BatchList = nullptr;                    // REQUIRES: set
  std::span<const std::unique_ptr<TBatchMethod>> Methods;  // applied in order
  TBatchMode BatchMode = TBatchMode::Rename;
  TBatchMethod* OutputFolderMethod = nullptr;         // applied in move and copy mode when set
  bool FilesMode = true;                              // false: the list holds folders
  TRunSwitches Switches;
  // Folder that receives the undo file; empty: the data folder's "UndoLists".
  std::string UndoFolder;
  // Progress, cancel and confirmations; nullptr: no progress, every question answered
  // "go on".
  TRunObserver* Observer = nullptr;

  // ---- Results, readable after a run until the next one starts. ----
  bool TestMode = false;
  int32_t FailedCount = 0;
  int32_t OkCount = 0;
  bool NeedsGPS = false;
  int32_t ElapsedMs = 0;
  // The undo file the last real run wrote; empty after a test run, a stopped run or a
  // run that performed no operation. A run cancelled during its file pass has one when
  // it did something, holding what was done.
  std::string UndoFileName;
  // The observer cancelled the last run. A test run stopped part-way leaves its items
  // with what the passes done gave them (TRunResults puts back what they showed).
  bool Cancelled = false;
  // A run cancelled during its file pass: the checked items it would still have
  // touched, in list order (borrowed from BatchList).
  std::vector<const TRenInfo*> NotDone;

  // One batch. Per-item problems become item statuses. Exceptions from methods, tags,
  // the rule, the hooks or the undo file end the run after the clean-up and reach the
  // caller; operations performed until then are in the undo file.
  void Run(bool testMode);

  // Resets every item of BatchList for a run; returns DetectFeatures() (always true).
  bool PrepareItems();
  // Whether a run of the present methods, output folder (moves and copies) and collision
  // rule may read any item's size, dates, attributes or metadata. False only when each
  // of them is known to work from names, folders and list positions alone: an owner
  // whose items were listed a moment ago may then leave their file information unread.
  bool ReadsFileInfo() const;
  // The metadata keys the tags of the present methods (their conditions included),
  // output folder and collision rule look up (TagsMetaKeys); a script may ask others.
  std::vector<std::string> MetaKeysAsked() const;
  // NeedsGPS := the method summaries mention GPS values.
  bool DetectFeatures();
  // GetSummary of the stacked methods joined with ":" (empty parts add no separator).
  std::string GetMethodSummaries() const;

 protected:
  // The hooks, in the order the programs know them. The base does nothing. A hook must
  // not start another run.
  virtual void OnBatchStart() {}
  // Called at the end of a run that was neither stopped nor cancelled.
  virtual void OnBatchFinished() {}
  // Called instead when the observer cancelled the run during its file pass (NotDone
  // says what was left).
  virtual void OnBatchCancelled() {}
  // Once per checked item, in list order, after its file operation (test runs too).
  virtual void OnItemDone(TRenInfo& item) { (void)item; }
  // After the output-folder method and after every stacked method.
  virtual void OnMethodDone() {}

  // The lazy ExifTool look-up installed in every item for the run: the values of all
  // items of BatchList are read in one pass on first use.
  void ReadExifToolData(TRenInfo& item);

 private:
  struct TRun;
  class TTargetProbe;
  class TOperations;

  // The steps of Run, in order. They are defined in BatchRunner.cpp, except Validate to
  // MoveGroupsTogether (BatchRunnerChecks.cpp) and FilePass with TOperations
  // (BatchRunnerFilePass.cpp); TRun, what they share, is in BatchRunnerRun.h.
  void BuildWorkList(TRun& run) const;
  void PairCompanions(TRun& run) const;
  void StartBatch(TRun& run);
  bool ApplyMethods(TRun& run);
  static void FollowLeaders(TRun& run);
  // False when the observer stopped the test run.
  bool MarkDuplicates(TRun& run);
  // Between two items of the passes before the file pass: the observer may look in (a
  // desktop program keeps its window answering) and stop the run, which then ends with
  // Cancelled set and nothing further done. A test run asks Progress(TRunStage::Preview),
  // a real run ChecksGoOn, both with `done` counted the same way: a real run stopped
  // here has touched no file and asks no question.
  bool StepGoesOn(size_t done);
  // The same between two steps that are no item of a pass: the share of the passes done
  // stays where the last step left it.
  bool StepGoesOn() { return StepGoesOn(stepsDone_); }
  // The passes over the items TRunStage::Preview counts: the items reset, their final
  // names, their duplicate keys, the checks, the last check of shared targets, the count.
  static constexpr size_t kPreviewPasses = 6;
  void Validate(TRun& run);
  void ValidateItem(TRun& run, size_t pos, bool ruleRenamesOthers);
  // A path that names nothing (given in a list, or gone since it was added) is never
  // reported as done.
  // Announces to run.Entries the folders the checks will look entries up in.
  void ExpectLookups(TRun& run);
  bool SourceExists(TRun& run, const TRenInfo& item) const;
  static void SourceNotFound(TRun& run, TRenInfo& item);
  std::string ResolveCollision(TRun& run, size_t pos, TTargetProbe& probe, bool ruleRenamesOthers);
  static void CheckTarget(TRun& run, TRenInfo& item, const std::string& target, TTargetProbe& probe);
  void ValidateCompanions(TRun& run);
  void RefuseSharedTargets(TRun& run);
  void MoveGroupsTogether(TRun& run);
  bool Confirmed(const TRun& run);
  static TConfirmation Question(const TRun& run, TConfirmation::TKind kind);
  void FilePass(TRun& run);
  void CleanUp();

  std::unique_ptr<TRun> run_;
  uint64_t startTick_ = 0;
  size_t stepsDone_ = 0;  // the steps of the passes reported done last
  // The look-ups every item points to during a run.
  TRenInfo::TCallbacks callbacks_;
};

}  // namespace vant
