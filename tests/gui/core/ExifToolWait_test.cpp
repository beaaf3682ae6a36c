// exiftool beside the window: the start-up query on a worker, reads that keep the
// window painting and can be cancelled, and a program that failed not started again.
#include "gui/core/ExifToolWait.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>

#include <set>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "gui/ProcessUntil.h"
#include "gui/RunControlFixture.h"
#include "gui/core/MetaDataBatchLogic.h"
#include "metadata/ExifToolFake.h"
#include "metadata/ExifToolUtil.h"
#include "metadata/builders/JpegBuilder.h"
#include "metadata/builders/TiffBuilder.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::Section;

class ExifToolWait : public test::RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    fake_.SetCapabilities("12.57\nSupported file extensions:\n  JPG\nWritable file extensions:\n  JPG\n");
    SetExifToolProgram(fake_.Program());
    ResetExifToolCapabilities();
  }
  void TearDown() override {
    RunControlTest::TearDown();
    ResetExifToolCapabilities();
    SetExifToolAnswerLimit(TExifToolUtil::kAnswerLimit);
    if (restorePath_) ::setenv("PATH", savedPath_.c_str(), 1);
  }
  // The window's start-up, then a quiet list of a.jpg, b.jpg and notes.txt named by
  // their exiftool artist.
  void StartAndPrepare() {
    controller_->LoadExifToolSupport();
    ASSERT_TRUE(test::ProcessUntil([&] { return !controller_->CapabilitiesQuery()->Pending(); }));
    control_->SetAutoRefresh(false);
    Prepare("<Name>-<ExifTool:Artist>", {"a.jpg", "b.jpg", "notes.txt"});
  }
  std::vector<std::string> NewNames() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < controller_->Items().Count(); ++i) names.push_back(controller_->Items()[i]->NewName);
    return names;
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (size_t i = 0; i < controller_->Items().Count(); ++i) codes.push_back(controller_->Items()[i]->ErrorCode);
    return codes;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (size_t i = 0; i < controller_->Items().Count(); ++i) messages.push_back(controller_->Items()[i]->ErrorMessage);
    return messages;
  }
  // New name `mask` on files of a fresh folder, each with its content, added in order.
  void PrepareFiles(const std::string& mask, const std::vector<std::pair<std::string, std::string>>& files) {
    Prepare(mask, {});
    std::vector<std::string> paths;
    for (const auto& [name, content] : files) {
      test::WriteFile(folder_ + name, content);
      paths.push_back(folder_ + name);
    }
    controller_->AddToList(paths);
    control_->PreviewTimer().stop();
  }
  // A program that answers like the fake, but never answers the start-up query.
  std::string SilentAtStart() {
    const std::string program = fake_.Dir() / "bin/exiftool-silent";
    test::WriteExecutable(
        program, "#!/bin/sh\nif [ \"$1\" = -ver ]; then exec sleep 60; fi\nexec '" + fake_.Program() + "' \"$@\"\n");
    return program;
  }

  // The fake is found on PATH, ahead of any real exiftool, until the test ends.
  void FindTheFakeOnPath() {
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    ::setenv("PATH", (fake_.Dir() / "bin:" + savedPath_).c_str(), 1);
    SetExifToolProgram("");
    restorePath_ = true;
  }

  test::ExifToolFake fake_;
  bool restorePath_ = false;
  std::string savedPath_;
};

