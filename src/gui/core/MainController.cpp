#include "gui/core/MainController.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/VersionConvert.h"
#include "core/items/system/Lang.h"
#include "core/methods/BatchMethod.h"
#include "gui/core/CopyData.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/ExifToolWait.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Ui.h"
#include "metadata/ExifToolUtil.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/FolderWalk.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

TVantMainController::TVantMainController(IUi& ui, QObject* parent)
    : QObject(parent), ui_(ui), methodList_(std::make_unique<TMethodList>(Methods, ui)) {
  connect(this, &TVantMainController::MethodsAboutToBeReplaced, methodList_.get(), &TMethodList::AboutToReplaceAll);
  connect(this, &TVantMainController::MethodsChanged, methodList_.get(), &TMethodList::ResetAfterLoad);
  connect(methodList_.get(), &TMethodList::PresetSelectionCleared, this, &TVantMainController::PresetSelectionCleared);
  CollisionRule = std::make_unique<TNameCollisionRuleFail>();
  OutputFolderMethod = std::make_unique<TBatchMethodOutputFolder>();
  // Broken stored defaults cost only the defaults, never the start.
  RunGuarded(ui_, [this] {
    if (const auto* defaults = SettingsStore().MethodDefaults(TBatchMethodOutputFolder::kClass.Name)) {
      OutputFolderMethod->LoadFromJSON(*defaults);
    }
  });
  fileMode_ = !SettingsStore().MainWindow().FolderMode;
  geoWait_ = std::make_unique<TGeoWaitGui>(ui_);
  SetGeoWait(geoWait_.get());
}

TVantMainController::~TVantMainController() {
  FreeAll();
  capabilitiesQuery_.reset();
  if (exifToolWait_ && ExifToolWait() == exifToolWait_.get()) SetExifToolWait(nullptr);
}

bool TVantMainController::SetFileMode(bool fileMode) {
  if (fileMode == fileMode_) return true;
  if (!fileMode && BatchMode == TBatchMode::Copy) {
    ui_.ShowMessage(TMessageKind::Information, TLang::Text("msg_info_batchmodenotsupportedforfolders"));
    return false;
  }
  fileMode_ = fileMode;
  // Each mode has its own columns: the new mode's follow the batch mode too.
  UpdateNewPathColumn();
  emit FileModeChanged();
  emit ItemsChanged();
  return true;
}

void TVantMainController::SetBatchMode(TBatchMode mode) {
  if (!fileMode_ && mode == TBatchMode::Copy) mode = TBatchMode::Rename;
  if (mode == BatchMode) return;
  BatchMode = mode;
  UpdateNewPathColumn();
  emit BatchModeChanged();
}

std::string TVantMainController::ModeButtonCaption(bool files) const {
  // Whole captions: a translation cannot be put together from "Rename" and "Files"
  // (German says "Dateien umbenennen").
  static constexpr const char* kCaptions[][2] = {
      {"txtmoderenamefiles", "txtmoderenamefolders"},
      {"txtmodemovefiles", "txtmodemovefolders"},
      {"txtmodecopyfiles", "txtmodecopyfolders"},
  };
  const auto mode = static_cast<size_t>(BatchMode);
  if (mode >= std::size(kCaptions)) return BatchModeCaption(BatchMode);
  return TLang::Text(kCaptions[mode][files ? 0 : 1]);
}

TColumnList& TVantMainController::Columns() const { return SettingsStore().GridColumns(fileMode_); }

void TVantMainController::UpdateNewPathColumn() {
  if (BatchMode == TBatchMode::Rename) {
    Columns().RemoveNewPathColumn();
  } else {
    Columns().EnsureNewPathColumn();
  }
  emit ColumnsChanged();
}

TVantMainController::TRuleEdits TVantMainController::RuleEdits(const TNameCollisionRule& rule) {
  const TNameCollisionRuleTraits traits = rule.Traits();
  return {.Separator = traits.UsesSeparator, .Pattern = traits.UsesPattern};
}

void TVantMainController::SelectCollisionRule(size_t index) {
  CollisionRule = CollisionRuleManager.CreateRule(CollisionRuleManager.GetRuleInfo(index));
}

bool TVantMainController::ImportVersion3Settings() {
  std::string version;
  if (!TVersionConvert::OldVersionAvailable(version)) return false;
  if (version.empty()) version = "3.xx";
  const std::string question = FormatLangText(TLang::Text("msg_confirm_importoldsettings"), {version});
  if (ui_.Ask(question, TQuestionButtons::YesNo) == TAnswer::Yes) TVersionConvert::ConvertAll();
  return true;
}

void TVantMainController::LoadExifToolSupport() {
  // The window must not wait for exiftool: its lists come from a worker, and every
  // later run keeps the window painting.
  exifToolWait_ = std::make_unique<TExifToolWaitGui>(ui_);
  SetExifToolWait(exifToolWait_.get());
  capabilitiesQuery_ = std::make_unique<TExifToolCapabilitiesQuery>(TExifToolUtil().ExifToolPath, *exifToolWait_);
  WritableTags = TExifToolUtil::LoadWritableTags(GetAppPath(apWriteable));
}

void TVantMainController::LoadStartupMethods() {
  const std::string path = GetAppPath(apMethodsVant);
  if (IsRegularFile(path)) RunGuarded(ui_, [&] { LoadMethodsFile(path, false); });
  startupMethodsText_ = presets_.MethodsText();
}

