// The metadata batch editor's logic over JPEGs built here and the real exiftool (a
// declared dependency): the opening refusals, the offered fields, copying values
// between rows, and runs that write, verify, refuse read-only files and stop early.
#include "gui/core/MetaDataBatchLogic.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "gui/SamplePhoto.h"
#include "metadata/ExifToolUtil.h"
#include "support/TempDir.h"

namespace vant {
namespace {

class MetaDataBatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::UseRealExifTool();
  }
  static void TearDownTestSuite() { ResetExifToolCapabilities(); }

  TRenInfo* AddFile(const std::string& name, std::string_view content) {
    test::WriteFile(dir_ / name, content);
    auto item = std::make_unique<TRenInfo>(dir_ / name, true);
    item->LoadFileInfo();
    return list_.Add(std::move(item));
  }
  std::vector<TRenInfo*> Items() const {
    std::vector<TRenInfo*> items;
    for (size_t i = 0; i < list_.Count(); ++i) items.push_back(list_[i]);
    return items;
  }
  // The file's value of `tag` as a fresh exiftool read gives it.
  static std::string ReadBack(const TRenInfo& item, const std::string& tag) {
    TRenInfo fresh(item.Filename, true);
    fresh.LoadFileInfo();
    TExifToolItem file = ExifToolFileOf(fresh);
    TExifToolUtil().LoadMetadataForItem(file);
    return fresh.ExtraOrEmpty().ExifToolValues.GetValue(tag);
  }
  static std::vector<std::string> NewValues(const TMetaDataBatch& batch) {
    std::vector<std::string> values;
    for (size_t i = 0; i < batch.Rows().size(); ++i) values.push_back(batch.NewValue(i));
    return values;
  }
  static std::vector<std::string> Statuses(const TMetaDataBatch& batch) {
    std::vector<std::string> statuses;
    for (const TMetaDataBatchRow& row : batch.Rows()) statuses.push_back(row.Status);
    return statuses;
  }

  test::TempDir dir_;
  TBatchList list_;
};

using MetaDataBatchRegression = MetaDataBatchTest;

TEST_F(MetaDataBatchTest, OpeningIsRefusedForAnEmptyListMixedExtensionsAndUnwritableFormats) {
  EXPECT_EQ(MetaDataEditorRefusal(list_), "List is empty");
  AddFile("a.jpg", test::PhotoJpeg());
  EXPECT_EQ(MetaDataEditorRefusal(list_), std::nullopt);
  AddFile("b.png", "not really a picture");
  EXPECT_EQ(MetaDataEditorRefusal(list_), "All items in the list must have the same file extension");

  TBatchList texts;
  for (const char* name : {"one.txt", "two.txt"}) {
    test::WriteFile(dir_ / name, "text");
    texts.Add(std::make_unique<TRenInfo>(dir_ / name, true));
  }
  EXPECT_EQ(MetaDataEditorRefusal(texts), "File format \".txt\" is not supported");
}

TEST_F(MetaDataBatchTest, OffersTheWritableFieldsOfAllItemsAndShowsEachItemsValue) {
  AddFile("titled.jpg", test::PhotoJpeg("Harbour"));
  // A second photo whose title is empty.
  TRenInfo* plain = AddFile("plain.jpg", test::PhotoJpeg(""));
  TMetaDataBatch batch(Items());
  batch.Load({"artist", "Title", "Make", "NoSuchTag"});
  // Sorted, each once; ImageWidth is reported but not listed as writable.
  EXPECT_EQ(batch.Fields(), (std::vector<std::string>{"Artist", "Make", "Title"}));
  EXPECT_TRUE(plain->ExifToolLoaded);
  EXPECT_FALSE(plain->ExtraOrEmpty().ExifToolValues.GetValue("ImageWidth").empty());

  ASSERT_EQ(batch.Rows().size(), 2u);
  EXPECT_EQ(batch.Rows()[0].FileName, "titled.jpg");
  EXPECT_EQ(batch.Rows()[0].OriginalValue, "");  // no field chosen yet
  batch.SelectField("Title");
  EXPECT_EQ(batch.Rows()[0].OriginalValue, "Harbour");
  EXPECT_EQ(batch.Rows()[1].OriginalValue, "");
  EXPECT_EQ(NewValues(batch), (std::vector<std::string>{"Harbour", ""}));
}

