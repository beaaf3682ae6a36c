#include "core/items/list/BatchList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/RegExpr.h"
#include "support/TempDir.h"

namespace vant {
namespace {

enum Kind { kOther, kImage, kAudio, kVideo };

std::unique_ptr<TRenInfo> MakeItem(const std::string& path, Kind kind = kOther) {
  auto item = std::make_unique<TRenInfo>(path, true);
  item->IsImage = kind == kImage;
  item->IsAudio = kind == kAudio;
  item->IsVideo = kind == kVideo;
  return item;
}

std::vector<std::string> Names(const TBatchList& list) {
  std::vector<std::string> out;
  for (size_t i = 0; i < list.Count(); ++i) out.push_back(ExtractFileName(list[i]->Filename));
  return out;
}

// A group's members keep their order through inserts at any place, removals, growth out
// of the one member held in place and back, copies and moves: checked step by step
// against a plain vector.
TEST(BatchList, GroupMembersBehaveAsAVector) {
  std::deque<TRenInfo> pool;  // items never move
  for (int i = 0; i < 6; ++i) pool.emplace_back("/d/f" + std::to_string(i), true);
  TGroupMembers members;
  std::vector<TRenInfo*> model;
  auto insertAt = [&](size_t at, int item) {
    members.insert(members.begin() + at, &pool[item]);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), &pool[item]);
  };
  auto eraseRange = [&](size_t from, size_t to) {
    members.erase(members.begin() + from, members.begin() + to);
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(from), model.begin() + static_cast<std::ptrdiff_t>(to));
  };
  insertAt(0, 0);
  EXPECT_EQ(members, model);
  insertAt(0, 1);  // leaves the place of one
  insertAt(2, 2);
  insertAt(1, 3);
  insertAt(4, 4);
  EXPECT_EQ(members, model);
  EXPECT_EQ(members.front(), &pool[1]);
  EXPECT_EQ(members[2], &pool[0]);
  eraseRange(1, 3);
  EXPECT_EQ(members, model);
  TGroupMembers copy = members;
  TGroupMembers moved = std::move(members);
  EXPECT_EQ(copy, model);
  EXPECT_EQ(moved, model);
  EXPECT_TRUE(members.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
  eraseRange(0, 0);
  moved.erase(moved.begin(), moved.begin() + 2);
  model.erase(model.begin(), model.begin() + 2);
  EXPECT_EQ(moved, model);
  moved.erase(moved.begin(), moved.end());
  EXPECT_TRUE(moved.empty());
  TGroupMembers one;
  one.push_back(&pool[5]);
  copy = one;  // a grown list takes one held in place
  moved = std::move(copy);
  EXPECT_EQ(moved, (std::vector<TRenInfo*>{&pool[5]}));
  EXPECT_EQ(one, (std::vector<TRenInfo*>{&pool[5]}));
}

// The runner skips its pairing pass when no group has two members, so the count must
// follow every way a group grows or shrinks.
TEST(BatchList, KnowsWhetherAnyGroupHasSeveralMembers) {
  TBatchList list;
  EXPECT_FALSE(list.HasGroupOfSeveral());
  TRenInfo* photo = list.Add(MakeItem("/a/p.jpg", kImage));
  list.Add(MakeItem("/a/q.jpg", kImage));
  EXPECT_FALSE(list.HasGroupOfSeveral());
  TRenInfo* sidecar = list.Add(MakeItem("/a/p.xmp"));
  TRenInfo* sound = list.Add(MakeItem("/a/p.wav", kAudio));
  EXPECT_TRUE(list.HasGroupOfSeveral());
  list.RemoveAndFree(sound);
  EXPECT_TRUE(list.HasGroupOfSeveral());
  list.RemoveAndFree(photo);
  EXPECT_FALSE(list.HasGroupOfSeveral());
  list.Add(MakeItem("/a/q.xmp"));
  list.Add(MakeItem("/a/p.jpg", kImage));
  EXPECT_TRUE(list.HasGroupOfSeveral());
  EXPECT_EQ(list.RemoveAndFreeIf([&](const TRenInfo& item) { return item.Ext == ".xmp" && &item != sidecar; }), 1u);
  EXPECT_TRUE(list.HasGroupOfSeveral());  // p.jpg and p.xmp
  list.RemoveAndFreeIf([](const TRenInfo& item) { return item.Ext == ".xmp"; });
  EXPECT_FALSE(list.HasGroupOfSeveral());
  list.Add(MakeItem("/a/q.xmp"));
  EXPECT_TRUE(list.HasGroupOfSeveral());
  list.Clear();
  EXPECT_FALSE(list.HasGroupOfSeveral());
}

