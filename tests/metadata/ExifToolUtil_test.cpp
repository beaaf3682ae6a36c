// The exiftool bridge against a fake exiftool (see ExifToolFake.h).
#include "metadata/ExifToolUtil.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ExifToolFake.h"
#include "metadata/MetaFileFactory.h"
#include "platform/FileLauncher.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using namespace std::chrono_literals;
using test::ExifToolFake;
using test::Section;

const std::vector<std::string> kReadOptions = {"-args", "-fast", "--UserComment", "-api", "LargeFileSupport"};

// Items as the bridge sees them, with storage for what it writes back.
class Files {
 public:
  struct Spec {
    std::string Path;
    int64_t Size = 10;
    bool IsFile = true;
    bool ExifToolOnly = false;
  };
  explicit Files(std::initializer_list<Spec> specs) {
    for (const Spec& s : specs) Add(s);
  }
  void Add(const Spec& s) {
    State& st = states_.emplace_back();
    if (s.ExifToolOnly) st.Reader = std::make_unique<TExifToolMeta>();
    items_.push_back(TExifToolItem{s.Path, s.IsFile, s.Size, utf8::LowerAscii(SplitExt(ExtractFileName(s.Path)).Ext),
                                   &st.Loaded, &st.Values, st.Reader.get()});
  }
  std::vector<TExifToolItem>& Items() { return items_; }
  TExifToolItem& operator[](size_t i) { return items_[i]; }
  bool Loaded(size_t i) const { return states_[i].Loaded; }
  const TMetaDataDictionary& Values(size_t i) const { return states_[i].Values; }
  const TMetaData* Reader(size_t i) const { return states_[i].Reader.get(); }

 private:
  struct State {
    bool Loaded = false;
    TMetaDataDictionary Values;
    std::unique_ptr<TMetaData> Reader;
  };
  std::deque<State> states_;
  std::vector<TExifToolItem> items_;
};

// Points TMPDIR at a fresh folder for the test's lifetime.
class ScopedTmpDir {
 public:
  ScopedTmpDir() {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", dir_.Path().c_str(), 1);
  }
  ~ScopedTmpDir() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  const std::string& Path() const { return dir_.Path(); }

 private:
  test::TempDir dir_;
  std::optional<std::string> old_;
};

class ExifToolUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_.SetCapabilities(
        "12.57\n"
        "Supported file extensions:\n"
        "  JPG PDF\n"
        "  CR2\n"
        "Writable file extensions:\n"
        "  JPG\n");
    SetExifToolProgram(fake_.Program());
    ResetExifToolCapabilities();
    TExifToolUtil().LoadCapabilities();
  }
  void TearDown() override {
    SetExifToolProgram("");
    SetExifToolWait(nullptr);
    SetExifToolAnswerLimit(TExifToolUtil::kAnswerLimit);
    ResetExifToolCapabilities();
  }

  ExifToolFake fake_;
};

TEST_F(ExifToolUtilTest, CapabilitiesComeFromTheVersionAndTheTwoLists) {
  const TExifToolCapabilities& caps = ExifToolCapabilities();
  EXPECT_EQ(fake_.LastArgs(), (std::vector<std::string>{"-ver", "-listf", "-listwf"}));
  EXPECT_EQ(caps.Version, "12.57");
  EXPECT_EQ(caps.SupportedExtensions, (std::set<std::string>{".jpg", ".pdf", ".cr2"}));
  EXPECT_EQ(caps.WritableExtensions, (std::set<std::string>{".jpg"}));
  EXPECT_TRUE(TExifToolUtil::IsWritableExtension(".JPG"));
  EXPECT_FALSE(TExifToolUtil::IsWritableExtension(".pdf"));

  struct Case {
    std::string output;
    std::string version;
    size_t supported;
  };
  const Case cases[] = {
      {"12.57\nSupported file extensions:\n", "", 0},  // two lines or fewer: nothing
      {"1.5\nSupported file extensions:\n  A B\nWritable file extensions:\n", "", 2},
      {"12.57\nSupported file extensions:\n  A  B\n C\n  D\n", "12.57", 2},  // a block ends at its first unindented line
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    TExifToolCapabilities parsed;
    TExifToolUtil::ParseCapabilities(c.output, parsed);
    EXPECT_EQ(parsed.Version, c.version);
    EXPECT_EQ(parsed.SupportedExtensions.size(), c.supported);
  }
}

