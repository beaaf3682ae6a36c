// Script: the generated sources, what a script sees of the items and what its results
// become, errors, the time and memory bounds, the run state, persistence and
// registration. The same method driven by vantc over real files is in
// tests/console/ScriptE2E_test.cpp.
#include "core/methods/MethodScript.h"

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/BatchValues.h"
#include "core/methods/MethodScriptQuickJS.h"
#include "core/methods/MethodTestSupport.h"
#include "platform/Errors.h"
#include "support/CaseNames.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::KeysOf;
using test::TItems;
using TNames = std::vector<std::string>;

class ScriptTest : public test::MethodTest {
 protected:
  void TearDown() override {
    ResetScriptLimits();
    test::MethodTest::TearDown();
  }
};

std::unique_ptr<TBatchMethodScript> Method(std::string script, TApplyTo applyTo = TApplyTo::Name,
                                           std::string preScript = {}) {
  auto method = std::make_unique<TBatchMethodScript>();
  method->Script = std::move(script);
  method->ApplyTo = applyTo;
  method->PreScript = std::move(preScript);
  return method;
}

std::vector<int> Codes(TItems& items, size_t count) {
  std::vector<int> codes;
  for (size_t i = 0; i < count; ++i) codes.push_back(items[i].ErrorCode);
  return codes;
}

// ---- generated sources ------------------------------------------------------------------

TEST_F(ScriptTest, PreludeDefinesTheItemProxiesAppAndLog) {
  TItems items{"a.txt", "b.txt"};
  TBatchMethod_Script_QuickJS job(items.List(), "", "", TApplyTo::Name);
  const std::string expected =
      "var log = function(val) { var valType = typeof val; appLog(app.currentItem == null ? -1 : app.currentIndex, "
      "valType == \"object\" ? JSON.stringify(val, null, 2) : String(val)) };\r\n"
      "function RenInfo(index) { this.index = index; this.metadata = function(field) { return metadata(index, "
      "field); } };\r\n"
      "var renInfoHandler = {get: function(target, prop, receiver) { if (prop == 'index') { return target.index; } "
      "if (prop == 'metadata') { return target[prop].bind(target); } return RenInfoProperty(target.index, prop); }, "
      "set: function(target, prop, value) { return SetRenInfoProperty(target.index, prop, value); }};\r\n"
      "var items = []; for (let k = 0; k < 2; k++) items.push(new Proxy(new RenInfo(k), renInfoHandler));\r\n"
      "var app = {parseTags: function(tags) { return parseTags(app.currentIndex, tags); }, exifToolValue: "
      "function(tags) { return exifToolValue(app.currentIndex, tags); }, log: log, currentIndex: 0, currentItem: "
      "null, itemCount: items.length, prevItem: null, getItem: function(index) { return items[index]; }, metadata: "
      "function(field) { return metadata(app.currentIndex, field); } };\r\n"
      "var console = {log: log};\r\n"
      "var document = app;\r\n"
      "var window = app;\r\n";
  EXPECT_EQ(job.BuildPrelude(), expected);
}

TEST_F(ScriptTest, ItemFunctionAndMainLoopFollowApplyTo) {
  TItems items{"a.txt"};
  const std::string head =
      "for (var index=0; index<app.itemCount; index++ ) {\r\nvar item = items[index];\r\napp.currentIndex = "
      "index;\r\napp.currentItem = item;\r\nvar newName = _itemFunc.call(item, index, item);\r\nitem.newName = "
      "(newName == undefined) ? item.newName : ";
  const std::string tail = ";\r\napp.prevItem = item;\r\n}";
  const struct {
    TApplyTo applyTo;
    const char* result;
  } cases[] = {
      {TApplyTo::Name, "newName+item.newExt"},
      {TApplyTo::Extension, "item.newBasename+((newName!='' && newName[0]=='.')?'':'.')+newName"},
      {TApplyTo::NameAndExtension, "newName"},
  };
  for (const auto& c : cases) {
    TBatchMethod_Script_QuickJS job(items.List(), "", "return 1; // one", c.applyTo);
    EXPECT_EQ(job.BuildMainLoop(), head + c.result + tail) << c.result;
    EXPECT_EQ(job.BuildItemFunction(), "var _itemFunc = function(index, item) { return 1; // one\r\n}");
  }
}

