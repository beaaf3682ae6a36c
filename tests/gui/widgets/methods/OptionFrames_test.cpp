/*
 * Binds the option frame of one batch method after another, works its real controls and compares
 * the method's saved JSON with what was entered. Bind picks the method and its starting options,
 * Saved reads the options back and Changes counts the frame's announcements, so a test sees both
 * the stored value and how often listeners were told. The tests cover the copying in both
 * directions, which controls show or are enabled for a given option, and input that must leave the
 * stored value alone. Controls are looked up again after a new Bind.
 */
#include "gui/widgets/methods/OptionFrames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "core/methods/BatchMethod.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/UpDownEdit.h"
#include "gui/widgets/editors/InsertTagWnd.h"
#include "gui/widgets/methods/FrameTestSupport.h"

namespace vant {
namespace {

class OptionFrames : public test::OptionFrameTest {
 protected:
  // Searches the frame that is bound at the time of the call, so a pointer obtained before another
  // Bind should not be used after it.
  template <class W>
  W* Find(const char* name) const {
    return test::FindChild<W>(*frame_, name);
  }
};

// Every frame shows every option of its method and copies the same values back: a
// round trip through the controls changes nothing, for values other than the
// defaults too.
TEST_F(OptionFrames, EveryFrameRoundTripsItsOptions) {
  // A method appears more than once where its options select different controls, such as the
  // pattern and the position of "newcase". Options left out keep their defaults.
  const struct {
    const char* Name;
    const char* Options;
  } cases[] = {
      {"add", R"({"add":"<Name>_","position":"<Word:2>","backwards":true,"applyto":"extension",
                  "regularexpressions":true})"},
      {"remove", R"({"start":"3","count":"x","backwards":true,"applyto":"nameandextension"})"},
      {"move", R"({"movefrom":"2","movecount":"4","moveto":"9","relative":true,"backwards":true})"},
      {"replace", R"({"replace":"a/b","replacewith":"<Inc Nr:1>","casesensitive":true,"occurrence":3})"},
      {"removepattern", R"({"pattern":"IMG_","casesensitive":true,"regularexpressions":true})"},
      {"newcase", R"({"newcasetype":"upper","newcaselocation":"pattern","pattern":"ab","regularexpressions":true})"},
      {"newcase", R"({"newcasetype":"inverse","newcaselocation":"position","posstart":"2","poscount":"3"})"},
      {"trim", R"({"characters":"_-","location":"all","casesensitive":true,"inversematch":true})"},
      {"swap", R"({"separator":" - ","occurrence":2,"applyto":"extension"})"},
      {"renumber", R"({"numberposition":2,"change":"relative","newnumber":5,"numberdifference":-3,"skip":2,
                       "zeropad":"manual","numberlength":4,"negativenumbers":true})"},
      {"timestamp", R"({"applyto":"created,modified","change":"relative","year":1,"month":-2,"day":3,
                        "hour":4,"minute":5,"second":-6})"},
      {"timestamp", R"({"applyto":"accessed","change":"dirnamepattern","pattern":"<Year>_<Month>"})"},
  };
  for (const auto& c : cases) {
    const TJson options = TJson::parse(c.Options);
    Bind(c.Name, options);
    const TJson before = Saved();
    for (const auto& [key, value] : options.items()) {
      // Checks that loading took each given value. Without it, an option that is ignored on load
      // would still pass the comparison below, since both sides would hold the default.
      EXPECT_EQ(before.at(key), value) << c.Name << " " << key;
    }
    // No control was touched, so the copy from the controls to the method is started by hand. The
    // cast is unchecked: a method listed above must have a frame derived from TMethodOptionFrame.
    static_cast<TMethodOptionFrame&>(*frame_).ControlChanged();
    // Compares the whole object, so a control that alters an option the case did not name is
    // caught as well.
    EXPECT_EQ(Saved(), before) << c.Name;
    EXPECT_EQ(TAppGuiHelper::HelpKeyword(frame_.get()), std::string("method_") + c.Name);
  }
}

TEST_F(OptionFrames, BindingIsSilentEveryKeystrokeIsOneChange) {
  Bind("replace");
  EXPECT_EQ(Changes(), 0);
  auto* edit = Find<QLineEdit>("edtReplace");
  QTest::keyClicks(edit, QStringLiteral("ab"));
  // Two keys, two changes: the frame reports while typing and does not wait for the field to lose
  // focus.
  EXPECT_EQ(Changes(), 2);
  EXPECT_EQ(Saved()["replace"], "ab");
  // A detached frame writes nothing and tells nobody.
  frame_->Detach();
  // Were the frame still attached, this would store "cd" and raise the count to 3.
  edit->setText(QStringLiteral("cd"));
  EXPECT_EQ(Changes(), 2);
  EXPECT_EQ(Saved()["replace"], "ab");
}

