/*
 * Builds a palette of clickable tag labels on switchable pages; a click puts the tag's text into
 * the line edit set by SetTargetEdit. The constructor makes a button, a scroll box and a list for
 * each page, kept under the same index in buttons_, boxes_ and layouts_, and fills them through
 * BuildPage and AddTagLabel. Favourites live in the settings: a menu action changes them there,
 * then RebuildFavourites makes the labels afresh. Longer tag lists are filled when first opened.
 * Whenever labels are added later, KeepHelpLinkLast has to put the Tab order right again.
 */
#include "gui/widgets/editors/InsertTag.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/items/settings/Config.h"
#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Theme.h"
#include "gui/widgets/common/FlowLayout.h"
#include "gui/widgets/common/GuiHelper.h"

namespace vant {

namespace {

// Tags stand 20 pixels apart at 17 pixels each; a group adds a gap of 6.
constexpr int kTagSpacing = 3;
constexpr int kGroupGap = 6;
const QColor kLightLinkColour(0x00, 0x66, 0xCC);

// The favourites are shared by every palette and kept in the settings: a change is
// made on a copy and handed back whole.
template <typename Change>
void ChangeFavourites(Change change) {
  TConfigStringList favourites = SettingsStore().FavouriteTags();
  change(favourites);
  // Only the settings change here; the labels follow when the caller runs RebuildFavourites.
  SettingsStore().SetFavouriteTags(favourites);
}

// Sets underline and cursor only. The link colour comes from the palette that UpdateColors gives
// the surrounding page.
void MakeLinkLike(QLabel* label) {
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
}

QString MoreText(const char* identifier) {
  return QStringLiteral("- ") + ToQString(TLang::Text(identifier)) + QStringLiteral(" -");
}

// Inserts before the stretch that closes every page's list.
void AddToList(QVBoxLayout* layout, QWidget* widget) { layout->insertWidget(layout->count() - 1, widget); }

// The page buttons are checkable tool buttons, which a screen reader would announce as
// check boxes; they switch pages, so they read as page tabs, the shown one selected.
constexpr const char* kPageTabProperty = "vantPageTab";

// Gives a page button the page tab role and the matching state, while name and press action still
// come from the button. PageTabAccessible makes it for marked buttons only.
class TPageTabAccessible : public QAccessibleWidget {
 public:
  explicit TPageTabAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::PageTab) {}

  QString text(QAccessible::Text kind) const override {
    // An accessible name set on the button wins; otherwise its text is read without the mnemonic
    // sign, so "&Tags" reads as "Tags".
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return Button()->text().remove(u'&');
    return QAccessibleWidget::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = Button()->isChecked();
    return state;
  }
  // QAccessibleWidget offers no press of its own, so the action is named here and carried out in
  // doAction.
  QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      // click() makes the button group emit idClicked just as a mouse click does, so the page
      // change is also saved and announced.
      Button()->click();
    } else {
      QAccessibleWidget::doAction(name);
    }
  }

 private:
  // The cast holds because PageTabAccessible creates this object only when asked for the class
  // QToolButton.
  QToolButton* Button() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* PageTabAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("QToolButton") || object == nullptr) return nullptr;
  // The factory is asked about the whole application's widgets; null for unmarked tool buttons
  // leaves them their usual interface.
  if (!object->property(kPageTabProperty).toBool()) return nullptr;
  return new TPageTabAccessible(static_cast<QToolButton*>(object));
}

void MarkAsPageTab(QToolButton* button) {
  // A static local installs the factory once per process, however many buttons and palettes are
  // made.
  static const bool installed = [] {
    QAccessible::installFactory(PageTabAccessible);
    return true;
  }();
  (void)installed;
  button->setProperty(kPageTabProperty, true);
}

}  // namespace

TClickLabel::TClickLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  // Tags look like markup ("<Img Year>", "<Title>"): never read them as rich text.
  setTextFormat(Qt::PlainText);
  setText(text);
  // Reached by Tab, not taken by a click: a click inserts and hands the focus back to
  // the edit it inserts into.
  setFocusPolicy(Qt::TabFocus);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The release must fall inside the label, so dragging off it before letting go cancels the
  // click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void TClickLabel::keyPressEvent(QKeyEvent* event) {
  // Number pad keys carry KeypadModifier and are let through, so Enter there works as well. Other
  // modifiers leave the key to the base class.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        emit clicked();
        return;
      case Qt::Key_Up:
      case Qt::Key_Down:
        // Down moves on like Tab and Up moves back like Shift+Tab, so the arrows walk through the
        // tags.
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
      default:
        break;
    }
  }
  QLabel::keyPressEvent(event);
}

