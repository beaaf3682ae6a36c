#include "console/ConsoleController.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console/CommandLine.h"
#include "console/ConsoleSignals.h"
#include "core/items/list/BatchList.h"
#include "core/items/list/ItemSort.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/BatchMethodPersist.h"
#include "core/methods/MethodOutputFolder.h"
#include "core/methods/NameCollisionRules.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/FolderWalk.h"
#include "platform/HeapReserve.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"
#include "platform/WildcardMask.h"

namespace vant {

namespace {

// What a path given on the command line names, links followed: anything but a folder
// counts as a file here, as the file operations judge it later.
TEntryKind EntryKind(const std::string& path) {
  const TEntryKind kind = EntryKindOf(path);
  return kind == TEntryKind::None || kind == TEntryKind::Folder ? kind : TEntryKind::File;
}

}  // namespace

TConsoleController::TConsoleController(TLineWriter output) : output_(std::move(output)) {
  MutableConfig().LoadConfig();
  // A setting of the wrong type was left at its default: the user should know which.
  for (const std::string& warning : Config.LoadWarnings()) std::fprintf(stderr, "%s\n", warning.c_str());
  items_ = std::make_unique<TBatchList>();
  outputFolder_ = std::make_unique<TBatchMethodOutputFolder>();
  runner_ = std::make_unique<TBatchRunnerConsole>();
  runner_->OnOutput = [this](std::string_view line) { WriteOutputLine(line); };
  runner_->BatchList = items_.get();
  runner_->OutputFolderMethod = outputFolder_.get();
}

TConsoleController::~TConsoleController() {
  // After an error the log is closed here; its own failure is then only worth a word.
  CloseLogFile();
  // The runner borrows the list and the method; it goes first.
  runner_.reset();
  items_->Clear();
}

void TConsoleController::OpenLogFile() {
  // Appends to what the file holds and creates it when missing; never truncates. Opened
  // without blocking: a FIFO with no reader would otherwise hold the program forever
  // before the run, and anything but a regular file is refused.
  const char* const notRegular = "the log file must be a regular file";
  if (EntryExists(LogFile) && !IsRegularFile(LogFile)) throw EFileError(LogFile, notRegular);
  const int fd = ::open(LogFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) throw EFileError(LogFile, errno);
  // Checked again on what was opened: the entry may have changed since.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw EFileError(LogFile, notRegular);
  }
  ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
  logStream_ = ::fdopen(fd, "a");
  if (!logStream_) {
    const int err = errno;
    ::close(fd);
    throw EFileError(LogFile, err);
  }
}

bool TConsoleController::CloseLogFile() {
  if (!logStream_) return true;
  const bool failed = std::ferror(logStream_) != 0;
  const bool closeFailed = std::fclose(logStream_) != 0;
  logStream_ = nullptr;
  if (!failed && !closeFailed) return true;
  std::fprintf(stderr, "The log file could not be written completely: %s\n", LogFile.c_str());
  return false;
}

void TConsoleController::WriteOutputLine(std::string_view line) {
  output_(line);
  if (logStream_) {
    std::fwrite(line.data(), 1, line.size(), logStream_);
    std::fputs("\r\n", logStream_);
  }
}

void TConsoleController::Validate() const {
  if (MethodListFile.empty()) throw EInvalidInputParam("No method list file");
  if (EntryKind(MethodListFile) != TEntryKind::File) {
    throw EInvalidInputParam("Method list file not found: " + MethodListFile);
  }
  if (!ItemsFile.empty() && EntryKind(ItemsFile) != TEntryKind::File) {
    throw EInvalidInputParam("Items file not found: " + ItemsFile);
  }
  if (!FolderPath.empty() && EntryKind(FolderPath) != TEntryKind::Folder) {
    throw EInvalidInputParam("Folder path not found: " + FolderPath);
  }
  if (ItemsFile.empty() && FolderPath.empty() && FilesList.empty()) {
    throw EInvalidInputParam("No items file, folder path, or files list supplied");
  }
  if ((Mode == TBatchMode::Move || Mode == TBatchMode::Copy) && Destination.empty()) {
    throw EInvalidInputParam("Destination folder needed when using the copy or move batch mode");
  }
}

namespace {

constexpr size_t kListingRoom = size_t{16} << 20;

}  // namespace

std::vector<std::string> TConsoleController::CollectItems() {
  std::vector<std::string> paths;
  // Names that are not valid UTF-8 cannot enter the engine: left out, and named here.
  std::vector<std::string> skipped;
  if (!ItemsFile.empty()) {
    paths = ReadItemsFile(ItemsFile, &skipped);
  } else if (!FilesList.empty()) {
    paths = SplitFilesList(FilesList);
  } else {
    std::vector<TFolderError> unreadable;
    // How many items a folder holds is known once it is read: room for a large listing
    // is taken first, the rest once the items are counted.
    ReserveHeapForBatch(kListingRoom);
    if (ItemsAreFolders) {
      ListSubfolders(FolderPath, paths, IncludeSubfolders, &skipped, &unreadable);
    } else {
      std::vector<std::string> masks = SplitMasks(Mask);
      if (masks.empty()) masks.emplace_back("*.*");
      FindFilesByMasks(FolderPath, IncludeSubfolders, paths, masks, {}, false, &skipped, &unreadable);
    }
    for (const TFolderError& folder : unreadable) {
      std::fprintf(stderr, "Skipped, the folder cannot be read: %s: %s\n",
                   utf8::EscapeControlChars(folder.Path).c_str(), ErrnoText(folder.Err).c_str());
    }
    // What such a folder holds is missing from the batch: the run cannot say it did all.
    if (!unreadable.empty()) incomplete_ = true;
  }
  for (const auto& path : skipped)
    std::fprintf(stderr, "Skipped, the name is not valid UTF-8: %s\n", utf8::EscapeControlChars(path).c_str());
  if (!RegexMask.empty()) FilterByRegex(paths, RegexMask);
  return paths;
}

