// Columns: which values of an item the item grid shows, and how a column set is kept
// in "config.json".
//
// A column is little more than a kind (what it shows) plus a metadata key for the
// metadata kind; caption and sortability follow from the kind and are recomputed
// whenever it changes, so they can never disagree with it. A TColumnList owns its
// columns through unique_ptr: the columns dialog and the grid may hold a pointer to a
// column while the list grows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vant {

class TRenInfo;

// Column kinds as stored in "config.json" ("type"). 0 to 2 exist only as values:
// they have no caption and show nothing.
enum TColumnKind : uint8_t {
  ckNone0 = 0,
  ckNone1 = 1,
  ckNone2 = 2,
  ckMetaData = 3,
  ckError = 4,
  ckName = 5,
  ckNewName = 6,
  ckPath = 7,
  ckNewPath = 8,
  ckSize = 9,
  ckCreatedDate = 10,
  ckNewCreatedDate = 11,
  ckModifiedDate = 12,
  ckNewModifiedDate = 13,
  ckExt = 14,
};
constexpr int kMaxColumnKind = ckExt;

enum TColumnAlignment : uint8_t { caLeft = 0, caRight = 1 };

class TColumn {
 public:
  static constexpr int32_t kMinWidth = 30;
  static constexpr int32_t kMaxWidth = 1000;

  // Kind 0, empty field and caption, width 150, left aligned.
  TColumn() = default;
  TColumn(uint8_t kind, std::string_view field);

  const std::string& Caption() const { return caption_; }
  uint8_t Kind() const { return kind_; }
  const std::string& Field() const { return field_; }
  bool Sortable() const { return sortable_; }
  int32_t Width() const { return width_; }
  TColumnAlignment Alignment() const { return alignment_; }

  void SetKind(uint8_t kind);            // updates caption and sortability
  void SetField(std::string_view field);  // updates the caption
  void SetWidth(int64_t width);           // clamped to kMinWidth..kMaxWidth
  void SetAlignment(TColumnAlignment alignment) { alignment_ = alignment; }
  void UpdateCaption();
  void Assign(const TColumn& other) { *this = other; }

  // The text the grid shows for `item`. The "new" columns are empty while the item is
  // unchecked, because an unchecked item takes no part in the batch.
  std::string GetText(const TRenInfo& item) const;
  // The text the list is sorted by (compared naturally): the byte count for Size, a
  // "yyyy-mm-dd hh:nn:ss.zzz" text for the dates (display texts follow the locale
  // and would not sort chronologically), the display text otherwise.
  std::string GetSortText(const TRenInfo& item) const;

  // Throws EVantError "Invalid column type: %d" for a "type" outside 0..14 (a missing
  // or non-integer "type" counts as -1). A value that is not an object is read as an
  // object without members.
  static TColumn LoadFromJSON(const nlohmann::ordered_json& obj);
  nlohmann::ordered_json SaveToJSON() const;

 private:
  std::string caption_;
  uint8_t kind_ = 0;
  std::string field_;
  bool sortable_ = true;
  int32_t width_ = 150;
  TColumnAlignment alignment_ = caLeft;
};

// Whether a column of `kind` can sort the list.
bool IsSortableColumnKind(int kind);

// The name a column goes by after vantc's -o: its untranslated caption in lower case
// without blanks ("Modified Date" -> "modifieddate"). The console program and the
// desktop program's command-line builder must agree on it, whatever language the
// desktop program shows.
std::string ColumnOrderKey(const TColumn& column);

class TColumnList {
 public:
  TColumnList() = default;
  TColumnList(TColumnList&&) noexcept = default;
  TColumnList& operator=(TColumnList&&) noexcept = default;
  TColumnList(const TColumnList&) = delete;
  TColumnList& operator=(const TColumnList&) = delete;

  size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  // REQUIRES: index < Count().
  TColumn& operator[](size_t index) { return *items_[index]; }
  const TColumn& operator[](size_t index) const { return *items_[index]; }

  TColumn& Add(TColumn column);
  // REQUIRES: index <= Count().
  TColumn& Insert(size_t index, TColumn column);
  // REQUIRES: index < Count().
  void Delete(size_t index);
  // REQUIRES: from, to < Count().
  void Move(size_t from, size_t to);
  void Clear() { items_.clear(); }
  // Replaces the columns by copies of `other`'s.
  void Assign(const TColumnList& other);

  // Index of the first column of `kind` whose field equals `field` exactly (an empty
  // `field` matches any column of the kind); -1 when none.
  int IndexOfColumn(int kind, std::string_view field = {}) const;
  TColumn* FindColumn(int kind, std::string_view field = {});
  const TColumn* FindColumn(int kind, std::string_view field = {}) const;

  void EnsureNewPathColumn();
  void RemoveNewPathColumn();
  void ResetToDefault();

  // Filename, New Filename, Path, Error.
  static TColumnList CreateDefaultSet();
  // Every built-in column, width 150; folders get no Extension and no Size column.
  static TColumnList CreateFullSet(bool forFolders);

  // Replaces the columns by those of `array`; on an error the list is unchanged.
  // A null value changes nothing. Throws EVantError for an unknown column kind and
  // for a value that is neither null nor an array.
  void LoadFromJSON(const nlohmann::ordered_json& array);
  nlohmann::ordered_json SaveToJSON() const;

 private:
  std::vector<std::unique_ptr<TColumn>> items_;
};

}  // namespace vant