// ---- results ----------------------------------------------------------------------------

struct ResultCase {
  const char* label;
  const char* script;
  TApplyTo applyTo;
  const char* preScript;
  TNames expected;  // for the items photo.jpg, notes.txt
};

class ScriptResultTest : public ScriptTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ScriptResultTest, BecomesTheNewName) {
  const ResultCase& c = GetParam();
  TItems items{"photo.jpg", "notes.txt"};
  auto method = Method(c.script, c.applyTo, c.preScript);
  method->Execute(items.List(), true);
  EXPECT_EQ(items.NewNames(), c.expected) << ScriptRunState().ScriptLastError;
  EXPECT_EQ(Codes(items, 2), (std::vector<int>{100, 100}));
  EXPECT_EQ(ScriptRunState().ScriptLastError, "");
}

constexpr TApplyTo kBase = TApplyTo::Name;
constexpr TApplyTo kExtn = TApplyTo::Extension;
constexpr TApplyTo kFull = TApplyTo::NameAndExtension;

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptResultTest,
    ::testing::Values(
        ResultCase{"DefaultScriptChangesNothing", "return item.newBasename;", kBase, "", {"photo.jpg", "notes.txt"}},
        ResultCase{"NumberGetsTheExtension", "return 5;", kBase, "", {"5.jpg", "5.txt"}},
        ResultCase{"ExtensionWithoutDot", "return 'md';", kExtn, "", {"photo.md", "notes.md"}},
        ResultCase{"ExtensionWithDot", "return '.md';", kExtn, "", {"photo.md", "notes.md"}},
        ResultCase{"WholeName", "return 'x' + index + '.y';", kFull, "", {"x0.y", "x1.y"}},
        ResultCase{"NoReturnChangesNothing", "var unused = 1;", kBase, "", {"photo.jpg", "notes.txt"}},
        ResultCase{"NullChangesNothing", "return null;", kBase, "", {"photo.jpg", "notes.txt"}},
        ResultCase{"EndsInALineComment", "return 'x'; // done", kBase, "", {"x.jpg", "x.txt"}},
        ResultCase{"PropertiesIgnoreCase", "return item.NEWBASENAME + '-' + this.Name + item.EXT;", kBase, "",
                   {"photo-photo.jpg.jpg", "notes-notes.txt.txt"}},
        ResultCase{"ErrorCodeIsANumber", "return typeof item.errorcode + item.errorcode;", kBase, "",
                   {"number100.jpg", "number100.txt"}},
        ResultCase{"PathAndFileName", "return item.path.length + '_' + item.filename.length;", kBase, "",
                   {"6_15.jpg", "6_15.txt"}},
        ResultCase{"UnknownPropertyIsMetadata", "return 'w' + item.width + item.metadata('Height');", kBase, "",
                   {"w.jpg", "w.txt"}},
        ResultCase{"PrevItem", "return app.prevItem == null ? 'first' : 'after-' + app.prevItem.name;", kBase, "",
                   {"first.jpg", "after-photo.txt"}},
        ResultCase{"ItemsAndAppFromThePreScript", "return prefix + app.getItem(1 - index).name;", kBase,
                   "var prefix = items[1].name + app.itemCount + '_';", {"notes2_notes.jpg", "notes2_photo.txt"}},
        ResultCase{"ParseTags", "return app.parseTags('<Name>-<Inc Nr:1>');", kBase, "", {"photo-1.jpg", "notes-2.txt"}},
        ResultCase{"ItemsIsAnArrayOfTheItemsAndTheLoopLeavesNoName",
                   "return Array.isArray(items) + '_' + items.length + items[index].index + typeof k;", kBase, "",
                   {"true_20undefined.jpg", "true_21undefined.txt"}},
        ResultCase{"ItemTurnsIntoText", "return ('' + item) + `${this}`.length;", kFull, "",
                   {"[object Object]15", "[object Object]15"}},
        ResultCase{"LoneSurrogateBecomesReplacementCharacter", "return '\\uD800x';", kBase, "",
                   {"\xEF\xBF\xBDx.jpg", "\xEF\xBF\xBDx.txt"}},
        ResultCase{"NativesIgnoreMissingArgumentsAndOtherItems",
                   "return [RenInfoProperty(0), RenInfoProperty(7, 'name'), SetRenInfoProperty(-1, 'newname', 'x'),"
                   " parseTags(index), appLog(index)].join('|');",
                   kBase, "", {"||||.jpg", "||||.txt"}}),
    CaseLabel());