TEST_F(ExifToolUtilTest, ReadsSupportedFilesInOneRunAndMarksTheOthers) {
  Files files({{"/p/a.jpg"},
               {"/p/notes.txt"},                  // extension exiftool does not read
               {"/p/b b.PDF"},
               {"/p/empty.jpg", 0},               // no content
               {"/p/dir.jpg", 10, false},         // a folder
               {"/p/-x.jpg"},                     // would read as an option
               {"/p/.hidden.jpg"},
               {"/p/line\nbreak.jpg"},            // control character
               {"-p/relative.jpg"},                // not absolute: the argument would begin with "-"
               {"/p/c.cr2", 10, true, true}});
  fake_.SetReply(Section("/p/a.jpg", {{"Artist", "Ann"}}) + Section("/p/b b.PDF", {{"Title", "T"}}) +
                 Section("/p/c.cr2", {{"Model", "M"}}));
  int calls = fake_.Calls();
  TExifToolUtil bridge;
  bridge.LoadMetadata(files.Items());
  EXPECT_EQ(fake_.Calls(), calls + 1);
  std::vector<std::string> expected = kReadOptions;
  for (std::string name : {"/p/a.jpg", "/p/b b.PDF", "/p/c.cr2"}) expected.push_back(name);
  EXPECT_EQ(fake_.LastArgs(), expected);
  EXPECT_EQ(bridge.Timeout, 9250ms);
  for (size_t i = 0; i < files.Items().size(); ++i) {
    SCOPED_TRACE(files[i].FileName);
    EXPECT_TRUE(files.Loaded(i));
    EXPECT_FALSE(files[i].NoSection);
  }
  EXPECT_EQ(files.Values(0).GetValue("artist"), "Ann");
  EXPECT_EQ(files.Values(2).GetValue("Title"), "T");
  EXPECT_TRUE(files.Values(1).Empty());
  // An exiftool-only reader gets the values too.
  EXPECT_EQ(files.Reader(9)->GetValue("model"), "M");

  // Nothing is read twice: a second call has nothing to do and starts nothing.
  bridge.LoadMetadata(files.Items());
  EXPECT_EQ(fake_.Calls(), calls + 1);
}

TEST_F(ExifToolUtilTest, BindsSectionsByFolderAndNameNotByOrder) {
  // exiftool printed no section for b (it could not read it), printed c before a,
  // printed a file that is not ours, and exited with 1.
  Files files({{"/p/a.jpg"}, {"/p/b.jpg"}, {"/q/a.jpg"}, {"/c.jpg"}});
  fake_.SetReply(Section("/c.jpg", {{"Artist", "root"}}) + Section("/q/a.jpg", {{"Artist", "Q"}}) +
                 Section("/elsewhere/x.jpg", {{"Artist", "stranger"}}) + Section("/p/a.jpg", {{"Artist", "P"}}));
  fake_.SetStatus(1);
  TExifToolUtil().LoadMetadata(files.Items());
  EXPECT_EQ(files.Values(0).GetValue("Artist"), "P");
  EXPECT_TRUE(files.Values(1).Empty());
  EXPECT_TRUE(files[1].NoSection);
  EXPECT_TRUE(files.Loaded(1));
  EXPECT_EQ(files.Values(2).GetValue("Artist"), "Q");
  EXPECT_EQ(files.Values(3).GetValue("Artist"), "root");
  EXPECT_EQ(files.Values(0).GetValue("Directory"), "/p");
  for (size_t i : {0, 2, 3}) EXPECT_FALSE(files[i].NoSection) << i;
}

