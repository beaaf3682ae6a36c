/*
 * Shows a folder tree under a small toolbar and hands the selected paths to a callback given at
 * construction. The tree's model is built on the first show; until then path_ alone holds the
 * place to open, and GoTo merely changes it. Refresh and the show-files switch build the model
 * anew at the current path.
 */
#include "gui/widgets/main/FolderPanel.h"

#include <QAction>
#include <QDir>
#include <QFileSystemModel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/common/FolderTree.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

TFolderPanel::TFolderPanel(IUi& ui, std::function<void(const std::vector<std::string>&)> addSelected, QWidget* parent)
    : QWidget(parent),
      ui_(ui),
      addSelected_(std::move(addSelected)),
      path_(SettingsStore().MainWindow().FolderPanelPath) {
  setObjectName(QStringLiteral("pnlFolderPanelContent"));
  auto* bar = Named(new QToolBar(this), "tbFolderPanel");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* add = Named(bar->addAction(tr("Add selected")), "mniFolderPanelAddSelected");
  connect(add, &QAction::triggered, this, Guarded(ui_, [this] { AddSelectedClick(); }));
  auto* refresh = Named(bar->addAction(tr("Refresh")), "mniFolderPanelRefresh");
  connect(refresh, &QAction::triggered, this, Guarded(ui_, [this] { RefreshClick(); }));
  mniFolderPanelShowFiles_ = Named(bar->addAction(tr("Show files")), "mniFolderPanelShowFiles");
  mniFolderPanelShowFiles_->setCheckable(true);
  // Set before the toggled signal is connected, so restoring the stored state does not write it
  // back or trigger a rebuild.
  mniFolderPanelShowFiles_->setChecked(SettingsStore().FolderPanelShowFiles());
  connect(mniFolderPanelShowFiles_, &QAction::toggled, this, Guarded(ui_, [this](bool on) { ShowFilesClick(on); }));

  treeAddFolderTree_ = Named(new QTreeView(this), "treeAddFolderTree");
  treeAddFolderTree_->setAccessibleName(tr("Folders"));
  treeAddFolderTree_->setSelectionMode(QAbstractItemView::ExtendedSelection);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(bar);
  layout->addWidget(treeAddFolderTree_, 1);
}

void TFolderPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again each time the panel reappears; only the first finds no model, so later
  // ones keep the tree as the user left it.
  if (!model_) BuildModel(path_);
}

void TFolderPanel::BuildModel(const std::string& path) {
  model_ = InstallFolderModel(treeAddFolderTree_, SettingsStore().FolderPanelShowFiles());
  model_->setObjectName(QStringLiteral("FolderPanelModel"));
  // With no stored path the tree opens at the user's home folder.
  GoTo(path.empty() ? ToUtf8(QDir::homePath()) : path);
}

// Before the first show this only records the path, which showEvent then passes to BuildModel.
void TFolderPanel::GoTo(const std::string& path) {
  path_ = path;
  if (model_) GoToTreePath(treeAddFolderTree_, path);
}

std::vector<std::string> TFolderPanel::SelectedPaths() const {
  std::vector<std::string> paths;
  if (!model_) return paths;
  // Asking for column 0 gives one index per selected row, so a path is not listed once per column.
  for (const QModelIndex& row : treeAddFolderTree_->selectionModel()->selectedRows(0)) {
    std::string path = TreePath(treeAddFolderTree_, row);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

std::string TFolderPanel::CurrentPath() const {
  const std::string current = model_ ? TreePath(treeAddFolderTree_, treeAddFolderTree_->currentIndex()) : "";
  // Falls back to the last path given to GoTo when there is no model or the tree has no current
  // path.
  return current.empty() ? path_ : current;
}

void TFolderPanel::AddSelectedClick() {
  const std::vector<std::string> paths = SelectedPaths();
  // With nothing selected the callback is not called, so it never receives an empty list.
  if (!paths.empty() && addSelected_) addSelected_(paths);
}

void TFolderPanel::RefreshClick() {
  // CurrentPath is read from the old model before BuildModel replaces it, which keeps the user's
  // place.
  if (model_) BuildModel(CurrentPath());
}

void TFolderPanel::ShowFilesClick(bool on) {
  // Stored first, because BuildModel reads the setting back from the store. Without a model,
  // storing is enough: the first show picks it up.
  SettingsStore().SetFolderPanelShowFiles(on);
  if (model_) BuildModel(CurrentPath());
}

}  // namespace vant
