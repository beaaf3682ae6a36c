// The command-line builder dialog: its fields rebuild the command, enable what the
// chosen source and mode use, and its buttons ask through the IUi.
#include "gui/widgets/dialogs/CommandLineForm.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// Gives each test a new builder form. The program path has a space in it, so each expected command
// also checks that the path is quoted.
class CommandLineForm : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    form_ = std::make_unique<TfrmCommandLine>(ui_, nullptr, "/opt/vant rel/vantc");
  }
  void TearDown() override {
    // The form goes before the base class tears down what it was built in, the reverse of the
    // order in SetUp.
    form_.reset();
    MainWindowTest::TearDown();
  }
  template <class W>
  W* Find(const char* name) {
    return test::FindChild<W>(*form_, name);
  }
  std::string Command() { return form_->Command(); }

  test::FakeUi ui_;
  // Declared after ui_, which the form is given, so that it would also be destroyed first.
  std::unique_ptr<TfrmCommandLine> form_;
};

// On a 1600 x 1000 screen at scale 2 (800 x 500 logical pixels, less a panel) the
// builder was 1240 pixels tall: the command and its buttons were off the screen.
TEST_F(CommandLineForm, FitsAScreenOf800By500AndKeepsItsButtonsInView) {
  // The 500 logical pixels of height less 30 for the panel.
  const QSize yardstick(800, 470);
  EXPECT_LE(form_->minimumSizeHint().height(), yardstick.height());
  EXPECT_LE(form_->minimumSizeHint().width(), yardstick.width());
  // The minimum size is the tightest case: if the buttons fit here, a larger window is not needed
  // to reach them.
  form_->resize(form_->minimumSizeHint());
  form_->show();
  QApplication::processEvents();
  for (const char* name : {"btnCopyCommand", "btnSaveToBatFile", "btnClose"}) {
    auto* button = Find<QPushButton>(name);
    // mapTo gives the button's corner in the form's coordinates, so the whole button has to lie
    // inside the form, not just a part of it.
    EXPECT_TRUE(form_->rect().contains(QRect(button->mapTo(form_.get(), QPoint(0, 0)), button->size()))) << name;
  }
}

TEST_F(CommandLineForm, StartsWithFilesRenameAndAPathAndFollowsEveryEdit) {
  // Empty fields add no option; the item type and the mode are there from the start.
  EXPECT_EQ(Command(), "'/opt/vant rel/vantc' -t files -m rename");
  EXPECT_TRUE(Find<QRadioButton>("rbItemsFromPath")->isChecked());
  EXPECT_EQ(Find<QComboBox>("cbItemOrder")->currentText(), "");

  QTest::keyClicks(Find<QLineEdit>("edtPath"), "/home/u/My Pics");
  QTest::keyClicks(Find<QLineEdit>("edtItemKask"), "*.jpg");
  // The mask is quoted so that the shell passes it on instead of expanding it.
  EXPECT_EQ(Command(), "'/opt/vant rel/vantc' -t files -p '/home/u/My Pics' -msk '*.jpg' -m rename");

  Find<QRadioButton>("rbListOfItems")->click();
  EXPECT_FALSE(Find<QLineEdit>("edtPath")->isEnabled());
  EXPECT_TRUE(Find<QPlainTextEdit>("edtItems")->isEnabled());
  // The command drops the blank line and joins the rest with ";", giving '/a b.txt;/c.txt', while
  // Options() keeps the text as typed.
  Find<QPlainTextEdit>("edtItems")->setPlainText(QStringLiteral("/a b.txt\n\n/c.txt"));
  Find<QComboBox>("cbBatchMode")->setCurrentIndex(1);
  EXPECT_TRUE(Find<QLineEdit>("edtDestinationFolder")->isEnabled());
  QTest::keyClicks(Find<QLineEdit>("edtDestinationFolder"), "/out");
  Find<QComboBox>("cbItemOrder")->setCurrentIndex(Find<QComboBox>("cbItemOrder")->findText(QStringLiteral("size")));
  Find<QAbstractButton>("chkItemOrderReverse")->click();
  // The path and the mask typed earlier were never cleared, yet -p and -msk are gone: only the
  // chosen source adds its options.
  EXPECT_EQ(Command(), "'/opt/vant rel/vantc' -t files -f '/a b.txt;/c.txt' -o size -od -m move -d /out");
  EXPECT_EQ(form_->Options().Items, "/a b.txt\n\n/c.txt");

  Find<QComboBox>("cbBatchMode")->setCurrentIndex(0);
  EXPECT_FALSE(Find<QLineEdit>("edtDestinationFolder")->isEnabled());
  // Searching for "-d" is not misled by the reverse option that is still set, because "-od" does
  // not contain it.
  EXPECT_EQ(Command().find("-d"), std::string::npos);
}

