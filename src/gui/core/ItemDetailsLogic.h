// ItemDetailsLogic: what the item-details panel shows for one item, without a widget.
//
// The panel beside the item grid shows the file information of the focused item and
// its metadata, one group at a time: "Metadata" (all values of the item's reader and
// of its direct children, as a tag lookup sees them), one group per embedded block
// when the reader has any, and "ExifTool" when exiftool can read the file. Rows are
// "name=value" lines narrowed by a filter; choosing a row gives the tag that inserts
// its value into a method.
//
// The item is borrowed: the item list owns it and may free it at any time, so the
// window clears the details whenever the list changes (a freed item's address can be
// reused by a new one, and SetItem ignores the same address again). The groups hold
// pointers into the item's reader, which lives until the item is freed or its file
// information is read again; the window clears the details before that too.
// Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vant {

class TMetaData;
class TRenInfo;

struct TItemDetailsGroup {
  enum class TKind { All, Reader, ExifTool };
  std::string Caption;
  TKind Kind = TKind::All;
  const TMetaData* Reader = nullptr;  // Kind::Reader: the block shown; borrowed
};

class TItemDetails {
 public:
  // The group every item has, listed first.
  static constexpr const char* kAllGroup = "Metadata";
  static constexpr const char* kExifToolGroup = "ExifTool";
  // The format of both dates (the grid's date columns show the same).
  static constexpr const char* kDetailsDateFormat = "yyyy-mm-dd hh:nn:ss";

  // Shows `item`, or clears with nullptr. The same non-null item again does nothing
  // (returns false). Fills the file texts and the groups, keeping the selected group
  // by its caption when the new item has it, and loads the selected group's lines,
  // except that an ExifTool group whose values are not read yet is read only through
  // SelectGroup (the caller shows a wait cursor around that read). Raises what the
  // exiftool bridge raises.
  bool SetItem(TRenInfo* item);
  TRenInfo* Item() const { return item_; }

  // File information (all empty when cleared, but FileName, which then holds the
  // "Select a file to show details" text). A folder has no size and no modified date.
  // The dates read as yyyy-mm-dd hh:nn:ss, whatever the locale.
  std::string FileName, FileType, Directory, Size, DateModified, DateCreated;

  const std::vector<TItemDetailsGroup>& Groups() const { return groups_; }
  int GroupIndex() const { return groupIndex_; }
  bool ExifToolGroupSelected() const;
  // Whether selecting group `index` runs exiftool (its values are not read yet).
  bool NeedsExifToolRead(int index) const;
  // Selects group `index` (out of range: the first) and loads its lines; for the
  // ExifTool group of an item whose values are not read yet, exiftool reads the item
  // now and blocks until it ends. Raises EExifToolError or EFileLauncherException.
  void SelectGroup(int index);

  // "name=value" lines of the selected group.
  const std::vector<std::string>& Lines() const { return lines_; }

  // The filter: trimmed and lower-cased, matched anywhere in a whole line.
  void SetFilter(const std::string& text);
  const std::string& Filter() const { return filter_; }
  // The rows shown: name and value of every line the filter keeps. No lines at all
  // give the single row "No data" with an empty value.
  std::vector<std::pair<std::string, std::string>> Rows() const;

  // The tag that inserts the value of row `name`: "<name>", or "<ExifTool:name>" in
  // the ExifTool group; empty for an empty name or when nothing is shown.
  std::string TagFor(const std::string& name) const;

  // The folder the directory label opens: the item's folder when its path is longer
  // than 3 characters (so never a bare root), else empty.
  std::string FolderToOpen() const;

 private:
  void Clear();
  void FillFileInfo();
  void FillGroups();
  void FillLines();

  TRenInfo* item_ = nullptr;
  std::vector<TItemDetailsGroup> groups_;
  int groupIndex_ = 0;
  std::vector<std::string> lines_;
  std::string filter_;
};

}  // namespace vant