void TVantMainController::HandleCommandLine(const std::vector<std::string>& args, const std::string& base) {
  if (args.empty()) return;
  std::vector<std::string> names = args;
  if (utf8::LowerAscii(SplitExt(ExtractFileName(names.front())).Ext) == ".vant") {
    const std::string methodFile = MakeAbsolutePath(names.front(), base);
    names.erase(names.begin());
    // A broken method list must not cost the names that follow it.
    RunGuarded(ui_, [&] { LoadMethodsFile(methodFile, true); });
  }
  if (names.empty()) return;
  const TExistingPaths paths = SortExistingPaths(names, base, false);
  adding_.AddPaths(paths.Files, paths.Folders);
}

void TVantMainController::QueueIncomingNames(std::vector<std::string> names, std::function<void()> done) {
  incoming_.push_back({std::move(names), std::move(done)});
}

void TVantMainController::HandleIncomingNames() {
  // Every request queued by now is one burst (a file manager may start the helper once
  // per selected file): its names are added together, so what adding says (names
  // already listed, the add-folder choice, names that are not UTF-8) is said once, not
  // once per request.
  std::vector<TIncoming> burst(std::make_move_iterator(incoming_.begin()), std::make_move_iterator(incoming_.end()));
  incoming_.clear();
  std::vector<std::string> names;
  for (TIncoming& request : burst) {
    std::vector<std::string>& requestNames = request.Names;
    auto first = requestNames.begin();
    if (first != requestNames.end() && first->starts_with(kCopyDataMethodList)) {
      const std::string methodFile = first->substr(kCopyDataMethodList.size());
      ++first;
      RunGuarded(ui_, [&] { LoadMethodsFile(methodFile, true); });
    }
    names.insert(names.end(), std::make_move_iterator(first), std::make_move_iterator(requestNames.end()));
  }
  // Sorted, each once: several requests may name the same file.
  RunGuarded(ui_, [&] { adding_.AddDroppedNames(names, true); });
  for (TIncoming& request : burst) {
    if (request.Done) request.Done();
  }
}

void TVantMainController::StoreMethodDefaults() {
  methodList_->FlushFrames();
  for (const auto& method : Methods) SettingsStore().SetMethodDefaults(method->GetMethodName(), method->SaveToJSON());
  SettingsStore().SetMethodDefaults(std::string(TBatchMethodOutputFolder::kClass.Name),
                                    OutputFolderMethod->SaveToJSON());
}

namespace {

// Why nothing can be saved in `folder` (the data folder) now, for the user; "" when it
// is a folder that can be written. It was there at the start: its home may have been
// removed or unmounted since.
std::string FolderProblem(const std::string& folder) {
  const std::string shown = ExcludeTrailingSlash(folder);
  struct stat st;
  if (::stat(shown.c_str(), &st) != 0) {
    if (errno == ENOENT) return ToUtf8(TVantMainController::tr("the folder %1 does not exist").arg(ToQString(shown)));
    return ToUtf8(TVantMainController::tr("the folder %1 cannot be reached: %2")
                      .arg(ToQString(shown), ToQString(ErrnoText(errno))));
  }
  if (!S_ISDIR(st.st_mode)) return ToUtf8(TVantMainController::tr("%1 is not a folder").arg(ToQString(shown)));
  if (::access(shown.c_str(), W_OK | X_OK) != 0) {
    return ToUtf8(TVantMainController::tr("the folder %1 cannot be written: %2")
                      .arg(ToQString(shown), ToQString(ErrnoText(errno))));
  }
  return {};
}

}  // namespace

void TVantMainController::SaveOnClose() {
  if (const std::string problem = FolderProblem(GetAppPath(apDataFolder)); !problem.empty()) {
    // Neither file can go there: one message says why, rather than one per file naming
    // only the file.
    const QString text = tr("The settings and the method list cannot be saved: %1.").arg(ToQString(problem));
    OfferMethodsElsewhere(ToUtf8(text));
  } else {
    SettingsStore().Save(ui_);
    SaveMethodsOnClose();
  }
  RunGuarded(ui_, [] {
    // Left over by an old version beside the program; nothing reads it any more.
    const std::string oldUndo = GetAppPath(apProgramFolder) + "data/undo.dat";
    if (IsRegularFile(oldUndo)) CurrentFileSystem().Unlink(oldUndo);
  });
}

void TVantMainController::SaveMethodsOnClose() {
  // Another window may have saved its own list since this one read the file: a list
  // this window did not change is not written back over it.
  const std::string path = GetAppPath(apMethodsVant);
  std::string text;
  RunGuarded(ui_, [&] { text = presets_.MethodsText(); });
  if (startupMethodsText_ && text == *startupMethodsText_ && IsRegularFile(path)) return;
  std::string failure;
  try {
    SaveMethodsFile(path, false);
    return;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  OfferMethodsElsewhere(ToUtf8(tr("The method list could not be saved:\n%1").arg(ToQString(failure))));
}

void TVantMainController::OfferMethodsElsewhere(const std::string& problem) {
  // An empty list loses nothing: the user is told, not asked.
  if (Methods.empty()) {
    ui_.ShowMessage(TMessageKind::Error, problem);
    return;
  }
  // The session's method list would be lost with the window: another place is offered.
  const QString question = tr("%1\n\nDo you want to save the method list somewhere else?").arg(ToQString(problem));
  if (ui_.Ask(ToUtf8(question), TQuestionButtons::YesNo) != TAnswer::Yes) return;
  TFileDialogRequest request;
  request.Title = ToUtf8(tr("Save batch method"));
  request.Filter = ToUtf8(tr("Vantrel files (*.vant);;All files (*)"));
  request.DefaultSuffix = "vant";
  request.InitialPath = "methods.vant";
  if (const auto chosen = ui_.AskSaveFileName(request)) RunGuarded(ui_, [&] { SaveMethodsFile(*chosen, false); });
}

void TVantMainController::FreeAll() {
  FileItems.Clear();
  FolderItems.Clear();
  emit MethodsAboutToBeReplaced();
  Methods.clear();
}

}  // namespace vant
