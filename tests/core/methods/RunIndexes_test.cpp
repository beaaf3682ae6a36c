#include "core/methods/RunIndexes.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "platform/FileSystem.h"
#include "platform/FolderNames.h"
#include "platform/SameName.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::TempDir;
using test::WriteFile;

std::string FoldedNameOf(const TRenInfo& item) { return FoldedName(item.GetNewFullName()); }

// Items of one folder with the new names the test gives them.
class IndexItems {
 public:
  IndexItems(const std::string& folder, std::initializer_list<std::pair<const char*, const char*>> files) {
    for (const auto& [current, newName] : files) {
      owned_.push_back(std::make_unique<TRenInfo>(folder + current, true));
      owned_.back()->NewPath = folder;
      owned_.back()->NewName = newName;
      ptrs.push_back(owned_.back().get());
    }
  }
  TRenInfo& operator[](size_t i) { return *ptrs[i]; }
  std::vector<TRenInfo*> ptrs;

 private:
  std::vector<std::unique_ptr<TRenInfo>> owned_;
};

TEST(RunIndexesTest, DuplicateIndexFindsOtherDuplicatesByFoldedNameAndForgetsRenamedOnes) {
  IndexItems items("/d/", {{"1", "Ärger.txt"}, {"2", "ärger.TXT"}, {"3", "other.txt"}, {"4", "ärger.txt"}});
  for (size_t i : {0, 1, 3}) items[i].IsDuplicate = true;
  TDuplicateIndex index(items.ptrs);
  for (size_t i : {0, 1, 3}) index.Add(i);
  const std::string key = FoldedNameOf(items[0]);
  EXPECT_TRUE(index.OtherDuplicateNamed(key, 0));
  EXPECT_FALSE(index.OtherDuplicateNamed(FoldedNameOf(items[2]), 2));  // never added

  // A rule renames item 1 only: item 3 still shares the name with item 0.
  items[1].NewName = "renamed.txt";
  index.Reindex(1, key, false);
  EXPECT_TRUE(index.OtherDuplicateNamed(key, 0));
  EXPECT_TRUE(index.OtherDuplicateNamed(FoldedNameOf(items[1]), 2));
  EXPECT_FALSE(index.OtherDuplicateNamed(FoldedNameOf(items[1]), 1));

  // A rule renames item 0 and the later items of its name: nobody is left under it.
  items[0].NewName = "first.txt";
  items[3].NewName = "fourth.txt";
  index.Reindex(0, key, true);
  EXPECT_FALSE(index.OtherDuplicateNamed(key, 99));
  EXPECT_TRUE(index.OtherDuplicateNamed(FoldedNameOf(items[3]), 0));

  // An item no longer marked duplicate does not count.
  items[3].IsDuplicate = false;
  EXPECT_FALSE(index.OtherDuplicateNamed(FoldedNameOf(items[3]), 0));
}

TEST(RunIndexesTest, ListPositionsNameTheEarliestItemThatIsTheEntry) {
  TempDir dir;
  WriteFile(dir / "a.txt", "a");
  WriteFile(dir / "b.txt", "b");
  IndexItems items(dir.Path(), {{"a.txt", "x"}, {"b.txt", "y"}, {"c.txt", "z"}});
  TListPositions positions(items.ptrs);
  const std::string b = dir / "b.txt";
  const TEntryId entry = ProbeEntry(b);
  ASSERT_TRUE(entry.Exists);
  EXPECT_EQ(positions.ItemAt(b, entry, 1), &items[1]);
  EXPECT_EQ(positions.ItemAt(b, entry, 2), &items[1]);
  EXPECT_EQ(positions.ItemAt(b, entry, 0), nullptr);  // only earlier items free a name
  // Another letter case names the item only where it is the same entry on disk, as on a
  // case-folding file system; here "B.txt" does not exist, so nobody is it.
  EXPECT_EQ(positions.ItemAt(dir / "B.txt", ProbeEntry(dir / "B.txt"), 2), nullptr);
  // A case variant that is the same entry (a link stands in for a case-folding file
  // system) is the item.
  ASSERT_EQ(::link(b.c_str(), (dir / "B.TXT").c_str()), 0);
  const TEntryId variant = ProbeEntry(dir / "B.TXT");
  EXPECT_TRUE(variant.SameEntry(entry));
  EXPECT_EQ(positions.ItemAt(dir / "B.TXT", variant, 2), &items[1]);
  EXPECT_EQ(positions.ItemAt(dir / "A.TXT", variant, 2), nullptr);
  EXPECT_FALSE(ProbeEntry(dir / "missing").Exists);
}