TEST_F(MetaDataBatchTest, WritingThreeFilesOneReadOnlyGivesTwoOkAndOneErrorAndGoesOn) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) AddFile(name, test::PhotoJpeg("Harbour"));
  const std::string locked = list_[1]->Filename;
  const std::string lockedBytes = test::ReadFile(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);

  TMetaDataBatch batch(Items());
  batch.Load({"Title"});
  batch.SelectField("Title");
  for (size_t i = 0; i < 3; ++i) batch.SetNewValueText(i, "Quay at dawn");
  const TMetaDataBatchCounts counts = batch.Run({});

  EXPECT_EQ(counts.Processed, 3);
  EXPECT_EQ(counts.OK, 2);
  EXPECT_EQ(counts.NotChanged, 0);
  EXPECT_EQ(counts.Errors, 1);
  EXPECT_EQ(Statuses(batch), (std::vector<std::string>{"OK", "Permission denied", "OK"}));
  EXPECT_EQ(batch.Rows()[1].State, TMetaDataRowState::Error);
  EXPECT_EQ(batch.CompletionText(), "Batch write completed.\n\n3 items processed.\n2 OK.\n0 not changed.\n1 errors.");
  EXPECT_EQ(ReadBack(*list_[0], "Title"), "Quay at dawn");
  EXPECT_EQ(ReadBack(*list_[2], "Title"), "Quay at dawn");
  // The read-only file is left exactly as it was.
  EXPECT_EQ(test::ReadFile(locked), lockedBytes);
  EXPECT_EQ(ReadBack(*list_[1], "Title"), "Harbour");
}

TEST_F(MetaDataBatchTest, ValuesAreWrittenVerbatimTrimmedAtTheEndsAndAddedWhereMissing) {
  AddFile("dash.jpg", test::PhotoJpeg("Harbour"));
  AddFile("same.jpg", test::PhotoJpeg("Harbour"));
  AddFile("untitled.jpg", test::PhotoJpeg(""));
  TMetaDataBatch batch(Items());
  batch.Load({"Title"});
  batch.SelectField("Title");
  // A leading dash, a quote and blanks: one argument for exiftool, never an option.
  const std::string odd = "-n \"quoted\" title";
  batch.SetNewValueText(0, "  " + odd + "\t");
  batch.SetNewValueText(1, " Harbour  ");  // equal once trimmed
  batch.SetNewValueText(2, "Added here");
  batch.Run({});

  EXPECT_EQ(Statuses(batch), (std::vector<std::string>{"OK", "No change", "OK"}));
  EXPECT_EQ(ReadBack(*list_[0], "Title"), odd);
  EXPECT_EQ(ReadBack(*list_[2], "Title"), "Added here");
  // The item's own values were read again after the write.
  EXPECT_EQ(list_[0]->ExtraOrEmpty().ExifToolValues.GetValue("Title"), odd);
}

TEST_F(MetaDataBatchTest, AFileExifToolCannotRewriteIsAnErrorRowWithItsReason) {
  AddFile("photo.jpg", test::PhotoJpeg());
  AddFile("text.jpg", "only text, named like a photo");
  TMetaDataBatch batch(Items());
  batch.Load({"Title"});
  batch.SelectField("Title");
  batch.SetNewValueText(0, "Quay");
  batch.SetNewValueText(1, "Quay");
  const TMetaDataBatchCounts counts = batch.Run({});
  EXPECT_EQ(counts.OK, 1);
  EXPECT_EQ(counts.Errors, 1);
  EXPECT_TRUE(batch.Rows()[1].Status.starts_with("Not a valid JPG")) << batch.Rows()[1].Status;
  EXPECT_EQ(test::ReadFile(list_[1]->Filename), "only text, named like a photo");
}

TEST_F(MetaDataBatchTest, AWriteThatReadsBackDifferentlyIsAnErrorRow) {
  AddFile("photo.jpg", test::PhotoJpeg());
  TMetaDataBatch batch(Items());
  batch.Load({"XResolution"});
  batch.SelectField("XResolution");
  ASSERT_EQ(batch.Rows()[0].OriginalValue, "300");
  // exiftool stores the number; it reads back as "72".
  batch.SetNewValueText(0, "72.0");
  const TMetaDataBatchCounts counts = batch.Run({});
  EXPECT_EQ(counts.Errors, 1);
  EXPECT_EQ(batch.Rows()[0].Status, "Could not verify field write");
  EXPECT_EQ(ReadBack(*list_[0], "XResolution"), "72");
}