// The groups live in a flat table whose entries move when others are taken out: after
// any mix of adding and removing, every item is found in its own group, and the groups
// hold exactly the listed items.
TEST(BatchList, GroupsStayWholeThroughAddingAndRemoving) {
  TBatchList list;
  const char* const exts[] = {".jpg", ".xmp", ".wav", ".JPG"};
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000u; };
  auto check = [&list](const std::string& when) {
    size_t members = 0;
    bool several = false;
    for (const TBatchGroup& group : list.Groups()) {
      ASSERT_FALSE(group.Members.empty()) << when;
      for (const TRenInfo* member : group.Members)
        EXPECT_EQ(TBatchList::GroupKey(*member), TBatchList::GroupKey(*group.Members.front())) << when;
      members += group.Members.size();
      several = several || group.Members.size() >= 2;
    }
    EXPECT_EQ(members, list.Count()) << when;
    EXPECT_EQ(list.HasGroupOfSeveral(), several) << when;
    for (size_t i = 0; i < list.Count(); ++i) {
      const auto& group = list.GroupOf(*list[i]).Members;
      EXPECT_NE(std::find(group.begin(), group.end(), list[i]), group.end()) << when << " " << list[i]->Filename;
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 600; ++i) {
      const unsigned n = next();
      const std::string name = (n % 7 == 0 ? "/f/IMG_" : "/f/img_") + std::to_string(n % 200) + exts[n % 4];
      try {
        list.Add(MakeItem(name, n % 3 == 0 ? kImage : kOther));
      } catch (const EAlreadyInListException&) {
      }
    }
    check("added, round " + std::to_string(round));
    for (int i = 0; i < 150 && !list.Empty(); ++i) list.RemoveAndFree(list[next() % list.Count()]);
    check("removed one by one, round " + std::to_string(round));
    const unsigned drop = next() % 5;
    list.RemoveAndFreeIf([drop](const TRenInfo& item) { return item.Filename.size() % 5 == drop; });
    check("removed together, round " + std::to_string(round));
  }
}

TEST(BatchList, IdentityAndPairingGoByTheBytesOfTheName) {
  TBatchList list;
  list.Add(MakeItem("/a/IMG_1.JPG", kImage));
  // The same bytes again are refused, and the list is unchanged.
  EXPECT_THROW(list.Add(MakeItem("/a/IMG_1.JPG", kImage)), EAlreadyInListException);
  try {
    list.Add(MakeItem("/a/./IMG_1.JPG"));
  } catch (const EAlreadyInListException& e) {
    EXPECT_STREQ(e.what(), "File already in list");
  }
  // A case variant is another real file on Linux: listed, in a group of its own, and
  // another extension pairs only with the base name spelt the same.
  list.Add(MakeItem("/a/img_1.jpg", kImage));
  list.Add(MakeItem("/a/img_1.xmp"));
  list.Add(MakeItem("/a/IMG_1.XMP"));
  EXPECT_EQ(list.Count(), 4u);
  ASSERT_EQ(list.Groups().size(), 2u);
  EXPECT_EQ(list.GroupOf(*list[1]).Members, (std::vector<TRenInfo*>{list[1], list[2]}));
  EXPECT_EQ(list.GroupOf(*list[0]).Members, (std::vector<TRenInfo*>{list[0], list[3]}));
  // Letters beyond ASCII too ("ÄBC.txt" and "äbc.dat" are no pair); a dot in a folder
  // name starts no extension; folders whose names differ in case are two folders.
  list.Add(MakeItem("/a/ÄÖ_2.JPG", kImage));
  list.Add(MakeItem("/a/äö_2.xmp"));
  list.Add(MakeItem("/a/ÄÖ_2.xmp"));
  list.Add(MakeItem("/b.d/notes"));
  list.Add(MakeItem("/b.d/notes.txt"));
  list.Add(MakeItem("/b.d/NOTES.doc"));
  list.Add(MakeItem("/B.D/notes.doc"));
  ASSERT_EQ(list.Groups().size(), 7u);
  EXPECT_EQ(list.GroupOf(*list[4]).Members, (std::vector<TRenInfo*>{list[4], list[6]}));
  EXPECT_EQ(list.GroupOf(*list[5]).Members.size(), 1u);
  EXPECT_EQ(list.GroupOf(*list[7]).Members, (std::vector<TRenInfo*>{list[7], list[8]}));
  EXPECT_EQ(list.GroupOf(*list[9]).Members.size(), 1u);
  EXPECT_EQ(list.GroupOf(*list[10]).Members.size(), 1u);
}