TEST_F(ExifToolUtilTest, FloodedPipesAndALeftoverHelperDoNotStopTheRead) {
  // 10 MB after the sections on standard output and 10 MB of warnings on standard
  // error, then a helper left holding both pipes for 20 seconds (longer than the
  // 7.75 s time-out: waiting for end-of-file would fail the read).
  Files files({{"/p/a.jpg"}, {"/p/b.jpg"}});
  fake_.SetReply(Section("/p/b.jpg", {{"Artist", "Bo"}}) + Section("/p/a.jpg", {{"Artist", "Al"}}));
  fake_.SetExtra(
      "head -c 10485760 /dev/zero | tr '\\0' x\n"
      "head -c 10485760 /dev/zero | tr '\\0' w >&2\n"
      "(sleep 20) &\n");
  TExifToolUtil().LoadMetadata(files.Items());
  EXPECT_EQ(files.Values(0).GetValue("Artist"), "Al");
  EXPECT_EQ(files.Values(1).GetValue("Artist"), "Bo");
  EXPECT_FALSE(files[0].NoSection);
}

TEST_F(ExifToolUtilTest, OutputLinesFollowTheArgsForm) {
  Files files({{"/p/a.jpg"}});
  std::vector<TExifToolItem*> run = {&files[0]};
  const std::string output =
      "-Artist=before any section\r\n"
      "======== /p/a.jpg\r\n"
      "-ExifToolVersion=12.57\r\n"
      "-FileName=a.jpg\r\n"
      "-Directory=/p\r\n"
      "-Artist=A=B\r\n"
      "-Artist=second value\r\n"
      "Title=no dash\r\n"
      "-NoEquals\r\n"
      "-=empty name\r\n"
      "-X=\r\n"
      "-ThumbnailImage=(Binary data 5 bytes, use -b option to extract)\r\n"
      "-Comment=line one.line two";
  std::vector<bool> found = TExifToolUtil::ParseOutput(output, run);
  EXPECT_EQ(found, std::vector<bool>{true});
  const TMetaDataDictionary& v = files.Values(0);
  EXPECT_EQ(v.GetValue("Artist"), "A=B");
  EXPECT_FALSE(v.Contains("Title"));
  EXPECT_FALSE(v.Contains("NoEquals"));
  EXPECT_FALSE(v.Contains("ThumbnailImage"));
  EXPECT_FALSE(v.Contains("ExifToolVersion"));
  EXPECT_EQ(v.GetValue("Comment"), "line one.line two");
  EXPECT_EQ(v.GetValue("FileName"), "a.jpg");
}

TEST_F(ExifToolUtilTest, LongListsGoThroughAnArgumentFileInAPrivateFolder) {
  ScopedTmpDir tmp;
  Files files({});
  std::string reply;
  const std::string folder = "/photos/" + std::string(120, 'f') + "/";
  for (int i = 0; i < 300; ++i) {
    std::string path = folder + "img " + std::to_string(i) + ".jpg";
    files.Add({path});
    if (i != 7) reply += Section(path, {{"Artist", "n" + std::to_string(i)}});
  }
  fake_.SetReply(reply);
  TExifToolUtil().LoadMetadata(files.Items());

  std::vector<std::string> args = fake_.LastArgs();
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], "-@");
  EXPECT_EQ(ExtractFileName(args[1]), "vantexiftool.tmp");
  std::string privateFolder = ExtractFilePath(args[1]);
  EXPECT_EQ(ExtractFilePath(ExcludeTrailingSlash(privateFolder)), tmp.Path());
  std::string expected = "-args\n-fast\n-w+!\n" + privateFolder + "%0fvantexiftoolout.tmp\n--UserComment\n-api\nLargeFileSupport\n";
  for (const TExifToolItem& item : files.Items()) expected += item.FileName + "\n";
  EXPECT_EQ(test::ReadFile(fake_.State("argfile")), expected);
  // Values came from the output file; the private folder is gone.
  EXPECT_EQ(files.Values(299).GetValue("Artist"), "n299");
  EXPECT_TRUE(files[7].NoSection);
  EXPECT_TRUE(test::VisibleNames(tmp.Path()).empty());
}

