// FolderPanel: the content of the main window's "Folders" page (pnlFolderPanel): a
// tree of the file system (`treeAddFolderTree`, folders first, several rows with Ctrl
// and Shift) and its tool bar: "Add selected", "Refresh", and the toggle "Show files".
//
// The tree is built the first time the page shows, so a window that never opens the
// page never watches the file system. Dot-entries stay hidden, as in the folder walks.
// Its folder and the toggle are "main.folderpanel.path" and
// "main.folderpanel.showfiles".
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QFileSystemModel;
class QTreeView;

namespace vant {

class IUi;

class TFolderPanel : public QWidget {
  Q_OBJECT

 public:
  // `addSelected` receives the selected paths of "Add selected". `ui` must outlive it.
  TFolderPanel(IUi& ui, std::function<void(const std::vector<std::string>&)> addSelected, QWidget* parent);

  // The selected rows' paths (names the tree could not decode left out).
  std::vector<std::string> SelectedPaths() const;
  // The folder of the current row, else the stored folder.
  std::string CurrentPath() const;
  // Selects `path` in the tree (building it when needed).
  void GoTo(const std::string& path);

  // The commands of the tool bar.
  void AddSelectedClick();
  void RefreshClick();
  void ShowFilesClick(bool on);

  QTreeView* Tree() const { return treeAddFolderTree_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildModel(const std::string& path);

  IUi& ui_;
  std::function<void(const std::vector<std::string>&)> addSelected_;
  QFileSystemModel* model_ = nullptr;
  QTreeView* treeAddFolderTree_ = nullptr;
  QAction* mniFolderPanelShowFiles_ = nullptr;
  std::string path_;
};

}  // namespace vant
