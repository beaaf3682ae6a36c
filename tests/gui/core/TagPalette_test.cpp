/*
 * Checks the logic behind the tag palette without opening a window: the fixed pages and their
 * tags, the extra tags made from registered metadata keys, and the user's favourites. A tag entry
 * gives a caption for the label and a text to insert, and favourites and the popup menu work with
 * the insert text, such as "<Inc Nr:1>", not with the bare tag. The key registry is shared by the
 * whole process, so the test that fills it clears it before and after.
 */
#include "gui/core/TagPalette.h"

#include <gtest/gtest.h>

#include <set>

#include "core/items/settings/Config.h"
#include "core/items/system/LangTexts.h"
#include "metadata/MetaKeys.h"

namespace vant {
namespace {

// Returns a pointer to the entry in the page's own list, which the caller does not own, or nullptr
// when the page has no such tag. The comparison is exact, including case.
const TTagEntry* FindEntry(int page, std::string_view tag) {
  for (const TTagEntry& entry : TagPageInfo(page).Tags) {
    if (entry.Tag == tag) return &entry;
  }
  return nullptr;
}

TEST(TagPalette, PagesKeepTheirIndicesCaptionsAndHelp) {
  const struct {
    int Page;
    const char* Caption;
    const char* Help;
  } pages[] = {
      {tpFav, "Fav", "tags"},          {tpDefault, "Default", "tags_default"},  {tpAdvanced, "Advanced", "tags_advanced"},
      {tpTime, "Time", "tags_datetime"}, {tpImage, "Image", "tags_image"},    {tpVideo, "Video", "tags_video"},
      {tpDoc, "Doc", "tags_docs"},     {tpAudio, "Audio", "tags_audio"},      {tpGps, "GPS", "tags_gps"},
      {tpFilesize, "Filesize", "tags_filesize"}, {tpChecksum, "Checksum", "tags_checksum"}, {tpExe, "Exe", "tags_exe"},
  };
  // Makes a new page fail here until it has a row in the table above.
  ASSERT_EQ(std::size(pages), static_cast<size_t>(kTagPageCount));
  for (const auto& p : pages) {
    EXPECT_STREQ(TagPageInfo(p.Page).Caption, p.Caption);
    EXPECT_STREQ(TagPageInfo(p.Page).HelpKeyword, p.Help);
  }
  // Every page but the favourites is built once; only the favourites page has no
  // fixed tags, and every description is one of the program's texts.
  const std::set<int> built(TagPageBuildOrder().begin(), TagPageBuildOrder().end());
  // The set drops duplicates, so equal sizes mean that no page is listed twice. With the next two
  // checks, one fewer than all pages and no favourites among them, this pins the build order down.
  EXPECT_EQ(built.size(), TagPageBuildOrder().size());
  EXPECT_EQ(built.size(), static_cast<size_t>(kTagPageCount - 1));
  EXPECT_EQ(built.count(tpFav), 0u);
  EXPECT_TRUE(TagPageInfo(tpFav).Tags.empty());
  for (int page : TagPageBuildOrder()) {
    EXPECT_FALSE(TagPageInfo(page).Tags.empty()) << page;
    for (const TTagEntry& entry : TagPageInfo(page).Tags) {
      // A description is optional; an entry without one has just its tag as caption.
      if (entry.DescriptionId) {
        EXPECT_NE(LangDefault(entry.DescriptionId), nullptr) << entry.DescriptionId;
      }
    }
  }
  // Fixed counts, to be raised together with the page when a tag is added to it.
  EXPECT_EQ(TagPageInfo(tpTime).Tags.size(), 27u);
  EXPECT_EQ(TagPageInfo(tpGps).Tags.size(), 16u);
}

// The caption is the tag, followed by " - " and the description if there is one. The insert text
// can add a starting value: "<Inc Nr>" inserts "<Inc Nr:1>", while "<Name>" inserts itself.
TEST(TagPalette, CaptionsHintsAndInsertTexts) {
  const struct {
    int Page;
    const char* Tag;
    const char* Caption;
    const char* Insert;
    const char* Hint;
  } cases[] = {
      {tpDefault, "<Inc Nr>", "<Inc Nr> - Incrementing number", "<Inc Nr:1>", "<Inc Nr:Start:Step>"},
      {tpDefault, "<Name>", "<Name> - File name without extension", "<Name>", nullptr},
      {tpAudio, "<Album>", "<Album>", "<Album>", nullptr},
      {tpTime, "<Date Modified>", "<Date Modified>", "<Date Modified:yyyy-mm-dd>", nullptr},
      {tpAdvanced, "<Dec Nr>", "<Dec Nr> - Decrementing number", "<Dec Nr:1>", nullptr},
      {tpVideo, "<Duration Sec>", "<Duration Sec> - Video play time (Seconds)", "<Duration Sec>", nullptr},
      {tpGps, "<GPS Lng Dir>", "<GPS Lng Dir> - Longitude direction", "<GPS Lng Dir>", nullptr},
  };
  for (const auto& c : cases) {
    const TTagEntry* entry = FindEntry(c.Page, c.Tag);
    // Stops here on a missing tag, because the lines below dereference the entry.
    ASSERT_NE(entry, nullptr) << c.Tag;
    EXPECT_EQ(TagCaption(*entry), c.Caption);
    EXPECT_EQ(TagInsertText(*entry), c.Insert);
    // EXPECT_STREQ treats a null pointer and "" as different, so both sides are mapped to "" when
    // there is no hint.
    EXPECT_STREQ(entry->Hint ? entry->Hint : "", c.Hint ? c.Hint : "") << c.Tag;
  }
  // Groups: the Time page has three, the GPS page four.
  for (const auto& [page, groups] : {std::pair{tpTime, 3}, std::pair{tpGps, 4}, std::pair{tpDefault, 1}}) {
    // Starts at 1 because GroupStart marks the beginning of a further group and the first one
    // carries no mark: three groups on the Time page mean two marked entries.
    int count = 1;
    for (const TTagEntry& entry : TagPageInfo(page).Tags) count += entry.GroupStart ? 1 : 0;
    EXPECT_EQ(count, groups) << page;
  }
}

// With twelve pages the valid indices run from 0 to 11, so 12 is already one too many. Index 0 is
// the favourites page, which can be shown just while favourites are visible; otherwise it falls
// back like an invalid index.
TEST(TagPalette, StoredPageIndexFallsBackToTheDefaultPage) {
  const struct {
    int Stored;
    bool FavouritesVisible;
    int Shown;
  } cases[] = {
      {0, false, tpDefault}, {0, true, tpFav}, {3, false, 3},  {11, true, 11},
      {-1, true, tpDefault}, {12, true, tpDefault}, {1000, false, tpDefault},
  };
  for (const auto& c : cases) EXPECT_EQ(TagPageToShow(c.Stored, c.FavouritesVisible), c.Shown) << c.Stored;
}

TEST(TagPalette, MoreSectionListsKeysOfTheKindThatAreNotPlainTags) {
  // Starts from an empty registry, so keys registered by other tests cannot get into the lists.
  ResetMetaKeyRegistry();
  EXPECT_TRUE(MoreTagsForPage(tpImage).empty());
  EXPECT_EQ(MoreKeyCount(tpImage), 0u);
  RegisterKey("width", "Width", {TMetaFileType::mftImage});
  // The tag is made from the second argument, "LensModel", not from the lower-case key.
  RegisterKey("lensmodel", "LensModel", {TMetaFileType::mftImage});
  RegisterKey("title", "title", {TMetaFileType::mftImage, TMetaFileType::mftAudio});
  RegisterKey("bitrate", "Bitrate", {TMetaFileType::mftAudio, TMetaFileType::mftVideo});
  // "Width" is a plain tag of the Image page; "title" differs from "<Title>" in case,
  // and the comparison is with the tag text, not the caption.
  EXPECT_EQ(MoreTagsForPage(tpImage), (std::vector<std::string>{"<LensModel>", "<title>"}));
  // Counts all three image keys, including Width, although the list above leaves Width out. The
  // count and the list's length therefore need not agree.
  EXPECT_EQ(MoreKeyCount(tpImage), 3u);
  // The title key was registered before the bitrate key but is listed after it, so the list does
  // not follow the order of registration.
  EXPECT_EQ(MoreTagsForPage(tpAudio), (std::vector<std::string>{"<Bitrate>", "<title>"}));
  EXPECT_EQ(MoreTagsForPage(tpVideo), (std::vector<std::string>{"<Bitrate>"}));
  EXPECT_TRUE(MoreTagsForPage(tpDoc).empty());
  EXPECT_TRUE(MoreTagsForPage(tpTime).empty());
  EXPECT_EQ(MoreKeyCount(tpTime), 0u);
  ResetMetaKeyRegistry();
}

TEST(TagPalette, FavouritesAddRemoveAndMove) {
  TConfigStringList favs;
  // The result tells whether the list changed: a text already in it is refused, and a new one goes
  // to the end.
  EXPECT_TRUE(AddFavourite(favs, "<Name>"));
  EXPECT_FALSE(AddFavourite(favs, "<Name>"));
  EXPECT_TRUE(AddFavourite(favs, "<Ext>"));
  EXPECT_TRUE(AddFavourite(favs, "<Inc Nr:1>"));
  ASSERT_EQ(favs.Items, (std::vector<std::string>{"<Name>", "<Ext>", "<Inc Nr:1>"}));

  // The rows build on one another: each starts from the list the row before left behind. A row
  // added in the middle has to leave the order its successor expects. Changed is false when the
  // entry is already where the move would take it, or is not in the list.
  const struct {
    const char* Text;
    TFavouriteMove Move;
    bool Changed;
    std::vector<std::string> After;
  } moves[] = {
      {"<Ext>", TFavouriteMove::Down, true, {"<Name>", "<Inc Nr:1>", "<Ext>"}},   // second-to-last goes last
      {"<Ext>", TFavouriteMove::Down, false, {"<Name>", "<Inc Nr:1>", "<Ext>"}},  // the last stays
      {"<Ext>", TFavouriteMove::Bottom, false, {"<Name>", "<Inc Nr:1>", "<Ext>"}},
      {"<Ext>", TFavouriteMove::Top, true, {"<Ext>", "<Name>", "<Inc Nr:1>"}},
      {"<Ext>", TFavouriteMove::Up, false, {"<Ext>", "<Name>", "<Inc Nr:1>"}},
      {"<Ext>", TFavouriteMove::Bottom, true, {"<Name>", "<Inc Nr:1>", "<Ext>"}},
      {"<Inc Nr:1>", TFavouriteMove::Up, true, {"<Inc Nr:1>", "<Name>", "<Ext>"}},
      {"<Missing>", TFavouriteMove::Top, false, {"<Inc Nr:1>", "<Name>", "<Ext>"}},
  };
  for (const auto& m : moves) {
    EXPECT_EQ(MoveFavourite(favs, m.Text, m.Move), m.Changed) << m.Text;
    EXPECT_EQ(favs.Items, m.After) << m.Text;
  }
  EXPECT_TRUE(RemoveFavourite(favs, "<Name>"));
  EXPECT_FALSE(RemoveFavourite(favs, "<Name>"));
  // Removing an entry keeps the order of the others.
  EXPECT_EQ(favs.Items, (std::vector<std::string>{"<Inc Nr:1>", "<Ext>"}));
}

// Adding is offered on an ordinary page while the text is not yet a favourite. Removing and moving
// belong to the favourites page: "<Name>" on the Default page gets neither, although it is a
// favourite. Help is missing on the favourites page.
TEST(TagPalette, PopupMenuOffersWhatFitsTheLabel) {
  TConfigStringList favs;
  favs.Items = {"<Name>"};
  const struct {
    int Page;
    const char* Insert;
    bool Help, Add, Remove, Move;
  } cases[] = {
      {tpDefault, "<Inc Nr:1>", true, true, false, false},
      {tpDefault, "<Name>", true, false, false, false},  // already a favourite
      {tpFav, "<Name>", false, false, true, true},
  };
  for (const auto& c : cases) {
    const TTagMenuState s = TagMenuState(c.Page, c.Insert, favs);
    EXPECT_EQ(s.Help, c.Help) << c.Insert;
    EXPECT_EQ(s.AddToFavourites, c.Add) << c.Insert;
    EXPECT_EQ(s.RemoveFromFavourites, c.Remove) << c.Insert;
    EXPECT_EQ(s.Move, c.Move) << c.Insert;
  }
}

}  // namespace
}  // namespace vant