void TConsoleController::AddItems(std::vector<std::string> paths, bool kindsKnown) {
  // The log is written while the batch runs: it is never one of its items.
  if (!LogFile.empty()) {
    const std::string log = MakeAbsolutePath(LogFile);
    std::erase_if(paths, [&](const std::string& path) { return MakeAbsolutePath(path) == log; });
  }
  // A folder in a files run (or a file in a folders run), named in a list, would be
  // renamed as the wrong kind of item: it is reported and left out. A missing path stays
  // and fails in validation.
  if (!kindsKnown) {
    std::erase_if(paths, [&](const std::string& path) {
      const TEntryKind kind = EntryKind(path);
      const bool wrongKind = ItemsAreFolders ? kind == TEntryKind::File : kind == TEntryKind::Folder;
      if (wrongKind)
        std::fprintf(stderr, "Skipped, not a %s: %s\n", ItemsAreFolders ? "folder" : "file",
                     utf8::EscapeControlChars(path).c_str());
      return wrongKind;
    });
  }
  const TBatchList::TFileInfoSource source =
      kindsKnown && ListingSuffices() ? TBatchList::TFileInfoSource::Listing : TBatchList::TFileInfoSource::Disk;
  // An item known by its name alone, its share of the run's tables and its report line
  // take somewhat under a kilobyte; an item whose file is read keeps little more, only
  // the metadata values the run asks for. Room the batch does not use costs nothing.
  ReserveHeapForBatch(paths.size() * (source == TBatchList::TFileInfoSource::Listing ? 1024 : 2048));
  if (ItemsAreFolders) {
    items_->AddFolders(std::move(paths), nullptr, source);
  } else {
    items_->AddFiles(std::move(paths), nullptr, source);
  }
}

bool TConsoleController::ListingSuffices() const {
  switch (GetOrderColumn().Kind()) {
    case ckName:
    case ckNewName:
    case ckPath:
    case ckNewPath:
    case ckExt: return !runner_->ReadsFileInfo();
    default: return false;
  }
}

TColumn TConsoleController::GetOrderColumn() const {
  const TColumnList columns = TColumnList::CreateFullSet(false);
  if (OrderColumn.empty()) return columns[0];
  for (size_t i = 0; i < columns.Count(); ++i) {
    if (ColumnOrderKey(columns[i]) == OrderColumn) return columns[i];
  }
  return TColumn(ckMetaData, OrderColumn);
}

int TConsoleController::Run() {
  if (!LogFile.empty()) OpenLogFile();
  Validate();

  // The file's batch settings replace the command line's and the user's where it holds
  // them; the user's settings themselves stay as they are.
  TMethodListData list;
  list.BatchMode = Mode;
  list.OutputFolder = Destination;
  list.PairRename = Config.PairRename;
  TBatchMethodPersist::LoadMethodFile(MethodListFile, list);
  for (const std::string& warning : list.Warnings) PrintWarning(warning);
  // Options given on the command line win over the file's values.
  if (ModeText.empty()) Mode = list.BatchMode;
  if (Destination.empty()) Destination = list.OutputFolder;
  if (!list.Rule) list.Rule = std::make_unique<TNameCollisionRuleFail>();

  runner_->Methods = list.Methods;
  runner_->CollisionRule = list.Rule.get();
  runner_->Switches.PairRename = list.PairRename;
  runner_->Switches.IncNrSkipUnchecked = Config.IncNrSkipUnchecked;
  runner_->Switches.SourcesJustRead = true;  // the items are read below, and run once
  runner_->FilesMode = !ItemsAreFolders;
  runner_->BatchMode = Mode;
  outputFolder_->OutputFolder = Destination;

  // One run over a list that may hold a million photos: each item keeps only the
  // metadata values the run asks for, the keys its tags and sort column name known
  // before any item is read.
  KeepOnlyAskedMetaValues(true);
  struct TKeepingOff {
    ~TKeepingOff() { KeepOnlyAskedMetaValues(false); }
  } keepingOff;
  for (const std::string& key : runner_->MetaKeysAsked()) AddAskedMetaKey(key);
  if (const TColumn order = GetOrderColumn(); order.Kind() == ckMetaData) AddAskedMetaKey(order.Field());

  // The scan of a folder lists files or folders only, as asked.
  AddItems(CollectItems(), ItemsFile.empty() && FilesList.empty());

  // A column that cannot sort leaves the order of adding.
  SortByColumn(*items_, GetOrderColumn(), OrderDescending);

  TConsoleRunObserver observer;
  runner_->Observer = &observer;
  struct TForget {
    TBatchRunner& runner;
    ~TForget() { runner.Observer = nullptr; }
  } forget{*runner_};
  runner_->Run(Verify);
  if (Verify && runner_->Cancelled) runner_->ReportStoppedTestRun();
  // A run that stopped did not do all it was asked to, whatever stopped it.
  int exitCode = runner_->FailedCount > 0 || incomplete_ || runner_->Cancelled ? ecItemsFailed : ecOk;
  runner_->Methods = {};
  runner_->CollisionRule = nullptr;
  // A report that did not reach its log is an error, even after a batch that ran.
  if (!CloseLogFile()) exitCode = ecError;
  return exitCode;
}

}  // namespace vant
