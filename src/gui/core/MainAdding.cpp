// MainAdding: how files and folders enter the main window's lists.
//
// Every way of adding (file dialog, add-folder dialog, drop, folder panel, text list,
// CSV import, command line, file manager) ends in AddToList, which makes items of the
// current list and then has AnalyzeItems read their file information. Both loops run
// on the main thread; with many paths the adding window shows, and whenever a period of
// TTurnPacing has passed the bar moves and waiting events are handled, which is the
// only moment its Cancel is noticed. A cancelled adding takes back exactly the items it added; a cancelled
// analysis keeps the items unread.
//
// The folder walk that finds the names to add runs on a worker beside the window, which
// keeps its turns meanwhile (a walk over 100,000 files held it 0.1-0.3 s before the
// adding window could show); once the walk is long the adding window shows, and its
// Cancel gives the adding up. So does the count of the folders the items are in, which
// reading them needs: the first item of a folder of 100,000 entries listed them all on
// the window's thread, one piece of 40 ms and up to 0.15 s on a loaded machine.
//
// Each loop's window also turns as soon as it opens, and at the loop's last step (unless
// that step was one anyway): what comes before and after a loop (the grid taking in
// the rows, the window's first paint, the exiftool values, the preview the change
// starts) is long with many items, and must not run on in one piece with a period.
//
// Names that are not valid UTF-8 never become items: the engine speaks UTF-8, and a
// name repaired for display would point at another file. They are listed in one
// message after the adding, as are those a folder walk skipped.
#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/system/Lang.h"
#include "core/items/text/TextUtils.h"
#include "core/methods/MethodList.h"
#include "gui/core/CopyData.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainAdding.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/TurnPacing.h"
#include "gui/core/Ui.h"
#include "gui/core/WindowWait.h"
#include "platform/AtomicFile.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/FolderWalk.h"
#include "platform/ItemCount.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// The adding window shows from this many paths; the analysis from one more item.
constexpr size_t kProgressFrom = 11;
// The message about names that could not be added lists at most this many.
constexpr size_t kSkippedListed = 20;

// Busy for the length of a scope; a nested scope leaves the outer state.
class TBusyScope {
 public:
  explicit TBusyScope(bool& busy) : busy_(busy), before_(busy) { busy_ = true; }
  ~TBusyScope() { busy_ = before_; }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  bool& busy_;
  bool before_;
};

// A name no item can hold: not UTF-8, or cut short by a NUL for the system.
bool IsUnusableName(const std::string& path) {
  return !utf8::IsValid(path) || path.find('\0') != std::string::npos;
}

// The names shown as the user would read them (a name that is not UTF-8 shows its
// undecodable bytes as replacement characters), at most kSkippedListed of them.
std::string SkippedNamesMessage(const std::vector<std::string>& skipped) {
  std::string text = ToUtf8(TVantMainController::tr("These names are not valid UTF-8 and were not added:"));
  for (size_t i = 0; i < skipped.size() && i < kSkippedListed; ++i) text += "\n" + utf8::Repair(skipped[i]);
  if (skipped.size() > kSkippedListed) {
    text += "\n" + ToUtf8(TVantMainController::tr("... and %1 more").arg(skipped.size() - kSkippedListed));
  }
  return text;
}

// The window's turn as soon as it opens (none without a window): it paints at once, and
// what ran before it (the grid taking in the rows just added) is a piece of its own
// rather than the start of the loop's first period. True when the user cancelled.
bool CancelledAtOpening(IProgressAdd* progress) { return progress && progress->Update(0); }