TEST_F(OptionFrames, OccurrenceListsShowAndStoreTheirCounting) {
  Bind("replace", {{"occurrence", 3}});
  auto* occurrence = Find<QComboBox>("cbOccurrence");
  EXPECT_EQ(occurrence->currentText(), QStringLiteral("3rd"));
  occurrence->setCurrentIndex(0);
  EXPECT_EQ(occurrence->currentText(), QStringLiteral("All"));
  // In this list index and value agree: entry 0 is "All" and is stored as 0. The swap list below
  // counts differently.
  EXPECT_EQ(Saved()["occurrence"], 0);
  EXPECT_EQ(Changes(), 1);

  // A negative occurrence is shown like 0, as "All".
  Bind("replace", {{"occurrence", -4}});
  EXPECT_EQ(Find<QComboBox>("cbOccurrence")->currentText(), QStringLiteral("All"));

  // An occurrence the list cannot show (from a file) shows no entry and survives
  // edits of the other controls.
  Bind("replace", {{"occurrence", 12}});
  // -1 is Qt's index for no selection. Copying that index back as a value would overwrite the 12
  // when another control is edited.
  EXPECT_EQ(Find<QComboBox>("cbOccurrence")->currentIndex(), -1);
  QTest::keyClicks(Find<QLineEdit>("edtReplace"), QStringLiteral("x"));
  EXPECT_EQ(Saved()["occurrence"], 12);

  Bind("swap", {{"occurrence", 3}});
  occurrence = Find<QComboBox>("cbOccurrence");
  EXPECT_EQ(occurrence->currentText(), QStringLiteral("3rd"));
  occurrence->setCurrentIndex(0);
  EXPECT_EQ(occurrence->currentText(), QStringLiteral("1st"));
  // Swap has no "All" entry, so index 0 means the 1st occurrence and is stored as 1. The same
  // index gives 0 for replace.
  EXPECT_EQ(Saved()["occurrence"], 1);
}

TEST_F(OptionFrames, RegularExpressionsDisableTheDirectionButKeepIt) {
  Bind("move", {{"relative", true}, {"backwards", true}});
  auto* regex = Find<QCheckBox>("chkRegularExpressions");
  auto* backwards = Find<QCheckBox>("chkBackwards");
  auto* relative = Find<QCheckBox>("chkRelative");
  EXPECT_TRUE(backwards->isEnabled());
  EXPECT_TRUE(relative->isEnabled());
  regex->click();
  EXPECT_FALSE(backwards->isEnabled());
  EXPECT_FALSE(relative->isEnabled());
  // Disabling must not clear the box, or switching regular expressions on and off again would lose
  // the user's choice.
  EXPECT_TRUE(backwards->isChecked());
  const TJson saved = Saved();
  EXPECT_EQ(saved["regularexpressions"], true);
  EXPECT_EQ(saved["relative"], true);
  EXPECT_EQ(saved["backwards"], true);

  // Here the frames start with regular expressions on and the click turns them off, which covers
  // the disabled state set by binding and the way back.
  for (const char* name : {"add", "remove"}) {
    Bind(name, {{"regularexpressions", true}});
    EXPECT_FALSE(Find<QCheckBox>("chkBackwards")->isEnabled()) << name;
    Find<QCheckBox>("chkRegularExpressions")->click();
    EXPECT_TRUE(Find<QCheckBox>("chkBackwards")->isEnabled()) << name;
  }
}

TEST_F(OptionFrames, PatternHintsShowOnlyWithoutRegularExpressions) {
  for (const char* name : {"replace", "removepattern"}) {
    Bind(name);
    auto* hint = Find<QLabel>("lblDescription");
    // isVisible() is true only if the ancestors are shown too, so this relies on the bound frame
    // being on screen.
    EXPECT_TRUE(hint->isVisible()) << name;
    EXPECT_TRUE(hint->text().endsWith(QStringLiteral(" use \\ or / to separate the different patterns.")));
    Find<QCheckBox>("chkRegularExpressions")->click();
    EXPECT_FALSE(hint->isVisible()) << name;
  }
}