TEST(BatchList, CaseVariantsJoinTheGroupOfTheirOwnSpelling) {
  struct Case {
    std::vector<const char*> added;
    std::vector<std::vector<const char*>> groups;  // members, by adding order
  } cases[] = {
      {{"A.txt", "a.txt", "a.TXT"}, {{"A.txt"}, {"a.txt"}, {"a.TXT"}}},
      {{"A.JPG", "a.jpg", "a.xmp", "A.xmp"}, {{"A.JPG", "A.xmp"}, {"a.jpg", "a.xmp"}}},
      {{"A.JPG", "a.jpg", "a.Jpg", "A.xmp"}, {{"A.JPG", "A.xmp"}, {"a.jpg"}, {"a.Jpg"}}},
      {{"A.JPG", "a.jpg", "B.xmp"}, {{"A.JPG"}, {"a.jpg"}, {"B.xmp"}}},
      {{"a", "A", "a.txt"}, {{"a", "a.txt"}, {"A"}}},
  };
  for (const auto& c : cases) {
    TBatchList list;
    for (const char* name : c.added) list.Add(MakeItem(std::string("/p/") + name));
    EXPECT_EQ(list.Groups().size(), c.groups.size()) << c.added[0];
    for (const auto& group : c.groups) {
      const size_t first = static_cast<size_t>(
          std::find_if(c.added.begin(), c.added.end(), [&](const char* n) { return std::string(n) == group[0]; }) -
          c.added.begin());
      std::vector<std::string> members;
      for (const TRenInfo* member : list.GroupOf(*list[first]).Members) members.push_back(ExtractFileName(member->Filename));
      EXPECT_EQ(members, std::vector<std::string>(group.begin(), group.end())) << c.added[0];
    }
    // A case variant is removed from its own group only.
    list.Remove(list[1]);
    EXPECT_EQ(list.Groups().size(), c.groups.size() - (c.groups[1].size() == 1 ? 1 : 0)) << c.added[0];
  }
}

TEST(BatchList, GroupLeaders) {
  struct Case {
    std::pair<const char*, Kind> first, second;
    const char* leader;
    bool companions;  // whether the follower gets the companion flag
  } cases[] = {
      {{"photo.xmp", kOther}, {"photo.jpg", kImage}, "photo.jpg", true},
      {{"clip.jpg", kImage}, {"clip.mp4", kVideo}, "clip.mp4", true},
      {{"song.mp3", kAudio}, {"song.jpg", kImage}, "song.mp3", true},
      {{"notes.txt", kOther}, {"notes.doc", kOther}, "notes.txt", false},
      {{"a.mp4", kVideo}, {"a.mp3", kAudio}, "a.mp4", true},
  };
  for (const auto& c : cases) {
    TBatchList list;
    list.Add(MakeItem(std::string("/p/") + c.first.first, c.first.second));
    list.Add(MakeItem(std::string("/p/") + c.second.first, c.second.second));
    const auto& members = list.GroupOf(*list[0]).Members;
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(ExtractFileName(members[0]->Filename), c.leader);
    EXPECT_FALSE(members[0]->IsCompanion) << c.leader;
    EXPECT_EQ(members[1]->IsCompanion, c.companions) << c.leader;
    // The visible order stays the order of adding.
    EXPECT_EQ(Names(list), (std::vector<std::string>{c.first.first, c.second.first}));
  }
}