TEST_F(ExifToolWait, AHangingExiftoolLeavesTheWindowAnsweringAndTheOtherTagsFilled) {
  StartAndPrepare();
  fake_.SetReply(Section(folder_ + "a.jpg", {{"Artist", "Ann"}}));
  fake_.SetExtra("sleep 60\n");  // prints a.jpg's values, then hangs
  // The window's events go on during the read: a timer due now fires while it runs.
  bool timerDuringRead = false;
  QTimer::singleShot(0, [&] { timerDuringRead = controller_->Busy; });
  ui_.CancelAtUpdate = ui_.ProgressUpdates + 1;  // the user cancels as soon as the window shows
  const int callsBefore = fake_.Calls();
  control_->RunBatch(true);

  EXPECT_TRUE(timerDuringRead);
  ASSERT_EQ(ui_.ProgressWindows.size(), 1u);
  EXPECT_EQ(ui_.ProgressWindows[0].Text, "Waiting for exiftool to read 2 files...");
  EXPECT_EQ(ui_.ProgressWindows[0].Maximum, 2u);
  EXPECT_FALSE(ui_.ProgressWindows[0].Open);
  EXPECT_EQ(fake_.Calls(), callsBefore + 1);
  // a.jpg was printed before the hang; b.jpg's value never came: its tag fails.
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a-Ann.jpg", "b-<exiftool:Artist>.jpg", "notes-.txt"}));
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scInvalidTag, scOk}));
  EXPECT_EQ(Messages()[1], "the value needs exiftool: exiftool did not answer (cancelled)");
  EXPECT_FALSE(TExifToolWaitGui::Active());

  // The next preview does not wait for the same program again: same results, no run.
  control_->RunBatch(true);
  EXPECT_EQ(fake_.Calls(), callsBefore + 1);
  EXPECT_EQ(ui_.ProgressWindows.size(), 1u);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scInvalidTag, scOk}));

  // "Refresh" reads the files anew and tries exiftool again.
  fake_.SetExtra("");
  fake_.SetReply(Section(folder_ + "a.jpg", {{"Artist", "Ann"}}) + Section(folder_ + "b.jpg", {{"Artist", "Bo"}}));
  control_->RefreshItems();
  EXPECT_EQ(fake_.Calls(), callsBefore + 2);
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a-Ann.jpg", "b-Bo.jpg", "notes-.txt"}));
}

TEST_F(ExifToolWait, AProgramThatCannotStartIsNotTriedAtEveryPreview) {
  // A script without its interpreter cannot start; once it could, the window still
  // does not try it until "Refresh".
  const std::string program = fake_.Dir() / "bin/late";
  test::WriteExecutable(program, "#!/nonexistent/interpreter\n");
  SetExifToolProgram(program);
  StartAndPrepare();
  // The lists it would have given.
  TExifToolCapabilities caps;
  caps.SupportedExtensions = {".jpg"};
  InstallExifToolCapabilities(caps);
  control_->RunBatch(true);
  EXPECT_EQ(Codes(), (std::vector<int>{scInvalidTag, scInvalidTag, scOk}));

  test::WriteExecutable(program, "#!/bin/sh\necho started > '" + std::string(fake_.Dir() / "started") + "'\n");
  control_->RunBatch(true);
  EXPECT_FALSE(test::Exists(fake_.Dir() / "started"));
  EXPECT_EQ(Codes(), (std::vector<int>{scInvalidTag, scInvalidTag, scOk}));
  control_->RefreshItems();
  EXPECT_TRUE(test::Exists(fake_.Dir() / "started"));
}

TEST_F(ExifToolWait, TheStartUpQueryRunsBesideTheWindowAndItsListsArriveLater) {
  // The query answers only once the test lets it: start-up returns before that.
  const std::string go = fake_.Dir() / "go";
  const std::string program = fake_.Dir() / "bin/slow";
  test::WriteExecutable(program, "#!/bin/sh\nwhile [ ! -f '" + go + "' ]; do sleep 0.02; done\ncat '" +
                                     fake_.State("caps") + "'\n");
  SetExifToolProgram(program);
  controller_->LoadExifToolSupport();
  ASSERT_NE(controller_->CapabilitiesQuery(), nullptr);
  EXPECT_TRUE(controller_->CapabilitiesQuery()->Pending());
  EXPECT_GT(controller_->WritableTags.size(), 1000u);
  test::WriteFile(go, "");
  ASSERT_TRUE(test::ProcessUntil([&] { return !controller_->CapabilitiesQuery()->Pending(); }));
  EXPECT_EQ(ExifToolCapabilities().Version, "12.57");
  EXPECT_EQ(ExifToolCapabilities().SupportedExtensions, (std::set<std::string>{".jpg"}));
}

