/*
 * Turns an item into the text a column shows or sorts by, and keeps the ordered column sets that
 * are read from and written to JSON. The column's kind selects the branch in both text functions,
 * and GetSortText falls back to GetText wherever the shown text already sorts well. Caption and
 * sortability are derived from kind and field, so the setters recompute them on each change.
 * Operations that replace a whole set build the new columns aside first and then take them over,
 * which frees the old ones and ends any pointer held to them.
 */
#include "core/items/list/Columns.h"

#include <algorithm>
#include <concepts>

#include <fmt/format.h>

#include "core/items/list/RenInfo.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"

namespace vant {

using json = nlohmann::ordered_json;

namespace {

// Kinds whose bit is set cannot sort the list: 1, 2, 4, 6, 8, 11 and 13.
constexpr uint32_t kUnsortableKinds = 0x2956;

// Header texts of the built-in kinds (metadata columns show their key instead).
// TODO(lang): the language catalogue has no entries for these yet; once it has, ask
// EngineServices().Translate for them. These are the English texts it falls back to.
std::string_view KindCaption(uint8_t kind) {
  switch (kind) {
    case ckError: return "Error";
    case ckName: return "Filename";
    case ckNewName: return "New Filename";
    case ckPath: return "Path";
    case ckNewPath: return "New Path";
    case ckSize: return "Size";
    case ckCreatedDate: return "Created Date";
    case ckNewCreatedDate: return "New Created Date";
    case ckModifiedDate: return "Modified Date";
    case ckNewModifiedDate: return "New Modified Date";
    case ckExt: return "Extension";
    // Kinds 0 to 3 and unknown values end here with an empty text; callers handle ckMetaData
    // before asking.
    default: return {};
  }
}

// The metadata value arrives with the metadata facets of the item; until the item
// offers it, a metadata column shows nothing.
template <class TItem>
std::string MetaValueOf(const TItem& item, const std::string& key) {
  // Decided at compile time for a const item. The function has to be a template: only there is the
  // branch not taken discarded, so an item type without GetMetaValue still compiles.
  if constexpr (requires { { item.GetMetaValue(key) } -> std::convertible_to<std::string>; })
    return item.GetMetaValue(key);
  else
    return {};
}

// Sorts chronologically under natural comparison in every locale; no date sorts first.
std::string DateSortText(TDateTime dt) {
  // The empty text keeps the "no date" value from being decoded and sorted as if it were a real
  // day.
  if (dt == kNoDate) return {};
  TDateParts p = DecodeDateTime(dt);
  // Largest unit first and zero padded, so text order is time order: 5 March 2024, 07:08:09 and 45
  // ms gives "2024-03-05 07:08:09.045".
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                     p.Second, p.Millisecond);
}

}  // namespace

bool IsSortableColumnKind(int kind) {
  // The range test comes first because shifting a 32-bit value by a negative count or by 32 and
  // more is undefined. Kind 9 tests 0x200, which is not in the mask, so it sorts; kind 8 tests
  // 0x100, which is, so it does not.
  return kind >= 0 && kind < 32 && (kUnsortableKinds & (1u << kind)) == 0;
}

// ---- TColumn ------------------------------------------------------------------------

TColumn::TColumn(uint8_t kind, std::string_view field) {
  SetKind(kind);
  SetField(field);
}

void TColumn::SetKind(uint8_t kind) {
  kind_ = kind;
  sortable_ = IsSortableColumnKind(kind);
  UpdateCaption();
}

void TColumn::SetField(std::string_view field) {
  field_ = field;
  // With a built-in kind the field is stored but leaves the caption as it was; it shows once the
  // kind becomes ckMetaData.
  UpdateCaption();
}

