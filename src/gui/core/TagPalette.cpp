// The pages of the tag palette as data: one array of entries per page, read top to
// bottom in display order. A group starts where `GroupStart` is set.
#include "gui/core/TagPalette.h"

#include <algorithm>
#include <array>

#include "core/items/settings/Config.h"
#include "core/items/system/Lang.h"

namespace vant {

namespace {

// Shorthands for the table: a plain tag, a tag that inserts more than its name, and
// either of them opening a new group.
constexpr TTagEntry T(const char* tag, const char* insert = nullptr, const char* description = nullptr,
                      const char* hint = nullptr) {
  // The values go in by position, so their order must follow the members of TTagEntry.
  // T("<Width>") leaves the other texts null, and then the tag itself is both the inserted text
  // and the whole caption.
  return TTagEntry{tag, insert, description, hint, false};
}
constexpr TTagEntry G(const char* tag, const char* insert = nullptr, const char* description = nullptr,
                      const char* hint = nullptr) {
  return TTagEntry{tag, insert, description, hint, true};
}

// The first text is what the palette lists, the second what it inserts: "<Inc Nr>" is shown and
// "<Inc Nr:1>" goes into the field, with a start value already filled in.
constexpr TTagEntry kDefault[] = {
    T("<Inc Nr>", "<Inc Nr:1>", "tagdescriptionincnr", "<Inc Nr:Start:Step>"),
    T("<Inc NrDir>", "<Inc NrDir:1>", "tagdescriptionincnrdir", "<Inc NrDir:Start:Step>"),
    T("<Inc Alpha>", "<Inc Alpha:A>", "tagdescriptionincalpha", "<Inc Alpha:Start:Step>"),
    T("<Name>", nullptr, "tagdescriptionname"),
    T("<Ext>", nullptr, "tagdescriptionext"),
    T("<FolderName>", "<FolderName:1>", "tagdescriptionfoldername", "<FolderName:Index>"),
    T("<Num Files>", nullptr, "tagdescriptionnumfiles"),
    T("<Num Dirs>", nullptr, "tagdescriptionnumdirs"),
    T("<Num Items>", nullptr, "tagdescriptionnumitems"),
    T("<Word>", "<Word:1>", "tagdescriptionword", "<Word:Index>"),
};

constexpr TTagEntry kAdvanced[] = {
    T("<ExifTool>", "<ExifTool:tagname>", "tagdescriptionexiftool",
      "<ExifTool:Value> ExifTool is an external program with support for additional image and document file "
      "formats"),
    T("<Substr>", "<Substr:1:1>", "tagdescriptionsubstr", "<Substr:Position:Count:Start>"),
    T("<RSubstr>", "<RSubstr:1:1>", "tagdescriptionrsubstr", "<RSubstr:Position:Count:Start>"),
    T("<Csv>", "<Csv:1>", "tagdescriptioncsv", "<Csv:Column>"),
    T("<Rand>", nullptr, "tagdescriptionrand", "<Rand:Min:Max>"),
    T("<Rand Str>", "<Rand Str:8>", "tagdescriptionrandstr", "<Rand Str:Min:Max>"),
    T("<Inc Hex>", "<Inc Hex:1>", "tagdescriptioninchex", "<Inc Hex:Start:Step>"),
    T("<Inc Roman>", "<Inc Roman:1>", "tagdescriptionincroman", "<Inc Roman:Start:Step>"),
    T("<Dec Nr>", "<Dec Nr:1>", "tagdescriptiondecnr"),
    T("<File Content>", "<File Content:0:0>", "tagdescriptionfilecontent", "<File Content:Position:Count:Filename>"),
    T("<File Line>", "<File Line:1>", "tagdescriptionfileline", "<File Line:Line:Filename>"),
};

constexpr TTagEntry kTime[] = {
    T("<Date>", "<Date:yyyy-mm-dd>"),
    T("<Time>", "<Time:hh-nn-ss>"),
    T("<Year>"),
    T("<Month>"),
    T("<Day>"),
    T("<Hour>"),
    T("<Min>"),
    T("<Sec>"),
    T("<UnixTimestamp>"),
    G("<Date Created>", "<Date Created:yyyy-mm-dd>"),
    T("<Time Created>", "<Time Created:hh-nn-ss>"),
    T("<Year Created>"),
    T("<Month Created>"),
    T("<Day Created>"),
    T("<Hour Created>"),
    T("<Min Created>"),
    T("<Sec Created>"),
    T("<UnixTimestamp Created>"),
    G("<Date Modified>", "<Date Modified:yyyy-mm-dd>"),
    T("<Time Modified>", "<Time Modified:hh-nn-ss>"),
    T("<Year Modified>"),
    T("<Month Modified>"),
    T("<Day Modified>"),
    T("<Hour Modified>"),
    T("<Min Modified>"),
    T("<Sec Modified>"),
    T("<UnixTimestamp Modified>"),
};

// This page also offers the remaining image keys through MoreTagsForPage, which skips the tags
// listed here. An entry removed from this table would turn up there if its name is one of the
// keys.
constexpr TTagEntry kImage[] = {
    T("<Img Year>"),
    T("<Img Month>"),
    T("<Img Day>"),
    T("<Img Hour>"),
    T("<Img Min>"),
    T("<Img Sec>"),
    T("<Img SubSec>"),
    T("<Img DateOriginal>", "<Img DateOriginal:yyyy-mm-dd>"),
    T("<Img DateCreate>", "<Img DateCreate:yyyy-mm-dd>"),
    T("<Img TimeOriginal>", "<Img TimeOriginal:hh-nn-ss>"),
    T("<Img TimeCreate>", "<Img TimeCreate:hh-nn-ss>"),
    G("<Img DPI>"),
    T("<Width>"),
    T("<Height>"),
    G("<Author>"),
    T("<Copyright>"),
    T("<Subject>"),
    T("<Title>"),
};

constexpr TTagEntry kVideo[] = {
    T("<Width>"),
    T("<Height>"),
    T("<FrameRate>"),
    T("<Title>"),
    T("<Genre>"),
    G("<Video Date>", "<Video Date:yyyy-mm-dd>"),
    T("<Video Time>", "<Video Time:hh-nn-ss>"),
    T("<Video Date Year>"),
    T("<Video Date Month>"),
    T("<Video Date Day>"),
    T("<Video Date Hour>"),
    T("<Video Date Min>"),
    T("<Video Date Sec>"),
    G("<Duration>"),
    T("<Duration Hour>", nullptr, "tagdescriptiondurationhour"),
    T("<Duration Min>", nullptr, "tagdescriptiondurationmin"),
    T("<Duration Sec>", nullptr, "tagdescriptiondurationsec"),
};

constexpr TTagEntry kDoc[] = {
    T("<Pages>"),
    T("<Creator>"),
    T("<Title>"),
};

constexpr TTagEntry kAudio[] = {
    T("<Album>"),
    T("<Artist>"),
    T("<Genre>"),
    T("<Title>"),
    T("<Audio Year>"),
    T("<Track>"),
    T("<TrackCount>"),
    T("<Disc>"),
    T("<DiscCount>"),
};

constexpr TTagEntry kGps[] = {
    T("<GPS Country>", nullptr, "tagdescriptiongpscountry"),
    T("<GPS Country Short>", nullptr, "tagdescriptiongpscountryshort"),
    T("<GPS City>", nullptr, "tagdescriptiongpscity"),
    T("<GPS State>", nullptr, "tagdescriptiongpsstate"),
    T("<GPS State Short>", nullptr, "tagdescriptiongpsstateshort"),
    G("<GPS Lat>", nullptr, "tagdescriptiongpslat"),
    T("<GPS Lat Deg>", nullptr, "tagdescriptiongpslatdeg"),
    T("<GPS Lat Min>", nullptr, "tagdescriptiongpslatmin"),
    T("<GPS Lat Sec>", nullptr, "tagdescriptiongpslatsec"),
    T("<GPS Lat Dir>", nullptr, "tagdescriptiongpslatdir"),
    G("<GPS Lng>", nullptr, "tagdescriptiongpslng"),
    T("<GPS Lng Deg>", nullptr, "tagdescriptiongpslngdeg"),
    T("<GPS Lng Min>", nullptr, "tagdescriptiongpslngmin"),
    T("<GPS Lng Sec>", nullptr, "tagdescriptiongpslngsec"),
    T("<GPS Lng Dir>", nullptr, "tagdescriptiongpslngdir"),
    G("<GPS Alt>", nullptr, "tagdescriptiongpsalt"),
};

constexpr TTagEntry kFilesize[] = {
    T("<Filesize>"), T("<Filesize KB>"), T("<Filesize MB>"), T("<Filesize GB>"), T("<Filesize TB>"),
};

constexpr TTagEntry kChecksum[] = {T("<MD5>"), T("<SHA1>")};

constexpr TTagEntry kExe[] = {
    T("<Exe Product>"),      T("<Exe Version>"), T("<Exe VersionMajor>"),  T("<Exe VersionMinor>"),
    T("<Exe FileVersion>"), T("<Exe Company>"), T("<Exe Description>"),
};

// The position of a row is its page number, so the rows must stay in the order of the tp
// constants. A missing row would not stop the build, since std::array fills the rest with empty
// ones. The favourites page has no tags here because its entries are the user's own list. The last
// value, given for image, video, document and audio, selects the keys that MoreTagsForPage adds.
const std::array<TTagPageInfo, kTagPageCount> kPages = {{
    {"Fav", "tags", {}},
    {"Default", "tags_default", kDefault},
    {"Advanced", "tags_advanced", kAdvanced},
    {"Time", "tags_datetime", kTime},
    {"Image", "tags_image", kImage, TMetaFileType::mftImage},
    {"Video", "tags_video", kVideo, TMetaFileType::mftVideo},
    {"Doc", "tags_docs", kDoc, TMetaFileType::mftDocument},
    {"Audio", "tags_audio", kAudio, TMetaFileType::mftAudio},
    {"GPS", "tags_gps", kGps},
    {"Filesize", "tags_filesize", kFilesize},
    {"Checksum", "tags_checksum", kChecksum},
    {"Exe", "tags_exe", kExe},
}};

// Holds 11 of the 12 pages, all but the favourites, in an order that differs from kPages. Nothing
// ties the two lists together, so a new page must be added to both.
constexpr int kBuildOrder[] = {tpDefault, tpAudio, tpImage,    tpTime,     tpAdvanced, tpFilesize,
                               tpVideo,   tpGps,   tpChecksum, tpDoc,      tpExe};

// The tag text of an entry without its first and last character ("<Width>" -> "Width").
std::string_view TagName(const TTagEntry& entry) {
  std::string_view tag = entry.Tag;
  // The size check is needed because substr(1) throws on an empty text. The view points into the
  // entry's own text and stays valid as long as that does.
  return tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : std::string_view();
}

}  // namespace

// `at` throws std::out_of_range for an unknown page; a negative one becomes a huge size_t and
// fails the same way. Pass a stored index through TagPageToShow first.
const TTagPageInfo& TagPageInfo(int page) { return kPages.at(static_cast<size_t>(page)); }

std::span<const int> TagPageBuildOrder() { return kBuildOrder; }

// Only a null Insert falls back to the tag; an empty string would be returned as it is.
std::string TagInsertText(const TTagEntry& entry) { return entry.Insert ? entry.Insert : entry.Tag; }

std::string TagCaption(const TTagEntry& entry) {
  std::string caption = entry.Tag;
  // The table holds text ids, so the description is looked up at each call.
  if (entry.DescriptionId) caption += " - " + TLang::Text(entry.DescriptionId);
  return caption;
}

int TagPageToShow(int storedIndex, bool favouritesVisible) {
  // The index comes from the settings and can be any number. Both -1 and kTagPageCount itself give
  // the default page, so the result can go straight to TagPageInfo.
  if (storedIndex < 0 || storedIndex >= kTagPageCount) return tpDefault;
  if (storedIndex == tpFav && !favouritesVisible) return tpDefault;
  return storedIndex;
}

std::vector<std::string> MoreTagsForPage(int page) {
  const TTagPageInfo& info = TagPageInfo(page);
  std::vector<std::string> tags;
  if (info.MoreKind == TMetaFileType::mftUnknown) return tags;
  for (const std::string& key : GetKeyNamesForType(info.MoreKind)) {
    // Compares the key with the bare tag name, not with the inserted text. A key "Img
    // DateOriginal" is thus found on the image page although its entry inserts "<Img
    // DateOriginal:yyyy-mm-dd>", and it is not offered twice.
    const bool plainTag = std::any_of(info.Tags.begin(), info.Tags.end(),
                                      [&](const TTagEntry& entry) { return TagName(entry) == key; });
    if (!plainTag) tags.push_back("<" + key + ">");
  }
  return tags;
}

size_t MoreKeyCount(int page) {
  const TTagPageInfo& info = TagPageInfo(page);
  if (info.MoreKind == TMetaFileType::mftUnknown) return 0;
  // Counts every key, including those that are plain tags of the page. With 50 keys of which 4 are
  // on the page, this gives 50 while MoreTagsForPage returns 46 tags.
  return GetKeyNamesForType(info.MoreKind).size();
}

TTagMenuState TagMenuState(int page, std::string_view insertText, const TConfigStringList& favourites) {
  TTagMenuState state;
  const bool onFavourites = page == tpFav;
  state.Help = !onFavourites;
  state.AddToFavourites = !onFavourites && favourites.IndexOf(insertText) < 0;
  state.RemoveFromFavourites = onFavourites;
  state.Move = onFavourites;
  return state;
}

bool AddFavourite(TConfigStringList& favourites, std::string_view text) {
  // Keeps each text in the list once, since removing and moving find an entry by its text alone.
  if (favourites.IndexOf(text) >= 0) return false;
  favourites.Items.emplace_back(text);
  return true;
}

bool RemoveFavourite(TConfigStringList& favourites, std::string_view text) {
  const int index = favourites.IndexOf(text);
  if (index < 0) return false;
  // `text` may be a view of the very entry that goes away, so it must not be read after this line.
  favourites.Items.erase(favourites.Items.begin() + index);
  return true;
}

bool MoveFavourite(TConfigStringList& favourites, std::string_view text, TFavouriteMove move) {
  const int index = favourites.IndexOf(text);
  // The cast comes before the subtraction, so an empty list gives -1 instead of wrapping around;
  // the index check below then returns before it is used.
  const int last = static_cast<int>(favourites.Count()) - 1;
  if (index < 0) return false;
  auto& items = favourites.Items;
  const auto at = items.begin() + index;
  switch (move) {
    case TFavouriteMove::Top:
      if (index == 0) return false;
      // Rotating keeps the order of the others: moving c to the top of a, b, c, d gives c, a, b,
      // d, where a swap with the first would give c, b, a, d.
      std::rotate(items.begin(), at, at + 1);
      return true;
    case TFavouriteMove::Up:
      if (index == 0) return false;
      std::iter_swap(at, at - 1);
      return true;
    case TFavouriteMove::Down:
      // Without this check `at + 1` would be the end of the list, and the swap would touch an
      // entry that does not exist.
      if (index == last) return false;
      std::iter_swap(at, at + 1);
      return true;
    case TFavouriteMove::Bottom:
      if (index == last) return false;
      // The same rotation the other way: b in a, b, c, d goes to the end as a, c, d, b.
      std::rotate(at, at + 1, items.end());
      return true;
  }
  return false;
}

}  // namespace vant