void TClickLabel::paintEvent(QPaintEvent* event) {
  // The base class paints first, so the focus frame ends up on top of the text.
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.backgroundColor = palette().color(backgroundRole());
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

// Caption and inserted text are kept apart because they may differ. The inserted text is also what
// identifies a tag among the favourites.
TBLabel::TBLabel(const QString& caption, std::string insertText, QWidget* parent)
    : TClickLabel(caption, parent), insertText_(std::move(insertText)) {}

TInsertTag::TInsertTag(IUi& ui, QWidget* parent) : QWidget(parent), ui_(ui) {
  setObjectName(QStringLiteral("InsertTag"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  pnlPages_ = new QWidget(this);
  pnlPages_->setObjectName(QStringLiteral("pnlPages"));
  auto* flow = new TFlowLayout(pnlPages_, 2);
  pageButtons_ = new QButtonGroup(this);
  pageButtons_->setExclusive(true);
  PageControl1_ = new QStackedWidget(this);
  PageControl1_->setObjectName(QStringLiteral("PageControl1"));
  // The page number serves as button id, stack index and array index at once. Pages are added in
  // ascending order, so setCurrentIndex(page) finds the right box.
  for (int page = 0; page < kTagPageCount; ++page) {
    const char* caption = TagPageInfo(page).Caption;
    auto* button = new QToolButton(pnlPages_);
    // Before any change a screen reader is told of, which would make its reading.
    MarkAsPageTab(button);
    button->setObjectName(QStringLiteral("tab") + QLatin1String(caption));
    button->setText(tr(caption));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    pageButtons_->addButton(button, page);
    flow->addWidget(button);
    buttons_[static_cast<size_t>(page)] = button;

    auto* box = new QScrollArea(PageControl1_);
    box->setObjectName(QStringLiteral("ScrollBox") + QLatin1String(caption));
    box->setFrameShape(QFrame::NoFrame);
    box->setWidgetResizable(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its tags are the Tab stops; the box scrolls to the one that has the focus.
    box->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(box);
    content->setAutoFillBackground(true);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(6, 4, 6, 4);
    list->setSpacing(kTagSpacing);
    // The stretch keeps the tags at the top. It must stay the last item, as AddToList and the
    // group gaps insert just before it.
    list->addStretch(1);
    box->setWidget(content);
    PageControl1_->addWidget(box);
    boxes_[static_cast<size_t>(page)] = box;
    layouts_[static_cast<size_t>(page)] = list;
  }
  layout->addWidget(pnlPages_);
  layout->addWidget(PageControl1_, 1);

  pnlHelp_ = new QWidget(this);
  pnlHelp_->setObjectName(QStringLiteral("pnlHelp"));
  auto* help = new QHBoxLayout(pnlHelp_);
  help->setContentsMargins(0, 2, 8, 2);
  help->addStretch(1);
  lblLinkTagHelp_ = new TClickLabel(tr("Tag documentation"), pnlHelp_);
  lblLinkTagHelp_->setObjectName(QStringLiteral("lblLinkTagHelp"));
  MakeLinkLike(lblLinkTagHelp_);
  help->addWidget(lblLinkTagHelp_);
  layout->addWidget(pnlHelp_);

  TagPopup_ = new QMenu(this);
  TagPopup_->setObjectName(QStringLiteral("TagPopup"));
  Help1_ = TagPopup_->addAction(tr("&Help"));
  Help1_->setObjectName(QStringLiteral("Help1"));
  TagPopup_->addSeparator();
  mniAddToFav_ = TagPopup_->addAction(tr("Add to favorites"));
  mniAddToFav_->setObjectName(QStringLiteral("mniAddToFav"));
  mniRemoveFromFav_ = TagPopup_->addAction(tr("Remove from favorites"));
  mniRemoveFromFav_->setObjectName(QStringLiteral("mniRemoveFromFav"));
  QMenu* move = TagPopup_->addMenu(tr("Move"));
  move->setObjectName(QStringLiteral("mniMoveMenu"));
  // The submenu's own action; PrepareTagPopup hides it to hide the whole Move menu.
  mniMove_ = move->menuAction();
  mniMove_->setObjectName(QStringLiteral("mniMove"));
  const struct {
    const char* Name;
    const char* Caption;
    TFavouriteMove Move;
  } moves[] = {{"mniMoveTop", "Top", TFavouriteMove::Top},
               {"mniMoveUp", "Up", TFavouriteMove::Up},
               {"mniMoveDown", "Down", TFavouriteMove::Down},
               {"mniMoveBottom", "Bottom", TFavouriteMove::Bottom}};
  for (const auto& m : moves) {
    QAction* action = move->addAction(tr(m.Caption));
    action->setObjectName(QLatin1String(m.Name));
    // The direction is copied into the lambda because `moves` is gone once the constructor
    // returns.
    connect(action, &QAction::triggered, this, Guarded(ui_, [this, direction = m.Move] {
              if (!popupLabel_) return;
              ChangeFavourites([&](TConfigStringList& favourites) {
                MoveFavourite(favourites, popupLabel_->InsertText(), direction);
              });
              // Deletes the favourites' labels, possibly popupLabel_ itself, so its text has to be
              // read before this.
              RebuildFavourites();
            }));
  }
  connect(Help1_, &QAction::triggered, this, Guarded(ui_, [this] { ShowHelp(); }));
  connect(lblLinkTagHelp_, &TClickLabel::clicked, this, Guarded(ui_, [this] { ShowHelp(); }));
  connect(mniAddToFav_, &QAction::triggered, this, Guarded(ui_, [this] {
            if (!popupLabel_) return;
            ChangeFavourites(
                [this](TConfigStringList& favourites) { AddFavourite(favourites, popupLabel_->InsertText()); });
            RebuildFavourites();
          }));
  connect(mniRemoveFromFav_, &QAction::triggered, this, Guarded(ui_, [this] {
            if (!popupLabel_) return;
            ChangeFavourites(
                [this](TConfigStringList& favourites) { RemoveFavourite(favourites, popupLabel_->InsertText()); });
            RebuildFavourites();
          }));

  for (int page : TagPageBuildOrder()) BuildPage(page);
  UpdateColors();
  RebuildFavourites();
  KeepHelpLinkLast();
  // Has to follow RebuildFavourites, which shows or hides the favourites button that IsPageVisible
  // asks about.
  SetActivePage(SettingsStore().TagPageIndex());
  // idClicked comes from clicks, not from setChecked, so ShowPage can check a button without the
  // page being saved as the user's choice.
  connect(pageButtons_, &QButtonGroup::idClicked, this, Guarded(ui_, [this](int page) { UserChosePage(page); }));
}

void TInsertTag::BuildPage(int page) {
  const TTagPageInfo& info = TagPageInfo(page);
  QVBoxLayout* layout = layouts_[static_cast<size_t>(page)];
  QWidget* content = boxes_[static_cast<size_t>(page)]->widget();
  for (const TTagEntry& entry : info.Tags) {
    // The index count() - 1 is the place before the closing stretch: with three tags and the
    // stretch, the gap goes in at 3.
    if (entry.GroupStart) layout->insertSpacing(layout->count() - 1, kGroupGap);
    AddTagLabel(ToQString(TagCaption(entry)), TagInsertText(entry), entry.Hint ? ToQString(entry.Hint) : QString(),
                content, layout);
  }
  // mftUnknown stands for a page without a More section; its Panel stays null, and ToggleMore then
  // does nothing.
  if (info.MoreKind != TMetaFileType::mftUnknown) AddMoreSection(page, layout);
}

TBLabel* TInsertTag::AddTagLabel(const QString& caption, const std::string& insertText, const QString& hint,
                                 QWidget* parent, QVBoxLayout* layout) {
  auto* label = new TBLabel(caption, insertText, parent);
  MakeLinkLike(label);
  label->setToolTip(hint);
  label->setContextMenuPolicy(Qt::CustomContextMenu);
  // The label is also the sender, so the connection ends with it and the captured pointer is not
  // used after its deletion.
  connect(label, &TBLabel::clicked, this, Guarded(ui_, [this, label] { InsertText(label->InsertText()); }));
  connect(label, &QWidget::customContextMenuRequested, this, Guarded(ui_, [this, label](const QPoint& pos) {
            PrepareTagPopup(label);
            // popup() returns at once. The chosen action runs later and finds its tag through
            // popupLabel_, which PrepareTagPopup has just set.
            TagPopup_->popup(label->mapToGlobal(pos));
          }));
  AddToList(layout, label);
  return label;
}

// Makes only the switch and an empty, hidden list. The labels come from FillMoreList when
// ToggleMore first opens the section.
void TInsertTag::AddMoreSection(int page, QVBoxLayout* layout) {
  TMoreSection& more = more_[static_cast<size_t>(page)];
  QWidget* content = boxes_[static_cast<size_t>(page)]->widget();
  layout->insertSpacing(layout->count() - 1, kGroupGap);
  more.Panel = new QWidget(content);
  more.Panel->setObjectName(QStringLiteral("pnlMore"));
  auto* panel = new QVBoxLayout(more.Panel);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->setSpacing(0);
  more.Switch = new TClickLabel(MoreText("txtmore"), more.Panel);
  more.Switch->setObjectName(QStringLiteral("lblMore"));
  MakeLinkLike(more.Switch);
  panel->addWidget(more.Switch);
  more.List = new QWidget(more.Panel);
  more.List->setObjectName(QStringLiteral("pnlMoreTags"));
  auto* list = new QVBoxLayout(more.List);
  list->setContentsMargins(0, 3, 0, 0);
  list->setSpacing(kTagSpacing);
  list->addStretch(1);
  more.List->hide();
  panel->addWidget(more.List);
  AddToList(layout, more.Panel);
  connect(more.Switch, &TClickLabel::clicked, this, Guarded(ui_, [this, page] { ToggleMore(page); }));
}

void TInsertTag::FillMoreList(int page) {
  TMoreSection& more = more_[static_cast<size_t>(page)];
  // Direct children only: a nested widget would be deleted by its parent and then once more from
  // this list. The layout's stretch is no widget and stays, so AddToList still works.
  qDeleteAll(more.List->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  auto* list = static_cast<QVBoxLayout*>(more.List->layout());
  // Remembers the key count the labels were made for; ToggleMore compares it at the next opening.
  more.KeyCount = MoreKeyCount(page);
  const std::vector<std::string> tags = MoreTagsForPage(page);
  if (tags.empty()) {
    auto* text = new QLabel(ToQString(TLang::Text("nomoretagsdesc")), more.List);
    text->setObjectName(QStringLiteral("lblNoMoreTags"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    AddToList(list, text);
  }
  for (const std::string& tag : tags) AddTagLabel(ToQString(tag), tag, QString(), more.List, list);
  more.Built = true;
  // The new labels joined the focus chain at its end, behind the help link.
  KeepHelpLinkLast();
}

void TInsertTag::KeepHelpLinkLast() {
  // Tab follows the order widgets were made in; tags made later (favourites, a More
  // list) would come after the help link below them.
  QWidget* last = nullptr;
  // The focus chain is a ring, so this goes round it once and keeps the last tag it meets. With
  // help, fav1, fav2 in the chain, `last` is fav2 and the order becomes fav1, fav2, help.
  for (QWidget* w = lblLinkTagHelp_->nextInFocusChain(); w != lblLinkTagHelp_; w = w->nextInFocusChain()) {
    // The isAncestorOf test leaves out the page buttons and whatever else shares the window's
    // focus chain.
    if ((w->focusPolicy() & Qt::TabFocus) != 0 && PageControl1_->isAncestorOf(w)) last = w;
  }
  if (last != nullptr) QWidget::setTabOrder(last, lblLinkTagHelp_);
}

void TInsertTag::ToggleMore(int page) {
  TMoreSection& more = more_.at(static_cast<size_t>(page));
  if (!more.Panel) return;
  if (more.Expanded) {
    more.Switch->setText(MoreText("txtmore"));
    more.List->hide();
    more.Expanded = false;
    return;
  }
  more.Switch->setText(MoreText("txtless"));
  // The labels are reused while the key count stays the same: a list built at 12 keys is shown
  // again at 12 and refilled at 15.
  if (!more.Built || more.KeyCount != MoreKeyCount(page)) FillMoreList(page);
  more.List->show();
  more.Expanded = true;
  if (page != tpDoc) {
    // Bring the new labels into view once the list has its new height.
    QScrollArea* box = boxes_[static_cast<size_t>(page)];
    // The zero timer lets the layout run first; until then the scroll bar still has its old range
    // and would cut the move short. With the box as context, the call is dropped if the box is
    // gone.
    QTimer::singleShot(0, box, Guarded(ui_, [box] {
                         QScrollBar* bar = box->verticalScrollBar();
                         // Moves on by half the visible height, 150 pixels for a box of 300; the
                         // scroll bar stops at its maximum by itself.
                         bar->setValue(bar->value() + box->viewport()->height() / 2);
                       }));
  }
}

bool TInsertTag::MoreExpanded(int page) const { return more_.at(static_cast<size_t>(page)).Expanded; }

void TInsertTag::UpdateColors() {
  if (ThemeColours().Dark) {
    LinkColor = palette().color(QPalette::WindowText);
    BackColor = palette().color(QPalette::Window);
  } else {
    LinkColor = kLightLinkColour;
    BackColor = Qt::white;
  }
  // Disabled tags (the editor's pattern part while a number is chosen) keep the
  // scheme's disabled text colour, so they do not look clickable.
  const auto linkColours = [this](QPalette colours) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      colours.setColor(group, QPalette::WindowText, LinkColor);
    }
    return colours;
  };
  lblLinkTagHelp_->setPalette(linkColours(lblLinkTagHelp_->palette()));
  // The tag labels are not coloured one by one: they inherit the palette of their page's content
  // widget, and so do labels added later.
  for (QScrollArea* box : boxes_) {
    QPalette colours = linkColours(box->widget()->palette());
    colours.setColor(QPalette::Window, BackColor);
    box->widget()->setPalette(colours);
    box->viewport()->setPalette(colours);
  }
}

void TInsertTag::RebuildFavourites() {
  QWidget* content = boxes_[tpFav]->widget();
  // Only the labels are deleted; the layout keeps its closing stretch, so the new ones go in above
  // it in the order of the settings.
  qDeleteAll(content->findChildren<TBLabel*>(QString(), Qt::FindDirectChildrenOnly));
  const TConfigStringList& favourites = SettingsStore().FavouriteTags();
  for (const std::string& entry : favourites.Items) {
    AddTagLabel(ToQString(entry), entry, QString(), content, layouts_[tpFav]);
  }
  KeepHelpLinkLast();
  const bool visible = favourites.Count() > 0;
  buttons_[tpFav]->setVisible(visible);
  // Removing the last favourite while its page is open would leave a page without a button.
  // ShowPage is used rather than UserChosePage, so the saved page index stays as it was.
  if (!visible && activePage_ == tpFav) ShowPage(tpDefault);
}

// Neither saves the page nor emits PageChanged; that is left to UserChosePage.
void TInsertTag::SetActivePage(int page) { ShowPage(TagPageToShow(page, IsPageVisible(tpFav))); }

bool TInsertTag::IsPageVisible(int page) const {
  // isHidden rather than isVisible: the latter is false for every button until the window is
  // shown, and the constructor already asks.
  return page >= 0 && page < kTagPageCount && !buttons_[static_cast<size_t>(page)]->isHidden();
}

void TInsertTag::ShowPage(int page) {
  activePage_ = page;
  PageControl1_->setCurrentIndex(page);
  // The group is exclusive, so checking this button releases the one checked before.
  buttons_[static_cast<size_t>(page)]->setChecked(true);
}

// The path for real clicks, and the only one that stores the page and tells listeners.
void TInsertTag::UserChosePage(int page) {
  ShowPage(page);
  SettingsStore().SetTagPageIndex(page);
  emit PageChanged(page);
}

void TInsertTag::SetTargetEdit(QLineEdit* edit) { target_ = edit; }

QLineEdit* TInsertTag::TargetEdit() const { return target_; }

void TInsertTag::InsertText(const std::string& text) {
  QLineEdit* edit = target_;
  if (!edit) return;
  // insert() would replace a selection, so it is lifted first and the caret put back. In "abcd"
  // with "bc" selected and the caret at 3, the tag lands between "c" and "d".
  const int caret = edit->cursorPosition();
  // A selection is kept: the tag goes in at the caret, beside it.
  edit->deselect();
  edit->setCursorPosition(caret);
  edit->insert(ToQString(text));
  // Typing can go on right after the inserted tag.
  edit->setFocus();
}

void TInsertTag::PrepareTagPopup(TBLabel* label) {
  popupLabel_ = label;
  // The menu depends on the page the label lies on, so that is looked up from its ancestors; the
  // active page is only the fallback.
  int page = activePage_;
  for (int i = 0; i < kTagPageCount; ++i) {
    if (boxes_[static_cast<size_t>(i)]->isAncestorOf(label)) page = i;
  }
  // The favourites are read afresh at each opening, so the entries for adding, removing and moving
  // fit what is stored now.
  const TTagMenuState state = TagMenuState(page, label->InsertText(), SettingsStore().FavouriteTags());
  Help1_->setVisible(state.Help);
  mniAddToFav_->setVisible(state.AddToFavourites);
  mniRemoveFromFav_->setVisible(state.RemoveFromFavourites);
  mniMove_->setVisible(state.Move);
}

// The help link and the menu entry both come here and open the page for the active tab, not for a
// single tag.
void TInsertTag::ShowHelp() { TAppGuiHelper::OpenHelpPage(ui_, TagPageInfo(activePage_).HelpKeyword); }

}  // namespace vant
