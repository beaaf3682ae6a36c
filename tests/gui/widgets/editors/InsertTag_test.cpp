#include "gui/widgets/editors/InsertTag.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ProgramInfo.h"
#include "metadata/MetaKeys.h"

namespace vant {
namespace {

class InsertTag : public test::MainWindowTest {
 protected:
  // The tag labels of a page, in display order (which is the order they were made in).
  static std::vector<TBLabel*> Labels(TInsertTag& palette, int page) {
    std::vector<TBLabel*> labels;
    for (TBLabel* label : palette.PageBox(page)->widget()->findChildren<TBLabel*>()) labels.push_back(label);
    return labels;
  }
  static TBLabel* Label(TInsertTag& palette, int page, const QString& caption) {
    for (TBLabel* label : palette.PageBox(page)->widget()->findChildren<TBLabel*>()) {
      if (label->text() == caption) return label;
    }
    ADD_FAILURE() << "no label " << ToUtf8(caption);
    return nullptr;
  }
  static std::vector<std::string> Inserts(TInsertTag& palette, int page) {
    std::vector<std::string> texts;
    for (TBLabel* label : Labels(palette, page)) texts.push_back(label->InsertText());
    return texts;
  }
  static QAction* Action(TInsertTag& palette, const char* name) {
    return palette.TagPopup()->findChild<QAction*>(QLatin1String(name));
  }

  test::FakeUi ui_;
};

// On a 1600 x 1000 screen at scale 2 (800 x 500 logical pixels, less a panel) the
// palette with a long page open did not fit: its page scrolls instead.
TEST_F(InsertTag, EveryPageFitsAScreenOf800By500) {
  const QSize yardstick(800, 470);
  MutableConfig().FavTags.Items = {"<Name>"};
  QWidget frame;
  auto* layout = new QVBoxLayout(&frame);
  auto* palette = new TInsertTag(ui_, &frame);
  layout->addWidget(palette);
  frame.resize(380, yardstick.height());
  frame.show();
  for (int page = 0; page < kTagPageCount; ++page) {
    palette->SetActivePage(page);
    if (!palette->MoreExpanded(page)) palette->ToggleMore(page);
    QApplication::processEvents();
    EXPECT_LE(frame.minimumSizeHint().height(), yardstick.height()) << page;
    EXPECT_LE(frame.minimumSizeHint().width(), yardstick.width()) << page;
  }
}

TEST_F(InsertTag, ClickInsertsAtTheCaretAndKeepsTheSelection) {
  QWidget window;
  auto* edit = new QLineEdit(QStringLiteral("abcdef"), &window);
  auto* palette = new TInsertTag(ui_, &window);
  palette->SetTargetEdit(edit);
  window.resize(400, 500);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  edit->setSelection(1, 3);  // "bcd" selected, the caret behind it
  ASSERT_EQ(edit->cursorPosition(), 4);
  QSignalSpy changed(edit, &QLineEdit::textChanged);

  TBLabel* incNr = Label(*palette, tpDefault, QStringLiteral("<Inc Nr> - Incrementing number"));
  ASSERT_NE(incNr, nullptr);
  EXPECT_EQ(incNr->toolTip(), QStringLiteral("<Inc Nr:Start:Step>"));
  QTest::mouseClick(incNr, Qt::LeftButton);
  EXPECT_EQ(edit->text(), QStringLiteral("abcd<Inc Nr:1>ef"));
  EXPECT_EQ(edit->cursorPosition(), 14);
  EXPECT_FALSE(edit->hasSelectedText());
  EXPECT_TRUE(edit->hasFocus());
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("abcd<Inc Nr:1>ef"));

  // A selection made backwards has its caret in front: the tag goes there.
  edit->setText(QStringLiteral("xyz"));
  edit->setCursorPosition(3);
  edit->cursorBackward(true, 2);  // "yz" selected, caret at 1
  palette->SetActivePage(tpAudio);
  QTest::mouseClick(Label(*palette, tpAudio, QStringLiteral("<Album>")), Qt::LeftButton);
  EXPECT_EQ(edit->text(), QStringLiteral("x<Album>yz"));
  EXPECT_EQ(edit->cursorPosition(), 8);

  // Without a target nothing happens.
  palette->SetTargetEdit(nullptr);
  QTest::mouseClick(Label(*palette, tpAudio, QStringLiteral("<Album>")), Qt::LeftButton);
  EXPECT_EQ(edit->text(), QStringLiteral("x<Album>yz"));
  EXPECT_TRUE(ui_.Messages.empty());
}

// The tags were labels only a mouse could reach: Tab went from the page buttons past
// the page to OK, so a tag could not be picked from the keyboard at all.
TEST_F(InsertTag, KeyboardReachesTheTagsOfThePageAndInsertsThem) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new QLineEdit(&window);
  layout->addWidget(edit);
  auto* palette = new TInsertTag(ui_, &window);
  layout->addWidget(palette);
  palette->SetTargetEdit(edit);
  palette->SetActivePage(tpImage);
  window.resize(400, 300);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const std::vector<TBLabel*> tags = Labels(*palette, tpImage);
  ASSERT_GE(tags.size(), 3u);

