/*
 * These tests drive the method list through a real main controller whose dialogs are answered by a
 * fake UI. They build a list with the same call the add buttons use, act on it by title click,
 * command or direct call, then check the order, the expanded index, the signals and the JSON
 * written to disk. The expanded method is the state most tests turn on: it decides where an added
 * method goes and what the commands act on. Signal spies are created after the setup steps, so
 * their counts cover just the action under test.
 */
#include "gui/core/MethodListLogic.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/core/MainController.h"
#include "platform/Errors.h"

namespace vant {
namespace {

// The identifier must be registered: a failed lookup is reported with its name, but the result is
// dereferenced all the same.
const TBatchMethodClass& ClassNamed(std::string_view name) {
  const TBatchMethodClass* cls = BatchMethods().Find(name);
  EXPECT_NE(cls, nullptr) << name;
  return *cls;
}

class MethodList : public test::MainWindowTest {
 protected:
  TMethodList& List() { return controller_.MethodList(); }

  // Adds methods of the given identifiers, each expanded as the add buttons do.
  void Add(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) List().AddFromIndex(ClassNamed(name));
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& method : controller_.Methods) names.push_back(method->GetMethodName());
    return names;
  }

  // The "methods" array of the methods.vant the window would write now.
  nlohmann::json SavedMethods() {
    // Saving and reading the file back checks what a later load would see, not just the objects in
    // memory.
    controller_.SaveMethodsFile(GetAppPath(apMethodsVant), false);
    return nlohmann::json::parse(test::ReadFile(GetAppPath(apMethodsVant)))["methods"];
  }

  // The method's whole option set is taken out, one key is replaced and the set is loaded back, so
  // its other options keep their values.
  void SetOption(size_t index, const char* key, const std::string& value) {
    TBatchMethod& method = List().Method(index);
    TJson options = method.SaveToJSON();
    options[key] = value;
    method.LoadFromJSON(options);
  }

  // Must stay declared before the controller, which is constructed with a reference to it; members
  // are destroyed in reverse order, so it also outlives the controller.
  test::FakeUi ui_;
  TVantMainController controller_{ui_};
};

TEST_F(MethodList, TheIndexListsTheMethodsInMenuOrderWithTwoSeparators) {
  std::vector<std::string> shown;
  for (const TMethodIndexEntry& entry : GetMethodIndex()) {
    shown.push_back(entry.IsSeparator() ? "-" : std::string(entry.MethodClass->Name) + "=" + entry.Name);
  }
  std::vector<std::string> expected = {
      "newname=New Name", "newcase=New Case", "move=Move",       "remove=Remove", "removepattern=Remove pattern",
      "renumber=Renumber", "replace=Replace", "add=Add",         "list=List",     "listreplace=List replace",
      "swap=Swap",         "trim=Trim",       "-",               "timestamp=Timestamp", "-"};
  // Script joins the index once its method class is registered.
  if (BatchMethods().Find("script") != nullptr) expected.push_back("script=Script");
  EXPECT_EQ(shown, expected);
}

TEST_F(MethodList, AnAddedMethodFollowsTheExpandedOneOrGoesLast) {
  Add({"replace", "add", "remove", "move", "newcase"});
  // Each addition lands after the expanded method and becomes the expanded one itself, so five
  // additions keep their order and the last, index 4, ends up expanded.
  EXPECT_EQ(List().IndexOfExpanded(), 4);
  List().TitleClick(2);
  ASSERT_EQ(List().IndexOfExpanded(), 2);

  // With "remove" expanded at 2, the new method goes to 3 and pushes "move" and "newcase" to 4 and
  // 5.
  Add({"trim"});
  EXPECT_EQ(SavedMethods()[3]["methodname"], "trim");
  EXPECT_EQ(List().IndexOfExpanded(), 3);

  // A click on the expanded title collapses it: nothing is expanded any more.
  List().TitleClick(3);
  EXPECT_EQ(List().IndexOfExpanded(), -1);
  Add({"trim"});
  // The second "trim" found nothing expanded, so it went behind the six methods already there, to
  // index 6.
  EXPECT_EQ(Names(), (std::vector<std::string>{"replace", "add", "remove", "trim", "move", "newcase", "trim"}));
  EXPECT_EQ(List().IndexOfExpanded(), 6);
}

TEST_F(MethodList, ChangingTheTypeKeepsThePlaceAndDropsTheOldOptions) {
  Add({"add", "replace", "remove"});
  SetOption(1, "replace", "old");
  List().TitleClick(1);
  QSignalSpy preview(&List(), &TMethodList::PreviewRequested);

  // The call takes no index: it replaces the expanded method, which is the one clicked at 1.
  List().ChangeMethodType(ClassNamed("swap"));

  EXPECT_EQ(SavedMethods()[1]["methodname"], "swap");
  EXPECT_EQ(Names(), (std::vector<std::string>{"add", "swap", "remove"}));
  EXPECT_EQ(List().IndexOfExpanded(), 1);
  EXPECT_EQ(preview.count(), 1);
  // The replaced Replace left no defaults behind: the stored ones are from before
  // its change.
  ASSERT_NE(Config.GetMethodDefaults("replace"), nullptr);
  EXPECT_EQ((*Config.GetMethodDefaults("replace"))["replace"], "");
}

