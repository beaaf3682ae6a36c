/*
 * Builds a row of three checkable buttons over three pages that share one vertical layout, and
 * switches between the pages. The constructor creates all of them up front. A button click then
 * goes to ShowPage, which records the choice in logic_, copies that state to the pages and
 * buttons, and emits PageShown. The page index ties everything together: the button captions,
 * pageButtons_, the page list in ShowPage and the TLeftPage values must keep the same order.
 */
#include "gui/widgets/main/LeftPanel.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

#include <utility>

#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/main/FolderPanel.h"
#include "gui/widgets/main/ItemDetails.h"
#include "gui/widgets/main/UpdateBanner.h"

namespace vant {

namespace {

// Rows the preset drop-down shows before it has to scroll.
constexpr int kPresetsVisible = 20;

// Works on a copy of the label's font and sets it back, so only this label changes. The size is
// relative to the inherited one: 10 points become 11.5.
QLabel* PanelTitle(const QString& text, const char* name, QWidget* parent) {
  auto* label = Named(new QLabel(text, parent), name);
  QFont font = label->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.15);
  label->setFont(font);
  return label;
}

}  // namespace

// Passing `page` to the constructor installs the layout on it, so a page must not have a layout
// yet. SetMethodBar later gets this same layout back through the page.
QVBoxLayout* PageLayout(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  return layout;
}

// No page is chosen here: until ShowPage runs, no button is checked and no page is hidden. Widgets
// are created with a parent, which deletes them, so the members are plain pointers.
TLeftPanel::TLeftPanel(IUi& ui, std::function<void(const std::vector<std::string>&)> addFolderNames, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("pnlLeft"));
  setMinimumWidth(TLeftPanelLogic::kMinimumWidth);
  QVBoxLayout* layout = PageLayout(this);

  auto* pages = new QHBoxLayout;
  pages->setSpacing(2);
  const std::array<std::pair<QString, const char*>, TLeftPanelLogic::kPageCount> buttons = {{
      {tr("Methods"), "btnLeftPanelMethods"},
      {tr("Item details"), "btnLeftPanelItemDetails"},
      {tr("Folders"), "btnLeftPanelFolders"},
  }};
  // The index is captured by value and cast to TLeftPage, so i = 1 opens "Item details". A click
  // on the current page's button unchecks it first; ShowPage checks it again. ShowPage's own
  // setChecked does not emit clicked, so it cannot call itself.
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto* button = Named(new QToolButton(this), buttons[i].second);
    button->setText(buttons[i].first);
    button->setCheckable(true);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, Guarded(ui, [this, i] { ShowPage(static_cast<TLeftPage>(i)); }));
    pageButtons_[i] = button;
    pages->addWidget(button);
  }
  pages->addStretch(1);
  layout->addLayout(pages);

  pnlMethodsOuter_ = Named(new QWidget(this), "pnlMethodsOuter");
  QVBoxLayout* methods = PageLayout(pnlMethodsOuter_);
  // Must exist before BuildMethodsTitleRow runs, because that method puts this label into its row.
  lblRenamingMethods_ = PanelTitle(tr("Renaming methods"), "lblRenamingMethods", pnlMethodsOuter_);
  methods->addWidget(BuildMethodsTitleRow(pnlMethodsOuter_));
  pnlMethodsAdd_ = Named(new QWidget(pnlMethodsOuter_), "pnlMethodsAdd");
  auto* quickAdd = new QHBoxLayout(pnlMethodsAdd_);
  quickAdd->setContentsMargins(0, 0, 0, 0);
  quickAdd->addStretch(1);
  methods->addWidget(pnlMethodsAdd_);
  pnlUpgrade_ = new TUpdateBanner(pnlMethodsOuter_);
  methods->addWidget(pnlUpgrade_);

  pnlMethods_ = Named(new QScrollArea(pnlMethodsOuter_), "pnlMethods");
  // Lets the inner widget grow to the size of the scroll area; the stretches around the label
  // below have room to share only then.
  pnlMethods_->setWidgetResizable(true);
  pnlMethods_->setFrameShape(QFrame::StyledPanel);
  auto* methodsInner = Named(new QWidget(pnlMethods_), "pnlMethodsInner");
  auto* inner = new QVBoxLayout(methodsInner);
  lblNoMethodsFound_ = Named(new QLabel(ToQString(TLang::Text("txtnomethods")), methodsInner), "lblNoMethodsFound");
  lblNoMethodsFound_->setAlignment(Qt::AlignCenter);
  lblNoMethodsFound_->setWordWrap(true);
  lblNoMethodsFound_->setEnabled(false);
  // With one part of the free height above the label and two below, it sits in the upper part of
  // the area: of 300 spare pixels, 100 are above and 200 below.
  inner->addStretch(1);
  inner->addWidget(lblNoMethodsFound_);
  inner->addStretch(2);
  pnlMethods_->setWidget(methodsInner);
  methods->addWidget(pnlMethods_, 1);
  // All three pages get stretch 1. A hidden page takes no room, so the visible one fills the
  // height under the buttons.
  layout->addWidget(pnlMethodsOuter_, 1);

  // The details frame takes the page's room below its title.
  FileInfoPanel_ = Named(new QWidget(this), "FileInfoPanel");
  QVBoxLayout* details = PageLayout(FileInfoPanel_);
  details->addWidget(PanelTitle(tr("Item details"), "lblFileInfoPanelTitle", FileInfoPanel_));
  frmItemDetails_ = new TfrmItemDetails(ui, FileInfoPanel_);
  details->addWidget(frmItemDetails_, 1);
  layout->addWidget(FileInfoPanel_, 1);

  pnlFolderPanel_ = Named(new QWidget(this), "pnlFolderPanel");
  QVBoxLayout* folders = PageLayout(pnlFolderPanel_);
  folders->addWidget(PanelTitle(tr("Folder panel"), "lblFolderPanelTitle", pnlFolderPanel_));
  // The callback is moved into the folder panel, so `addFolderNames` must not be used after this
  // line.
  folderPanel_ = new TFolderPanel(ui, std::move(addFolderNames), pnlFolderPanel_);
  folders->addWidget(folderPanel_, 1);
  layout->addWidget(pnlFolderPanel_, 1);
}