TEST_F(OptionFrames, NewCaseShowsThePanelOfItsLocation) {
  Bind("newcase");
  auto* location = Find<QComboBox>("cbLocation");
  auto* pattern = Find<QWidget>("pnlPattern");
  auto* position = Find<QWidget>("pnlPosition");
  const struct {
    int Location;
    bool Pattern;
    bool Position;
  } cases[] = {{0, false, false}, {3, true, false}, {4, false, true}, {1, false, false}};
  for (const auto& c : cases) {
    location->setCurrentIndex(c.Location);
    EXPECT_EQ(pattern->isVisible(), c.Pattern) << c.Location;
    EXPECT_EQ(position->isVisible(), c.Position) << c.Location;
  }
  // The loop ended on location 1, where the position panel is hidden, so it is brought back before
  // typing in it.
  location->setCurrentIndex(4);
  QTest::keyClicks(Find<QLineEdit>("edtPosition"), QStringLiteral("<Word:1>"));
  // The start position is stored as text, so a tag is kept as typed and not turned into a number.
  EXPECT_EQ(Saved()["posstart"], "<Word:1>");
}

TEST_F(OptionFrames, RenumberFieldsKeepTheNumberForTextThatIsNone) {
  Bind("renumber", {{"newnumber", 5}});
  auto* newNumber = Find<QLineEdit>("edtNewNumber");
  EXPECT_EQ(newNumber->text(), QStringLiteral("5"));
  // As a paste: one change to a text that is no number.
  newNumber->selectAll();
  // Typed key by key, "1" and "12" would have been stored before the "a" arrived. Inserted at once
  // over the selection, the text goes from "5" straight to "12a" and the stored 5 stays.
  newNumber->insert(QStringLiteral("12a"));
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(Saved()["newnumber"], 5);
  QTest::keyClick(newNumber, Qt::Key_Backspace);
  // Removing the "a" leaves "12", a number again, which is stored at once.
  EXPECT_EQ(Saved()["newnumber"], 12);

  // Relative shows the difference and hides the sequence; manual padding shows the
  // length.
  EXPECT_TRUE(Find<QWidget>("pnlAbsoluteNumber")->isVisible());
  EXPECT_FALSE(Find<QWidget>("pnlRelativeNumber")->isVisible());
  EXPECT_FALSE(Find<QWidget>("edtLength")->isVisible());
  Find<QComboBox>("cbChangeTo")->setCurrentIndex(1);
  EXPECT_FALSE(Find<QWidget>("pnlAbsoluteNumber")->isVisible());
  EXPECT_TRUE(Find<QWidget>("pnlRelativeNumber")->isVisible());
  EXPECT_TRUE(Find<QCheckBox>("chkNegative")->isVisible());
  Find<QComboBox>("cbPadding")->setCurrentIndex(1);
  EXPECT_TRUE(Find<QWidget>("edtLength")->isVisible());
  EXPECT_TRUE(Find<QLabel>("lblLength")->isVisible());
  EXPECT_EQ(Saved()["change"], "relative");
  EXPECT_EQ(Saved()["zeropad"], "manual");
}

TEST_F(OptionFrames, TimestampShowsTheFieldsOfItsSource) {
  // "created" is not among the cases below, so the first click is a real change like those that
  // follow it.
  Bind("timestamp", {{"change", "created"}});
  auto* parts = Find<QWidget>("pnlDateTimeParts");
  auto* pattern = Find<QWidget>("pnlPattern");
  EXPECT_FALSE(parts->isVisible());
  EXPECT_FALSE(pattern->isVisible());
  const struct {
    const char* Button;
    const char* Change;
    bool Parts;
    bool Pattern;
  } cases[] = {
      {"rbFilenamePattern", "filenamepattern", false, true},
      {"rbAbsoluteDateTime", "absolute", true, false},
      {"rbRelativeDateTime", "relative", true, false},
      {"rbParentFolderPattern", "dirnamepattern", false, true},
      {"rbImageDateTime", "image", false, false},
      {"rbModifiedDateTime", "modified", false, false},
  };
  for (const auto& c : cases) {
    const int before = Changes();
    Find<QRadioButton>(c.Button)->click();
    // Choosing a radio button also switches the previous one off. The two toggles must add up to
    // one announced change, not two.
    EXPECT_EQ(Changes(), before + 1) << c.Button;
    EXPECT_EQ(parts->isVisible(), c.Parts) << c.Button;
    EXPECT_EQ(pattern->isVisible(), c.Pattern) << c.Button;
    EXPECT_EQ(Saved()["change"], c.Change);
  }

  // Each check box is one bit of the set.
  Find<QCheckBox>("chkApplyToModified")->click();
  Find<QCheckBox>("chkApplyToAccessed")->click();
  // Modified was clicked first but is listed second, so the saved text does not follow the order
  // of the clicks.
  EXPECT_EQ(Saved()["applyto"], "accessed,modified");
  Find<QCheckBox>("chkApplyToModified")->click();
  EXPECT_EQ(Saved()["applyto"], "accessed");

  // A relative change subtracts with a negative amount; letters are refused.
  Find<QRadioButton>("rbRelativeDateTime")->click();
  auto* hour = Find<QLineEdit>("edtHour");
  hour->clear();
  QTest::keyClicks(hour, QStringLiteral("-2x"));
  EXPECT_EQ(hour->text(), QStringLiteral("-2"));
  EXPECT_EQ(Saved()["hour"], -2);
  // setText() bypasses a line edit's validator, so a lone minus gets in. It is no number yet, and
  // the stored -2 is kept.
  hour->setText(QStringLiteral("-"));
  EXPECT_EQ(Saved()["hour"], -2);
}