  // Tab leaves the edit, stops at the page's button, then at the page's first tag.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Tab);
  ASSERT_TRUE(QApplication::focusWidget() != nullptr);
  EXPECT_TRUE(palette->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), tags[0]);

  // Up and Down walk the page.
  QTest::keyClick(tags[0], Qt::Key_Down);
  QTest::keyClick(tags[1], Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), tags[2]);
  QTest::keyClick(tags[2], Qt::Key_Up);
  ASSERT_EQ(QApplication::focusWidget(), tags[1]);

  // The keys that click a button insert the tag with the focus; the focus goes back to
  // the edit, where Return is the dialog's OK again.
  std::string expected;
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    tags[1]->setFocus();
    QTest::keyClick(tags[1], key);
    expected += tags[1]->InsertText();
    EXPECT_EQ(ToUtf8(edit->text()), expected) << key;
    EXPECT_EQ(QApplication::focusWidget(), edit) << key;
  }
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(InsertTag, PagesInDisplayOrder) {
  TInsertTag palette(ui_, nullptr);
  EXPECT_EQ(Inserts(palette, tpChecksum), (std::vector<std::string>{"<MD5>", "<SHA1>"}));
  // Tags that look like markup are shown as text.
  for (TBLabel* label : Labels(palette, tpImage)) EXPECT_EQ(label->textFormat(), Qt::PlainText);
  const std::vector<std::string> video = Inserts(palette, tpVideo);
  ASSERT_EQ(video.size(), 17u);
  EXPECT_EQ(video[5], "<Video Date:yyyy-mm-dd>");
  EXPECT_EQ(video.back(), "<Duration Sec>");
  EXPECT_TRUE(Labels(palette, tpFav).empty());
}

// The page buttons are checkable tool buttons, and a screen reader announced each as a
// check box; they switch pages, as tabs do.
TEST_F(InsertTag, PageButtonsReadAsPageTabsNamedByTheirCaption) {
  MutableConfig().FavTags.Items = {"<Name>"};
  TInsertTag palette(ui_, nullptr);
  palette.SetActivePage(tpTime);
  const QList<QToolButton*> buttons = palette.findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^tab")));
  ASSERT_EQ(buttons.size(), kTagPageCount);
  for (QToolButton* button : buttons) {
    SCOPED_TRACE(button->objectName().toStdString());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::PageTab);
    EXPECT_EQ(accessible->text(QAccessible::Name), button->text());
    EXPECT_EQ(accessible->state().selected, button->objectName() == QStringLiteral("tabTime"));
    EXPECT_FALSE(accessible->state().checkable);
  }
}

TEST_F(InsertTag, PageIndexRoundTripWithAndWithoutFavourites) {
  // No favourites: the favourites page is hidden, a stored 0 opens the Default page,
  // and the other pages keep their indices.
  MutableConfig().InsertTagPageIndex = 0;
  {
    TInsertTag palette(ui_, nullptr);
    EXPECT_FALSE(palette.IsPageVisible(tpFav));
    EXPECT_EQ(palette.ActivePage(), tpDefault);
    EXPECT_EQ(Config.InsertTagPageIndex, 0);  // showing a page does not store it
    QSignalSpy changed(&palette, &TInsertTag::PageChanged);
    auto* time = palette.findChild<QToolButton*>(QStringLiteral("tabTime"));
    ASSERT_NE(time, nullptr);
    time->click();
    EXPECT_EQ(palette.ActivePage(), tpTime);
    EXPECT_EQ(Config.InsertTagPageIndex, tpTime);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 3);
    palette.SetActivePage(tpFav);
    EXPECT_EQ(palette.ActivePage(), tpDefault);
    palette.SetActivePage(tpExe);
    EXPECT_EQ(palette.ActivePage(), 11);
  }
  {
    TInsertTag palette(ui_, nullptr);
    EXPECT_EQ(palette.ActivePage(), tpTime);
  }
  // With favourites the page is shown and a stored 0 opens it.
  MutableConfig().FavTags.Items = {"<Name>", "<Inc Nr:1>"};
  TInsertTag palette(ui_, nullptr);
  EXPECT_TRUE(palette.IsPageVisible(tpFav));
  palette.findChild<QToolButton*>(QStringLiteral("tabFav"))->click();
  EXPECT_EQ(Config.InsertTagPageIndex, 0);
  TInsertTag again(ui_, nullptr);
  EXPECT_EQ(again.ActivePage(), tpFav);
  EXPECT_EQ(Inserts(again, tpFav), (std::vector<std::string>{"<Name>", "<Inc Nr:1>"}));
  // Out of range: the Default page.
  MutableConfig().InsertTagPageIndex = 12;
  EXPECT_EQ(TInsertTag(ui_, nullptr).ActivePage(), tpDefault);
}

