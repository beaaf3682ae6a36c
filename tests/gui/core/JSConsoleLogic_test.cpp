/*
 * Checks BuildJSConsoleView, which turns a list of items, the state of a script run and a filter
 * into the text, description and failure flag of a view, and the way that filter is stored in and
 * read from TConfig. The fixture gives three items script logs and the run a log with the same
 * lines, so a filtered text can be told from the whole one by the lines it lacks. Tests go through
 * View, which builds a fresh result from the current members.
 */
#include "gui/core/JSConsoleLogic.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/methods/MethodScriptQuickJS.h"

namespace vant {
namespace {

class JSConsoleLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* const names[] = {"/photos/Beach.jpg", "/photos/city.png", "/docs/beach notes.txt"};
    // The item logs end their lines with "\r\n", while the views are expected to show "\n" alone;
    // the second item has no log.
    const char* const logs[] = {"one\r\ntwo\r\n", "", "three\r\n"};
    for (size_t i = 0; i < 3; ++i) {
      // The pointer Add returns is what stays usable here, since the unique_ptr has been moved
      // into the list.
      TRenInfo* item = items_.Add(std::make_unique<TRenInfo>(names[i], true));
      item->Extra().ScriptLog = logs[i];
    }
    items_[1]->SetErrorCode(124);
    items_[1]->ErrorMessage = "ReferenceError: x is not defined";
    run_.ScriptRunLog = {"one", "two", "three"};
  }

  TJSConsoleView View(TJSConsoleFilter filter, std::string match, std::string number = "1") {
    return BuildJSConsoleView(items_, run_, {static_cast<int>(filter), std::move(match), std::move(number)});
  }

  TBatchList items_;
  TScriptRunState run_;
};

TEST_F(JSConsoleLogicTest, EverythingShowsTheRunLogAfterTheLastError) {
  // ScriptLastError is not set yet, so no line precedes the log; once set, it becomes a line of
  // its own at the top.
  EXPECT_EQ(View(TJSConsoleFilter::Everything, "").Text, "one\ntwo\nthree\n");
  run_.ScriptLastError = "SyntaxError: unexpected token";
  const TJSConsoleView view = View(TJSConsoleFilter::Everything, "");
  EXPECT_EQ(view.Text, "SyntaxError: unexpected token\none\ntwo\nthree\n");
  EXPECT_EQ(view.Description, "");
}

TEST_F(JSConsoleLogicTest, ItemNumberShowsOneItemsLogAndStatus) {
  // The description is the item's status text (empty for an untouched item).
  struct Case {
    const char* number;
    const char* text;
    int item;  // whose status is described; -1 for none
  } cases[] = {
      {"1", "one\ntwo\n", 0}, {"3", "three\n", 2}, {"2", "", 1}, {"0", "", -1}, {"4", "", -1},
      {"x", "", -1},         {"-1", "", -1},        {"", "", -1}, {"99999999999999999999", "", -1},
  };
  // Numbers count from 1, so "3" shows items_[2]. Those outside 1 to 3, text that is no number and
  // one too long for 64 bits give an empty view, not a failure.
  for (const Case& c : cases) {
    const TJSConsoleView view = View(TJSConsoleFilter::ItemNumber, "", c.number);
    EXPECT_EQ(view.Text, c.text) << c.number;
    EXPECT_EQ(view.Description, c.item < 0 ? "" : items_[static_cast<size_t>(c.item)]->GetErrorText()) << c.number;
  }
  // The loop compares with GetErrorText itself; this shows that the status text really carries the
  // item's ErrorMessage.
  EXPECT_NE(items_[1]->GetErrorText().find("ReferenceError"), std::string::npos);
}

TEST_F(JSConsoleLogicTest, FileNameMatchesCountTheirItems) {
  struct Case {
    TJSConsoleFilter filter;
    const char* match;
    const char* text;
    const char* description;
    bool failed;
  } cases[] = {
      {TJSConsoleFilter::FilenameMatch, "BEACH", "one\ntwo\nthree\n", "2 Matches", false},
      {TJSConsoleFilter::FilenameMatch, "/photos/", "one\ntwo\n", "2 Matches", false},
      {TJSConsoleFilter::FilenameMatch, "nothing", "", "0 Matches", false},
      {TJSConsoleFilter::FilenameMatch, "", "", "0 Matches", false},
      {TJSConsoleFilter::FilenameRegexMatch, "^/PHOTOS/.*\\.(jpg|png)$", "one\ntwo\n", "2 Matches", false},
      {TJSConsoleFilter::FilenameRegexMatch, "notes", "three\n", "1 Matches", false},
      {TJSConsoleFilter::FilenameRegexMatch, "", "", "0 Matches", false},
      {TJSConsoleFilter::FilenameRegexMatch, "(beach", "", "", true},
  };
  // Both filters search the whole path and ignore case. "/photos/" counts 2 matches although only
  // Beach.jpg adds text, as city.png has an empty log. An empty pattern matches nothing, even as a
  // regular expression.
  for (const Case& c : cases) {
    const TJSConsoleView view = View(c.filter, c.match);
    EXPECT_EQ(view.Text, c.text) << c.match;
    EXPECT_EQ(view.Failed, c.failed) << c.match;
    if (c.failed) {
      EXPECT_NE(view.Description.find("Regular expression error"), std::string::npos) << view.Description;
    } else {
      EXPECT_EQ(view.Description, c.description) << c.match;
    }
  }
}

TEST(JSConsoleSettings, RoundTripThroughTheConfiguration) {
  TConfig config;
  EXPECT_EQ(LoadJSConsoleSettings(config), (TJSConsoleSettings{0, "", "1"}));
  StoreJSConsoleSettings(config, {3, "IMG_\\d+", "12"});
  EXPECT_EQ(config.JsConsoleFilterIndex, 3);
  EXPECT_EQ(config.JsConsoleFilterMatch, "IMG_\\d+");
  EXPECT_EQ(config.JsConsoleFilterMatchIndex, 12);
  EXPECT_EQ(LoadJSConsoleSettings(config), (TJSConsoleSettings{3, "IMG_\\d+", "12"}));

  // An item number that is not one is stored as 1; a filter out of range reads as 0.
  for (const char* number : {"", "abc", "0", "-4", "3x", "99999999999"}) {
    // The stored index is 12 before the first pass, so 1 must be written, not merely left. "3x" is
    // refused as a whole rather than read as 3.
    StoreJSConsoleSettings(config, {1, "", number});
    EXPECT_EQ(config.JsConsoleFilterMatchIndex, 1) << number;
  }
  for (int index : {-1, 4, 100}) {
    // Set directly in the configuration, because the range is checked on loading: 3 came back
    // unchanged above, 4 reads as 0.
    config.JsConsoleFilterIndex = index;
    EXPECT_EQ(LoadJSConsoleSettings(config).FilterIndex, 0) << index;
  }
}

}  // namespace
}  // namespace vant