TEST(RunIndexesTest, TargetSetLetsOneItemClaimEachFoldedTarget) {
  IndexItems items("/d/", {{"1", "a.txt"}, {"2", "A.TXT"}, {"3", "b.txt"}, {"4", "Ä.txt"}, {"5", "ä.txt"}});
  TTargetSet targets(items.ptrs);
  std::vector<bool> claimed;
  std::string key;
  for (size_t i = 0; i < items.ptrs.size(); ++i) {
    targets.KeyOf(i, key);
    claimed.push_back(targets.Claim(i, key));
  }
  EXPECT_EQ(claimed, (std::vector<bool>{true, false, true, true, false}));
}

std::string KeyOf(const TRenInfo& item) {
  std::string key;
  TNameDictionary::KeyOfItem(item, key);
  return key;
}

uint64_t OneHashForAll(std::string_view) { return 42; }

// Keys are filed as hashes and positions until KeepKeys: the dictionary must tell names
// apart by the names themselves, also where every key has the same hash.
TEST(RunIndexesTest, NameDictionaryTellsNamesApartWhoseHashesAgree) {
  for (TNameDictionary::THash hash : {TNameDictionary::THash{nullptr}, &OneHashForAll}) {
    SCOPED_TRACE(hash == nullptr ? "own hashes" : "one hash for all");
    IndexItems items("/d/", {{"1", "a.txt"}, {"2", "A.TXT"}, {"3", "b.txt"}, {"4", "a.txt"}, {"5", "a.tx"}});
    items[3].NewPath = "/e/";  // the same name in another folder
    TNameDictionary names(items.ptrs, hash);
    std::vector<std::pair<TRenInfo*, bool>> filed;
    for (size_t i = 0; i < items.ptrs.size(); ++i) filed.emplace_back(names.TryEmplace(KeyOf(items[i]), i));
    EXPECT_EQ(filed, (std::vector<std::pair<TRenInfo*, bool>>{
                         {&items[0], true}, {&items[0], false}, {&items[2], true}, {&items[3], true}, {&items[4], true}}));
    EXPECT_EQ(names.Find("/d/a.txt"), &items[0]);
    EXPECT_EQ(names.Find("/d/b.txt"), &items[2]);
    EXPECT_EQ(names.Find("/e/a.txt"), &items[3]);
    EXPECT_EQ(names.Find("/d/a.tx"), &items[4]);
    EXPECT_EQ(names.Find("/d/c.txt"), nullptr);
    EXPECT_EQ(names.Find("/d/A.txt"), nullptr);  // keys are folded: a look-up passes a folded key
  }
}