// Sorted without regard to case (a byte-wise tie-break), each path once.
void SortUniqueFolded(std::vector<std::string>& paths) {
  auto key = [](const std::string& p) { return std::make_pair(utf8::Fold(p), p); };
  std::sort(paths.begin(), paths.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}

// Each path once, the first occurrence kept in place.
void RemoveDuplicates(std::vector<std::string>& paths) {
  std::unordered_set<std::string> seen;
  std::erase_if(paths, [&](const std::string& p) { return !seen.insert(p).second; });
}

// What a worker beside the window made. The worker owns it until Done is set; given up,
// it finishes alone with its own share.
template <typename T>
struct TBeside {
  T Result;
  std::exception_ptr Error;
  TWorkDone Done;
};

// Runs `work` on a worker while `keepWaiting` gives the window its turns, one every
// period while the work goes on (the first one at once when `turnAtOnce`). Returns what
// it made, or nullptr when keepWaiting said the user cancelled (the worker is left to
// finish alone). What the work threw is thrown here.
template <typename T>
std::shared_ptr<TBeside<T>> RunBeside(std::function<void(T&)> work, const std::function<bool()>& keepWaiting,
                                      bool turnAtOnce) {
  auto share = std::make_shared<TBeside<T>>();
  std::thread worker([share, work = std::move(work)] {
    try {
      work(share->Result);
    } catch (...) {
      share->Error = std::current_exception();
    }
    share->Done.Set();
  });
  const bool done = (!turnAtOnce && share->Done.WaitFor(TTurnPacing::kPeriod)) ||
                    WaitBeside(share->Done, keepWaiting, TTurnPacing::kPeriod);
  if (!done) {
    worker.detach();
    return nullptr;
  }
  worker.join();
  if (share->Error) std::rethrow_exception(share->Error);
  return share;
}

// What a folder walk found.
struct TFolderWalk {
  std::vector<std::string> Found;
  std::vector<std::string> Skipped;  // names that are not UTF-8
};

// Runs `walk` on a worker while the window turns (painting and timers, no input) every
// period; once it has taken `showAfterMs` the adding window shows. Returns what it
// found, or nullptr when the user cancelled (the walker is left to finish alone). What
// the walk threw is thrown here.
std::shared_ptr<TBeside<TFolderWalk>> WalkBeside(IUi& ui, int showAfterMs, std::function<void(TFolderWalk&)> walk) {
  TWindowWait wait(ui, "txtaddingfiles");
  wait.ShowAfterMs = showAfterMs;
  // The walk's length is unknown: the bar stays at 0.
  return RunBeside<TFolderWalk>(
      std::move(walk), [&wait] { return wait.Turn(0, 0); }, true);
}

// The folders items first..first+count-1 of `list` count (CountedFolder) that have no
// count kept, each once, in the order the items come.
std::vector<std::string> UncountedFolders(const TBatchList& list, size_t first, size_t count) {
  std::vector<std::string> folders;
  std::unordered_set<std::string_view> seen;
  const std::string* previous = nullptr;
  for (size_t j = 0; j < count; ++j) {
    const std::string& folder = list[first + j]->CountedFolder();
    // The items of one folder mostly come one after another: for most, this is all.
    if (previous != nullptr && *previous == folder) continue;
    previous = &folder;
    if (seen.insert(folder).second && !HasFolderCount(folder)) folders.push_back(folder);
  }
  return folders;
}

}  // namespace

std::vector<std::string> SplitAddMasks(const std::string& text) {
  std::string rest = text.empty() ? "*.*" : text;
  if (rest.back() != ';') rest += ';';
  std::vector<std::string> masks;
  for (size_t start = 0, semi; (semi = rest.find(';', start)) != std::string::npos; start = semi + 1) {
    masks.push_back(rest.substr(start, semi - start));
  }
  return masks;
}