TEST_F(ExifToolUtilTest, FailedRunsRaiseAndMarkNothing) {
  // A time-out (the fake sleeps past 7.75 s: it says so, not "Failed to open") and a
  // program that cannot start (a script without its interpreter, with a list long
  // enough for an argument file, whose private folder must go as well).
  ScopedTmpDir tmp;

  Files one({{"/p/a.jpg"}});
  fake_.SetSleeping();
  try {
    TExifToolUtil().LoadMetadata(one.Items());
    ADD_FAILURE() << "no exception";
  } catch (const EExifToolError& e) {
    EXPECT_EQ(std::string(e.what()), "exiftool did not answer (timed out after 7.75 s)");
  }
  EXPECT_FALSE(one.Loaded(0));
  ForgetExifToolFailure();

  std::string broken = fake_.Dir() / "bin/broken";
  test::WriteExecutable(broken, "#!/nonexistent/interpreter\n");
  SetExifToolProgram(broken);
  Files many({});
  for (int i = 0; i < 300; ++i) many.Add({"/photos/" + std::string(120, 'f') + "/" + std::to_string(i) + ".jpg"});
  EXPECT_THROW(TExifToolUtil().LoadMetadata(many.Items()), EFileLauncherException);
  EXPECT_FALSE(many.Loaded(0));
  EXPECT_TRUE(test::VisibleNames(tmp.Path()).empty());
}

// Stops a run once `stopAt` files were printed, recording what it was told.
class StopAfter : public IExifToolWait {
 public:
  explicit StopAfter(size_t stopAt) : stopAt_(stopAt) {}
  bool KeepWaiting(size_t printed, size_t total) override {
    ++Calls;
    Total = total;
    return printed < stopAt_;
  }
  void Ended() override { ++Ends; }
  int Calls = 0, Ends = 0;
  size_t Total = 0;

 private:
  size_t stopAt_;
};

TEST_F(ExifToolUtilTest, AHangingRunStoppedPartWayKeepsThePrintedFilesAndIsNotStartedAgain) {
  // The fake prints a.jpg's section, then hangs. The caller stops it once one file is
  // out: a.jpg keeps its values, b.jpg stays unread, and the program that hung is not
  // started again until the failure is forgotten.
  Files files({{"/p/a.jpg"}, {"/p/b.jpg"}});
  fake_.SetReply(Section("/p/a.jpg", {{"Artist", "Ann"}}));
  fake_.SetExtra("sleep 60\n");
  StopAfter wait(1);
  SetExifToolWait(&wait);
  try {
    TExifToolUtil().LoadMetadata(files.Items());
    ADD_FAILURE() << "no exception";
  } catch (const EExifToolError& e) {
    EXPECT_EQ(std::string(e.what()), "exiftool did not answer (cancelled)");
  }
  EXPECT_TRUE(files.Loaded(0));
  EXPECT_EQ(files.Values(0).GetValue("Artist"), "Ann");
  EXPECT_FALSE(files.Loaded(1));
  EXPECT_GT(wait.Calls, 0);
  EXPECT_EQ(wait.Total, 2u);
  EXPECT_EQ(wait.Ends, 1);

  const int calls = fake_.Calls();
  Files again({{"/p/b.jpg"}});
  EXPECT_THROW(TExifToolUtil().LoadMetadata(again.Items()), EExifToolError);
  EXPECT_EQ(fake_.Calls(), calls);
  EXPECT_FALSE(again.Loaded(0));

  ForgetExifToolFailure();
  SetExifToolWait(nullptr);
  fake_.SetExtra("");
  fake_.SetReply(Section("/p/b.jpg", {{"Artist", "Bo"}}));
  TExifToolUtil().LoadMetadata(again.Items());
  EXPECT_EQ(fake_.Calls(), calls + 1);
  EXPECT_EQ(again.Values(0).GetValue("Artist"), "Bo");
}

