// MetaData: the reader model every format reader derives from.
//
// A reader (TMetaData) reads one file, or one block embedded in a file, and keeps what
// it found as text values under case-insensitive key names (TMetaDataDictionary).
// Embedded blocks (EXIF, XMP, IPTC, JFIF, ID3, ...) are read by child readers that the
// file's reader owns; a lookup searches the reader's own values, then each direct child
// in ascending Priority, and stops at the first hit. Children of children are not
// searched: a block nested in an embedded block answers only through its own parent.
//
// The first value stored under a key wins; later ones are ignored. That rule is what
// lets a reader store the most specific source first and fall back silently, and what
// keeps values that the file itself supplied when derived values are stored back.
//
// Every key and value is stored as valid UTF-8 (invalid bytes become U+FFFD), and
// capped in size, so nothing a file holds can grow an item without bound.
//
// Value budget. Caps per value and per dictionary are not enough on their own: a
// crafted file can point a hundred entries at the same 64 KiB, or hide many blocks in
// a small file, and every item keeps its reader for the whole session. So the reading
// of one file (LoadFromFile, LoadFromRegularFile, ReadFromSource) runs under a
// TValueBudget of a few times the file's size: every key and value stored while it
// runs, by the file's reader, its children at any depth and any temporary reader,
// is charged to it, and a value that no longer fits is not stored (reading goes on,
// later smaller values may still fit). Readers need do nothing to get this; it lives
// in TMetaDataDictionary::AddValue. A reader whose values can outgrow the block they
// come from (EXIF entries may all point at the same bytes) also opens a
// TValueBlockScope over its block, so a small block inside a large file stays small.
// Two optional courtesies:
//   - before reading a large value's bytes, ask MetaValueFits(n) and skip the read
//     when it says no (the bytes could not be stored anyway);
//   - state kept only while the file is read (a reassembly buffer, a table of chunk
//     offsets) is dropped in an override of FinishRead, which runs for every reader
//     of the tree when the file's reading ends, also when it ends by an exception.
// Values stored outside a file's reading (derived values the item stores back, the
// ExifTool bridge's values) are not charged.
//
// Writing a reader:
//
//   class TFooMeta : public TMetaData {
//    public:
//     void ReadFromStream(TStream& s) override {
//       if (s.ReadU32BE() != 0x464F4F21) return;     // not ours: store nothing
//       AddValue("Title", ReadZeroTerminatedUTF8(s));
//       auto& exif = Children.GetOrAddChild<TExif>(kPriorityExif);
//       TStream block = s.Take(len);                  // a window, not a copy
//       exif.ReadFromStream(block);
//     }
//   };
//
// Reading throws on broken data (EMetaFormat from the stream, or anything else); the
// caller of LoadFromFile discards the exception and keeps what was stored.
// Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "metadata/ByteSource.h"
#include "metadata/MetaKeys.h"
#include "metadata/MetaText.h"
#include "platform/DateTime.h"