TEST_F(MethodList, ADeletedMethodsOptionsAreTheNextOnesDefaults) {
  Add({"replace"});
  SetOption(0, "replace", "x");
  List().RunCommand(TMethodCommand::Delete);
  ASSERT_EQ(List().Count(), 0u);

  Add({"replace"});
  EXPECT_EQ(SavedMethods()[0]["replace"], "x");
  // The defaults were saved with the configuration at once.
  const auto config = nlohmann::json::parse(test::ReadFile(GetAppPath(apConfigJson)));
  // "methods.defaults" is one key with a dot in it, not two levels; below it come the method's
  // identifier and then the option.
  EXPECT_EQ(config["methods.defaults"]["replace"]["replace"], "x");
}

TEST_F(MethodList, DeletingTheOnlyMethodClearsThePresetSelection) {
  Add({"trim"});
  QSignalSpy presets(&List(), &TMethodList::PresetSelectionCleared);
  QSignalSpy preview(&List(), &TMethodList::PreviewRequested);
  List().DeleteMethod(0);
  EXPECT_EQ(presets.count(), 1);
  EXPECT_EQ(preview.count(), 1);
  // An emptied list is saved as an empty array, so the "methods" key is still written.
  EXPECT_EQ(SavedMethods(), nlohmann::json::array());
}

TEST_F(MethodList, WithNothingExpandedTheCommandsOnTheCurrentMethodDoNothing) {
  Add({"add", "replace", "remove"});
  SetOption(1, "replace", "keep");
  List().TitleClick(2);  // collapses the last added one
  ASSERT_EQ(List().IndexOfExpanded(), -1);
  const nlohmann::json before = SavedMethods();

  // The commands are run even though they report that they can't be, because running one must be
  // harmless by itself.
  for (TMethodCommand command : {TMethodCommand::Delete, TMethodCommand::Up, TMethodCommand::Down,
                                 TMethodCommand::Top, TMethodCommand::Bottom}) {
    EXPECT_FALSE(List().CanRun(command));
    List().RunCommand(command);
  }
  List().DuplicateMethod();
  List().ChangeMethodType(ClassNamed("swap"));
  List().ChangeDescription();
  List().ShowMethodHelp();

  EXPECT_EQ(SavedMethods(), before);
  EXPECT_TRUE(ui_.Questions.empty());
  EXPECT_TRUE(ui_.TextPrompts.empty());
  EXPECT_TRUE(ui_.OpenedUrls.empty());
  // Clear works on the whole list, so it needs no expanded method.
  EXPECT_TRUE(List().CanRun(TMethodCommand::Clear));
}

TEST_F(MethodList, MovesKeepTheMovedMethodExpandedAndStopAtTheEnds) {
  struct Case {
    size_t Expanded;
    TMethodCommand Command;
    std::vector<std::string> Order;
  };
  // The first four cases are at an end already and keep the order; the other four move. Top and
  // Bottom shift the methods passed over by one place: "remove" going from 2 to the top gives
  // remove, add, replace, trim.
  const Case cases[] = {
      {0, TMethodCommand::Up, {"add", "replace", "remove", "trim"}},
      {3, TMethodCommand::Down, {"add", "replace", "remove", "trim"}},
      {3, TMethodCommand::Bottom, {"add", "replace", "remove", "trim"}},
      {0, TMethodCommand::Top, {"add", "replace", "remove", "trim"}},
      {1, TMethodCommand::Up, {"replace", "add", "remove", "trim"}},
      {1, TMethodCommand::Down, {"add", "remove", "replace", "trim"}},
      {2, TMethodCommand::Top, {"remove", "add", "replace", "trim"}},
      {1, TMethodCommand::Bottom, {"add", "remove", "trim", "replace"}},
  };
  for (const Case& c : cases) {
    List().ClearAndSaveDefaults();
    Add({"add", "replace", "remove", "trim"});
    // After the additions index 3 is already expanded, and a click there would collapse it.
    if (!List().IsExpanded(c.Expanded)) List().TitleClick(c.Expanded);
    const std::string moved = Names()[c.Expanded];
    // A command should be available exactly when it would change the order, so the expectation
    // comes from comparing the case's order with the current one.
    const bool movable = c.Order != Names();
    EXPECT_EQ(List().CanRun(c.Command), movable) << c.Expanded;

    List().RunCommand(c.Command);
    EXPECT_EQ(Names(), c.Order) << c.Expanded;
    // The expanded index follows the method: "replace" sent from 1 to the bottom is expanded at 3.
    EXPECT_EQ(Names()[List().IndexOfExpanded()], moved) << c.Expanded;
  }
}