// A read used to wait up to 7 s + 0.75 s per file for a hanging exiftool. It is given up
// once exiftool has been silent for the answer limit, whatever the list's length, and
// says so; one that keeps printing files, on standard output or into the output file
// of a long list, is not cut off by the limit however long it takes.
TEST_F(ExifToolUtilTest, ASilentReadIsGivenUpAfterTheAnswerLimitAndOneThatKeepsPrintingIsNot) {
  ScopedTmpDir tmp;
  // Wide enough that a loaded machine starts the fake and prints its first file in time.
  SetExifToolAnswerLimit(2000ms);
  Files silent({{"/p/a.jpg"}, {"/p/b.jpg"}});
  fake_.SetExtra("sleep 60\n");
  try {
    TExifToolUtil().LoadMetadata(silent.Items());
    ADD_FAILURE() << "no exception";
  } catch (const EExifToolError& e) {
    EXPECT_EQ(std::string(e.what()), "exiftool did not answer (timed out after 2 s)");
  }
  EXPECT_FALSE(silent.Loaded(0));
  EXPECT_EQ(ExifToolUnavailableReason(), "exiftool did not answer (timed out after 2 s)");
  ForgetExifToolFailure();
  EXPECT_EQ(ExifToolUnavailableReason(), "");

  // Five files, one every 0.6 s: 3 s in all.
  const std::string folder = "/photos/" + std::string(120, 'f') + "/";
  for (int i = 0; i < 5; ++i)
    test::WriteFile(fake_.State("s-" + std::to_string(i)),
                    Section(folder + std::to_string(i) + ".jpg", {{"Artist", "n"}}));
  fake_.SetExtra(
      "for f in \"$d\"/s-*; do sleep 0.6; if [ -n \"$out\" ]; then cat \"$f\" >> \"$out\"; else cat \"$f\"; fi; "
      "done\n");
  for (const size_t count : {size_t{5}, size_t{300}}) {  // 300 long names need the argument file
    SCOPED_TRACE(count);
    Files files({});
    for (size_t i = 0; i < count; ++i) files.Add({folder + std::to_string(i) + ".jpg"});
    TExifToolUtil().LoadMetadata(files.Items());
    EXPECT_EQ(fake_.LastArgs()[0], count == 5 ? "-args" : "-@");
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(files.Values(i).GetValue("Artist"), "n") << i;
    EXPECT_TRUE(files.Loaded(count - 1));
  }
}

// The console never asks exiftool what it reads: no file is read through it, and none
// needs it, so a missing exiftool raises nothing there and every file counts as read.
TEST_F(ExifToolUtilTest, WhereExiftoolWasNeverAskedNothingNeedsIt) {
  ResetExifToolCapabilities();
  SetExifToolProgram(fake_.Dir() / "bin/no-exiftool");
  Files files({{"/p/a.jpg"}, {"/p/c.cr2", 10, true, true}});
  const int calls = fake_.Calls();
  TExifToolUtil().LoadMetadata(files.Items());
  EXPECT_TRUE(files.Loaded(0));
  EXPECT_TRUE(files.Loaded(1));
  EXPECT_TRUE(files.Values(0).Empty());
  EXPECT_EQ(fake_.Calls(), calls);
  EXPECT_EQ(ExifToolUnavailableReason(), "");
}