TEST_F(ScriptTest, NameKeepsTheExtensionAnEarlierMethodGave) {
  TItems items{"photo.jpg"};
  items[0].NewName = "photo.png";
  TBatchMethodScript method;  // the default script
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, "photo.png");
}

TEST_F(ScriptTest, SizeIsTheWholeSize) {
  TItems items{"big.iso", "folder"};
  items[0].SetSize(int64_t{5} << 30);
  auto method = Method("return item.size;", kFull);
  method->Execute(items.List(), true);
  EXPECT_EQ(items.NewNames(), (TNames{"5368709120", "-1"}));
}

TEST_F(ScriptTest, OnlyNewNameAndNewPathCanBeWritten) {
  TItems items{"a.txt", "b.txt", "c.txt"};
  auto method = Method(
      "item.name = 'ignored'; item.newName = 'n' + index + '.txt';"
      " item.newPath = ['sub/../deeper', '/elsewhere', 'x\\u0000y'][index];");
  method->Execute(items.List(), true);
  EXPECT_EQ(items.NewNames(), (TNames{"n0.txt", "n1.txt", "n2.txt"}));
  EXPECT_EQ(items[0].NewPath, "/data/deeper/");
  EXPECT_EQ(items[1].NewPath, "/elsewhere/");
  EXPECT_EQ(items[2].NewPath, "/data/xy/");
  EXPECT_EQ(items[0].Name, "a");
}

// ---- logging and run state -------------------------------------------------------------

TEST_F(ScriptTest, LogWritesTheRunLogAndTheItemsLog) {
  TItems items{"a.txt", "b.txt"};
  auto method =
      Method("if (index == 0) log({a: 1}); else console.log('two', 'ignored'); appLog(index, 'x', 2);", kBase,
             "log('before'); app.log([1]);");
  method->Execute(items.List(), true);
  EXPECT_EQ(ScriptRunState().ScriptRunLog,
            (TNames{"before", "[\n  1\n]", "{\n  \"a\": 1\n}", "x, 2", "two", "x, 2"}));
  EXPECT_EQ(items[0].Extra().ScriptLog, "{\n  \"a\": 1\n}\r\nx, 2\r\n");
  EXPECT_EQ(items[1].Extra().ScriptLog, "two\r\nx, 2\r\n");
  EXPECT_EQ(ScriptRunState().ScriptCurrentJob, nullptr);
}

TEST_F(ScriptTest, TwoRunsShareNoGlobalsAndStartWithAnEmptyState) {
  TItems items{"a.txt"};
  auto first = Method("throw new Error('first');", kBase, "var leftover = 1; log('first');");
  first->Execute(items.List(), true);
  EXPECT_EQ(ScriptRunState().ScriptLastError, "Error: first");
  items[0].SetErrorCode(100);
  auto second = Method("return typeof leftover;");
  second->Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, "undefined.txt");
  EXPECT_EQ(ScriptRunState().ScriptLastError, "");
  EXPECT_TRUE(ScriptRunState().ScriptRunLog.empty());
}

TEST_F(ScriptTest, TimeOutFollowsTheItemCount) {
  TItems items{"a.txt", "b.txt", "c.txt"};
  TBatchMethodScript method;
  method.Execute(items.List(), true);
  EXPECT_EQ(ScriptRunState().ScriptTimeoutMs, 3 * 10 + 3000);
  EXPECT_EQ(ScriptTimeoutFor(100), 4000);
  EXPECT_EQ(ScriptTimeoutFor(size_t{1} << 40), INT32_MAX);
  EXPECT_EQ(ScriptLimits().MemoryLimit, size_t{512} << 20);
  EXPECT_EQ(ScriptBlockLimitFor(1), (size_t{8} << 20) + 128);
  EXPECT_EQ(ScriptBlockLimitFor(100000), (size_t{8} << 20) + 12800000);
  EXPECT_EQ(ScriptBlockLimitFor(SIZE_MAX / 2), ScriptLimits().MemoryLimit);
}

// ---- failures ---------------------------------------------------------------------------

