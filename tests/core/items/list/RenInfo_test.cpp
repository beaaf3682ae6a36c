// The item record: construction from a path, file information from the disk, the
// computed values and the property table.
#include "core/items/list/RenInfo.h"
#include "core/items/tags/TagParser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/items/list/StatusCodes.h"
#include "platform/EngineServices.h"
#include "platform/FileInfo.h"
#include "platform/ItemCount.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// Checks the TRenInfo record on temporary files and on made-up paths. A new item holds just what
// its path gives; LoadFileInfo, or EnsureMetaLoaded for an item that reads on first use, then adds
// size, dates and folder counts. Further tests set the New* fields directly and look at the values
// computed from them, and the last ones reach the same fields through the property table by index.
// Status texts and folder counters live outside the items, so TearDown clears them to keep one
// test's state from the next.
class RenInfoTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ClearStatusTexts();
    ClearFolderCounters();
  }
  test::TempDir dir_;
};

// Sets access and modification time alike, to whole seconds. An ASSERT in a helper returns from
// the helper alone, so the calling test carries on after a failure here.
void SetModified(const std::string& path, int64_t unixSeconds) {
  timespec times[2] = {{static_cast<time_t>(unixSeconds), 0}, {static_cast<time_t>(unixSeconds), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(RenInfoTest, FileIsSplitAndLoaded) {
  std::string path = dir_ / "x/photo.JPG";
  test::WriteFile(path, "0123456789");
  test::WriteFile(dir_ / "x/other.txt", "");
  // Needs x/ to exist already, which the files written above took care of.
  ASSERT_EQ(mkdir((dir_ / "x/sub").c_str(), 0700), 0);
  SetModified(path, 1000000000);  // 2001-09-09 01:46:40 UTC

  TRenInfo item(path, true);
  EXPECT_EQ(item.Filename, path);
  EXPECT_EQ(item.Name, "photo");
  EXPECT_EQ(item.Ext, ".JPG");
  // The extension keeps its case in Ext; LowerCaseExt is a separate copy for comparing.
  EXPECT_EQ(item.LowerCaseExt, ".jpg");
  EXPECT_EQ(item.Path, dir_ / "x/");
  EXPECT_EQ(item.GetMetaSourceFile(), path);
  EXPECT_TRUE(item.isFile);
  EXPECT_TRUE(item.Checked);
  // 100 is the status whose text is "OK", so a new item starts without an error.
  EXPECT_EQ(item.ErrorCode, 100);
  EXPECT_EQ(item.IconIndex, -1);
  EXPECT_TRUE(item.Extra().ShortFilename.empty());
  // -1 means not read, as distinct from 0 for an empty or missing file.
  EXPECT_EQ(item.Size, -1);  // nothing read yet
  EXPECT_EQ(item.ModifiedDate, kNoDate);

  item.LoadFileInfo();
  EXPECT_EQ(item.Size, 10);
  EXPECT_EQ(item.GetSizeText(), "10 b");
  EXPECT_EQ(item.Attrib, 0);
  EXPECT_EQ(item.ModifiedDate, UnixToDateTime(1000000000));
  EXPECT_NE(item.CreatedDate, kNoDate);
  EXPECT_NE(item.AccessedDate, kNoDate);
  // Loading copies the dates it read into the new dates, so a freshly loaded item has no date
  // change pending.
  EXPECT_EQ(item.NewModifiedDate, item.ModifiedDate);
  EXPECT_EQ(item.NewCreatedDate, item.CreatedDate);
  EXPECT_EQ(item.NewAccessedDate, item.AccessedDate);
  EXPECT_EQ(item.GetModifiedDateText(), DateTimeToIsoText(item.ModifiedDate));
  // A file's counts are those of the folder holding it, itself included: photo.JPG and other.txt
  // make 2, and sub is the one folder.
  EXPECT_EQ(item.FilesInDir, 2);
  EXPECT_EQ(item.DirsInDir, 1);
}

TEST_F(RenInfoTest, ListedEntryReadsItsFileOnlyWhenItsMetadataIsAskedFor) {
  const std::string path = dir_ / "x/photo.txt";
  test::WriteFile(path, "0123456789");
  SetModified(path, 1000000000);

  TRenInfo item(path, true, TRenInfo::TMetaRead::OnFirstUse);
  // Accepts the entry as found from the listing alone: FoundWhenRead is true although size and
  // date are still unread.
  item.TakeListedEntry();
  EXPECT_TRUE(item.FoundWhenRead());
  EXPECT_EQ(item.Size, -1);
  EXPECT_EQ(item.ModifiedDate, kNoDate);
  // File name, extension and folder name come from the path, so expanding them must not trigger a
  // read; the size check after it proves that.
  EXPECT_EQ(ReplaceTags(PrepareTags("<Name>.<Ext>@<Dir Name>"), 0, item), "photo.txt@x");
  EXPECT_EQ(item.Size, -1);  // name tags leave the file alone

  // In this mode the first request for metadata also brings in the file information that
  // LoadFileInfo would otherwise have read: size, dates and folder counts.
  item.EnsureMetaLoaded();
  EXPECT_EQ(item.Size, 10);
  EXPECT_EQ(item.ModifiedDate, UnixToDateTime(1000000000));
  EXPECT_EQ(item.NewModifiedDate, item.ModifiedDate);
  EXPECT_EQ(item.FilesInDir, 1);
}

TEST_F(RenInfoTest, FolderKeepsItsWholeNameAndCountsItself) {
  std::string path = dir_ / "a/b.c";
  test::WriteFile(path + "/zeta.txt", "z");
  test::WriteFile(path + "/Alpha.jpg", "a");
  test::WriteFile(path + "/.hidden", "h");
  ASSERT_EQ(mkdir((path + "/inner").c_str(), 0700), 0);

  TRenInfo item(path + "/", false);  // a trailing "/" is dropped
  EXPECT_EQ(item.Filename, path);
  // A folder's name is not cut at the dot, although Ext still reports ".c". A file called b.c
  // would have the name "b".
  EXPECT_EQ(item.Name, "b.c");
  EXPECT_EQ(item.Ext, ".c");
  EXPECT_EQ(item.Path, dir_ / "a/");
  EXPECT_FALSE(item.isFile);
  // One of the folder's files supplies its metadata. Alpha.jpg is taken although zeta.txt was
  // written first, and .hidden is passed over although a dot sorts before letters.
  EXPECT_EQ(item.GetMetaSourceFile(), path + "/Alpha.jpg");

  item.LoadFileInfo();
  // A folder that exists has no size of its own: it stays at -1 and its size text is empty.
  EXPECT_EQ(item.Size, -1);
  EXPECT_EQ(item.Attrib & kAttrDirectory, kAttrDirectory);
  EXPECT_NE(item.ModifiedDate, kNoDate);
  EXPECT_EQ(item.GetSizeText(), "");
  // For a folder item the counts describe its own contents, not its parent's. .hidden is left out,
  // so 2 files and 1 folder remain.
  EXPECT_EQ(item.FilesInDir, 2);
  EXPECT_EQ(item.DirsInDir, 1);

  std::string empty = dir_ / "empty";
  ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
  TRenInfo bare(empty, false);
  // With no file inside there is no metadata source, and so nothing to set a kind flag from.
  EXPECT_EQ(bare.GetMetaSourceFile(), "");
  EXPECT_FALSE(bare.IsImage || bare.IsAudio || bare.IsVideo || bare.IsDocument);
}

TEST_F(RenInfoTest, MissingFileLoadsAsZeroWithoutError) {
  TRenInfo item(dir_ / "gone.txt", true);
  // Values are put in beforehand so that the load has to reset them; otherwise the defaults would
  // pass the checks unaided.
  item.SetModifiedDate(12345);
  item.Attrib = 0x20;
  ASSERT_NO_THROW(item.LoadFileInfo());
  EXPECT_EQ(item.Size, 0);
  EXPECT_EQ(item.GetSizeText(), "0 b");
  EXPECT_EQ(item.Attrib, 0);
  for (TDateTime d : {item.CreatedDate, item.ModifiedDate, item.AccessedDate, item.NewCreatedDate,
                      item.NewModifiedDate, item.NewAccessedDate})
    EXPECT_EQ(d, kNoDate);
  EXPECT_EQ(item.GetModifiedDateText(), "");
  EXPECT_EQ(item.GetCreatedDateText(), "");
  EXPECT_EQ(item.GetMd5(), "");
  EXPECT_EQ(item.GetSha1(), "");

  TRenInfo folder(dir_ / "gone", false);
  folder.LoadFileInfo();
  EXPECT_EQ(folder.Size, 0);  // a folder not on disk counts as found empty
}

TEST_F(RenInfoTest, PathsBecomeAbsoluteAndNormal) {
  // The last dot splits off the extension, unless it is the name's first character: ".bashrc" has
  // none, ".a.jpg" has ".jpg". Path ends in "/", and a trailing "/" on the given path is dropped
  // for files too. The test creates none of these paths, so "." and ".." are resolved on the text
  // alone.
  struct TCase {
    std::string Given;
    bool IsFile;
    std::string Filename, Path, Name, Ext;
  };
  const TCase cases[] = {
      {"/a//b/./c/../d.txt", true, "/a/b/d.txt", "/a/b/", "d", ".txt"},
      {"/a/b/", false, "/a/b", "/a/", "b", ""},
      {"/home/u/.bashrc", true, "/home/u/.bashrc", "/home/u/", ".bashrc", ""},
      {"/home/u/.a.jpg", true, "/home/u/.a.jpg", "/home/u/", ".a", ".jpg"},
      {"/x/archive.tar.gz", true, "/x/archive.tar.gz", "/x/", "archive.tar", ".gz"},
      {"/x/.config", false, "/x/.config", "/x/", ".config", ""},
      {"/x/noext", true, "/x/noext", "/x/", "noext", ""},
      {"/a/b/..", false, "/a", "/", "a", ""},
      {"/a/./b.txt", true, "/a/b.txt", "/a/", "b", ".txt"},
      {"/a/b.txt/", true, "/a/b.txt", "/a/", "b", ".txt"},
      {"/a/b/.", false, "/a/b", "/a/", "b", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Given);
    TRenInfo item(c.Given, c.IsFile);
    EXPECT_EQ(item.Filename, c.Filename);
    EXPECT_EQ(item.Path, c.Path);
    EXPECT_EQ(item.Name, c.Name);
    EXPECT_EQ(item.Ext, c.Ext);
  }

  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // Relative paths are joined to the current directory. "sub" need not exist, because "sub/.."
  // cancels out before the disk is involved.
  TRenInfo relative("sub/../f.txt", true);
  EXPECT_EQ(relative.Filename, std::string(cwd) + "/f.txt");
}

TEST_F(RenInfoTest, FolderNameCountsUpFromItemAndDownFromRoot) {
  TRenInfo item("/a/b/c.txt", true);
  // For /a/b/c.txt, 1 is the nearest folder "b", 2 is "a" and 3 the root, whose name is empty.
  // Negative numbers start at the root: -1 is "", -2 is "a", -3 is "b". Numbers out of range, 0
  // included, give the nearest folder.
  const std::pair<int, const char*> cases[] = {
      {1, "b"}, {2, "a"}, {3, ""}, {4, "b"}, {0, "b"}, {-1, ""}, {-2, "a"}, {-3, "b"}, {-9, "b"},
  };
  for (auto [n, expected] : cases) EXPECT_EQ(item.GetFolderName(n), expected) << "n = " << n;

  TRenInfo inRoot("/top.txt", true);
  EXPECT_EQ(inRoot.GetFolderName(1), "");
  // The root is the one folder here, so -2 is out of range and falls back to it, giving its empty
  // name.
  EXPECT_EQ(inRoot.GetFolderName(-2), "");

  TRenInfo folder("/a/b", false);  // the folder holding a folder item
  EXPECT_EQ(folder.GetFolderName(1), "a");
}

TEST_F(RenInfoTest, NewFullNameAddsOneSeparator) {
  TRenInfo item("/src/a.txt", true);
  item.NewName = "a.txt";
  // A separator is added just where the folder lacks one. An empty folder adds none, since
  // "/a.txt" would point into the root.
  const std::pair<const char*, const char*> cases[] = {
      {"/out", "/out/a.txt"}, {"/out/", "/out/a.txt"}, {"", "a.txt"}, {"/", "/a.txt"}};
  for (auto [path, full] : cases) {
    item.NewPath = path;
    EXPECT_EQ(item.GetNewFullName(), full) << path;
  }
}

TEST_F(RenInfoTest, IsChangedByAnyValueTheBatchWouldWrite) {
  // An item whose new values all equal its current ones. NewName holds the extension as well,
  // unlike Name, and NewPath must match Path including its final "/".
  auto makeSame = [] {
    auto item = std::make_unique<TRenInfo>("/d/a.txt", true);
    item->NewPath = item->Path;
    item->NewName = "a.txt";
    item->Attrib = item->NewAttrib = 1;
    item->SetCreatedDate(10);
    item->SetNewCreatedDate(10);
    item->SetModifiedDate(20);
    item->SetNewModifiedDate(20);
    item->AccessedDate = item->NewAccessedDate = 30;
    return item;
  };
  EXPECT_FALSE(makeSame()->IsChanged());

  using TChange = void (*)(TRenInfo&);
  // Each entry alters a single value, so IsChanged has to notice that value alone. Names and
  // folders are compared as exact text: a change of case counts, and so does "/d" against "/d/".
  const std::pair<const char*, TChange> changes[] = {
      {"name", [](TRenInfo& r) { r.NewName = "b.txt"; }},
      {"case", [](TRenInfo& r) { r.NewName = "A.txt"; }},
      {"folder", [](TRenInfo& r) { r.NewPath = "/e/"; }},
      {"folder without slash", [](TRenInfo& r) { r.NewPath = "/d"; }},
      {"attributes", [](TRenInfo& r) { r.NewAttrib = 0; }},
      {"created", [](TRenInfo& r) { r.SetNewCreatedDate(11); }},
      {"modified", [](TRenInfo& r) { r.SetNewModifiedDate(21); }},
      {"accessed", [](TRenInfo& r) { r.NewAccessedDate = 31; }},
  };
  for (auto [what, change] : changes) {
    // A new unchanged item per case, so that an earlier change can't hide one that goes unnoticed.
    auto item = makeSame();
    change(*item);
    EXPECT_TRUE(item->IsChanged()) << what;
  }
}

TEST_F(RenInfoTest, StatusAndErrorText) {
  // GetErrorText takes its wording from the loaded table, so this has to come before the checks;
  // TearDown empties the table again.
  LoadDefaultStatusTexts();
  TRenInfo item("/d/a.txt", true);
  item.SetErrorCode(117);
  // The order matters: SetErrorCode clears the message, so the detail must be set after the code.
  // Status 117 joins both as "text: detail".
  item.ErrorMessage = "Error";
  EXPECT_EQ(item.GetErrorText(), "Invalid regular expression: Error");
  // A message belongs to the status it was set with.
  item.SetErrorCode(101);
  EXPECT_EQ(item.ErrorMessage, "");
  // Without a message, status 101 shows its table text; with one, as further below, the message
  // takes its place completely.
  EXPECT_EQ(item.GetErrorText(), GetStatusText(101));
  item.ErrorMessage = "Error";
  item.SetErrorCode(100);
  EXPECT_EQ(item.ErrorMessage, "");
  EXPECT_EQ(item.GetErrorText(), "OK");
  item.SetErrorCode(116);
  EXPECT_EQ(item.GetErrorText(), "Invalid tag");
  // A failure whose reason is known is that reason: "Unknown error: No space left on
  // device" said the opposite of what it then said.
  item.SetErrorCode(101);
  item.ErrorMessage = "No space left on device";
  EXPECT_EQ(item.GetErrorText(), "No space left on device");
  std::string line = "Result: ";
  item.AppendErrorText(line);
  EXPECT_EQ(line, "Result: No space left on device");
}

TEST_F(RenInfoTest, DigestsOnceForFilesWithContent) {
  test::WriteFile(dir_ / "abc.txt", "abc");
  test::WriteFile(dir_ / "empty.txt", "");
  TRenInfo item(dir_ / "abc.txt", true);
  // A digest needs a size above 0. Here it is still -1, and the empty answer must not be kept as
  // the result, for the same call succeeds after loading.
  EXPECT_EQ(item.GetMd5(), "");  // size unknown before loading
  item.LoadFileInfo();
  EXPECT_EQ(item.GetMd5(), "900150983cd24fb0d6963f7d28e17f72");
  // The two digests differ in letter case: MD5 in lower case, SHA-1 in upper case.
  EXPECT_EQ(item.GetSha1(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  test::WriteFile(dir_ / "abc.txt", "changed");
  // The digest is computed once and kept, so a change on the disk goes unseen until the item is
  // loaded again.
  EXPECT_EQ(item.GetMd5(), "900150983cd24fb0d6963f7d28e17f72");

  TRenInfo empty(dir_ / "empty.txt", true);
  empty.LoadFileInfo();
  // A loaded size of 0 gives an empty text, not the digest of zero bytes.
  EXPECT_EQ(empty.GetMd5(), "");
  EXPECT_EQ(empty.GetSha1(), "");
  TRenInfo folder(dir_.Path(), false);
  folder.LoadFileInfo();
  EXPECT_EQ(folder.GetMd5(), "");
  EXPECT_EQ(folder.GetSha1(), "");
}

TEST_F(RenInfoTest, DisplayTextsOfDates) {
  TRenInfo item("/d/a.txt", true);
  item.SetModifiedDate(EncodeDateTime(2024, 6, 5, 14, 7, 9));
  // At exactly midnight the text leaves out the time.
  item.SetNewModifiedDate(EncodeDateTime(2024, 6, 5));
  // One second after 1899-12-30, the day from which dates count. Such a small value must still
  // show as a date and not pass for an unset one.
  item.SetCreatedDate(EncodeDateTime(1899, 12, 30, 0, 0, 1));
  EXPECT_EQ(item.GetModifiedDateText(), "2024-06-05 14:07:09");
  EXPECT_EQ(item.GetNewModifiedDateText(), "2024-06-05");
  EXPECT_EQ(item.GetCreatedDateText(), "1899-12-30 00:00:01");
  EXPECT_EQ(item.GetNewCreatedDateText(), "");
}

TEST_F(RenInfoTest, FileTypeDescriptionFromServicesOrExtension) {
  TRenInfo file("/d/a.jpg", true);
  TRenInfo bare("/d/README", true);
  TRenInfo folder("/d/e.f", false);
  // Without desktop services the description is the extension in upper case. A folder is "Folder"
  // even when its name has a dot.
  EXPECT_EQ(file.GetFileTypeDescription(), ".JPG");
  EXPECT_EQ(bare.GetFileTypeDescription(), "");
  EXPECT_EQ(folder.GetFileTypeDescription(), "Folder");

  // Answers for .png names alone; the empty text for others makes the item fall back to its
  // extension, so c.xyz becomes ".XYZ".
  struct TDesktop : TEngineServices {
    std::string FileTypeName(std::string_view name) const override { return name.ends_with(".png") ? "PNG image" : ""; }
    int32_t IconIndex(std::string_view, bool isFile) const override { return isFile ? 7 : 3; }
    std::string FolderTypeName() const override { return "Ordner"; }
  } desktop;
  // Puts the services in use for the rest of this block. `desktop` is declared first so that it
  // outlives the scope object referring to it.
  TEngineServicesScope use(desktop);
  TRenInfo png("/d/b.png", true);
  TRenInfo other("/d/c.xyz", true);
  TRenInfo folder2("/d/g", false);
  EXPECT_EQ(png.GetFileTypeDescription(), "PNG image");
  EXPECT_EQ(other.GetFileTypeDescription(), ".XYZ");
  EXPECT_EQ(folder2.GetFileTypeDescription(), "Ordner");
  // The icon index is not filled by the constructor; it stays at -1 until this call asks the
  // services.
  png.LoadIconIndex();
  folder2.LoadIconIndex();
  EXPECT_EQ(png.IconIndex, 7);
  EXPECT_EQ(folder2.IconIndex, 3);
  // The description is kept from the first call, so services that arrive later do not change it
  // for this item.
  EXPECT_EQ(file.GetFileTypeDescription(), ".JPG");  // cached before the services came
}

TEST_F(RenInfoTest, CsvValuesByOneBasedColumn) {
  TRenInfo item("/d/a.txt", true);
  EXPECT_EQ(item.GetCsvValue(1), "");
  item.Extra().CsvValues = {"one", "two"};
  // Columns count from 1. Column 0, negative columns and those past the last value give an empty
  // text rather than an error.
  const std::pair<int, const char*> cases[] = {{0, ""}, {1, "one"}, {2, "two"}, {3, ""}, {-1, ""}};
  for (auto [column, expected] : cases) EXPECT_EQ(item.GetCsvValue(column), expected) << column;
}

TEST_F(RenInfoTest, NewExtensionAndBasename) {
  TRenInfo item("/d/a.txt", true);
  // The new name is split by the same rule as the path: at the last dot, but not at a leading one,
  // so ".hidden" is all basename.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"b.tar.gz", ".gz", "b.tar"}, {"noext", "", "noext"}, {".hidden", "", ".hidden"}, {"", "", ""}};
  for (auto [newName, ext, base] : cases) {
    item.NewName = newName;
    EXPECT_EQ(item.GetNewExt(), ext) << newName;
    EXPECT_EQ(item.GetNewBasename(), base) << newName;
  }
}

TEST_F(RenInfoTest, PropertyTableInPublishedOrder) {
  auto props = ItemProperties();
  // Properties are addressed by index, so their number and order are part of the contract: an
  // insertion in the middle would shift the indexes after it. These checks pin the first, seventh
  // and last entries.
  ASSERT_EQ(props.size(), 63u);
  EXPECT_EQ(props.front().Name, "ShortFilename");
  EXPECT_EQ(props[6].Name, "ErrorCode");
  EXPECT_EQ(props.back().Name, "FileTypeDescription");
  int readOnly = 0;
  for (const TRenInfoProp& p : props) readOnly += p.Writable ? 0 : 1;
  EXPECT_EQ(readOnly, 9);

  // Lookup ignores case and returns -1 for an unknown name. "Extension" and "Ext" are separate
  // entries although they share a field.
  EXPECT_EQ(FindItemProperty("NEWBASENAME"), FindItemProperty("NewBasename"));
  EXPECT_GE(FindItemProperty("id3year"), 0);
  EXPECT_EQ(FindItemProperty("width2"), -1);
  EXPECT_NE(FindItemProperty("Extension"), FindItemProperty("Ext"));
}

TEST_F(RenInfoTest, PropertyReadsAndWrites) {
  TRenInfo item("/d/notes.qqq", true);  // no reader: the kind flags stay false
  // Both helpers go through the table by name; `set` passes on whether the write was accepted, and
  // a refused write is reported by false, not by an exception.
  auto get = [&](const char* name) { return GetItemProperty(item, FindItemProperty(name)); };
  auto set = [&](const char* name, TPropValue v) { return SetItemProperty(item, FindItemProperty(name), v); };

  // "Extension" and "Ext" name one field.
  EXPECT_TRUE(set("Extension", std::string(".png")));
  EXPECT_EQ(std::get<std::string>(get("Ext")), ".png");

  // Setters keep their rules when reached by name.
  item.ErrorMessage = "detail";
  EXPECT_TRUE(set("ErrorCode", int64_t{100}));
  // The write went through SetErrorCode, which clears the message; storing the number directly
  // would have left "detail" in place.
  EXPECT_EQ(item.ErrorMessage, "");
  // 5 x 2^32 = 21474836480 does not fit in 32 bits, so this shows that the size keeps its full
  // 64-bit width on the way.
  EXPECT_TRUE(set("Size", int64_t{5} << 32));
  EXPECT_EQ(item.Size, int64_t{5} << 32);
  EXPECT_TRUE(set("ModifiedDate", int64_t{86400000}));
  // Dates are milliseconds counted from 1899-12-30, so 86400000 is one day later, at midnight and
  // therefore shown without a time.
  EXPECT_EQ(item.GetModifiedDateText(), "1899-12-31");

  // Kinds: an integer takes a float (truncated), a float an integer; nothing else.
  EXPECT_TRUE(set("Width", 640.9));
  EXPECT_EQ(item.Width, 640);
  EXPECT_TRUE(set("GpsAltitude", int64_t{12}));
  EXPECT_DOUBLE_EQ(item.Extra().GpsAltitude, 12.0);
  EXPECT_FALSE(set("Width", std::string("640")));
  // 2^40 is an integer, but too large for the field. The write is refused instead of storing a
  // cut-off number.
  EXPECT_FALSE(set("Width", int64_t{1} << 40));  // beyond the field's width
  // 0 is not accepted as false: a flag takes a bool, just as a text field takes a text.
  EXPECT_FALSE(set("isFile", int64_t{0}));
  EXPECT_FALSE(set("NewName", int64_t{1}));

  // Read-only and unknown.
  EXPECT_FALSE(set("LowerCaseExt", std::string(".x")));
  EXPECT_FALSE(set("Md5", std::string("")));
  EXPECT_FALSE(SetItemProperty(item, -1, std::string("x")));
  // Valid indexes run from 0 to 62, so 63 is the first one past the end, and -1 is what a failed
  // lookup returns.
  EXPECT_FALSE(SetItemProperty(item, 63, std::string("x")));

  item.NewName = "new.name.txt";
  EXPECT_EQ(std::get<std::string>(get("NewBasename")), "new.name");
  EXPECT_EQ(std::get<bool>(get("IsMedia")), false);
  // IsMedia is worked out from the kind flags at each read, so setting one of them shows at once.
  item.IsVideo = true;
  EXPECT_EQ(std::get<bool>(get("IsMedia")), true);
  EXPECT_EQ(std::get<int64_t>(get("ErrorCode")), 100);
}

// The rarely held values live apart from the record every item carries: reading any
// property (their empty defaults included) never makes them; writing one of them does,
// and the value reads back through the same property.
TEST_F(RenInfoTest, RareValuesAreMadeOnlyByAWrite) {
  TRenInfo item("/d/photo.qqq", true);
  for (size_t i = 0; i < ItemProperties().size(); ++i) {
    const std::string_view name = ItemProperties()[i].Name;
    // These two are the exception because asking for them can open the file; the others must be
    // readable without creating the extra record.
    if (name == "Md5" || name == "Sha1") continue;  // they read the file
    GetItemProperty(item, static_cast<int>(i));
  }
  EXPECT_EQ(item.GetCsvValue(1), "");
  EXPECT_FALSE(item.HasExtra());
  // ExtraOrEmpty lends empty defaults when there is no record. Extra() makes one, so readers that
  // call it would spend the memory this split saves.
  EXPECT_EQ(item.ExtraOrEmpty().GpsCity, "");

  const struct {
    const char* name;
    TPropValue value;
  } writes[] = {{"GpsCity", std::string("Oslo")},
                {"NewNameOverride", std::string("x.txt")},
                {"GpsLatitudeSeconds", 1.5},
                {"VideoFrameRate", std::string("25")}};
  for (const auto& w : writes) {
    // A new item for each write, because HasExtra would stay true from an earlier one and hide a
    // property that failed to make the record.
    TRenInfo fresh("/d/photo.qqq", true);
    const int index = FindItemProperty(w.name);
    ASSERT_TRUE(SetItemProperty(fresh, index, w.value)) << w.name;
    EXPECT_TRUE(fresh.HasExtra()) << w.name;
    EXPECT_EQ(GetItemProperty(fresh, index), w.value) << w.name;
  }
}

}  // namespace
}  // namespace vant