// Returns the row for the caller to place, and fills PresetsCombo_ and the two method-list actions
// on the way. The title label moves from the methods page into this row.
QWidget* TLeftPanel::BuildMethodsTitleRow(QWidget* parent) {
  auto* row = Named(new QWidget(parent), "pnlMethodsTitle");
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(lblRenamingMethods_);
  layout->addStretch(1);
  PresetsCombo_ = Named(new QComboBox(row), "PresetsCombo");
  PresetsCombo_->setMaxVisibleItems(kPresetsVisible);
  PresetsCombo_->setToolTip(tr("Presets"));
  PresetsCombo_->setPlaceholderText(tr("Presets"));
  // A combo box is named by its current text, and this one has none until a preset is
  // chosen.
  PresetsCombo_->setAccessibleName(tr("Presets"));
  // Long preset names must not widen the left panel.
  PresetsCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // With the size policy above, the width follows these 12 characters and not the longest preset.
  PresetsCombo_->setMinimumContentsLength(12);
  layout->addWidget(PresetsCombo_);

  // The method bar has no room left for them: they sit beside the presets they fill.
  mniBatchMethodsLoad_ = Named(new QAction(tr("Load Method List"), this), "mniBatchMethodsLoad");
  mniBatchMethodsLoad_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  mniBatchMethodsSave_ = Named(new QAction(tr("Save Method List"), this), "mniBatchMethodsSave");
  mniBatchMethodsSave_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  // Each button takes its text, icon, tooltip and enabled state from its default action, so code
  // that holds the action controls the button too.
  for (auto [action, name] : {std::pair{mniBatchMethodsLoad_, "btnBatchMethodsLoad"},
                              std::pair{mniBatchMethodsSave_, "btnBatchMethodsSave"}}) {
    action->setToolTip(action->text());
    auto* button = Named(new QToolButton(row), name);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    layout->addWidget(button);
  }
  return row;
}

// Index 0 is the title row, so index 1 pushes the quick-add bar to 2, the banner to 3 and the
// scroll area to 4. A change to the order in the constructor must keep the title first.
void TLeftPanel::SetMethodBar(QWidget* bar) {
  if (auto* methodsPage = qobject_cast<QBoxLayout*>(pnlMethodsOuter_->layout())) methodsPage->insertWidget(1, bar);
}

// The logic changes first, since Shows answers from it, and the signal comes last, so that
// receivers find the pages and CurrentPage already switched. PageShown is emitted even when the
// page was the current one.
void TLeftPanel::ShowPage(TLeftPage page) {
  logic_.ShowPage(page);
  const std::array<QWidget*, TLeftPanelLogic::kPageCount> pages = {pnlMethodsOuter_, FileInfoPanel_, pnlFolderPanel_};
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i]->setVisible(logic_.Shows(i));
    pageButtons_[i]->setChecked(logic_.Shows(i));
  }
  emit PageShown(page);
}

}  // namespace vant