namespace vant {

// Sizes beyond which a file's content is not kept: values are cut (at a character
// boundary), longer keys and keys past the count are dropped.
constexpr size_t kMaxMetaValueBytes = 64 * 1024;
constexpr size_t kMaxMetaKeyBytes = 256;
// What a reader takes of a text: a little more than a dictionary keeps, so the
// dictionary still cuts at a character boundary.
constexpr size_t kMaxMetaTextRead = kMaxMetaValueBytes + 4;
constexpr size_t kMaxMetaValuesPerDictionary = 8192;
// The most bytes of one text field worth reading: no text coding gives fewer than one
// value byte for two it reads, so the bytes past this would only be cut off again.
constexpr uint32_t kMaxMetaSourceBytes = 2 * kMaxMetaValueBytes + 8;

// Value budget of one file's reading: kValueBudgetFactor times the bytes read, at least
// kMinValueBudget (so one value of full size always fits) and at most kMaxValueBudget.
// Each stored pair costs its key and value bytes plus kValueEntryCost for the
// dictionary's own bookkeeping.
constexpr uint64_t kValueBudgetFactor = 4;
constexpr uint64_t kMinValueBudget = 64 * 1024;
constexpr uint64_t kMaxValueBudget = 16 * 1024 * 1024;
constexpr uint64_t kValueEntryCost = 32;

// The bytes one file's reading may store (see the file comment).
// A budget may sit inside another (a block's inside its file's): what it takes is
// taken from both, so it fits only when it fits both.
class TValueBudget {
 public:
  // A budget for reading `blockSize` bytes, inside `outer` (not owned; may be null).
  explicit TValueBudget(uint64_t blockSize, TValueBudget* outer = nullptr);
  uint64_t Limit() const { return limit_; }
  uint64_t Used() const { return used_; }
  // What is left here and in every enclosing budget.
  uint64_t Left() const;
  // Takes `bytes` when they fit; false (nothing taken) when they do not.
  bool Take(uint64_t bytes);
  // Returns bytes taken before (a replaced value).
  void Give(uint64_t bytes);
  // Cost of one stored pair.
  static uint64_t Cost(size_t keyBytes, size_t valueBytes) { return keyBytes + valueBytes + kValueEntryCost; }

 private:
  uint64_t limit_;
  uint64_t used_ = 0;
  TValueBudget* outer_;
};

// The budget of the file being read on this thread, or nullptr outside a read.
TValueBudget* CurrentValueBudget();
// Whether a value of `bytes` could still be stored (always true outside a read).
bool MetaValueFits(uint64_t bytes);

// Ranks of child readers among their siblings (lower is searched first).
constexpr int32_t kPriorityJfif = 1;
constexpr int32_t kPriorityId3 = 1;
constexpr int32_t kPriorityXmp = 2;
constexpr int32_t kPriorityXmpExtended = 3;
constexpr int32_t kPriorityExif = 4;
constexpr int32_t kPriorityIptc = 5;

// Text values under lower-cased keys; first value wins.
class TMetaDataDictionary {
 public:
  using TMap = std::unordered_map<std::string, std::string>;

  // Kinds of file entered into the key registry with each key this dictionary stores.
  TMetaFileTypes FileTypes;

  // Stores `value` under the lower-cased `name` unless that key is present; a newly
  // stored key is registered (MetaKeys.h) with `name` as its spelling. Empty names,
  // over-long names, keys beyond the count cap and blank values (IsBlankMetaText) are
  // ignored. Returns true when stored.
  bool AddValue(std::string_view name, std::string_view value);

  // Replaces the value of a present key (the budget pays the difference), or stores it
  // like AddValue; a blank value changes nothing. For readers whose format repeats a
  // key to extend or correct its value.
  bool ReplaceValue(std::string_view name, std::string_view value);

  // Appends `separator` and `value` to the value of a present key, in place, cut at a
  // character boundary where the cap is reached (the budget pays what is added), or
  // stores `value` like AddValue. A value already full costs nothing more, so a file
  // repeating a key many times is read in time proportional to its size.
  bool AppendValue(std::string_view name, std::string_view separator, std::string_view value);

  // The value under `name` (any letter case), or nullptr.
  const std::string* Find(std::string_view name) const;
  std::string GetValue(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }

  size_t Count() const { return map_.size(); }
  bool Empty() const { return map_.empty(); }
  void Clear() { map_.clear(); }
  // Lower-cased key -> value, unordered.
  const TMap& Items() const { return map_; }

  // "Spelling=value" per pair, the spelling from the key registry, sorted without
  // regard to case.
  static std::vector<std::string> GetNameValueList(const TMetaDataDictionary& dict);