std::string ColumnOrderKey(const TColumn& column) {
  const std::string_view caption =
      column.Kind() == ckMetaData ? std::string_view(column.Field()) : KindCaption(column.Kind());
  std::string key;
  for (char c : caption) {
    // Lowers ASCII letters only, independent of the locale, so the bytes of UTF-8 characters in a
    // metadata key pass unchanged.
    if (c != ' ') key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  return key;
}

void TColumn::UpdateCaption() { caption_ = kind_ == ckMetaData ? field_ : std::string(KindCaption(kind_)); }

void TColumn::SetWidth(int64_t width) {
  // Clamped while still 64 bits wide: 4294967346 becomes 1000, whereas narrowing first would leave
  // 50.
  width_ = static_cast<int32_t>(std::clamp<int64_t>(width, kMinWidth, kMaxWidth));
}

std::string TColumn::GetText(const TRenInfo& item) const {
  switch (kind_) {
    case ckMetaData: return MetaValueOf(item, field_);
    case ckError: return item.GetErrorText();
    // A file's name is put together from two fields; a folder shows Name alone, whatever its Ext
    // holds.
    case ckName: return item.isFile ? item.Name + item.Ext : item.Name;
    case ckNewName: return item.Checked ? item.NewName : std::string();
    case ckPath: return item.Path;
    case ckNewPath: return item.Checked ? item.NewPath : std::string();
    case ckSize: return item.GetSizeText();
    case ckCreatedDate: return item.GetCreatedDateText();
    case ckNewCreatedDate: return item.Checked ? item.GetNewCreatedDateText() : std::string();
    case ckModifiedDate: return item.GetModifiedDateText();
    case ckNewModifiedDate: return item.Checked ? item.GetNewModifiedDateText() : std::string();
    case ckExt: return item.Ext;
    default: return {};
  }
}

std::string TColumn::GetSortText(const TRenInfo& item) const {
  switch (kind_) {
    // Plain digits need no padding, since natural comparison reads them as a number and puts 9
    // before 10.
    case ckSize: return fmt::format_int(item.Size).str();
    case ckCreatedDate: return DateSortText(item.CreatedDate);
    // Unchecked items give an empty text, as in GetText, and so sort together with the items that
    // have no date.
    case ckNewCreatedDate: return item.Checked ? DateSortText(item.NewCreatedDate) : std::string();
    case ckModifiedDate: return DateSortText(item.ModifiedDate);
    case ckNewModifiedDate: return item.Checked ? DateSortText(item.NewModifiedDate) : std::string();
    default: return GetText(item);
  }
}

TColumn TColumn::LoadFromJSON(const json& obj) {
  static const json kEmpty = json::object();
  // The empty object is static so that this reference stays valid. A value that is no object
  // therefore has no "type" and ends in the exception for -1.
  const json& o = obj.is_object() ? obj : kEmpty;

  int64_t kind = -1;
  if (auto it = o.find("type"); it != o.end() && it->is_number_integer()) {
    // An unsigned value too large for int64 is just as invalid as 15.
    kind = it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(kMaxColumnKind)
               ? kMaxColumnKind + 1
               : it->get<int64_t>();
  }
  // Must precede the cast to uint8_t below, which would turn 259 into 3, a valid kind.
  if (kind < 0 || kind > kMaxColumnKind)
    throw EVantError(fmt::format("Invalid column type: {}", kind));

  TColumn column;
  column.SetKind(static_cast<uint8_t>(kind));
  if (auto it = o.find("field"); it != o.end() && it->is_string()) column.SetField(it->get_ref<const std::string&>());
  // A missing or non-integer width loads as 100, not as the 150 of a newly made column. An
  // unsigned value above the maximum is cut before the conversion, as it could otherwise turn
  // negative and end at the minimum width.
  int64_t width = 100;
  if (auto it = o.find("width"); it != o.end() && it->is_number_integer())
    width = it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(kMaxWidth) ? kMaxWidth
                                                                                                : it->get<int64_t>();
  column.SetWidth(width);
  auto align = o.find("align");
  column.SetAlignment(align != o.end() && align->is_string() && *align == "right" ? caRight : caLeft);
  return column;
}

json TColumn::SaveToJSON() const {
  json obj = json::object();
  obj["type"] = kind_;
  // An empty field and left alignment are left out because loading assumes them; the width is
  // always written, since its absence would load as 100.
  if (!field_.empty()) obj["field"] = field_;
  obj["width"] = width_;
  if (alignment_ == caRight) obj["align"] = "right";
  return obj;
}

// ---- TColumnList --------------------------------------------------------------------

TColumn& TColumnList::Add(TColumn column) {
  items_.push_back(std::make_unique<TColumn>(std::move(column)));
  return *items_.back();
}

TColumn& TColumnList::Insert(size_t index, TColumn column) {
  // Only the owning pointers shift, so references to the other columns stay valid.
  auto it = items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index),
                          std::make_unique<TColumn>(std::move(column)));
  return **it;
}