// A key keeps the text it was filed with: once KeepKeys was called, the item renamed
// since is still found under it, and not under its new name, whether it was filed
// before KeepKeys or after. Many keys make the table grow on the way.
TEST(RunIndexesTest, NameDictionaryKeepsTheFirstItemOfEachKey) {
  for (TNameDictionary::THash hash : {TNameDictionary::THash{nullptr}, &OneHashForAll}) {
    SCOPED_TRACE(hash == nullptr ? "own hashes" : "one hash for all");
    IndexItems items("/d/", {{"1", "a.txt"}, {"2", "A.txt"}, {"3", "b.txt"}});
    TNameDictionary names(items.ptrs, hash);
    EXPECT_EQ(names.TryEmplace(KeyOf(items[0]), 0), std::make_pair(&items[0], true));
    EXPECT_EQ(names.TryEmplace(KeyOf(items[1]), 1), std::make_pair(&items[0], false));
    names.KeepKeys();
    EXPECT_EQ(names.TryEmplace(KeyOf(items[2]), 2), std::make_pair(&items[2], true));
    items[0].NewName = "c.txt";
    items[2].NewPath = "/e/";
    EXPECT_EQ(names.Find("/d/a.txt"), &items[0]);
    EXPECT_EQ(names.Find("/d/c.txt"), nullptr);
    EXPECT_EQ(names.Find("/d/b.txt"), &items[2]);
    EXPECT_EQ(names.Find("/e/b.txt"), nullptr);
    EXPECT_EQ(names.Find("/d/a.tx"), nullptr);
    names.Clear();
    EXPECT_EQ(names.Find("/d/a.txt"), nullptr);
  }
  std::vector<std::unique_ptr<TRenInfo>> owned;
  std::vector<TRenInfo*> many;
  for (int i = 0; i < 5000; ++i) {
    owned.push_back(std::make_unique<TRenInfo>("/d/" + std::to_string(i), true));
    owned.back()->NewPath = "/d/";
    owned.back()->NewName = "N" + std::to_string(i / 2);
    many.push_back(owned.back().get());
  }
  TNameDictionary names(many);
  for (size_t i = 0; i < many.size(); ++i) {
    if (i == many.size() / 2) names.KeepKeys();
    ASSERT_EQ(names.TryEmplace(KeyOf(*many[i]), i), std::make_pair(many[i / 2 * 2], i % 2 == 0)) << i;
  }
  for (TRenInfo* item : many) item->NewName += "x";
  for (size_t i = 0; i < many.size(); i += 2) ASSERT_EQ(names.Find("/d/n" + std::to_string(i / 2)), many[i]) << i;
  EXPECT_EQ(names.Find("/d/n0x"), nullptr);
}

// The real file system, counting the folder listings asked for.
class TCountingFs : public TFaultyFileSystem {
 public:
  int ReadFolderNames(const std::string& folder, size_t limit, TFolderNames& out, const TReadGoesOn& goOn) override {
    ++Listed;
    Limit = limit;
    return PosixFileSystem().ReadFolderNames(folder, limit, out, goOn);
  }
  int Listed = 0;
  size_t Limit = 0;
};

TEST(RunIndexesTest, KnownEntriesAnswerFromAFolderReadOnceWhenItIsAskedOftenEnough) {
  TempDir dir;
  TFolderNames probe;
  if (ReadFolderNamesFromDisk(dir.Path(), 10, probe) == ENOTSUP) GTEST_SKIP() << "the temporary folder is not listed";
  WriteFile(dir / "a.txt", "");
  WriteFile(dir / "few/b.txt", "");
  WriteFile(dir / "plain", "");
  TCountingFs fs;
  TFileSystemOverride use(fs);
  TKnownEntries known;
  using A = TKnownEntries::TAnswer;
  for (uint32_t i = 0; i < TKnownEntries::kMinLookups; ++i) {
    known.Expect(i % 2 ? dir.Path() : dir.Path().substr(0, dir.Path().size() - 1));
    known.Expect(dir / "missing/deeper");
    known.Expect(dir / "plain/");
  }
  for (uint32_t i = 1; i < TKnownEntries::kMinLookups; ++i) known.Expect(dir / "few");

  const struct {
    std::string path;
    A answer;
  } cases[] = {
      {dir / "a.txt", A::Present},
      {dir / "A.txt", A::Absent},
      {dir / "few", A::Present},
      {dir / "b.txt", A::Absent},
      {dir / ".", A::Unknown},
      {dir / "..", A::Unknown},
      {dir.Path(), A::Unknown},
      {dir / "few/b.txt", A::Unknown},  // announced too few times to be read
      {dir / "missing/deeper/x", A::Absent},
      {dir / "plain/x", A::Absent},
      {dir / "other/x", A::Unknown},  // never announced
      {"relative", A::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(known.Find(c.path), c.answer) << c.path;
  EXPECT_EQ(fs.Listed, 3);  // the folder, the missing one and the file, once each
  EXPECT_EQ(fs.Limit, TKnownEntries::kMinLookups * TKnownEntries::kNamesPerLookup);

  known.Clear();
  EXPECT_EQ(known.Find(dir / "a.txt"), A::Unknown);
}

}  // namespace
}  // namespace vant