TEST_F(MethodList, ClearAsksFirstAndKeepsEveryMethodsOptionsAsDefaults) {
  Add({"replace", "add"});
  SetOption(0, "replace", "r");
  // One answer is used per question: No leaves both methods in place, Yes empties the list.
  ui_.Answers = {TAnswer::No, TAnswer::Yes};
  List().RunCommand(TMethodCommand::Clear);
  EXPECT_EQ(List().Count(), 2u);
  QSignalSpy presets(&List(), &TMethodList::PresetSelectionCleared);
  List().RunCommand(TMethodCommand::Clear);
  EXPECT_EQ(ui_.Questions, (std::vector<std::string>{"Clear method list?", "Clear method list?"}));
  EXPECT_EQ(List().Count(), 0u);
  EXPECT_EQ(List().IndexOfExpanded(), -1);
  EXPECT_EQ(presets.count(), 1);
  ASSERT_NE(Config.GetMethodDefaults("replace"), nullptr);
  EXPECT_EQ((*Config.GetMethodDefaults("replace"))["replace"], "r");
  EXPECT_NE(Config.GetMethodDefaults("add"), nullptr);
}

TEST_F(MethodList, DuplicateInsertsACopyRightAfterTheOriginal) {
  Add({"replace", "trim"});
  SetOption(0, "replace", "dup");
  List().Method(0).Description = "first";
  // "trim" was added last and is expanded, so the click makes "replace" the method to duplicate.
  List().TitleClick(0);
  List().DuplicateMethod();
  const nlohmann::json saved = SavedMethods();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[1], saved[0]);
  EXPECT_EQ(List().IndexOfExpanded(), 1);
}

TEST_F(MethodList, DescriptionIsAskedWithTheCurrentTextAndKeptOnOk) {
  Add({"replace"});
  List().Method(0).Description = "old";
  QSignalSpy headers(&List(), &TMethodList::HeadersChanged);
  QSignalSpy preview(&List(), &TMethodList::PreviewRequested);
  // The missing value stands for a cancelled prompt, which must leave the description alone.
  ui_.Texts = {std::nullopt, std::string("photos")};
  List().ChangeDescription();
  EXPECT_EQ(List().Method(0).Description, "old");
  List().ChangeDescription();
  EXPECT_EQ(List().Method(0).Description, "photos");
  // Both prompts offer "old", since the cancelled one changed nothing.
  EXPECT_EQ(ui_.TextPrompts, (std::vector<std::string>{"Description|Change method description|old",
                                                       "Description|Change method description|old"}));
  // The accepted text alone refreshes the headers, and no preview is requested for a description.
  EXPECT_EQ(headers.count(), 1);
  EXPECT_EQ(preview.count(), 0);
}

TEST_F(MethodList, HelpOpensThePageOfTheExpandedMethod) {
  Add({"removepattern"});
  List().ShowMethodHelp();
  ASSERT_EQ(ui_.OpenedUrls.size(), 1u);
  EXPECT_NE(ui_.OpenedUrls[0].find("method_removepattern"), std::string::npos) << ui_.OpenedUrls[0];
}

// Switching every method on or off changes new names; the preview must follow.
TEST_F(MethodList, CheckAllAndUncheckAllRestartThePreview) {
  Add({"replace", "trim"});
  QSignalSpy preview(&List(), &TMethodList::PreviewRequested);
  List().SetAllMethodsActive(false);
  EXPECT_EQ(List().CountActive(), 0u);
  List().SetAllMethodsActive(true);
  EXPECT_EQ(List().CountActive(), 2u);
  // One request comes per call, not per method switched.
  EXPECT_EQ(preview.count(), 2);
}

TEST_F(MethodList, UpdatesHoldLayoutsBackUntilTheLastEnd) {
  QSignalSpy layouts(&List(), &TMethodList::LayoutRequested);
  {
    TMethodsUpdate outer(List());
    {
      TMethodsUpdate inner(List());
      Add({"replace", "trim"});
    }
    // The inner guard has ended, but the outer one still holds the count above zero.
    EXPECT_EQ(layouts.count(), 0);
  }
  // The two additions share a single layout request.
  EXPECT_EQ(layouts.count(), 1);

  // An error inside a guarded update still ends it.
  EXPECT_THROW(
      {
        TMethodsUpdate update(List());
        throw EVantError("broken list");
      },
      EVantError);
  // The guard's destructor runs while the exception unwinds, which brings the count back to zero.
  EXPECT_EQ(List().UpdateCount(), 0);

  try {
    // No update is open here, so an unmatched end must throw instead of taking the count below
    // zero.
    List().EndUpdate();
    ADD_FAILURE() << "no error";
  } catch (const EVantError& e) {
    EXPECT_STREQ(e.what(), "Update count cannot be decremented.");
  }
}

TEST_F(MethodList, ALoadedListHasItsLastMethodExpanded) {
  Add({"add"});
  WriteMethodList(files_ / "p.vant", "IMG");
  QSignalSpy reset(&List(), &TMethodList::MethodsAboutToBeReset);
  controller_.LoadMethodsFile(files_ / "p.vant", false);
  // Loading replaces the list, "add" included, and announces it once beforehand.
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"replace"}));
  EXPECT_EQ(List().IndexOfExpanded(), 0);
}

}  // namespace
}  // namespace vant
