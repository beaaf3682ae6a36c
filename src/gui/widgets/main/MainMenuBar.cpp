#include "gui/widgets/main/MainMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <string_view>

#include "gui/core/ExceptionGuard.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

namespace {

// Buttons per column of a group.
constexpr int kGroupRows = 3;
// The compact size's fonts are this share of the application's.
constexpr double kCompactFontFactor = 0.9;

// A drop-down button of the compact row.
QToolButton* SmallMenuButton(const QString& text, const char* name, QMenu* menu, QWidget* parent) {
  auto* button = Named(new QToolButton(parent), name);
  button->setText(text);
  // The letter shows underlined as in the full bar, where the window's own Alt+letter
  // opens the same group: a mnemonic of the button's would make that shortcut ambiguous.
  button->setShortcut(QKeySequence());
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (menu != nullptr) {
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
  }
  return button;
}

// A group's caption with its mnemonic underlined. The window's own shortcut opens the
// group (a label's mnemonic could only move the focus, and not while it is hidden).
QLabel* CaptionLabel(const QString& caption, const char* name, QWidget* group) {
  auto* label = Named(new QLabel(MnemonicRichText(caption), group), name);
  label->setTextFormat(Qt::RichText);
  return label;
}

// Holds the bar's groups: where the window is narrower than they are, they scroll
// sideways, and the box grows by the scroll bar's height so it never covers them.
class TMenuScrollBox : public QScrollArea {
 public:
  explicit TMenuScrollBox(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Its buttons are the Tab stops; the box itself would be a stop with no name.
    setFocusPolicy(Qt::NoFocus);
  }
  QSize sizeHint() const override { return {widget() ? widget()->sizeHint().width() : 0, HeightAt(width())}; }
  QSize minimumSizeHint() const override { return {0, HeightAt(width())}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    const bool scrolls = Scrolls(width());
    if (scrolls != scrolls_) {
      scrolls_ = scrolls;
      updateGeometry();
    }
  }

 private:
  bool Scrolls(int width) const { return widget() != nullptr && widget()->minimumSizeHint().width() > width; }
  int HeightAt(int width) const {
    if (widget() == nullptr) return 0;
    const int bar = Scrolls(width) ? horizontalScrollBar()->sizeHint().height() : 0;
    return widget()->sizeHint().height() + bar;
  }
  bool scrolls_ = false;
};

// The compact row's buttons, one per group of the bar, in the bar's order.
constexpr const char* kSmallMenuButtons[] = {"tbSmallMenuAdd",           "tbSmallMenuList",  "tbSmallMenuOptions",
                                             "tbSmallMenuNameCollision", "tbSmallMenuTools", "tbSmallMenuHelp"};

}  // namespace

TMainMenuBar::TMainMenuBar(IUi& ui, QWidget* parent) : QWidget(parent), ui_(ui) {
  setObjectName(QStringLiteral("pnlListMenu"));
  // Above the whole content the bar keeps its own height; the rest goes to the panels.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* bar = new QVBoxLayout(this);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(0);
  sbListMenu_ = Named(new TMenuScrollBox(this), "sbListMenu");
  pnlListMenuScrollBox_ = Named(new QWidget, "pnlListMenuScrollBox");
  auto* groups = new QHBoxLayout(pnlListMenuScrollBox_);
  groups->setContentsMargins(0, 0, 0, 0);
  groups->setSpacing(12);
  sbListMenu_->setWidget(pnlListMenuScrollBox_);
  bar->addWidget(sbListMenu_);
}

QToolButton* TMainMenuBar::MenuButton(QAction* action, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(action->objectName());
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A tool button does not follow its action's visibility by itself.
  QObject::connect(action, &QAction::changed, button, [button, action] { button->setVisible(action->isVisible()); });
  return button;
}

QWidget* TMainMenuBar::AddGroup(const QString& caption, const char* name, const char* captionName,
                                const std::vector<QAction*>& actions) {
  auto* group = Named(new QWidget(pnlListMenuScrollBox_), name);
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* label = CaptionLabel(caption, captionName, group);
  groupCaptions_.push_back(label);
  column->addWidget(label);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  for (size_t i = 0; i < actions.size(); ++i) {
    grid->addWidget(MenuButton(actions[i], group), static_cast<int>(i % kGroupRows), static_cast<int>(i / kGroupRows));
  }
  column->addLayout(grid);
  column->addStretch(1);
  static_cast<QBoxLayout*>(pnlListMenuScrollBox_->layout())->addWidget(group);
  return group;
}