struct ScriptFailureCase {
  const char* label;
  const char* preScript;
  const char* script;
  const char* error;  // the whole text, or its start when it ends in "*"
};

class ScriptFailureTest : public ScriptTest, public ::testing::WithParamInterface<ScriptFailureCase> {};

// Every item fails with the error, also those whose names the script had set already.
TEST_P(ScriptFailureTest, FailsEveryItem) {
  const ScriptFailureCase& c = GetParam();
  TItems items{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt"};
  auto method = Method(c.script, kBase, c.preScript);
  method->Execute(items.List(), true);
  std::string error = c.error;
  const std::string& actual = ScriptRunState().ScriptLastError;
  if (!error.empty() && error.back() == '*') {
    error.pop_back();
    EXPECT_EQ(actual.substr(0, error.size()), error) << actual;
  } else {
    EXPECT_EQ(actual, error);
  }
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(items[i].ErrorCode, scInvalidScript) << i;
    EXPECT_EQ(items[i].ErrorMessage, actual) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFailureTest,
    ::testing::Values(
        ScriptFailureCase{"ThrowOnTheFifthItem", "", "if (index == 4) throw new Error('boom'); return 'x' + index;",
                    "Error: boom"},
        ScriptFailureCase{"SyntaxErrorInThePreScript", "var = ;", "", "SyntaxError: *"},
        ScriptFailureCase{"SyntaxErrorInTheScript", "", "return (;", "SyntaxError: *"},
        ScriptFailureCase{"UnknownName", "", "return missing.name;", "ReferenceError: 'missing' is not defined"},
        ScriptFailureCase{"EmptyText", "", "throw '';", "Script error without a message"},
        ScriptFailureCase{"UnconvertibleValue", "", "throw {toString: function() { throw 1; }};",
                    "Script error without a message"},
        ScriptFailureCase{"SymbolWrittenAsName", "", "item.newName = Symbol('s');", "TypeError: *"},
        ScriptFailureCase{"UnclosedCommentCannotSwallowTheLoop", "", "return 1; /*", "SyntaxError: *"}),
    CaseLabel());

TEST_F(ScriptTest, ThrowOnTheFifthItemLeavesTheFirstNamesSet) {
  TItems items{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
  auto method = Method("if (index == 4) throw new Error('boom'); return 'x' + index;");
  method->Execute(items.List(), true);
  EXPECT_EQ(items.NewNames(), (TNames{"x0.txt", "x1.txt", "x2.txt", "x3.txt", "e.txt"}));
}

// A C++ exception inside a native function ends the script as a JavaScript error.
TEST_F(ScriptTest, NativeFailureBecomesAScriptError) {
  TItems items{"a.txt"};
  const TRenInfo::TCallbacks failing{nullptr, [](TRenInfo&) { throw EVantError("ExifTool not found (exiftool)"); }};
  items[0].Callbacks = &failing;
  auto method = Method("try { return app.exifToolValue('Title'); } catch (e) { return 'caught ' + e; }");
  method->Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, "caught InternalError: ExifTool not found (exiftool).txt");
  auto uncaught = Method("return app.exifToolValue('Title');");
  uncaught->Execute(items.List(), true);
  EXPECT_EQ(items[0].ErrorCode, scInvalidScript);
  EXPECT_EQ(items[0].ErrorMessage, "InternalError: ExifTool not found (exiftool)");
}

// ---- bounds -------------------------------------------------------------------------------

// The milliseconds of "Script timeout: Running time: <n>ms".
int64_t LoggedRunningTime(const std::string& line) {
  const std::string prefix(kScriptTimeoutPrefix);
  if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 3 || line.substr(line.size() - 2) != "ms")
    return -1;
  int64_t ms = -1;
  const char* first = line.data() + prefix.size();
  const char* last = line.data() + line.size() - 2;
  return std::from_chars(first, last, ms).ptr == last ? ms : -1;
}

struct EndlessCase {
  const char* label;
  const char* preScript;
  const char* script;
};