TEST_F(CommandLineForm, BrowseButtonsAskThroughTheUiAndCancelKeepsTheText) {
  // One answer for each file dialog, used in the order of the clicks; nullopt stands for a
  // cancelled one.
  ui_.FileNames = {std::string("/lists/mine.vant"), std::nullopt, std::string("/data/run.log"),
                   std::string("/data/photos")};
  Find<QPushButton>("btnMethodListFile")->click();
  QTest::keyClicks(Find<QLineEdit>("edtPath"), "/keep");
  Find<QPushButton>("btnPath")->click();  // cancelled
  Find<QPushButton>("btnOutputToLog")->click();
  Find<QPushButton>("btnPath")->click();
  ASSERT_EQ(ui_.FileDialogs.size(), 4u);
  EXPECT_EQ(ui_.FileDialogs[0].Title, "Open batch method");
  EXPECT_EQ(ui_.FileDialogs[0].DefaultSuffix, "vant");
  // The dialog opens at the path already in the field.
  EXPECT_EQ(ui_.FileDialogs[1].InitialPath, "/keep");
  EXPECT_EQ(ui_.FileDialogs[2].Title, "Save file");
  EXPECT_EQ(Command(), "'/opt/vant rel/vantc' -e /lists/mine.vant -t files -p /data/photos -m rename -l /data/run.log");
}

TEST_F(CommandLineForm, CopiesTheCommandAndSavesItAsAnExecutableScript) {
  // The apostrophe makes the quoting harder than a space does; the clipboard and the script must
  // both carry the same text as Command().
  QTest::keyClicks(Find<QLineEdit>("edtMethodListFile"), "it's.vant");
  Find<QPushButton>("btnCopyCommand")->click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), Command());

  test::TempDir dir;
  ui_.FileNames = {dir / "rename photos.sh"};
  Find<QPushButton>("btnSaveToBatFile")->click();
  EXPECT_EQ(ui_.FileDialogs.back().DefaultSuffix, "sh");
  EXPECT_EQ(test::ReadFile(dir / "rename photos.sh"), "#!/bin/sh\n" + Command() + "\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "rename photos.sh").c_str(), &st), 0);
  // The mask drops the file type bits. 0755 lets everyone read and run the script, but only its
  // owner change it.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(CommandLineForm, OptionsRoundTripThroughTheFields) {
  TCommandLineOptions o;
  o.MethodListFile = "a.vant";
  o.Folders = true;
  o.Source = TItemSource::File;
  o.ItemsFile = "items.txt";
  o.OrderKey = "artist";  // not offered yet: added
  o.OrderReverse = true;
  o.Mode = TBatchMode::Copy;
  o.Destination = "/d";
  o.LogFile = "l.log";
  form_->SetOptions(o);
  const TCommandLineOptions back = form_->Options();
  EXPECT_EQ(back.MethodListFile, o.MethodListFile);
  EXPECT_TRUE(back.Folders);
  EXPECT_EQ(back.Source, TItemSource::File);
  EXPECT_EQ(back.OrderKey, "artist");
  EXPECT_EQ(back.Mode, TBatchMode::Copy);
  // Also covers the values not compared one by one above: the items file, the reverse order, the
  // destination and the log file.
  EXPECT_EQ(Command(), "'/opt/vant rel/vantc' -e a.vant -t folders -i items.txt -o artist -od -m copy -d /d -l l.log");
}

}  // namespace
}  // namespace vant
