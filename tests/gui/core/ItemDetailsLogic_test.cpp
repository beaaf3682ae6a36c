// TItemDetails over real files: a JPEG built here, an MP3 fixture, a folder, and the
// real exiftool (a declared dependency) for the ExifTool group.
#include "gui/core/ItemDetailsLogic.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/text/DateFormat.h"
#include "gui/SamplePhoto.h"
#include "gui/core/ItemIcons.h"
#include "metadata/ExifToolUtil.h"
#include "metadata/builders/ReaderCheck.h"
#include "platform/DateTime.h"
#include "platform/EngineServices.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Keeps the order of Groups(), so a position in the result is also the index that SelectGroup()
// and NeedsExifToolRead() take.
std::vector<std::string> Captions(const TItemDetails& details) {
  std::vector<std::string> out;
  for (const TItemDetailsGroup& group : details.Groups()) out.push_back(group.Caption);
  return out;
}

// Gives the index of the first group with this exact caption, or -1 when there is none. A test
// that cannot go on without the group asserts the index is at least 0 before using it.
int IndexOf(const TItemDetails& details, const std::string& caption) {
  const std::vector<std::string> captions = Captions(details);
  auto it = std::find(captions.begin(), captions.end(), caption);
  return it == captions.end() ? -1 : static_cast<int>(it - captions.begin());
}

// Name and value must both match exactly. A false result therefore means either that the name is
// absent or that it has another value.
bool HasRow(const Rows& rows, const std::string& name, const std::string& value) {
  return std::find(rows.begin(), rows.end(), std::make_pair(name, value)) != rows.end();
}

// Member order matters here: details_ is handed plain pointers to items that items_ owns. Being
// declared last, it is destroyed first, while the items and the folder with their files still
// exist.
class ItemDetailsTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, not per test, so the choice of the real exiftool holds until
  // TearDownTestSuite.
  static void SetUpTestSuite() {
    test::UseRealExifTool();
  }
  static void TearDownTestSuite() { ResetExifToolCapabilities(); }
  // Fixes the user's format settings to the "C" locale, so date texts do not vary with the machine
  // that runs the test.
  void SetUp() override { SetUserFormatSettings(FormatSettingsFromLocale("C")); }
  void TearDown() override { ResetUserFormatSettings(); }

  // The file or folder must already exist, because its information is loaded here. The returned
  // reference stays valid when more items are added: a growing vector moves the unique_ptrs, not
  // the items they point to.
  TRenInfo& Add(const std::string& path, bool isFile) {
    items_.push_back(std::make_unique<TRenInfo>(path, isFile));
    items_.back()->LoadFileInfo();
    return *items_.back();
  }
  TRenInfo& AddFile(const std::string& name, std::string_view content) {
    test::WriteFile(dir_ / name, content);
    return Add(dir_ / name, true);
  }

  test::TempDir dir_;
  std::vector<std::unique_ptr<TRenInfo>> items_;
  TItemDetails details_;
};

TEST_F(ItemDetailsTest, JpegListsItsBlocksAsGroupsInPriorityOrderThenExifTool) {
  TRenInfo& photo = AddFile("photo.jpg", test::PhotoJpeg());
  ASSERT_TRUE(details_.SetItem(&photo));
  EXPECT_EQ(details_.FileName, "photo.jpg");
  // The second caption is built from FileType, so this check does not depend on how the type is
  // worded.
  EXPECT_EQ(Captions(details_),
            (std::vector<std::string>{"Metadata", "Metadata: " + details_.FileType, "Metadata: JFIF", "Metadata: XMP",
                                      "Metadata: EXIF", "ExifTool"}));

  // "Metadata" holds the reader's and every block's values, each line once, sorted.
  EXPECT_TRUE(std::is_sorted(details_.Lines().begin(), details_.Lines().end()));
  // No group has been selected yet, so these are the rows of the first group, "Metadata". Make
  // comes from the EXIF block and Title from the XMP block; finding both shows that the blocks are
  // merged.
  const Rows all = details_.Rows();
  EXPECT_TRUE(HasRow(all, "Make", "Canon"));
  EXPECT_TRUE(HasRow(all, "Title", "Harbour"));

  details_.SelectGroup(IndexOf(details_, "Metadata: EXIF"));
  const Rows exif = details_.Rows();
  EXPECT_TRUE(HasRow(exif, "Make", "Canon"));
  EXPECT_FALSE(HasRow(exif, "Title", "Harbour"));
  details_.SelectGroup(IndexOf(details_, "Metadata: XMP"));
  EXPECT_TRUE(HasRow(details_.Rows(), "Title", "Harbour"));
  // Outside the ExifTool group a tag is the bare name in angle brackets; within that group it gets
  // the prefix "ExifTool:".
  EXPECT_EQ(details_.TagFor("Title"), "<Title>");
}