class ScriptEndlessTest : public ScriptTest, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(ScriptEndlessTest, IsStoppedAfterItsTime) {
  const EndlessCase& c = GetParam();
  ScriptLimits().BaseTimeoutMs = 150;
  ScriptLimits().TimeoutMsPerItem = 10;
  TItems items{"a.txt", "b.txt"};
  auto method = Method(c.script, kBase, c.preScript);
  method->Execute(items.List(), true);
  const TScriptRunState& state = ScriptRunState();
  EXPECT_EQ(state.ScriptTimeoutMs, 170);
  ASSERT_EQ(state.ScriptRunLog.size(), 1u);
  EXPECT_GE(LoggedRunningTime(state.ScriptRunLog[0]), 170) << state.ScriptRunLog[0];
  // The user learns that the time ran out, not the engine's "interrupted".
  EXPECT_EQ(state.ScriptLastError, state.ScriptRunLog[0]);
  EXPECT_EQ(Codes(items, 2), (std::vector<int>{scInvalidScript, scInvalidScript}));
  EXPECT_EQ(items[1].ErrorMessage, state.ScriptRunLog[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptEndlessTest,
    ::testing::Values(EndlessCase{"PreScript", "while (true) {}", ""},
                      EndlessCase{"ItemScriptCatchingEverything", "", "for (;;) { try { while (true) {} } catch (e) {} }"},
                      EndlessCase{"Recursion", "", "function f() { try { f(); } catch (e) { f(); } } f();"},
                      EndlessCase{"RegularExpression", "", "while (true) /(a+)+$/.test('a'.repeat(30) + 'b');"},
                      EndlessCase{"AtomicsWait", "",
                                  "try { Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0); } catch (e) {}"
                                  " while (true) {}"}),
    CaseLabel());

// A stop that came while the engine built the stack trace of an error (a deep recursion
// spends most of its time there) refused the trace's text, and the engine read the
// error it had freed. Each limit lands the stop elsewhere in the recursion.
TEST_F(ScriptTest, AStopAmidAStackTraceLeavesTheEngineWhole) {
  TItems items{"a.txt"};
  ScriptLimits().TimeoutMsPerItem = 0;
  for (int32_t limit = 60; limit <= 280; limit += 20) {
    ScriptLimits().BaseTimeoutMs = limit;
    auto method = Method("function f() { try { f(); } catch (e) { f(); } } f();");
    method->Execute(items.List(), true);
    EXPECT_EQ(ScriptRunState().ScriptLastError.rfind(kScriptTimeoutPrefix, 0), 0u) << limit;
  }
}

// The engine looks at the clock only every ten thousand steps or so: a one-file script
// calling a slow built-in in a loop ran for 41 s past a limit of 3 s.
class ScriptSlowCallsTest : public ScriptTest, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(ScriptSlowCallsTest, StopSoonAfterTheTime) {
  test::TempDir dir;
  // Each look-up of a line near its end reads some megabytes.
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "line " + std::to_string(100000 + i) + " of the file\n";
  test::WriteFile(dir / "big.txt", text);
  ScriptLimits().BaseTimeoutMs = 150;
  ScriptLimits().TimeoutMsPerItem = 10;
  TItems items{"a.txt"};
  std::string script = GetParam().script;
  for (size_t at; (at = script.find("BIG")) != std::string::npos;) script.replace(at, 3, dir / "big.txt");
  auto method = Method(script);
  method->Execute(items.List(), true);
  const TScriptRunState& state = ScriptRunState();
  ASSERT_EQ(state.ScriptRunLog.size(), 1u);
  const int64_t ran = LoggedRunningTime(state.ScriptRunLog[0]);
  EXPECT_GE(ran, 160) << state.ScriptRunLog[0];
  // About a second on a quiet machine; the margin is for a loaded test machine (under
  // the sanitizers one look-up of a far line takes a while). Before, such a loop ran
  // for minutes past its limit.
  EXPECT_LT(ran, 160 + 10000) << state.ScriptRunLog[0];
  EXPECT_EQ(state.ScriptLastError, state.ScriptRunLog[0]);
  EXPECT_EQ(items[0].ErrorCode, scInvalidScript);
  EXPECT_EQ(items[0].ErrorMessage, state.ScriptRunLog[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptSlowCallsTest,
    ::testing::Values(EndlessCase{"NativeFunction", "",
                                  "for (var i = 0; ; i++) app.parseTags('<File Line:' + (199000 + i % 1000) + '::BIG>');"},
                      EndlessCase{"CatchingEveryError", "",
                                  "for (var i = 0; ; i++) try { app.parseTags('<File Line:' + (199000 + i % 1000) + "
                                  "'::BIG>'); } catch (e) {}"},
                      EndlessCase{"StringBuiltIns", "",
                                  "var s = 'ab'.repeat(1 << 18); for (;;) s.split('').reverse().join('');"}),
    CaseLabel());

// A script of one line to run, and the name of its case.
struct ScriptCase {
  const char* label;
  const char* script;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.label; }

class ScriptMemoryTest : public ScriptTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptMemoryTest, IsStoppedAtTheLimit) {
  ScriptLimits().MemoryLimit = size_t{32} << 20;
  // The clock stops a script at its time also between the engine's looks: on a slow
  // machine it must not be the time that ends these.
  ScriptLimits().BaseTimeoutMs = 60000;
  TItems items{"a.txt"};
  auto method = Method(GetParam().script);
  method->Execute(items.List(), true);
  EXPECT_EQ(ScriptRunState().ScriptLastError, kScriptMemoryError);
  EXPECT_EQ(items[0].ErrorCode, scInvalidScript);
  EXPECT_EQ(items[0].ErrorMessage, kScriptMemoryError);
  EXPECT_LT(items[0].Extra().ScriptLog.size(), size_t{48} << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptMemoryTest,
    ::testing::Values(ScriptCase{"GrowingArray", "var a = []; while (true) a.push('x'.repeat(1000) + a.length);"},
                      ScriptCase{"OneHugeString", "var s = 'x'.repeat(1 << 29); return s.length;"},
                      ScriptCase{"CatchingTheError",
                                 "var a = []; for (;;) { try { a.push(new Array(1e5).fill(1)); } catch (e) {} }"},
                      ScriptCase{"NativeFill", "return new Array(1e8).fill(0).length;"},
                      ScriptCase{"LogFlood", "var s = 'y'.repeat(1 << 20); for (;;) { try { log(s); } catch (e) {} }"},
                      // Within the memory limit, but past what one block may be.
                      ScriptCase{"OneBlockPastTheCap", "var s = 'x'.repeat(1 << 24); return s.length;"},
                      ScriptCase{"HugeRepeatsInALoop", "for (;;) { try { 'x'.repeat(2 ** 27); } catch (e) {} }"}),
    CaseLabel());

// A built-in never asks whether to stop: a loop of string repeats ran 115 s against a
// limit of 3 s, a sort of numbers 10.9 s while its message said 3010 ms. Each case runs
// a long built-in again and again; the block cap is raised so that one call is long.
class ScriptLongBuiltInTest : public ScriptTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptLongBuiltInTest, StopsAtItsLimitAndTellsTheTimeItRan) {
  ScriptLimits().BaseTimeoutMs = 1000;
  ScriptLimits().TimeoutMsPerItem = 0;
  ScriptLimits().BlockLimitBase = size_t{64} << 20;
  TItems items{"a.txt"};
  auto method = Method(GetParam().script);
  const auto start = std::chrono::steady_clock::now();
  method->Execute(items.List(), true);
  const auto wallMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const TScriptRunState& state = ScriptRunState();
  ASSERT_EQ(state.ScriptRunLog.size(), 1u) << state.ScriptLastError;
  const int64_t ran = LoggedRunningTime(state.ScriptRunLog[0]);
  EXPECT_EQ(state.ScriptLastError, state.ScriptRunLog[0]);
  EXPECT_EQ(items[0].ErrorCode, scInvalidScript);
  RecordProperty("ran_ms", std::to_string(ran));
  RecordProperty("wall_ms", std::to_string(wallMs));
  EXPECT_GE(ran, 1000) << state.ScriptRunLog[0];
  // The time told is the time it ran: what the call took (both clocks read in whole
  // milliseconds), less the few steps before the engine starts and after it returns
  // (generous for a loaded test machine).
  EXPECT_LE(ran, wallMs + 1);
  EXPECT_GE(ran, wallMs - 2000) << "ran for " << wallMs << " ms";
  // About one call of the built-in past the limit on a quiet machine; before, each of
  // these ran seconds to minutes past it.
  EXPECT_LT(wallMs, 1000 + 8000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptLongBuiltInTest,
    ::testing::Values(
        ScriptCase{"StringRepeat", "for (;;) 'x'.repeat(1 << 25);"},
        ScriptCase{"RepeatAndSearch", "for (;;) { var s = 'ab'.repeat(1 << 22); s.indexOf('c'); s.lastIndexOf('c'); }"},
        ScriptCase{"SortOfNumbers",
                   "var a = []; for (var i = 0; i < 200000; i++) a.push((i * 7919) % 200000);"
                   " for (;;) a.slice().sort();"},
        ScriptCase{"JsonParse",
                   "var t = JSON.stringify(Array.from({length: 200000}, function(v, i) { return 'v' + i; }));"
                   " for (;;) JSON.parse(t);"},
        // An error of a built-in gets its stack trace as it leaves the
        // built-in; past the limit that trace must still be granted.
        ScriptCase{"DeepInARecursion",
                   "function recurseDeeplyIntoTheStack(n) { if (n > 0) return recurseDeeplyIntoTheStack(n - 1) + 1;"
                   " for (;;) { try { 'x'.repeat(1 << 25); } catch (e) {} } } recurseDeeplyIntoTheStack(100);"},
        ScriptCase{"CatchingWhatTheStopRefuses",
                   "for (;;) { try { 'x'.repeat(1 << 25); JSON.parse('[' + '1,'.repeat(1e5) + '1]'); }"
                   " catch (e) {} }"}),
    CaseLabel());

// ---- the batch's pause points -------------------------------------------------------------

// A script preview held the window for 7.5 s: the runner's step hook, where the window
// takes its turns and a preview is stopped, was never asked while a script ran.
class ScriptStepTest : public ScriptTest {
 protected:
  void TearDown() override {
    SetBatchItemStepHook(nullptr);
    ScriptTest::TearDown();
  }
};

TEST_F(ScriptStepTest, TheScriptGivesTheBatchItsStepsAndTheirTimeIsNotTheScripts) {
  // The limit leaves the script's own loop room on a loaded machine under the sanitizers.
  ScriptLimits().BaseTimeoutMs = 2000;
  ScriptLimits().TimeoutMsPerItem = 0;
  TItems items{"a.txt", "b.txt", "c.txt"};
  int steps = 0;
  int stepsBeforeTheLog = 0;
  SetBatchItemStepHook([&] {
    ++steps;
    if (ScriptRunState().ScriptRunLog.empty()) ++stepsBeforeTheLog;
    // The first turns together take longer than the script may run.
    if (steps <= 3) std::this_thread::sleep_for(std::chrono::milliseconds(700));
    return true;
  });
  // The pre-script's loop calls nothing of ours: the engine's own looks are steps too.
  auto method = Method("return 'n' + index;", kBase, "for (var i = 0; i < 3e5; i++) {} log('looped');");
  method->Execute(items.List(), true);
  EXPECT_EQ(ScriptRunState().ScriptLastError, "");
  EXPECT_EQ(items.NewNames(), (TNames{"n0.txt", "n1.txt", "n2.txt"}));
  EXPECT_GE(stepsBeforeTheLog, 10);
  // Every item's reads and writes are steps as well.
  EXPECT_GE(steps - stepsBeforeTheLog, 3 * 2);
}

TEST_F(ScriptStepTest, AStepThatSaysStopEndsTheScript) {
  ScriptLimits().BaseTimeoutMs = 5000;
  TItems items{"a.txt", "b.txt"};
  int steps = 0;
  SetBatchItemStepHook([&] { return ++steps < 5; });
  auto method = Method("return 'x';", kBase, "while (true) {}");
  method->Execute(items.List(), true);
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(ScriptRunState().ScriptLastError, kScriptStoppedError);
  EXPECT_EQ(ScriptRunState().ScriptRunLog, (TNames{std::string(kScriptStoppedError)}));
  EXPECT_EQ(Codes(items, 2), (std::vector<int>{scInvalidScript, scInvalidScript}));
}

TEST_F(ScriptStepTest, AnExceptionOfTheStepHookReachesTheRunner) {
  TItems items{"a.txt"};
  int steps = 0;
  SetBatchItemStepHook([&]() -> bool {
    if (++steps == 3) throw std::runtime_error("the window failed");
    return true;
  });
  auto method = Method("return 'x';", kBase, "while (true) {}");
  EXPECT_THROW(method->Execute(items.List(), true), std::runtime_error);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(ScriptRunState().ScriptCurrentJob, nullptr);
}

// Over 100,000 items the engine's tear-down freed every item proxy in one piece, some
// 60 ms without a turn of the window: they are freed in slices with steps between. An
// items array the script froze is left to the tear-down (a step may still come from the
// engine's own look at its last lines).
TEST_F(ScriptStepTest, TheItemsAreFreedInSlicesWithStepsBetween) {
  std::vector<std::string> names;
  for (int i = 0; i < 10000; ++i) names.push_back("f" + std::to_string(i) + ".txt");
  const std::vector<std::string_view> views(names.begin(), names.end());
  for (const auto& [preScript, minSteps, maxSteps] :
       {std::tuple{"", 2, 3}, std::tuple{"Object.freeze(items);", 0, 1}}) {
    SCOPED_TRACE(preScript);
    TItems items(views);
    int stepsAfterTheLastName = 0;
    SetBatchItemStepHook([&] {
      if (items[names.size() - 1].NewName == "n9999.txt") ++stepsAfterTheLastName;
      return true;
    });
    auto method = Method("return 'n' + index;", kBase, preScript);
    method->Execute(items.List(), true);
    SetBatchItemStepHook(nullptr);
    EXPECT_EQ(ScriptRunState().ScriptLastError, "");
    EXPECT_EQ(items[0].NewName, "n0.txt");
    EXPECT_GE(stepsAfterTheLastName, minSteps);
    EXPECT_LE(stepsAfterTheLastName, maxSteps);
  }
}

// The desktop program's SIGTERM handler asks for the stop: a script in a loop of
// built-ins ends at once instead of at its limit.
TEST_F(ScriptTest, ARequestStopsTheRunningScriptOnly) {
  ScriptLimits().BaseTimeoutMs = 60000;
  TItems items{"a.txt"};
  // Made while no script runs, it is dropped.
  RequestScriptStop();
  TBatchMethodScript plain;
  plain.Execute(items.List(), true);
  EXPECT_EQ(ScriptRunState().ScriptLastError, "");

  auto method = Method("for (;;) 'x'.repeat(1 << 20);");
  std::thread signal([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RequestScriptStop();
  });
  method->Execute(items.List(), true);
  signal.join();
  EXPECT_EQ(ScriptRunState().ScriptLastError, kScriptStoppedError);
  EXPECT_EQ(items[0].ErrorCode, scInvalidScript);
}

// ---- persistence and registration -------------------------------------------------------

TEST_F(ScriptTest, SavesAndLoadsItsOptions) {
  auto method = Method("return 'a';\r\nreturn 'b';", kExtn, "var x = 1;");
  const TJson saved = method->SaveToJSON();
  EXPECT_EQ(KeysOf(saved), (TNames{"methodname", "active", "script", "prescript", "applyto"}));
  EXPECT_EQ(saved["applyto"], "extension");
  TBatchMethodScript loaded;
  loaded.LoadFromJSON(saved);
  EXPECT_EQ(loaded.SaveToJSON(), saved);
  EXPECT_EQ(loaded.GetSummary(), "var x = 1;:return 'a';\r\nreturn 'b';");

  auto empty = Method("x");
  empty->LoadFromJSON(TJson{{"script", ""}});
  EXPECT_EQ(empty->Script, TBatchMethodScript::kDefaultScript);
  EXPECT_EQ(empty->PreScript, "");
  EXPECT_EQ(empty->ApplyTo, kBase);
}

TEST_F(ScriptTest, LegacyLineHoldsEscapedLineBreaks) {
  TBatchMethodScript method;
  method.LoadLegacy(
      R"(methodname:"script";script:"var a = 1;$?$13$:$$?$10$:$return a;";prescript:"// p$?$10$:$";applyto:"nameandextension";)");
  EXPECT_EQ(method.Script, "var a = 1;\r\nreturn a;");
  EXPECT_EQ(method.PreScript, "// p\n");
  EXPECT_EQ(method.ApplyTo, kFull);
  TBatchMethodScript missing;
  missing.LoadLegacy(R"(methodname:"script";)");
  EXPECT_EQ(missing.Script, TBatchMethodScript::kDefaultScript);
}

TEST_F(ScriptTest, IsCreatedByEveryName) {
  test::ExpectCreatedByEveryName("script", "TRenMethod_Script", "Script");
}

}  // namespace
}  // namespace vant