 private:
  TMap map_;
};

class TMetaData;

// A "class reference": makes an empty reader of one class.
using TMetaClass = std::unique_ptr<TMetaData> (*)();
template <class T>
std::unique_ptr<TMetaData> NewMeta() {
  return std::make_unique<T>();
}

// The child readers of a reader, kept sorted by ascending Priority (stable). The list
// owns its children.
class TMetaDataList {
 public:
  TMetaDataList() = default;
  ~TMetaDataList();
  TMetaDataList(const TMetaDataList&) = delete;
  TMetaDataList& operator=(const TMetaDataList&) = delete;

  // Given to every child created through the list.
  TMetaFileTypes FileTypes;

  // A new child of class T with `priority` and the list's FileTypes.
  template <class T>
  T& AddChild(int32_t priority);
  // The first child whose class is exactly T (not a descendant), or nullptr.
  template <class T>
  T* FindChild() const;
  // FindChild, else AddChild. Readers call this for every embedded block they meet,
  // so two blocks of one kind feed the same child (whose first value per key wins).
  template <class T>
  T& GetOrAddChild(int32_t priority);

  // Non-template forms of the above, for class references.
  TMetaData& AddChild(TMetaClass cls, int32_t priority);
  TMetaData* FindChild(const std::type_info& type) const;

  size_t Count() const { return items_.size(); }
  TMetaData& operator[](size_t i) const { return *items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  TMetaData& Insert(std::unique_ptr<TMetaData> child, int32_t priority);
  std::vector<std::unique_ptr<TMetaData>> items_;
};

class TMetaData {
 public:
  TMetaData() = default;
  virtual ~TMetaData();
  TMetaData(const TMetaData&) = delete;
  TMetaData& operator=(const TMetaData&) = delete;

  TMetaDataDictionary Values;  // the reader's own values
  TMetaDataList Children;      // embedded blocks
  int32_t Priority = 0;        // rank among siblings, lower first
  TMetaFileTypes FileTypes;    // set by the factory

  // Stores the pair when both are non-empty.
  virtual void AddValue(std::string_view name, std::string_view value);
  // Stores the decimal text of a non-zero value under a non-empty name, directly into
  // Values (bypassing the virtual AddValue). 0 is never stored.
  void AddIntValue(std::string_view name, int32_t value);
  // Sets FileTypes of the reader, of Values and of Children.
  void SetFileTypes(TMetaFileTypes types);

  // Parses a stream positioned where the reader's data begins. The base reads nothing.
  // Throws on broken data; what was stored before stays.
  virtual void ReadFromStream(TStream& stream);
  // Opens a regular file (TFileSource) and calls ReadFromStream. Throws EFileError when
  // the file does not open, and passes on whatever reading throws.
  virtual void LoadFromFile(const std::string& fileName);
  // LoadFromFile for a name the caller has just found to be a regular file with a
  // look-up of its own; spares the second look-up (TFileSource::TKnownRegular).
  void LoadFromRegularFile(const std::string& fileName);
  // Reads a whole source as one file: ReadFromStream under a TMetaReadScope sized by
  // the source. LoadFromFile and LoadFromRegularFile come here; so may tests.
  void ReadFromSource(TByteSource& source);

  // The name under which the item details list this reader's values when it is an
  // embedded block ("EXIF", "XMP", ...). Each block reader names itself: the name is
  // shown to users and must not change when a class is renamed. Empty: the reader is
  // not a block of its own.
  virtual std::string_view GroupName() const { return {}; }

  // Runs for this reader when the reading of its file ends (also by an exception):
  // drops what was kept only while reading. The base drops nothing.
  virtual void FinishRead();

  // The value of a key (any case): own values, then direct children in priority order;
  // empty when absent.
  virtual std::string GetValue(std::string_view name) const;
  // GetValue up to its first zero byte (MetaValueText) as a strict decimal 32-bit
  // integer; 0 when empty or not a number.
  virtual int32_t GetValueAsInteger(std::string_view name) const;
  // GetValue up to its first zero byte through ParseMetaDateTime; 0 when unparsable.
  virtual TDateTime GetValueAsDateTime(std::string_view name) const;
  // The same lookup without a copy: nullptr when absent.
  const std::string* FindValue(std::string_view name) const;