TEST(BatchList, RemovingALeaderPromotesTheNext) {
  TBatchList list;
  list.Add(MakeItem("/p/x.mp4", kVideo));
  list.Add(MakeItem("/p/x.jpg", kImage));
  list.Add(MakeItem("/p/x.xmp"));
  list.Add(MakeItem("/p/other.txt"));
  std::unique_ptr<TRenInfo> removed = list.Remove(list[0]);
  EXPECT_EQ(removed->Filename, "/p/x.mp4");
  const auto& members = list.GroupOf(*list[0]).Members;
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0]->Filename, "/p/x.jpg");
  EXPECT_FALSE(members[0]->IsCompanion);
  EXPECT_TRUE(members[1]->IsCompanion);
  list.RemoveAndFree(list[2]);
  EXPECT_EQ(list.Groups().size(), 1u);
  // A removed item can be added back.
  list.Add(std::move(removed));
  EXPECT_EQ(list.Count(), 3u);
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_TRUE(list.Groups().empty());
}

TEST(BatchList, RemoveAndFreeIfKeepsOrderAndGroups) {
  TBatchList list;
  list.Add(MakeItem("/a/p.mov", kVideo));
  list.Add(MakeItem("/a/p.jpg", kImage));
  list.Add(MakeItem("/a/q.txt"));
  list.Add(MakeItem("/a/p.xmp"));
  list.Add(MakeItem("/a/r.txt"));
  ASSERT_TRUE(list[1]->IsCompanion);
  // The predicate sees every item once; a throwing one changes nothing.
  EXPECT_THROW(list.RemoveAndFreeIf([](const TRenInfo&) -> bool { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ(list.Count(), 5u);
  // Removing the video leader: the photo leads the rest of the group.
  const size_t removed = list.RemoveAndFreeIf([](const TRenInfo& item) {
    return item.Ext == ".mov" || ExtractFileName(item.Filename) == "q.txt";
  });
  EXPECT_EQ(removed, 2u);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"p.jpg", "p.xmp", "r.txt"}));
  ASSERT_EQ(list.GroupOf(*list[0]).Members.size(), 2u);
  EXPECT_EQ(list.GroupOf(*list[0]).Members[0], list[0]);
  EXPECT_FALSE(list[0]->IsCompanion);
  EXPECT_TRUE(list[1]->IsCompanion);
  EXPECT_EQ(list.Groups().size(), 2u);
  EXPECT_EQ(list.RemoveAndFreeIf([](const TRenInfo&) { return false; }), 0u);
  EXPECT_EQ(list.RemoveAndFreeIf([](const TRenInfo&) { return true; }), 3u);
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(list.Groups().empty());
}

TEST(BatchList, TakeIfHandsTheRemovedItemsBackInListOrder) {
  // Some, then all: the items come back alive, in their list order; the list and its
  // groups are as after RemoveAndFreeIf, and an item's name can be added again.
  TBatchList list;
  for (const char* name : {"/a/p.jpg", "/a/q.txt", "/a/p.xmp", "/a/r.txt"}) list.Add(MakeItem(name));
  auto names = [](const std::vector<std::unique_ptr<TRenInfo>>& items) {
    std::vector<std::string> result;
    for (const auto& item : items) result.push_back(ExtractFileName(item->Filename));
    return result;
  };
  auto taken = list.TakeIf([](const TRenInfo& item) { return item.Ext == ".txt" || item.Ext == ".jpg"; });
  EXPECT_EQ(names(taken), (std::vector<std::string>{"p.jpg", "q.txt", "r.txt"}));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"p.xmp"}));
  EXPECT_EQ(list.Groups().size(), 1u);
  EXPECT_EQ(list.GroupOf(*list[0]).Members, (std::vector<TRenInfo*>{list[0]}));
  list.Add(MakeItem("/a/q.txt"));
  taken = list.TakeIf([](const TRenInfo&) { return true; });
  EXPECT_EQ(names(taken), (std::vector<std::string>{"p.xmp", "q.txt"}));
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(list.Groups().empty());
  EXPECT_FALSE(list.HasGroupOfSeveral());
  list.Add(MakeItem("/a/p.xmp"));
  EXPECT_EQ(list.Groups().size(), 1u);
}

TEST(BatchList, ExchangeAndSameExtension) {
  TBatchList list;
  EXPECT_TRUE(list.AllSameExtension());
  list.Add(MakeItem("/p/a.jpg"));
  list.Add(MakeItem("/p/b.jpg"));
  EXPECT_TRUE(list.AllSameExtension());
  list.Add(MakeItem("/p/c.JPG"));
  EXPECT_FALSE(list.AllSameExtension());
  list.Exchange(0, 0);
  list.Exchange(0, 3);
  list.Exchange(-1, 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a.jpg", "b.jpg", "c.JPG"}));
  list.Exchange(0, 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"c.JPG", "b.jpg", "a.jpg"}));
}