TEST_F(InsertTag, FavouritesFromThePopupMenu) {
  QWidget window;
  auto* palette = new TInsertTag(ui_, &window);
  window.resize(400, 500);
  window.show();
  TBLabel* name = Label(*palette, tpDefault, QStringLiteral("<Name> - File name without extension"));
  palette->PrepareTagPopup(name);
  EXPECT_TRUE(Action(*palette, "Help1")->isVisible());
  EXPECT_TRUE(Action(*palette, "mniAddToFav")->isVisible());
  EXPECT_FALSE(Action(*palette, "mniRemoveFromFav")->isVisible());
  EXPECT_FALSE(Action(*palette, "mniMove")->isVisible());
  Action(*palette, "mniAddToFav")->trigger();
  palette->PrepareTagPopup(Label(*palette, tpAudio, QStringLiteral("<Album>")));
  Action(*palette, "mniAddToFav")->trigger();
  EXPECT_EQ(Config.FavTags.Items, (std::vector<std::string>{"<Name>", "<Album>"}));
  EXPECT_TRUE(palette->IsPageVisible(tpFav));
  EXPECT_EQ(Inserts(*palette, tpFav), (std::vector<std::string>{"<Name>", "<Album>"}));

  // A favourite is not offered again.
  palette->PrepareTagPopup(name);
  EXPECT_FALSE(Action(*palette, "mniAddToFav")->isVisible());

  // On the favourites page: remove and move, no help.
  palette->findChild<QToolButton*>(QStringLiteral("tabFav"))->click();
  palette->PrepareTagPopup(Labels(*palette, tpFav)[1]);
  EXPECT_FALSE(Action(*palette, "Help1")->isVisible());
  EXPECT_FALSE(Action(*palette, "mniAddToFav")->isVisible());
  EXPECT_TRUE(Action(*palette, "mniRemoveFromFav")->isVisible());
  EXPECT_TRUE(Action(*palette, "mniMove")->isVisible());
  Action(*palette, "mniMoveDown")->trigger();  // the last one: offered, does nothing
  EXPECT_EQ(Config.FavTags.Items, (std::vector<std::string>{"<Name>", "<Album>"}));
  palette->PrepareTagPopup(Labels(*palette, tpFav)[1]);
  Action(*palette, "mniMoveTop")->trigger();
  EXPECT_EQ(Inserts(*palette, tpFav), (std::vector<std::string>{"<Album>", "<Name>"}));

  // Removing the last favourite hides the page and shows the Default page.
  for (int i = 0; i < 2; ++i) {
    palette->PrepareTagPopup(Labels(*palette, tpFav)[0]);
    Action(*palette, "mniRemoveFromFav")->trigger();
  }
  EXPECT_TRUE(Config.FavTags.Items.empty());
  EXPECT_FALSE(palette->IsPageVisible(tpFav));
  EXPECT_EQ(palette->ActivePage(), tpDefault);

  // Help opens the active page's help.
  palette->SetActivePage(tpGps);
  palette->PrepareTagPopup(Label(*palette, tpGps, QStringLiteral("<GPS Alt> - Altitude")));
  Action(*palette, "Help1")->trigger();
  QTest::mouseClick(palette->findChild<QLabel*>(QStringLiteral("lblLinkTagHelp")), Qt::LeftButton);
  EXPECT_EQ(ui_.OpenedUrls, (std::vector<std::string>{HelpPageUrl("tags_gps"), HelpPageUrl("tags_gps")}));
}

TEST_F(InsertTag, MoreSectionListsKeysAndReusesItsLabels) {
  ResetMetaKeyRegistry();
  QWidget window;
  auto* palette = new TInsertTag(ui_, &window);
  window.resize(400, 500);
  window.show();
  palette->SetActivePage(tpImage);
  QWidget* page = palette->PageBox(tpImage)->widget();
  auto* toggle = page->findChild<QLabel*>(QStringLiteral("lblMore"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->text(), QStringLiteral("- More -"));
  const size_t plainTags = Labels(*palette, tpImage).size();

  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(palette->MoreExpanded(tpImage));
  EXPECT_EQ(toggle->text(), QStringLiteral("- Less -"));
  QPointer<QLabel> none = page->findChild<QLabel*>(QStringLiteral("lblNoMoreTags"));
  ASSERT_FALSE(none.isNull());
  EXPECT_EQ(none->text(), QStringLiteral("No more tags\nAdd files with additional metadata"));
  EXPECT_TRUE(none->isVisible());

  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_FALSE(palette->MoreExpanded(tpImage));
  EXPECT_FALSE(none->isVisible());
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_FALSE(none.isNull());  // same key count: the same labels
  EXPECT_TRUE(none->isVisible());

  // Keys read meanwhile: the list is rebuilt when it is opened again.
  RegisterKey("lensmodel", "LensModel", {TMetaFileType::mftImage});
  RegisterKey("height", "Height", {TMetaFileType::mftImage});
  palette->ToggleMore(tpImage);
  palette->ToggleMore(tpImage);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(none.isNull());
  const std::vector<std::string> inserts = Inserts(*palette, tpImage);
  ASSERT_EQ(inserts.size(), plainTags + 1);
  EXPECT_EQ(inserts.back(), "<LensModel>");
  ResetMetaKeyRegistry();
}

}  // namespace
}  // namespace vant
