// LeftPanel: the main window's left panel `pnlLeft`: three page buttons over three
// pages, one shown at a time (TLeftPanelLogic, gui/core):
//   - the methods page `pnlMethodsOuter`: its title row with the presets combo and
//     the method-list commands, the quick-add bar `pnlMethodsAdd`, the update banner
//     `pnlUpgrade` (UpdateBanner.h), and the scroll area `pnlMethods` that holds the method accordion
//     (the window puts the accordion and its method bar there);
//   - the item details page `FileInfoPanel` with the details frame;
//   - the folder page `pnlFolderPanel` with the folder panel.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gui/core/LeftPanelLogic.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vant {

class IUi;
class TFolderPanel;
class TfrmItemDetails;
class TUpdateBanner;

// A column layout without margins, as the window's panels and pages use.
QVBoxLayout* PageLayout(QWidget* page);

class TLeftPanel : public QWidget {
  Q_OBJECT

 public:
  using TLeftPage = TLeftPanelLogic::TLeftPage;

  // `addFolderNames` adds the names the folder panel hands over.
  TLeftPanel(IUi& ui, std::function<void(const std::vector<std::string>&)> addFolderNames, QWidget* parent);

  // Shows one page and hides the other two; PageShown follows.
  void ShowPage(TLeftPage page);
  TLeftPage CurrentPage() const { return logic_.Page(); }

  QWidget* MethodsPage() const { return pnlMethodsOuter_; }
  QScrollArea* MethodsArea() const { return pnlMethods_; }
  QWidget* MethodsQuickAddBar() const { return pnlMethodsAdd_; }
  QLabel* NoMethodsLabel() const { return lblNoMethodsFound_; }
  // The method bar goes right under the methods page's title.
  void SetMethodBar(QWidget* bar);
  QComboBox* PresetsCombo() const { return PresetsCombo_; }
  QAction* SaveMethodListAction() const { return mniBatchMethodsSave_; }
  QAction* LoadMethodListAction() const { return mniBatchMethodsLoad_; }
  QWidget* ItemDetailsPage() const { return FileInfoPanel_; }
  TfrmItemDetails& ItemDetails() const { return *frmItemDetails_; }
  QWidget* FolderPage() const { return pnlFolderPanel_; }
  TFolderPanel& FolderPanel() const { return *folderPanel_; }

  // The banner that tells of a new version, with the update check it asks.
  TUpdateBanner& UpdateBanner() const { return *pnlUpgrade_; }

 signals:
  void PageShown(TLeftPanelLogic::TLeftPage page);

 private:
  QWidget* BuildMethodsTitleRow(QWidget* parent);

  TLeftPanelLogic logic_;
  std::array<QToolButton*, TLeftPanelLogic::kPageCount> pageButtons_{};  // btnLeftPanelMethods, ...ItemDetails, ...Folders
  QWidget* pnlMethodsOuter_ = nullptr;
  QLabel* lblRenamingMethods_ = nullptr;
  QComboBox* PresetsCombo_ = nullptr;
  QAction* mniBatchMethodsSave_ = nullptr;
  QAction* mniBatchMethodsLoad_ = nullptr;
  QWidget* pnlMethodsAdd_ = nullptr;
  TUpdateBanner* pnlUpgrade_ = nullptr;
  QScrollArea* pnlMethods_ = nullptr;
  QLabel* lblNoMethodsFound_ = nullptr;
  QWidget* FileInfoPanel_ = nullptr;
  TfrmItemDetails* frmItemDetails_ = nullptr;
  QWidget* pnlFolderPanel_ = nullptr;
  TFolderPanel* folderPanel_ = nullptr;
};

}  // namespace vant