std::vector<std::string> TextListLines(const std::string& content) {
  std::string_view rest(content);
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  std::vector<std::string> lines;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

TAddFolderChoice StoredAddFolderChoice() { return SettingsStore().AddFolderChoice(); }

TMainAdding::TMainAdding(TVantMainController& controller, IUi& ui) : controller_(controller), ui_(ui) {}

void TMainAdding::AddPaths(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
  if (!files.empty()) {
    controller_.SetFileMode(true);
    AddToList(files);
  }
  if (folders.empty()) return;
  const std::optional<TAddFolderChoice> choice =
      AskAddFolderChoice ? AskAddFolderChoice(folders) : std::optional(StoredAddFolderChoice());
  if (!choice) return;
  if (choice->AddFiles) {
    controller_.SetFileMode(true);
    AddFolderContents(folders, choice->IncludeSubfolders, choice->Mask, choice->Regex, choice->NotMatching);
  } else if (controller_.SetFileMode(false)) {
    AddFoldersAsFolders(folders, choice->AddRootFolders, choice->AddSubfolders);
  }
}

void TMainAdding::AddToList(const std::vector<std::string>& paths, const std::vector<std::string>& skipped) {
  controller_.CancelRequested = false;
  emit controller_.ItemsAdding();
  TBatchList& list = controller_.Items();
  const bool isFile = controller_.FileMode();
  if (list.Count() + paths.size() > static_cast<size_t>(Config.ListLimit)) {
    ui_.ShowMessage(TMessageKind::Error, FormatLangText(TLang::Text("msg_error_cannotaddsomanyfiles"),
                                                        {std::to_string(Config.ListLimit)}));
    return;
  }
  const size_t start = list.Count();
  size_t alreadyListed = 0;
  std::vector<std::string> unusable = skipped;
  {
    TBusyScope busy(controller_.Busy);
    std::unique_ptr<IProgressAdd> progress;
    if (paths.size() >= kProgressFrom) progress = ui_.ShowProgressAdd(TLang::Text("txtaddingfiles"), paths.size());
    if (CancelledAtOpening(progress.get())) controller_.CancelRequested = true;
    TTurnPacing pacing(controller_.Clock);
    pacing.Restart();
    list.Reserve(paths.size());
    const std::string base = CurrentFolder();
    for (size_t i = 0; i < paths.size() && !controller_.CancelRequested; ++i) {
      const std::string& given = paths[i];
      if (given.empty() || IsShortcutFile(given)) {
        // Empty names and shortcut files are skipped without a message: neither names an item.
      } else if (IsUnusableName(given)) {
        unusable.push_back(given);
      } else {
        try {
          // The item makes the path absolute and drops a folder's trailing "/".
          auto item = std::make_unique<TRenInfo>(MakeAbsolutePath(given, base), isFile);
          item->ExifToolItems = &list;
          list.Add(std::move(item));
        } catch (const std::exception&) {
          // Already listed, or a name the list cannot hold: counted alike.
          ++alreadyListed;
        }
      }
      if (progress && pacing.TakeOrEnd(i + 1 == paths.size()) && progress->Update(i + 1))
        controller_.CancelRequested = true;
    }
    // Still busy: a preview this asks for waits for the analysis.
    emit controller_.ItemsChanged();
  }
  if (controller_.CancelRequested) {
    // Everything this call added, nothing else: the list is as it was before.
    std::unordered_set<const TRenInfo*> added;
    for (size_t i = start; i < list.Count(); ++i) added.insert(list[i]);
    list.RemoveAndFreeIf([&](const TRenInfo& item) { return added.contains(&item); });
    emit controller_.ItemsChanged();
  } else if (list.Count() > start) {
    AnalyzeItems(static_cast<int>(start), static_cast<int>(list.Count()) - 1);
  } else {
    // Nothing new; whatever waited for the adding runs now.
    emit controller_.ItemsChanged();
  }
  if (alreadyListed > 0) {
    ui_.ShowMessage(TMessageKind::Information,
                    FormatLangText(TLang::Text("msg_info_itemsalreadyinlist"), {std::to_string(alreadyListed)}));
  }
  if (!unusable.empty()) ui_.ShowMessage(TMessageKind::Warning, SkippedNamesMessage(unusable));
}

void TMainAdding::AnalyzeItems(int first, int last) {
  controller_.CancelRequested = false;
  TBatchList& list = controller_.Items();
  if (first < 0 || list.Empty() || last >= static_cast<int>(list.Count()) || last < first) return;
  emit controller_.ItemsAboutToBeRead();
  {
    TBusyScope busy(controller_.Busy);
    // The formats only ExifTool reads are read together when the loop ends (also when
    // it was cancelled), after the adding window closed: a slow exiftool shows its own.
    TFileInfoBatch batch;
    {
      std::unique_ptr<IProgressAdd> progress;
      const size_t count = static_cast<size_t>(last - first) + 1;
      if (count > kProgressFrom) progress = ui_.ShowProgressAdd(TLang::Text("txtanalyzingfiles"), count);
      if (CancelledAtOpening(progress.get())) controller_.CancelRequested = true;
      TTurnPacing pacing(controller_.Clock);
      pacing.Restart();
      if (!controller_.CancelRequested &&
          !CountFoldersBeside(static_cast<size_t>(first), count, progress.get(), pacing))
        controller_.CancelRequested = true;
      // The bar counts from the first item read (not from the top of the list), so it
      // fills up however many items were listed before.
      for (size_t j = 0; j < count && !controller_.CancelRequested; ++j) {
        batch.Read(*list[static_cast<size_t>(first) + j]);
        if (progress && pacing.TakeOrEnd(j + 1 == count) && progress->Update(j + 1)) controller_.CancelRequested = true;
      }
    }
    // The items exiftool read take in its values one by one after the run; with many
    // such files that too is long enough to owe the window its turns.
    TWindowWait wait(ui_, "txtanalyzingfiles");
    wait.ShowAfterMs = NormalizeShowAfterMs;
    TTurnPacing pacing(controller_.Clock);
    pacing.Restart();
    // Cancel ends nothing here: the rest is short, and an item left half read would
    // differ from what a reading in one piece gives.
    // Between Finish's parts (the work list made, exiftool's run over) and at its end, a
    // turn as soon as any time has passed: each part is a piece of its own; while the
    // bridge's file list is made, one per period (20,000 documents made it one piece of
    // 40 ms, up to 0.1 s on a loaded machine). The wait (and its window's delay) starts
    // with the taking in of the values, not before exiftool's run, which shows a window
    // of its own when slow.
    batch.Finish(
        [&](size_t done, size_t total) {
          if (pacing.TakeOrEnd(done == total)) wait.Turn(done, total);
        },
        [&] {
          if (pacing.TakeOrEnd(true)) wait.Breathe(0);
        },
        [&] {
          if (pacing.Take()) wait.Breathe(0);
        });
  }
  // The analysed rows show their sizes, dates and icons now.
  emit controller_.ItemsChanged();
}

bool TMainAdding::CountFoldersBeside(size_t first, size_t count, IProgressAdd* progress, TTurnPacing& pacing) {
  std::vector<std::string> folders = UncountedFolders(controller_.Items(), first, count);
  if (folders.empty()) return true;
  // Without the analysis's window a long count shows one of its own.
  TWindowWait wait(ui_, "txtanalyzingfiles");
  wait.ShowAfterMs = WalkShowAfterMs;
  const std::function<bool()> turn = [&] {
    // The bar stays at 0: no item is read yet.
    const bool goOn = progress ? !progress->Update(0) : wait.Turn(0, 0);
    // The loop's first period starts at the wait's last turn.
    pacing.Restart();
    return goOn;
  };
  // The worker lists the folders through the file system this thread uses.
  TFileSystem& fs = CurrentFileSystem();
  const auto counted = RunBeside<std::vector<TItemCount>>(
      [folders, &fs](std::vector<TItemCount>& counts) {
        for (const std::string& folder : folders) counts.push_back(CountFolderEntries(folder, fs));
      },
      turn, false);
  if (!counted) return false;
  for (size_t k = 0; k < folders.size(); ++k) KeepFolderCount(folders[k], counted->Result[k]);
  return true;
}

void TMainAdding::AddFoldersAsFolders(const std::vector<std::string>& folders, bool addRoot, bool addSubfolders) {
  std::shared_ptr<TBeside<TFolderWalk>> walk;
  {
    TBusyScope busy(controller_.Busy);
    walk = WalkBeside(ui_, WalkShowAfterMs, [folders, addRoot, addSubfolders](TFolderWalk& walk) {
      for (const std::string& folder : folders) {
        if (addSubfolders) {
          std::vector<std::string> subfolders;
          ListSubfolders(IncludeTrailingSlash(folder), subfolders, true, &walk.Skipped);
          SortUniqueFolded(subfolders);
          walk.Found.insert(walk.Found.end(), subfolders.begin(), subfolders.end());
        }
        if (addRoot) walk.Found.push_back(folder);
      }
    });
  }
  if (walk) AddToList(walk->Result.Found, walk->Result.Skipped);
}

void TMainAdding::AddFolderContents(const std::vector<std::string>& folders, bool recursive, const std::string& masks,
                                    const std::string& regex, bool notMatching) {
  std::shared_ptr<TBeside<TFolderWalk>> walk;
  {
    TBusyScope busy(controller_.Busy);
    walk = WalkBeside(ui_, WalkShowAfterMs,
                      [folders, recursive, maskList = SplitAddMasks(masks), regex, notMatching](TFolderWalk& walk) {
                        for (const std::string& folder : folders) {
                          FindFilesByMasks(IncludeTrailingSlash(folder), recursive, walk.Found, maskList, regex,
                                           notMatching, &walk.Skipped);
                        }
                      });
  }
  if (!walk) return;
  const TFolderWalk& found = walk->Result;
  if (!found.Found.empty()) {
    AddToList(found.Found, found.Skipped);
  } else if (!found.Skipped.empty()) {
    ui_.ShowMessage(TMessageKind::Warning, SkippedNamesMessage(found.Skipped));
  }
}

std::optional<TAddDirResult> TMainAdding::AskAddDirOnce(const TAddDirRequest& request) {
  if (!AskAddDir || addDirOpen_) return std::nullopt;
  addDirOpen_ = true;
  const auto reopen = [this](void*) { addDirOpen_ = false; };
  const std::unique_ptr<void, decltype(reopen)> closed(this, reopen);
  return AskAddDir(request);
}

void TMainAdding::AddFilesCommand() {
  if (controller_.FileMode()) {
    TFileDialogRequest request;
    request.Title = TLang::Text("txtaddfiles");
    request.Filter = TLang::Text("txtallfiles") + " (*)";
    const std::optional<std::vector<std::string>> chosen = ui_.AskOpenFileNames(request);
    if (!chosen) return;
    std::vector<std::string> files = *chosen;
    std::stable_sort(files.begin(), files.end(),
                     [](const std::string& a, const std::string& b) { return NaturalCompare(a, b) < 0; });
    AddToList(files);
    return;
  }
  TAddDirRequest request;
  request.ShowSubfolders = request.ShowMask = request.ShowRegex = request.ShowNewFolder = false;
  const std::optional<TAddDirResult> result = AskAddDirOnce(request);
  if (!result) return;
  if (result->Folders.empty()) {
    ui_.ShowMessage(TMessageKind::Error, TLang::Text("msg_error_invalidfolder"));
    return;
  }
  AddToList(result->Folders);
}

void TMainAdding::AddFoldersCommand() {
  TAddDirRequest request;
  if (!controller_.FileMode()) request.ShowMask = request.ShowRegex = request.ShowNewFolder = false;
  const std::optional<TAddDirResult> result = AskAddDirOnce(request);
  if (!result) return;
  if (controller_.FileMode()) {
    AddFolderContents(result->Folders, result->IncludeSubfolders, result->Mask, result->Regex, result->NotMatching);
  } else {
    AddFoldersAsFolders(result->Folders, !result->IncludeSubfolders, result->IncludeSubfolders);
  }
}

void TMainAdding::LoadListCommand() {
  TFileDialogRequest request;
  request.Title = TLang::Text("txtloadlist");
  request.Filter = TLang::Text("txttextlist") + " (*.txt);;" + TLang::Text("txtall") + " (*)";
  if (const std::optional<std::string> chosen = ui_.AskOpenFileName(request)) LoadTextList(*chosen);
}

void TMainAdding::LoadTextList(const std::string& fileName) { AddToList(TextListLines(ReadFileBytes(fileName))); }

void TMainAdding::AddDroppedNames(const std::vector<std::string>& names, bool sort) {
  TExistingPaths paths = SortExistingPaths(names, CurrentFolder(), sort);
  RemoveDuplicates(paths.Files);
  RemoveDuplicates(paths.Folders);
  if (paths.Files.empty() && paths.Folders.empty()) return;
  AddPaths(paths.Files, paths.Folders);
}

void TMainAdding::ImportNamesFromCsv(const std::vector<std::string>& sources,
                                     const std::vector<std::string>& newNames) {
  const TEntryKind wanted = controller_.FileMode() ? TEntryKind::File : TEntryKind::Folder;
  std::vector<std::string> paths;
  std::unordered_map<std::string, std::string> nameOf;
  const std::string base = CurrentFolder();
  for (size_t i = 0; i < sources.size() && i < newNames.size(); ++i) {
    if (sources[i].empty() || IsUnusableName(sources[i])) continue;
    const std::string path = ExcludeTrailingSlash(MakeAbsolutePath(sources[i], base));
    if (EntryKindOf(path) != wanted) continue;
    paths.push_back(path);
    // A source given twice takes its first row's name, as the list method would.
    nameOf.emplace(path, newNames[i]);
  }
  if (paths.empty()) return;
  if (controller_.FileMode()) {
    AddToList(paths);
  } else {
    AddFoldersAsFolders(paths, true, false);
  }

  // One line for every item the batch works through, in its order: the list without
  // the companions that follow their leader when pairs are renamed together.
  const TBatchList& list = controller_.Items();
  auto method = std::make_unique<TBatchMethodList>();
  method->ApplyTo = TApplyTo::NameAndExtension;
  bool anyImported = false;
  for (size_t i = 0; i < list.Count(); ++i) {
    const TRenInfo& item = *list[i];
    if (controller_.FileMode() && Config.PairRename && item.isFile &&
        TBatchList::PairLeader(list.GroupOf(item)) != &item)
      continue;
    const auto imported = nameOf.find(item.Filename);
    anyImported = anyImported || imported != nameOf.end();
    method->NewNames.push_back(imported != nameOf.end() ? imported->second
                                                        : (item.isFile ? item.Name + item.Ext : item.Name));
  }
  // Cancelled or refused by the limit: nothing to name.
  if (!anyImported) return;
  controller_.MethodList().InsertMethod(std::move(method), true);
  controller_.MethodList().MethodChanged();
}

void TMainAdding::AddItemsAgain(const std::vector<std::string>& paths) {
  std::vector<std::string> kept;
  for (const std::string& path : paths) {
    const TEntryKind kind = EntryKindOf(path);
    const bool otherKind = controller_.FileMode() ? kind == TEntryKind::Folder : kind == TEntryKind::File;
    if (!otherKind) kept.push_back(path);
  }
  AddToList(kept);
}

}  // namespace vant