TEST_F(ExifToolUtilTest, MissingProgramIsReportedBeforeAnythingElse) {
  std::string missing = fake_.Dir() / "bin/no-exiftool";
  SetExifToolProgram(missing);
  Files files({{"/p/a.jpg"}, {"/p/notes.txt"}});
  const std::string message = "ExifTool not found (" + missing + ")";
  for (int kind = 0; kind < 2; ++kind) {
    try {
      if (kind == 0) {
        TExifToolUtil().LoadMetadata(files.Items());
      } else {
        TExifToolUtil().WriteTag("/p/a.jpg", "Artist", "x");
      }
      ADD_FAILURE() << "no exception";
    } catch (const EExifToolError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  EXPECT_FALSE(files.Loaded(0));
  EXPECT_FALSE(files.Loaded(1));
}

TEST_F(ExifToolUtilTest, WriteTagPassesArgumentsVerbatim) {
  TExifToolUtil bridge;
  bridge.WriteTag("/p/it's \"here\".jpg", "XMP-dc:Title", "A \"q\" $HOME\nnext");
  EXPECT_EQ(fake_.LastArgs(),
            (std::vector<std::string>{"-overwrite_original", "-XMP-dc:Title=A \"q\" $HOME\nnext", "/p/it's \"here\".jpg"}));
  EXPECT_EQ(bridge.Timeout, 5000ms);
  // A relative name is made absolute, so it cannot begin with "-".
  bridge.WriteTag("-x.jpg", "Artist", "v");
  EXPECT_EQ(fake_.LastArgs().back(), CurrentFolder() + "-x.jpg");

  int calls = fake_.Calls();
  for (std::string tag : {"", "-Artist", "Artist=x", "FileName", "System:Directory", "hardlink", "SymLink",
                          "TestName", "Ti\ntle"}) {
    SCOPED_TRACE(tag);
    EXPECT_THROW(bridge.WriteTag("/p/a.jpg", tag, "v"), EExifToolError);
  }
  EXPECT_THROW(bridge.WriteTag("/p/a\tb.jpg", "Artist", "v"), EExifToolError);
  EXPECT_EQ(fake_.Calls(), calls);

  fake_.SetStatus(1);
  EXPECT_THROW(bridge.WriteTag("/p/a.jpg", "Artist", "v"), EFileLauncherException);
  // A refusal exiftool explains is raised with its reason, without the path.
  fake_.SetExtra("echo 'Error: Not a valid JPG (looks more like a TXT) - /p/a.jpg' >&2\n");
  try {
    bridge.WriteTag("/p/a.jpg", "Artist", "v");
    ADD_FAILURE() << "no exception";
  } catch (const EExifToolError& e) {
    EXPECT_EQ(std::string(e.what()), "Not a valid JPG (looks more like a TXT)");
  }
}

TEST(ExifToolWritableTagsTest, ReadsOneTagPerLine) {
  test::TempDir dir;
  test::WriteFile(dir / "writeable.txt", "Artist\r\n\r\n  Title \nXMP-dc:Rights\n");
  EXPECT_EQ(TExifToolUtil::LoadWritableTags(dir / "writeable.txt"),
            (std::vector<std::string>{"Artist", "Title", "XMP-dc:Rights"}));
  EXPECT_TRUE(TExifToolUtil::LoadWritableTags(dir / "missing.txt").empty());
}

TEST(ExifToolWritableTagsTest, OurListOffersNoTagThatMovesTheFile) {
  // The list the build puts beside the programs.
  std::vector<std::string> tags = TExifToolUtil::LoadWritableTags(VANT_BINARY_DIR "/writeable.txt");
  std::set<std::string> lower;
  for (const std::string& t : tags) lower.insert(utf8::LowerAscii(t));
  EXPECT_GT(tags.size(), 1000u);
  for (std::string t : {"artist", "copyright", "title", "datetimeoriginal", "gpslatitude"}) {
    EXPECT_TRUE(lower.contains(t)) << t;
  }
  for (std::string t : {"filename", "directory", "hardlink", "symlink", "testname"}) {
    EXPECT_FALSE(lower.contains(t)) << t;
  }
}

}  // namespace
}  // namespace vant