void TColumnList::Delete(size_t index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index)); }

void TColumnList::Move(size_t from, size_t to) {
  if (from == to) return;
  auto column = std::move(items_[from]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(from));
  // `to` counts positions after the removal, so it is the column's final index: moving 0 to 2 in A
  // B C D gives B C A D. The column object itself keeps its address.
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(to), std::move(column));
}

void TColumnList::Assign(const TColumnList& other) {
  if (&other == this) return;
  std::vector<std::unique_ptr<TColumn>> copy;
  copy.reserve(other.items_.size());
  for (const auto& column : other.items_) copy.push_back(std::make_unique<TColumn>(*column));
  // Reached only when every copy succeeded; an exception before it leaves the list as it was.
  items_.swap(copy);
}

int TColumnList::IndexOfColumn(int kind, std::string_view field) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const TColumn& c = *items_[i];
    if (c.Kind() == kind && (field.empty() || c.Field() == field)) return static_cast<int>(i);
  }
  return -1;
}

TColumn* TColumnList::FindColumn(int kind, std::string_view field) {
  int i = IndexOfColumn(kind, field);
  return i < 0 ? nullptr : items_[static_cast<size_t>(i)].get();
}

const TColumn* TColumnList::FindColumn(int kind, std::string_view field) const {
  int i = IndexOfColumn(kind, field);
  return i < 0 ? nullptr : items_[static_cast<size_t>(i)].get();
}

void TColumnList::EnsureNewPathColumn() {
  // Appended at the end, and only when absent, so repeated calls add nothing.
  if (IndexOfColumn(ckNewPath) < 0) Add(TColumn(ckNewPath, {}));
}

void TColumnList::RemoveNewPathColumn() {
  int i = IndexOfColumn(ckNewPath);
  if (i >= 0) Delete(static_cast<size_t>(i));
}

void TColumnList::ResetToDefault() { *this = CreateDefaultSet(); }

TColumnList TColumnList::CreateDefaultSet() {
  TColumnList list;
  for (uint8_t kind : {ckName, ckNewName, ckPath, ckError}) list.Add(TColumn(kind, {}));
  return list;
}

TColumnList TColumnList::CreateFullSet(bool forFolders) {
  TColumnList list;
  for (uint8_t kind : {ckName, ckNewName, ckPath, ckNewPath, ckError, ckExt, ckCreatedDate, ckNewCreatedDate,
                       ckModifiedDate, ckNewModifiedDate, ckSize}) {
    if (forFolders && (kind == ckExt || kind == ckSize)) continue;
    // Add returns the stored column, so the alignment is set on the one in the list.
    list.Add(TColumn(kind, {})).SetAlignment(kind == ckSize ? caRight : caLeft);
  }
  return list;
}

void TColumnList::LoadFromJSON(const json& array) {
  if (array.is_null()) return;
  if (!array.is_array()) throw EVantError("A column list must be a JSON array");
  TColumnList loaded;
  loaded.items_.reserve(array.size());
  for (const json& element : array) loaded.Add(TColumn::LoadFromJSON(element));
  // An element that throws leaves items_ untouched, as the swap comes last. An empty array does
  // get here and empties the list.
  items_.swap(loaded.items_);
}

json TColumnList::SaveToJSON() const {
  json array = json::array();
  for (const auto& column : items_) array.push_back(column->SaveToJSON());
  return array;
}

}  // namespace vant