// Written and read back fine, yet counted "Could not verify field write": exiftool
// prints a line break as ".", and the read after the write skipped names beginning
// with "-" or ".".
TEST_F(MetaDataBatchRegression, LineBreaksAndDashOrDotNamesVerifyAsWritten) {
  struct Case {
    const char* Name;
    std::string Value;
    std::string Printed;  // as exiftool reads it back
  };
  const Case cases[] = {
      {"plain.jpg", "first line\nsecond line", "first line.second line"},
      {"windows.jpg", "one\r\ntwo\tthree", "one..two.three"},
      {"-dash.jpg", "Quay at dawn", "Quay at dawn"},
      {".hidden.jpg", "Quay\nat dawn", "Quay.at dawn"},
  };
  for (const Case& c : cases) AddFile(c.Name, test::PhotoJpeg("Harbour"));
  TMetaDataBatch batch(Items());
  batch.Load({"Title"});
  batch.SelectField("Title");
  for (size_t i = 0; i < std::size(cases); ++i) batch.SetNewValueText(i, cases[i].Value);
  const TMetaDataBatchCounts counts = batch.Run({});
  EXPECT_EQ(Statuses(batch), (std::vector<std::string>(std::size(cases), "OK")));
  EXPECT_EQ(counts.OK, static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(list_[i]->ExtraOrEmpty().ExifToolValues.GetValue("Title"), cases[i].Printed) << cases[i].Name;
  }
  EXPECT_EQ(ReadBack(*list_[0], "Title"), cases[0].Printed);
}

// Fields exiftool takes from the file system, from the image itself or computes were
// offered because exiftool can write the same names elsewhere: writing one could only
// end in "Could not verify field write". The file's comment block stays writable.
TEST_F(MetaDataBatchRegression, FieldsExifToolCannotWriteToTheFileTypeAreNotOffered) {
  AddFile("a.jpg", test::PhotoJpeg("Harbour"));
  TMetaDataBatch batch(Items());
  batch.Load({"FileModifyDate", "FilePermissions", "ImageWidth", "ImageHeight", "ImageSize", "BitsPerSample",
              "Megapixels", "Title", "XResolution"});
  EXPECT_EQ(batch.Fields(), (std::vector<std::string>{"Title", "XResolution"}));

  // A JPEG comment is read from the file's own comment block and written there.
  TMetaDataBatch comment(Items());
  comment.Load({"Comment", "Title"});
  comment.SelectField("Comment");
  comment.SetNewValueText(0, "Shot from the pier");
  comment.Run({});
  EXPECT_EQ(Statuses(comment), (std::vector<std::string>{"OK"}));
  TMetaDataBatch again(Items());
  again.Load({"Comment", "Title"});
  EXPECT_EQ(again.Fields(), (std::vector<std::string>{"Comment", "Title"}));
}

TEST_F(MetaDataBatchTest, CopyingAValueFillsTheRowsOfItsScope) {
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}) AddFile(name, "");
  TMetaDataBatch batch(Items());
  struct TCase {
    size_t Row;
    TCopyValueScope Scope;
    bool Copied;
    std::vector<std::string> Values;
  };
  const TCase cases[] = {
      {0, TCopyValueScope::Above, false, {"v0", "v1", "v2", "v3", "v4"}},
      {2, TCopyValueScope::Above, true, {"v2", "v2", "v2", "v3", "v4"}},
      {4, TCopyValueScope::Below, false, {"v0", "v1", "v2", "v3", "v4"}},
      {3, TCopyValueScope::Below, true, {"v0", "v1", "v2", "v3", "v3"}},
      {1, TCopyValueScope::All, true, {"v1", "v1", "v1", "v1", "v1"}},
  };
  for (const TCase& c : cases) {
    for (size_t i = 0; i < 5; ++i) batch.SetNewValueText(i, " v" + std::to_string(i) + " ");
    EXPECT_EQ(batch.CopyValue(c.Row, c.Scope), c.Copied) << c.Row;
    EXPECT_EQ(NewValues(batch), c.Values) << c.Row;
  }
}

TEST_F(MetaDataBatchTest, ARunStopsAfterTheRowDuringWhichItWasAskedTo) {
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}) AddFile(name, "");
  TMetaDataBatch batch(Items());
  std::vector<size_t> started;
  TMetaDataBatchHooks hooks;
  hooks.RowStarting = [&](size_t row) { started.push_back(row); };
  hooks.RowDone = [](size_t row) { return row == 1; };
  const TMetaDataBatchCounts counts = batch.Run(hooks);
  EXPECT_EQ(started, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(counts.Processed, 2);
  EXPECT_EQ(counts.NotChanged, 2);
  EXPECT_EQ(Statuses(batch), (std::vector<std::string>{"No change", "No change", "", "", ""}));
  EXPECT_EQ(batch.CompletionText(), "Batch write completed.\n\n2 items processed.\n0 OK.\n2 not changed.\n0 errors.");
}

}  // namespace
}  // namespace vant