// The file type showed ".JPG" where a user expects a description of the type.
TEST_F(ItemDetailsTest, TheFileTypeIsTheSharedMimeDatabasesDescription) {
  // Static, so the address handed over stays valid even when a failed ASSERT_TRUE ends the test
  // before the services are taken out again.
  static const TDesktopServices services;
  InstallEngineServices(&services);
  struct Case {
    const char* name;
    // All three files hold just "x", so the name has to decide the type. An upper-case extension
    // is recognised too, and an unknown one is shown as the extension itself in capitals:
    // "data.zzqx" gives ".ZZQX".
    const char* type;
  } cases[] = {{"photo.JPG", "JPEG image"}, {"notes.txt", "plain text document"}, {"data.zzqx", ".ZZQX"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(details_.SetItem(&AddFile(c.name, "x"))) << c.name;
    EXPECT_EQ(details_.FileType, c.type) << c.name;
  }
  InstallEngineServices(nullptr);
}

TEST_F(ItemDetailsTest, FilterMatchesAnywhereInTheWholeLine) {
  TRenInfo& photo = AddFile("photo.jpg", test::PhotoJpeg());
  details_.SetItem(&photo);
  const size_t all = details_.Rows().size();
  // A filter and a row it must keep; every row kept holds the trimmed, lower-cased filter.
  struct Case {
    std::string Filter;
    std::string Name;
  };
  // "300" can only match in the value, since "ImageWidth" does not contain it. "  CANON " becomes
  // "canon" and is found in "make=canon". "e=harb" spans the separator: it matches
  // "title=harbour", which a search of names and values apart would miss.
  for (const Case& c : {Case{"300", "ImageWidth"}, Case{"  CANON ", "Make"}, Case{"e=harb", "Title"}}) {
    details_.SetFilter(c.Filter);
    const Rows rows = details_.Rows();
    // Strictly fewer rows, as a filter that let everything through would still pass the check for
    // the wanted row.
    EXPECT_LT(rows.size(), all) << c.Filter;
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.first == c.Name; })) << c.Filter;
    for (const auto& [name, value] : rows) {
      EXPECT_NE(utf8::Lower(name + "=" + value).find(details_.Filter()), std::string::npos) << name;
    }
  }
  details_.SetFilter("no such text anywhere");
  EXPECT_TRUE(details_.Rows().empty());
  // An empty filter brings all rows back without setting the item again, so filtering must not
  // discard the lines it hides.
  details_.SetFilter("");
  EXPECT_EQ(details_.Rows().size(), all);
}

TEST_F(ItemDetailsTest, ExifToolGroupReadsTheItemOnceAndGivesExifToolTags) {
  TRenInfo& photo = AddFile("photo.jpg", test::PhotoJpeg());
  details_.SetItem(&photo);
  const int exifTool = IndexOf(details_, "ExifTool");
  ASSERT_GE(exifTool, 0);
  // Asked before the group is selected, because selecting it performs the read and sets
  // ExifToolLoaded on the item.
  EXPECT_TRUE(details_.NeedsExifToolRead(exifTool));
  details_.SelectGroup(exifTool);
  EXPECT_TRUE(photo.ExifToolLoaded);
  EXPECT_FALSE(details_.NeedsExifToolRead(exifTool));
  EXPECT_TRUE(details_.ExifToolGroupSelected());
  const Rows rows = details_.Rows();
  EXPECT_TRUE(HasRow(rows, "Comment", "made for a test"));
  EXPECT_TRUE(HasRow(rows, "Artist", "Ann Example"));
  EXPECT_EQ(details_.TagFor("Artist"), "<ExifTool:Artist>");

  // Another item keeps the selected group; its values are read only when asked for.
  TRenInfo& second = AddFile("second.jpg", test::PhotoJpeg());
  // SetItem() must not start the read itself, although the ExifTool group is the selected one.
  // Until somebody asks for the values, the group has no lines.
  details_.SetItem(&second);
  EXPECT_EQ(details_.GroupIndex(), exifTool);
  EXPECT_TRUE(details_.NeedsExifToolRead(exifTool));
  EXPECT_TRUE(details_.Lines().empty());
}

// A photo's coded values read as words, YCbCrPositioning as much as Orientation; it
// showed a bare "1".
TEST_F(ItemDetailsTest, CodedExifValuesShowAsWords) {
  TRenInfo& photo = Add(test::FixturePath("exif-mm.jpg"), true);
  details_.SetItem(&photo);
  const Rows all = details_.Rows();
  EXPECT_TRUE(HasRow(all, "YCbCrPositioning", "Centered"));
  EXPECT_TRUE(HasRow(all, "ResolutionUnit", "inches"));
  // Rules out a raw number listed next to the word, which the check for "Centered" alone would let
  // pass.
  EXPECT_FALSE(HasRow(all, "YCbCrPositioning", "1"));
}