void TMainMenuBar::AddOwnGroup(QWidget* group, QLabel* caption, int stretch) {
  if (caption != nullptr) groupCaptions_.push_back(caption);
  static_cast<QBoxLayout*>(pnlListMenuScrollBox_->layout())->addWidget(group, stretch);
}

QToolButton* TMainMenuBar::FoldImage(const char* name, Qt::ArrowType arrow, const QString& hint, void (*change)(),
                                     QWidget* parent) {
  auto* image = Named(new QToolButton(parent), name);
  image->setArrowType(arrow);
  image->setAutoRaise(true);
  image->setToolTip(hint);
  // An arrow says nothing to a screen reader: the image is named by its hint.
  image->setAccessibleName(hint);
  connect(image, &QToolButton::clicked, this, Guarded(ui_, [this, change] {
            change();
            ApplyLayout();
          }));
  return image;
}

void TMainMenuBar::Finish(const TGroups& groups, QMenu* importMenu, QMenu* helpMenu, QAction* ruleDialog,
                          QAction* pairRenaming, const std::array<QAction*, 4>& moves) {
  groups_ = groups;
  auto* row = static_cast<QBoxLayout*>(pnlListMenuScrollBox_->layout());
  row->addStretch(1);
  imgSmallMenuCollapse_ =
      FoldImage("imgSmallMenuCollapse", Qt::UpArrow, tr("Collapse the menu"), &TMenuBarLogic::Collapse, pnlListMenuScrollBox_);
  row->addWidget(imgSmallMenuCollapse_, 0, Qt::AlignTop);

  BuildSmallMenu(importMenu, helpMenu, ruleDialog);
  layout()->addWidget(pnlSmallMenu_);
  for (size_t i = 0; i < groups_.size(); ++i) {
    AddMirrorItems(groups_[i], pnlSmallMenuToolbar_->findChild<QToolButton*>(QLatin1String(kSmallMenuButtons[i])),
                   helpMenu);
  }
  // Pair renaming sits beside the mode buttons; the compact menu offers it with the
  // options.
  if (pairRenaming != nullptr) {
    pnlSmallMenuToolbar_->findChild<QToolButton*>(QStringLiteral("tbSmallMenuOptions"))->menu()->addAction(pairRenaming);
  }
  // The move buttons show only arrows in the bar; here they go by name.
  QMenu* list = pnlSmallMenuToolbar_->findChild<QToolButton*>(QStringLiteral("tbSmallMenuList"))->menu();
  list->addSeparator();
  for (QAction* action : moves) list->addAction(action);
}

void TMainMenuBar::BuildSmallMenu(QMenu* importMenu, QMenu* helpMenu, QAction* ruleDialog) {
  pnlSmallMenu_ = Named(new QWidget(this), "pnlSmallMenu");
  auto* row = new QHBoxLayout(pnlSmallMenu_);
  row->setContentsMargins(0, 0, 0, 0);
  pnlSmallMenuToolbar_ = Named(new QWidget(pnlSmallMenu_), "pnlSmallMenuToolbar");
  auto* buttons = new QHBoxLayout(pnlSmallMenuToolbar_);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(2);
  const struct {
    QString Text;
    const char* Name;
    const char* MenuName;
  } entries[] = {{tr("&Add"), "tbSmallMenuAdd", "PopupSmallMenuAdd"},
                 {tr("&List"), "tbSmallMenuList", "PopupSmallMenuList"},
                 {tr("&Options"), "tbSmallMenuOptions", "PopupSmallMenuOptions"},
                 {tr("Name collision rule"), "tbSmallMenuNameCollision", nullptr},
                 {tr("&Tools"), "tbSmallMenuTools", "PopupSmallMenuTools"},
                 {tr("Import"), "tbSmallMenuImport", nullptr},
                 {tr("&Help"), "tbSmallMenuHelp", nullptr}};
  for (const auto& entry : entries) {
    QMenu* menu = entry.MenuName != nullptr ? Named(new QMenu(pnlSmallMenuToolbar_), entry.MenuName) : nullptr;
    if (std::string_view(entry.Name) == "tbSmallMenuImport") menu = importMenu;
    if (std::string_view(entry.Name) == "tbSmallMenuHelp") menu = helpMenu;
    buttons->addWidget(SmallMenuButton(entry.Text, entry.Name, menu, pnlSmallMenuToolbar_));
  }
  // The rule dialog is opened by the rule controls' action; without one the button
  // stays disabled.
  auto* rule = pnlSmallMenuToolbar_->findChild<QToolButton*>(QStringLiteral("tbSmallMenuNameCollision"));
  if (ruleDialog != nullptr) {
    rule->setDefaultAction(ruleDialog);
  } else {
    rule->setEnabled(false);
  }
  row->addWidget(pnlSmallMenuToolbar_);
  row->addStretch(1);
  imgSmallMenuExpand_ = FoldImage("imgSmallMenuExpand", Qt::DownArrow, tr("Expand the menu"), &TMenuBarLogic::Expand,
                                  pnlSmallMenu_);
  row->addWidget(imgSmallMenuExpand_);
  pnlSmallMenu_->hide();
}