TEST_F(ExifToolWait, AReadBeforeTheListsArrivedWaitsForThem) {
  // The first use of the lists waits (painting) for the query; the read then finds
  // a.jpg supported, exactly as after a query that had already ended.
  const std::string go = fake_.Dir() / "go";
  fake_.SetExtra("");
  const std::string slowCaps = fake_.Dir() / "bin/exiftool-slow";
  test::WriteExecutable(slowCaps, "#!/bin/sh\nif [ \"$1\" = -ver ]; then while [ ! -f '" + go +
                                      "' ]; do sleep 0.02; done; fi\nexec '" + fake_.Program() + "' \"$@\"\n");
  SetExifToolProgram(slowCaps);
  control_->SetAutoRefresh(false);
  Prepare("<Name>-<ExifTool:Artist>", {"a.jpg", "b.jpg"});
  fake_.SetReply(Section(folder_ + "a.jpg", {{"Artist", "Ann"}}) + Section(folder_ + "b.jpg", {{"Artist", "Bo"}}));
  controller_->LoadExifToolSupport();
  QTimer::singleShot(50, [&] { test::WriteFile(go, ""); });
  control_->RunBatch(true);
  EXPECT_FALSE(controller_->CapabilitiesQuery()->Pending());
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a-Ann.jpg", "b-Bo.jpg"}));
}

// A tag write used to block the window until exiftool's time-out (5 s): it now keeps
// the window painting as reads do, and the Cancel of the window shown meanwhile ends
// the write and the run. The cancelled row said "Failed to open: .../exiftool", as if
// the program had not started; it says it was cancelled, in a cancelled read's words.
TEST_F(ExifToolWait, AHangingTagWriteLeavesTheWindowAnsweringAndItsCancelEndsTheRunSayingSo) {
  FindTheFakeOnPath();
  StartAndPrepare();
  fake_.SetReply(Section(folder_ + "a.jpg", {{"Artist", "Ann"}}) + Section(folder_ + "b.jpg", {{"Artist", "Bo"}}));
  TMetaDataBatch batch({controller_->Items()[0], controller_->Items()[1]});
  batch.Load({"Artist"});
  batch.SelectField("Artist");
  ASSERT_EQ(batch.Rows()[1].OriginalValue, "Bo");
  batch.SetNewValueText(0, "Zed");
  batch.SetNewValueText(1, "Zoe");
  fake_.SetExtra("if [ \"$1\" = -overwrite_original ]; then sleep 60; fi\n");
  const int callsBefore = fake_.Calls();
  bool timerDuringWrite = false;
  QTimer::singleShot(0, [&] { timerDuringWrite = true; });
  ui_.CancelAtUpdate = ui_.ProgressUpdates + 1;  // the user cancels as soon as the window shows
  const TMetaDataBatchCounts counts = batch.Run({});

  EXPECT_TRUE(timerDuringWrite);
  ASSERT_EQ(ui_.ProgressWindows.size(), 1u);
  EXPECT_FALSE(ui_.ProgressWindows[0].Open);
  EXPECT_EQ(fake_.Calls(), callsBefore + 1);  // b.jpg's write never started
  EXPECT_EQ(fake_.LastArgs()[0], "-overwrite_original");
  EXPECT_EQ(counts.Processed, 1);
  EXPECT_EQ(batch.Rows()[0].State, TMetaDataRowState::Error);
  EXPECT_EQ(batch.Rows()[0].Status, "exiftool did not answer (cancelled)");
  EXPECT_EQ(batch.Rows()[1].State, TMetaDataRowState::Pending);
  EXPECT_FALSE(TExifToolWaitGui::Active());
}