TEST_F(OptionFrames, ConditionButtonShowsTheCondition) {
  Bind("trim");
  auto* button = Find<QToolButton>("btnCondition");
  EXPECT_EQ(button->text(), QStringLiteral("{if}"));
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(button->font().bold());
  // The condition is changed on the method itself, which the frame does not notice. Setting the
  // same method again makes it reread the state, and the count of 0 shows that this is silent too.
  method_->Condition.SetPattern("jpg");
  method_->Condition.SetActive(true);
  frame_->SetMethod(method_.get());
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(button->font().bold());
  EXPECT_EQ(Changes(), 0);
  // The Timestamp frame has neither condition nor apply-to list.
  Bind("timestamp");
  EXPECT_EQ(frame_->findChild<QWidget*>(QStringLiteral("btnCondition")), nullptr);
  EXPECT_EQ(frame_->findChild<QWidget*>(QStringLiteral("cbApplyTo")), nullptr);
}

TEST_F(OptionFrames, InsertTagButtonFillsTheEditThroughTheEditor) {
  Bind("add", {{"regularexpressions", true}});
  bool sawEditor = false;
  // Queued before the click below, which blocks while the editor is open. For the same reason the
  // lambda can safely refer to locals of this test.
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<TInsertTagWnd*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    sawEditor = true;
    // The frame's check box reaches the editor.
    EXPECT_TRUE(editor->UseRegularExpressions());
    auto* pattern = editor->findChild<QLineEdit*>(QStringLiteral("edtPattern"));
    pattern->setText(QStringLiteral("<Name>-"));
    editor->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  });
  Find<QToolButton>("btnInsertTagAdd")->click();
  // If the timer found no editor, its ASSERT would leave just the lambda, so this flag confirms
  // that the steps inside were reached.
  EXPECT_TRUE(sawEditor);
  EXPECT_EQ(Find<QLineEdit>("edtAdd")->text(), QStringLiteral("<Name>-"));
  EXPECT_EQ(Saved()["add"], "<Name>-");
  // The whole text arrives in one step, so it counts as one change, unlike typing the same seven
  // characters.
  EXPECT_EQ(Changes(), 1);
}

TEST_F(OptionFrames, UpDownStepsWholeNumbersWithinItsRangeOnly) {
  const struct {
    const char* Text;
    int Delta;
    // Stepping adds the delta and then clamps to 0 to 999: 1200 + 1 gives 1201 and becomes 999,
    // while 0 - 1 becomes 0. Text that is not a whole number, including an empty field, stays as
    // it is.
    const char* Result;
  } cases[] = {{"5", 1, "6"},     {"5", -1, "4"},     {"0", -1, "0"},
               {"999", 1, "999"}, {"1200", 1, "999"}, {"<Word:1>", 1, "<Word:1>"},
               {"", 1, ""},       {"3a", -1, "3a"}};
  for (const auto& c : cases) {
    TUpDownEdit edit(0, 999);
    edit.setText(QString::fromUtf8(c.Text));
    edit.StepBy(c.Delta);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.Result)) << c.Text << " " << c.Delta;
  }
  Bind("add", {{"position", "7"}});
  auto* index = Find<TUpDownEdit>("edtIndex");
  index->UpButton()->click();
  EXPECT_EQ(Saved()["position"], "8");
  // The button took 7 to 8; the two Down keys go through 7 to 6. Each step is announced, which
  // makes three changes.
  QTest::keyClick(index, Qt::Key_Down);
  QTest::keyClick(index, Qt::Key_Down);
  EXPECT_EQ(Saved()["position"], "6");
  EXPECT_EQ(Changes(), 3);
}

}  // namespace
}  // namespace vant
