#include "gui/core/ItemDetailsLogic.h"

#include <set>

#include "core/items/list/RenInfo.h"
#include "core/items/system/Lang.h"
#include "core/items/text/DateFormat.h"
#include "metadata/ExifToolUtil.h"
#include "metadata/MediaValues.h"
#include "metadata/MetaData.h"
#include "platform/Utf8.h"

namespace vant {
namespace {

// The "name=value" lines of a block, each value up to its first zero byte: formats
// that end texts with a zero keep it in the stored value, and what follows it is
// padding, not text to show.
std::vector<std::string> ShownLines(const TMetaDataDictionary& values) {
  std::vector<std::string> lines = TMetaDataDictionary::GetNameValueList(values);
  for (std::string& line : lines) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) line.resize(eq + 1 + MetaValueText(std::string_view(line).substr(eq + 1)).size());
  }
  return lines;
}

}  // namespace

bool TItemDetails::SetItem(TRenInfo* item) {
  if (item != nullptr && item == item_) return false;
  item_ = item;
  if (!item_) {
    Clear();
    return true;
  }
  item_->EnsureMetaLoaded();
  FillFileInfo();
  const std::string previous =
      groupIndex_ < static_cast<int>(groups_.size()) ? groups_[static_cast<size_t>(groupIndex_)].Caption : "";
  FillGroups();
  groupIndex_ = 0;
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].Caption == previous) groupIndex_ = static_cast<int>(i);
  }
  if (NeedsExifToolRead(groupIndex_)) {
    lines_.clear();
  } else {
    FillLines();
  }
  return true;
}

void TItemDetails::Clear() {
  FileName = TLang::Text("nofileselected");
  FileType.clear();
  Directory.clear();
  Size.clear();
  DateModified.clear();
  DateCreated.clear();
  lines_.clear();
  // The groups go with the item (they point into its reader); the caption of the
  // selected one is forgotten too, so the next item starts at "Metadata".
  groups_.clear();
  groupIndex_ = 0;
}

void TItemDetails::FillFileInfo() {
  TRenInfo& item = *item_;
  FileName = item.isFile ? item.Name + item.Ext : item.Name;
  Directory = item.Path.size() > 1 && item.Path.back() == '/' ? item.Path.substr(0, item.Path.size() - 1) : item.Path;
  // Both dates in one format, the one the grid's date columns read as well: two
  // formats side by side read as two different kinds of date.
  DateCreated = item.CreatedDate != 0 ? FormatDateTime(kDetailsDateFormat, item.CreatedDate) : "";
  if (item.isFile) {
    DateModified = item.ModifiedDate != 0 ? FormatDateTime(kDetailsDateFormat, item.ModifiedDate) : "";
    Size = item.GetSizeText();
  } else {
    DateModified.clear();
    Size.clear();
  }
  FileType = item.GetFileTypeDescription();
}

void TItemDetails::FillGroups() {
  groups_.clear();
  groups_.push_back({kAllGroup, TItemDetailsGroup::TKind::All, nullptr});
  const TMetaData* reader = item_->MetaData.get();
  if (reader && reader->Children.Count() > 0) {
    if (!reader->Values.Empty()) {
      groups_.push_back({std::string(kAllGroup) + ": " + FileType, TItemDetailsGroup::TKind::Reader, reader});
    }
    for (const auto& child : reader->Children) {
      groups_.push_back(
          {std::string(kAllGroup) + ": " + std::string(child->GroupName()), TItemDetailsGroup::TKind::Reader, child.get()});
    }
  }
  if (TExifToolUtil::IsSupported(ExifToolFileOf(*item_, false))) {
    groups_.push_back({kExifToolGroup, TItemDetailsGroup::TKind::ExifTool, nullptr});
  }
}

bool TItemDetails::ExifToolGroupSelected() const {
  return groupIndex_ < static_cast<int>(groups_.size()) &&
         groups_[static_cast<size_t>(groupIndex_)].Kind == TItemDetailsGroup::TKind::ExifTool;
}

bool TItemDetails::NeedsExifToolRead(int index) const {
  return item_ && index >= 0 && index < static_cast<int>(groups_.size()) &&
         groups_[static_cast<size_t>(index)].Kind == TItemDetailsGroup::TKind::ExifTool && !item_->ExifToolLoaded;
}

void TItemDetails::SelectGroup(int index) {
  groupIndex_ = index >= 0 && index < static_cast<int>(groups_.size()) ? index : 0;
  if (NeedsExifToolRead(groupIndex_)) {
    // Only this item: the list's other items are not waited for here.
    TExifToolItem file = ExifToolFileOf(*item_);
    TExifToolUtil().LoadMetadataForItem(file);
  }
  FillLines();
}

void TItemDetails::FillLines() {
  lines_.clear();
  if (!item_ || groups_.empty()) return;
  const TItemDetailsGroup& group = groups_[static_cast<size_t>(groupIndex_)];
  switch (group.Kind) {
    case TItemDetailsGroup::TKind::ExifTool:
      lines_ = ShownLines(item_->ExtraOrEmpty().ExifToolValues);
      break;
    case TItemDetailsGroup::TKind::Reader:
      lines_ = ShownLines(group.Reader->Values);
      break;
    case TItemDetailsGroup::TKind::All: {
      const TMetaData* reader = item_->MetaData.get();
      if (!reader) break;
      // Own values and direct children, as deep as a tag lookup goes; a line that two
      // blocks hold alike is listed once.
      std::set<std::string> sorted;
      for (std::string& line : ShownLines(reader->Values)) sorted.insert(std::move(line));
      for (const auto& child : reader->Children) {
        for (std::string& line : ShownLines(child->Values)) sorted.insert(std::move(line));
      }
      lines_.assign(sorted.begin(), sorted.end());
      break;
    }
  }
}

void TItemDetails::SetFilter(const std::string& text) { filter_ = utf8::Lower(TrimControl(text)); }

std::vector<std::pair<std::string, std::string>> TItemDetails::Rows() const {
  std::vector<std::pair<std::string, std::string>> rows;
  if (lines_.empty()) {
    rows.emplace_back(TLang::Text("txtnodata"), "");
    return rows;
  }
  for (const std::string& line : lines_) {
    if (!filter_.empty() && utf8::Lower(line).find(filter_) == std::string::npos) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) {
      rows.emplace_back(line, "");
    } else {
      rows.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
  }
  return rows;
}

std::string TItemDetails::TagFor(const std::string& name) const {
  if (!item_ || name.empty() || lines_.empty()) return "";
  return (ExifToolGroupSelected() ? "<ExifTool:" : "<") + name + ">";
}

std::string TItemDetails::FolderToOpen() const {
  if (!item_ || item_->Path.size() <= 3) return "";
  return item_->Path;
}

}  // namespace vant