  // The first non-empty GetValue of `names`, in order.
  std::string GetFirstValue(std::initializer_list<std::string_view> names) const;
  int32_t GetFirstValueAsInteger(std::initializer_list<std::string_view> names) const;

  // XML element and attribute names to key names: drops the namespace prefix (up to
  // the first ":"), "#comment" becomes empty, the first character and every one after
  // "-" or "_" is upper-cased (ASCII), and "-" and "_" are removed.
  // dc:title -> Title, exif:gps-latitude -> GpsLatitude, tiff:image_width -> ImageWidth.
  static void NormalizeKeyName(std::string& name);
};

// One embedded block's share of its file's budget: while it lives, values are
// charged to a budget for `blockSize` bytes inside the current one, so a block of 60 KB
// stores no more than a few times that even inside a file of megabytes. For readers
// whose values can outgrow their block (EXIF entries may all point at the same bytes).
class TValueBlockScope {
 public:
  explicit TValueBlockScope(uint64_t blockSize);
  ~TValueBlockScope();
  TValueBlockScope(const TValueBlockScope&) = delete;
  TValueBlockScope& operator=(const TValueBlockScope&) = delete;

 private:
  TValueBudget budget_;
  TValueBudget* previous_;
};

// One file's reading: installs a TValueBudget for `blockSize` bytes on this thread
// while it lives (restoring the previous one after), and at its end runs FinishRead
// for every reader of the tree below `root`. A reader that overrides LoadFromFile
// opens one of these around its reading.
class TMetaReadScope {
 public:
  TMetaReadScope(TMetaData& root, uint64_t blockSize);
  ~TMetaReadScope();
  TMetaReadScope(const TMetaReadScope&) = delete;
  TMetaReadScope& operator=(const TMetaReadScope&) = delete;
  TValueBudget& Budget() { return budget_; }

 private:
  TMetaData& root_;
  TValueBudget budget_;
  TValueBudget* previous_;
};

// True for a text of nothing but blanks, line breaks, tabs and zero bytes (also for an
// empty one). Cameras fill the texts they leave empty with blanks or zeros (an image
// description of 32 blanks): such a value says nothing, and no dictionary stores one,
// whichever reader brings it.
bool IsBlankMetaText(std::string_view text);

// The text of a stored value as far as it means something: up to its first zero byte.
// Formats that end texts with a zero (EXIF ASCII) store the zero with the value, and
// bytes after it are padding or left-overs ("Nokia\0 2"); a value read as a number, a
// date or a tag value stops there.
std::string_view MetaValueText(std::string_view value);

// Decimal 32-bit integer, optional sign, whole text; false (value untouched) otherwise.
bool ParseMetaInt(std::string_view text, int32_t& value);

// Metadata date texts: exactly 10 characters give a date (year 1-4, month 6-7, day
// 9-10); 19 or more give date and time (hour 12-13, minute 15-16, second 18-19) after
// an optional leading "utc" (any case, then converted from UTC to local time) and
// trimming of characters below 33. Separators are not checked; a zone ("+", "-" or
// "Z") right after the minutes means the text has no seconds; anything after the
// seconds (a zone offset) is ignored. Any failure gives 0.
TDateTime ParseMetaDateTime(std::string_view text);

// ---- template definitions ----

template <class T>
T& TMetaDataList::AddChild(int32_t priority) {
  return static_cast<T&>(Insert(std::make_unique<T>(), priority));
}

template <class T>
T* TMetaDataList::FindChild() const {
  return static_cast<T*>(FindChild(typeid(T)));
}

template <class T>
T& TMetaDataList::GetOrAddChild(int32_t priority) {
  if (T* found = FindChild<T>()) return *found;
  return AddChild<T>(priority);
}

}  // namespace vant