TEST(BatchList, CheckByMask) {
  auto fresh = [] {
    auto list = std::make_unique<TBatchList>();
    for (const char* n : {"one.jpg", "two.JPG", "README", "three.png"}) list->Add(MakeItem(std::string("/p/") + n));
    return list;
  };
  auto checks = [](const TBatchList& list) {
    std::string out;
    for (size_t i = 0; i < list.Count(); ++i) out += list[i]->Checked ? '1' : '0';
    return out;
  };
  struct Case {
    std::string start;  // checked flags before
    bool uncheck, invert, regex;
    const char* mask;
    const char* expected;
  } cases[] = {
      {"0000", false, false, false, "jpg", "1100"},   // becomes *jpg*, no case
      {"0000", false, false, false, "README.", "0010"},  // a name without "." gets one
      {"0000", false, false, false, "*.", "0010"},
      {"0001", false, true, false, "jpg", "0011"},    // checking only adds marks
      {"1111", true, false, false, "jpg", "0011"},    // unchecking re-marks every item
      {"0000", true, true, false, "jpg", "1100"},
      {"0000", false, false, true, "^t", "0101"},
      {"0000", false, false, true, "JPG", "0100"},    // expressions respect case
  };
  for (const auto& c : cases) {
    auto list = fresh();
    for (size_t i = 0; i < list->Count(); ++i) (*list)[i]->Checked = c.start[i] == '1';
    list->CheckByMask(c.uncheck, c.invert, c.mask, c.regex);
    EXPECT_EQ(checks(*list), c.expected) << c.mask << " uncheck=" << c.uncheck << " invert=" << c.invert;
  }
  EXPECT_EQ(fresh()->CountChecked(), 4u);
  EXPECT_THROW(fresh()->CheckByMask(false, false, "(", true), ERegExprError);
}

TEST(BatchList, AddingHelpers) {
  test::TempDir dir;
  test::WriteFile(dir / "f1.txt", "1");
  test::WriteFile(dir / "sub/f2.txt", "22");
  TBatchList list;
  list.AddFiles({dir / "f1.txt", "", dir / "sub/../sub/f2.txt"});
  list.AddFolder(dir / "sub/");
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list[1]->Filename, dir / "sub/f2.txt");
  EXPECT_EQ(list[1]->Size, 2);
  EXPECT_FALSE(list[2]->isFile);
  EXPECT_THROW(list.AddFile(dir / "f1.txt"), EAlreadyInListException);
  EXPECT_THROW(list.AddFile(dir / "bad\xFF.txt"), EVantError);
  EXPECT_EQ(list.Count(), 3u);
}

// Adding reports the Loading stage; a cancel keeps what was added and adds no more.
TEST(BatchList, AddingReportsLoadingAndStopsOnCancel) {
  struct TRecorder : TRunObserver {
    std::vector<std::string> events;
    size_t cancelAt = SIZE_MAX;
    void StageStarted(TRunStage stage, size_t total) override {
      events.push_back("start " + std::to_string(static_cast<int>(stage)) + " " + std::to_string(total));
    }
    bool Progress(TRunStage, size_t done) override {
      events.push_back(std::to_string(done));
      return done != cancelAt;
    }
    void StageFinished(TRunStage) override { events.push_back("end"); }
  };
  test::TempDir dir;
  std::vector<std::string> paths;
  for (const char* name : {"a", "b", "c"}) {
    test::WriteFile(dir / name, name);
    paths.push_back(dir / name);
  }
  const std::string loading = "start " + std::to_string(static_cast<int>(TRunStage::Loading)) + " 3";
  TBatchList list;
  TRecorder all;
  EXPECT_TRUE(list.AddFiles(paths, &all));
  EXPECT_EQ(all.events, (std::vector<std::string>{loading, "0", "1", "2", "end"}));
  EXPECT_EQ(list.Count(), 3u);

  TBatchList cancelled;
  TRecorder stop;
  stop.cancelAt = 2;
  EXPECT_FALSE(cancelled.AddFolders(paths, &stop));
  EXPECT_EQ(stop.events, (std::vector<std::string>{loading, "0", "1", "2"}));
  EXPECT_EQ(cancelled.Count(), 2u);
}

}  // namespace
}  // namespace vant