void TMainMenuBar::AddMirrorItems(QWidget* panel, QToolButton* button, QMenu* helpMenu) {
  QMenu* menu = button != nullptr ? button->menu() : nullptr;
  // The help drop-down is the help menu itself.
  if (menu == nullptr || menu == helpMenu) return;
  // The shared action shows and hides its entry with its button.
  for (QToolButton* source : panel->findChildren<QToolButton*>()) {
    QAction* action = source->defaultAction();
    if (action == nullptr || source->toolButtonStyle() == Qt::ToolButtonIconOnly || action->text().isEmpty()) continue;
    // Pair renaming has its own entries. Import is offered twice: in its group's menu
    // (Alt+A), as a submenu, and on its own button of the compact row.
    if (action->objectName() == QLatin1String("mniPairRenaming")) continue;
    menu->addAction(action);
  }
}

void TMainMenuBar::OpenGroup(int group) {
  auto* small = pnlSmallMenuToolbar_->findChild<QToolButton*>(QLatin1String(kSmallMenuButtons[group]));
  // The compact row's menus hold the very actions of the groups' buttons.
  QMenu* menu = small != nullptr ? small->menu() : nullptr;
  switch (logic_.OpenGroup(group)) {
    case TMenuBarLogic::TOpen::CompactRowMenu:
      if (menu != nullptr) {
        menu->popup(small->mapToGlobal(QPoint(0, small->height())));
      } else if (small != nullptr) {
        small->click();
      }
      return;
    case TMenuBarLogic::TOpen::FocusRuleBox:
      if (auto* box = groups_[static_cast<size_t>(group)]->findChild<QComboBox*>()) box->setFocus(Qt::ShortcutFocusReason);
      return;
    case TMenuBarLogic::TOpen::GroupMenu:
      break;
  }
  if (menu == nullptr) return;
  const QWidget* at = groups_[static_cast<size_t>(group)];
  menu->popup(at->mapToGlobal(QPoint(0, at->height())));
  if (!menu->actions().isEmpty()) menu->setActiveAction(menu->actions().first());
}

void TMainMenuBar::ApplyLayout() {
  logic_.ApplySizing();
  const bool superCompact = logic_.SuperCompact();
  pnlSmallMenu_->setVisible(superCompact);
  sbListMenu_->setVisible(!superCompact);
  pnlListMenuScrollBox_->setVisible(!superCompact);
  Scale(logic_.ControlSizing());
  for (QLabel* caption : groupCaptions_) caption->setVisible(TMenuBarLogic::GroupNamesShown());
  // The groups' new size decides the box's height and whether it scrolls.
  sbListMenu_->updateGeometry();
  emit LayoutApplied();
}

void TMainMenuBar::Scale(TMenuSizing sizing) {
  const int height = MenuControlHeight(sizing);
  const int icon = MenuIconSize(sizing);
  // Each size takes its font from the application's, never from the current one.
  QFont font = QApplication::font();
  if (sizing != TMenuSizing::Normal && font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * kCompactFontFactor);
  for (QWidget* root : {pnlListMenuScrollBox_, pnlSmallMenu_}) {
    for (QToolButton* button : root->findChildren<QToolButton*>()) {
      button->setFixedHeight(height);
      button->setIconSize(QSize(icon, icon));
      button->setFont(font);
    }
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
      // A combo box's own edit follows its box.
      if (qobject_cast<QComboBox*>(edit->parentWidget()) != nullptr) continue;
      edit->setFixedHeight(height);
      edit->setFont(font);
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
      combo->setFixedHeight(height);
      combo->setFont(font);
    }
    for (QLabel* label : root->findChildren<QLabel*>()) label->setFont(font);
  }
  // The group captions stand out from the buttons under them.
  QFont captionFont = font;
  captionFont.setBold(true);
  for (QLabel* caption : groupCaptions_) caption->setFont(captionFont);
}

bool TMainMenuBar::Place(int listAreaWidth) {
  return logic_.Place(listAreaWidth, pnlSmallMenuToolbar_->sizeHint().width(), pnlListMenuScrollBox_->sizeHint().width());
}

}  // namespace vant
