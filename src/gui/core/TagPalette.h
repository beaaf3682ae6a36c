// TagPalette: what the tag palette shows and the rules behind it, without widgets.
//
// The palette (TInsertTag, gui/widgets) has twelve pages of tag labels. Page indices
// are stored ("inserttag.pageindex" and each New-name method's "tagpage"), so they
// never shift: the favourites page keeps index 0 and is hidden, not removed, while
// the favourites list is empty. This file holds the pages as one table (captions,
// help keywords, tags in display order with their groups and More sections), the
// caption and insert text of a label, the page to show for a stored index, the More
// section's key list, and the favourites list with its menu rules.
//
// Texts are the engine's UTF-8 strings; descriptions are catalogue identifiers with
// English defaults (LangTexts). Main thread only (reads the configuration and the
// metadata-key registry).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/MetaKeys.h"

namespace vant {

class TConfigStringList;

// Page indices, in page order.
enum TTagPage : int {
  tpFav = 0,
  tpDefault,
  tpAdvanced,
  tpTime,
  tpImage,
  tpVideo,
  tpDoc,
  tpAudio,
  tpGps,
  tpFilesize,
  tpChecksum,
  tpExe,
  kTagPageCount
};

// One tag of a page.
struct TTagEntry {
  const char* Tag;            // "<Inc Nr>"
  const char* Insert;         // inserted text when it differs from Tag, else nullptr
  const char* DescriptionId;  // catalogue identifier of the description, or nullptr
  const char* Hint;           // syntax form shown on hover, or nullptr
  bool GroupStart = false;    // a gap separates it from the tag before
};

struct TTagPageInfo {
  const char* Caption;       // English caption of the page's button (translated by the widget)
  const char* HelpKeyword;   // help page of the page
  std::span<const TTagEntry> Tags;
  // The kind of file whose registered metadata keys the More section lists;
  // mftUnknown: the page has no More section.
  TMetaFileType MoreKind = TMetaFileType::mftUnknown;
};

// The table, indexed by TTagPage. The favourites page has no fixed tags.
const TTagPageInfo& TagPageInfo(int page);

// The order in which the pages are filled (every page but the favourites).
std::span<const int> TagPageBuildOrder();

// The text a label inserts: the entry's insert text, else the tag itself.
std::string TagInsertText(const TTagEntry& entry);
// A label's caption: the tag, then " - " and the (translated) description when it has one.
std::string TagCaption(const TTagEntry& entry);

// The page to show for a stored index: the favourites page only while it is visible,
// the Default page for an index outside the pages or for the hidden favourites page.
int TagPageToShow(int storedIndex, bool favouritesVisible);

// The labels of a More section for `page`: every registered key seen in files of the
// page's kind (sorted as the registry sorts), except those that are already a plain
// tag of the page (the tag text without its "<" and ">", compared with letter case),
// each as "<" + key + ">". Empty for a page without a More section.
std::vector<std::string> MoreTagsForPage(int page);
// How many keys the registry holds for the page's kind (the More section rebuilds its
// labels when this changes).
size_t MoreKeyCount(int page);

// --- Favourites ("fav_tags") -------------------------------------------------------

// What the pop-up menu of a label offers.
struct TTagMenuState {
  bool Help = false;
  bool AddToFavourites = false;
  bool RemoveFromFavourites = false;
  bool Move = false;
};

// The menu for a label of `page` inserting `insertText`.
TTagMenuState TagMenuState(int page, std::string_view insertText, const TConfigStringList& favourites);

enum class TFavouriteMove { Top, Up, Down, Bottom };

// Appends `text` when absent; returns whether the list changed.
bool AddFavourite(TConfigStringList& favourites, std::string_view text);
// Deletes `text` when present; returns whether the list changed.
bool RemoveFavourite(TConfigStringList& favourites, std::string_view text);
// Moves `text`: Top and Up only when it is not the first, Down and Bottom only when it
// is not the last. Returns whether the list changed.
bool MoveFavourite(TConfigStringList& favourites, std::string_view text, TFavouriteMove move);

}  // namespace vant