TEST_F(ItemDetailsTest, Mp3ShowsItsId3Block) {
  TRenInfo& song = Add(test::FixturePath("id3v23.mp3"), true);
  details_.SetItem(&song);
  EXPECT_EQ(details_.FileName, "id3v23.mp3");
  const std::vector<std::string> captions = Captions(details_);
  EXPECT_EQ(captions.front(), "Metadata");
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Metadata: ID3"), captions.end());
  details_.SelectGroup(IndexOf(details_, "Metadata: ID3"));
  EXPECT_FALSE(details_.Lines().empty());
  // A group without values can consist of a single "No data" row, as the folder test shows, so the
  // first row's name is checked as well.
  EXPECT_NE(details_.Rows().front().first, "No data");
}

TEST_F(ItemDetailsTest, FolderShowsCreatedDateButNoSizeOrModifiedDate) {
  ASSERT_TRUE(ForceDirectories(dir_ / "album"));
  TRenInfo& folder = Add(dir_ / "album", false);
  details_.SetItem(&folder);
  EXPECT_EQ(details_.FileName, "album");
  // Directory has no trailing slash, while the temporary folder's path ends with one.
  EXPECT_EQ(details_.Directory + "/", dir_.Path());
  // The creation time is not known in advance, so the expected text is formatted from the item's
  // own date. The next check is needed because two empty texts would also be equal.
  EXPECT_EQ(details_.DateCreated, FormatDateTime("yyyy-mm-dd hh:nn:ss", folder.CreatedDate));
  EXPECT_FALSE(details_.DateCreated.empty());
  EXPECT_TRUE(details_.Size.empty());
  EXPECT_TRUE(details_.DateModified.empty());
  // An empty folder has no reader: only "Metadata", with "No data", and no tag.
  EXPECT_EQ(Captions(details_), std::vector<std::string>{"Metadata"});
  EXPECT_EQ(details_.Rows(), (Rows{{"No data", ""}}));
  EXPECT_EQ(details_.TagFor("No data"), "");
  // For a folder this is the parent that contains it, not the folder itself.
  EXPECT_EQ(details_.FolderToOpen(), dir_.Path());
}

TEST_F(ItemDetailsTest, CreatedAndModifiedDatesShowInOneFormat) {
  // The locale's short date ("mm/dd/yy") once stood beside the modified date's
  // yyyy-mm-dd: the two read as different kinds of date.
  TRenInfo& text = AddFile("dated.txt", "x");
  // The loaded dates are overwritten before SetItem(), which fills the text fields. The
  // single-digit hour, minute and second of the modified date show the padding: 8, 5, 9 becomes
  // "08:05:09".
  text.CreatedDate = EncodeDateTime(2024, 7, 14, 10, 31, 2);
  text.ModifiedDate = EncodeDateTime(2024, 7, 15, 8, 5, 9);
  ASSERT_TRUE(details_.SetItem(&text));
  EXPECT_EQ(details_.DateCreated, "2024-07-14 10:31:02");
  EXPECT_EQ(details_.DateModified, "2024-07-15 08:05:09");
}

TEST_F(ItemDetailsTest, FileShowsSizeAndModifiedDateAndClearingForgetsTheItem) {
  TRenInfo& text = AddFile("notes.txt", "twelve bytes");
  ASSERT_TRUE(details_.SetItem(&text));
  EXPECT_FALSE(details_.SetItem(&text));  // the same item again: nothing to do
  EXPECT_EQ(details_.Size, text.GetSizeText());
  EXPECT_EQ(details_.DateModified, FormatDateTime("yyyy-mm-dd hh:nn:ss", text.ModifiedDate));

  // Going from an item to none counts as a change, hence true. FileName then holds a prompt
  // instead of a name, and the other fields are emptied.
  ASSERT_TRUE(details_.SetItem(nullptr));
  EXPECT_EQ(details_.Item(), nullptr);
  EXPECT_EQ(details_.FileName, "Select a file to show details");
  for (const std::string* field : {&details_.FileType, &details_.Directory, &details_.Size, &details_.DateModified,
                                   &details_.DateCreated}) {
    EXPECT_TRUE(field->empty());
  }
  EXPECT_TRUE(details_.Groups().empty());
  EXPECT_EQ(details_.FolderToOpen(), "");
}

}  // namespace
}  // namespace vant