// The metadata editor's question which fields the file type cannot take ran exiftool
// without the wait: a hanging exiftool held the window until the time-out (7 s). It
// now paints and offers Cancel as reads do; without an answer the names exiftool
// fills from the file system, the file's layout or its own computing are left out,
// and the program is not marked as failed (the editor's writes need it).
TEST_F(ExifToolWait, AHangingFieldQueryOfTheMetaDataEditorLeavesTheWindowAnsweringAndItsCancelKeepsItUsable) {
  FindTheFakeOnPath();
  StartAndPrepare();
  fake_.SetReply(Section(folder_ + "a.jpg", {{"Artist", "Ann"}, {"ImageWidth", "640"}, {"FileSize", "2 kB"}}) +
                 Section(folder_ + "b.jpg", {{"Artist", "Bo"}, {"ImageWidth", "480"}}));
  fake_.SetExtra("if [ \"$2\" = -G1 ]; then sleep 60; fi\n");  // the read answers, the query hangs
  const std::vector<std::string> writable{"Artist", "FileSize", "ImageWidth", "Title"};
  TMetaDataBatch batch({controller_->Items()[0], controller_->Items()[1]});
  const int callsBefore = fake_.Calls();
  bool timerDuringQuery = false;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] { timerDuringQuery |= fake_.Calls() == callsBefore + 2; });
  ticks.start(5);
  ui_.CancelAtUpdate = ui_.ProgressUpdates + 1;  // the user cancels as soon as the window shows
  batch.Load(writable);
  ticks.stop();

  EXPECT_TRUE(timerDuringQuery);
  ASSERT_EQ(fake_.Calls(), callsBefore + 2);
  EXPECT_EQ(fake_.LastArgs()[1], "-G1");
  ASSERT_EQ(ui_.ProgressWindows.size(), 1u);
  EXPECT_FALSE(ui_.ProgressWindows[0].Open);
  EXPECT_FALSE(TExifToolWaitGui::Active());
  EXPECT_EQ(batch.Fields(), (std::vector<std::string>{"Artist"}));
  batch.SelectField("Artist");
  EXPECT_EQ(batch.Rows()[1].OriginalValue, "Bo");

  // exiftool is still used: the next opening asks again, and its answer decides.
  fake_.SetExtra("");
  TMetaDataBatch again({controller_->Items()[0], controller_->Items()[1]});
  again.Load(writable);
  EXPECT_EQ(fake_.Calls(), callsBefore + 4);
  EXPECT_EQ(again.Fields(), (std::vector<std::string>{"Artist", "FileSize", "ImageWidth"}));
}

// A camera's JPEG: its EXIF block names the maker "Maker" and the date 2024-06-05.
std::string CameraJpeg() {
  test::TiffBuilder tiff(false);
  const int exif = tiff.AddIfd();
  tiff.Ascii(0, 271, "Maker").Pointer(0, 34665, exif);
  tiff.Ascii(exif, 36867, "2024:06:05 14:07:09");
  return test::JpegBuilder().Exif(tiff.Build()).Sof(0xC0, 8, 8).ScanAndEnd().Build();
}

// A RAW file only exiftool reads leads its pair (as the last image added): named from
// what exiftool read of it while exiftool answers, as ever; from its JPEG when exiftool
// gave it nothing, instead of from nothing ("--  .JPG").
TEST_F(ExifToolWait, ARawFileNamesItsPairWhenExiftoolReadsItAndItsJpegWhenNot) {
  fake_.SetCapabilities("12.57\nSupported file extensions:\n  JPG RAF\nWritable file extensions:\n  JPG\n");
  const std::string mask = "<Img Year>-<Img Month>-<Img Day> <Make>";
  for (const bool exiftoolReads : {true, false}) {
    SCOPED_TRACE(exiftoolReads);
    ResetExifToolCapabilities();
    SetExifToolProgram(exiftoolReads ? fake_.Program() : fake_.Dir() / "bin/missing");
    controller_->LoadExifToolSupport();
    ASSERT_TRUE(test::ProcessUntil([&] { return !controller_->CapabilitiesQuery()->Pending(); }));
    control_->SetAutoRefresh(false);
    helper_->ClearItems();
    fake_.SetReply(Section(files_ / std::to_string(folders_ + 1) + "/DSCF0001.RAF",
                           {{"Make", "FUJIFILM"}, {"DateTimeOriginal", "2023:01:02 03:04:05"}}));
    PrepareFiles(mask, {{"DSCF0001.JPG", CameraJpeg()}, {"DSCF0001.RAF", "a RAW file no reader of ours reads"}});
    control_->RunBatch(true);
    const std::string name = exiftoolReads ? "2023-01-02 FUJIFILM" : "2024-06-05 Maker";
    EXPECT_EQ(NewNames(), (std::vector<std::string>{name + ".JPG", name + ".RAF"}));
    EXPECT_EQ(Codes(), (std::vector<int>{exiftoolReads ? scFilePair : scOk, exiftoolReads ? scOk : scFilePair}));
  }
}

