/*
 * Checks the About box: its texts, links, closing behaviour, portable mark and dark link colour.
 * Links are activated by emitting the label's signal, and the fake UI records the addresses in
 * place of a browser. Stored window sizes and theme colours are global, so the tests that touch
 * them clear or restore them.
 */
#include "gui/widgets/dialogs/About.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/core/ProgramInfo.h"
#include "gui/core/Theme.h"

namespace vant {
namespace {

TEST(About, ShowsTheVersionAndOpensTheLinksInTheBrowser) {
  MutableConfig().WindowSizes.FreeAll();
  test::FakeUi ui;
  QWidget owner;
  owner.setGeometry(50, 50, 900, 700);
  // The box deletes itself when closed; QPointer turns null at that moment, which makes the
  // deletion visible to the test.
  QPointer<TAbout> about = new TAbout(ui, false, &owner);
  EXPECT_EQ(about->objectName(), QStringLiteral("About"));
  EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
  auto* name = about->findChild<QLabel*>(QStringLiteral("lblProgramName"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("Vantrel 4.04.00"));
  EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("lblMessage"))->text(),
            QStringLiteral("Comments, bugs, ways of improvements etc. are very welcome."));
  EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("lblForumText"))->text(), QStringLiteral("Also check out the forum"));
  about->show();

  auto* website = about->findChild<QLabel*>(QStringLiteral("lblWebsiteLink"));
  auto* forum = about->findChild<QLabel*>(QStringLiteral("lblForumLink"));
  ASSERT_NE(website, nullptr);
  ASSERT_NE(forum, nullptr);
  EXPECT_EQ(website->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(website->alignment().testFlag(Qt::AlignRight));
  // With this off, QLabel emits linkActivated instead of opening the address itself, so the link
  // goes through the UI object.
  EXPECT_FALSE(website->openExternalLinks());
  emit website->linkActivated(QString::fromStdString(std::string(MakerWebsiteUrl())));
  emit forum->linkActivated(QString::fromStdString(MakerForumUrl()));
  EXPECT_EQ(ui.OpenedUrls, (std::vector<std::string>{std::string(MakerWebsiteUrl()), MakerForumUrl()}));

  // Close is the default button; Esc closes too. Closing frees the box and stores
  // its place (no size: the box is not resizable).
  auto* close = about->findChild<QPushButton*>(QStringLiteral("btnClose"));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), QStringLiteral("Close"));
  EXPECT_TRUE(close->isDefault());
  // Read now, because the box no longer exists when the stored entry is compared.
  const QPoint place = about->pos();
  QTest::keyClick(about.data(), Qt::Key_Escape);
  // Deletion on close is deferred to an event, and no event loop is running here to deliver it, so
  // it is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(about.isNull());
  const TWindowSize& entry = MutableConfig().GetWindowSize("About");
  EXPECT_EQ(entry.Left, place.x());
  EXPECT_EQ(entry.Top, place.y());
  EXPECT_EQ(entry.Width, -1);
  EXPECT_TRUE(ui.Messages.empty());
  MutableConfig().WindowSizes.FreeAll();
}

// The name marks settings kept beside the program, as its caller says they are.
TEST(About, TheNameMarksPortableSettings) {
  test::FakeUi ui;
  for (const bool portable : {false, true}) {
    TAbout about(ui, portable, nullptr);
    // This box lives on the stack, so closing it must not delete it.
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblProgramName"))->text(),
              portable ? QStringLiteral("Vantrel 4.04.00p") : QStringLiteral("Vantrel 4.04.00"));
  }
}

TEST(About, DarkLinksTakeTheTextColour) {
  // Kept so the dark colours set next do not leak into later tests.
  const TThemeColours saved = ThemeColours();
  SetThemeColours(MakeThemeColours(true, QColor(Qt::black), QColor(Qt::white)));
  test::FakeUi ui;
  auto* about = new TAbout(ui, false, nullptr);
  about->show();
  // name() gives the colour as "#rrggbb", the form in which it is looked for in the markup of the
  // link labels.
  const QString text = about->palette().color(QPalette::WindowText).name();
  EXPECT_TRUE(about->findChild<QLabel*>(QStringLiteral("lblForumLink"))->text().contains(text));
  EXPECT_TRUE(about->findChild<QLabel*>(QStringLiteral("lblWebsiteLink"))->text().contains(text));
  about->close();
  SetThemeColours(saved);
}

}  // namespace
}  // namespace vant