// exiftool that never answered the start-up query left every value it gives empty,
// with status OK: a real run would have renamed without them. Every item whose name
// needs exiftool now fails, saying that exiftool did not answer and how long it was
// given; a tag the item's own reader fills is not affected.
TEST_F(ExifToolWait, ItemsThatNeedASilentExiftoolFailSayingItDidNotAnswer) {
  SetExifToolProgram(SilentAtStart());
  SetExifToolAnswerLimit(std::chrono::milliseconds(300));
  controller_->LoadExifToolSupport();
  ASSERT_TRUE(test::ProcessUntil([&] { return !controller_->CapabilitiesQuery()->Pending(); }));
  control_->SetAutoRefresh(false);
  const std::string why = "the value needs exiftool: exiftool did not answer (timed out after 0.3 s)";

  Prepare("<Name>-<ExifTool:Artist>", {"a.jpg", "notes.txt"});
  control_->RunBatch(true);
  EXPECT_EQ(Codes(), (std::vector<int>{scInvalidTag, scInvalidTag}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{why, why}));

  // A song and a clip only exiftool reads lack their play time; an MP3 reads its own.
  helper_->ClearItems();
  Prepare("<Name>-<Duration>", {"song.ogg", "clip.mkv", "track.mp3"});
  control_->RunBatch(true);
  EXPECT_EQ(Codes(), (std::vector<int>{scInvalidTag, scInvalidTag, scOk}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{why, why, ""}));
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"song-<duration>.ogg", "clip-<duration>.mkv", "track-.mp3"}));
}

// A read that hung waited 7 s + 0.75 s per file (25 minutes for 2,000 photos) in a
// window saying "Analyzing files...", and then failed the items with "Failed to open".
// exiftool is now given up once it has been silent for the answer limit, whatever the
// list's length; the window says what it waits for, and the items that needed the
// values say that exiftool did not answer.
TEST_F(ExifToolWait, ASilentReadIsGivenUpAfterTheAnswerLimitSayingWhatItWaitedFor) {
  StartAndPrepare();
  // Long enough for a loaded machine to start the fake's shell, which counts the call.
  SetExifToolAnswerLimit(std::chrono::milliseconds(1500));
  controller_->ExifToolWaiter()->ShowAfterMs = 0;
  fake_.SetExtra("sleep 60\n");  // prints nothing, then hangs
  const int callsBefore = fake_.Calls();
  control_->RunBatch(true);

  EXPECT_EQ(fake_.Calls(), callsBefore + 1);
  ASSERT_EQ(ui_.ProgressWindows.size(), 1u);
  EXPECT_EQ(ui_.ProgressWindows[0].Text, "Waiting for exiftool to read 2 files...");
  EXPECT_EQ(ui_.ProgressWindows[0].Maximum, 2u);
  EXPECT_FALSE(ui_.ProgressWindows[0].Open);
  const std::string why = "the value needs exiftool: exiftool did not answer (timed out after 1.5 s)";
  EXPECT_EQ(Codes(), (std::vector<int>{scInvalidTag, scInvalidTag, scOk}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{why, why, ""}));
  EXPECT_FALSE(TExifToolWaitGui::Active());
}

}  // namespace
}  // namespace vant
