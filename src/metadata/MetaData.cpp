/*
 * Keeps the text that readers find in files as capped, valid UTF-8 under lower-cased keys, and
 * answers lookups over a reader and its direct children. A reading passes through ReadFromSource,
 * whose scope object points a thread-local at a fresh budget, runs the virtual ReadFromStream,
 * then restores the pointer and walks the tree with FinishRead. The dictionary's storing methods
 * consult that pointer themselves, so scopes must end in the reverse order of their creation.
 * Numbers and dates stay text in storage and are parsed at each lookup.
 */
#include "metadata/MetaData.h"

#include <algorithm>
#include <charconv>

#include "platform/Utf8.h"

namespace vant {

// ---- value budget ----

namespace {
// Innermost budget in force, not owned: it points into a live scope object, which is why each
// scope puts the previous pointer back before it dies.
thread_local TValueBudget* tCurrentBudget = nullptr;

// Valid UTF-8 of at most kMaxMetaValueBytes, cut at a character boundary so the kept
// part stays one piece of valid text. The cap holds after the repair, which turns each
// invalid byte into three: the bytes are cut before it (so it never works on more than
// the cap) and the repaired text again after it.
std::string StoredText(std::string_view value) {
  if (value.size() > kMaxMetaValueBytes) value = value.substr(0, utf8::AlignToBoundary(value, kMaxMetaValueBytes));
  if (utf8::IsValid(value)) return std::string(value);
  std::string text = utf8::Repair(value);
  // 65536 invalid bytes become 196608 and are cut back to 65535, the last whole three-byte
  // character under the cap.
  if (text.size() > kMaxMetaValueBytes) text.resize(utf8::AlignToBoundary(text, kMaxMetaValueBytes));
  return text;
}
}  // namespace

bool IsBlankMetaText(std::string_view text) {
  // The length 7 is explicit because the set itself contains a zero byte; built from the bare
  // literal, the view would end before it.
  return text.find_first_not_of(std::string_view(" \t\n\v\f\r\0", 7)) == std::string_view::npos;
}

TValueBudget::TValueBudget(uint64_t blockSize, TValueBudget* outer) : outer_(outer) {
  uint64_t limit;
  // A product too large for 64 bits counts as the maximum. Otherwise 10 KiB gives 40 KiB, raised
  // to 64 KiB; 1 MiB gives 4 MiB; 5 MiB gives 20 MiB, lowered to 16 MiB.
  if (!CheckedMul(blockSize, kValueBudgetFactor, limit)) limit = kMaxValueBudget;
  limit_ = std::clamp(limit, kMinValueBudget, kMaxValueBudget);
}

uint64_t TValueBudget::Left() const {
  // Cannot wrap: Take never lets used_ pass limit_, and Give never lowers it below zero.
  const uint64_t left = limit_ - used_;
  return outer_ ? std::min(left, outer_->Left()) : left;
}

bool TValueBudget::Take(uint64_t bytes) {
  // The whole chain is tested before any level is charged, so a refusal leaves every budget as it
  // was.
  if (bytes > Left()) return false;
  for (TValueBudget* b = this; b; b = b->outer_) b->used_ += bytes;
  return true;
}

void TValueBudget::Give(uint64_t bytes) {
  // A value stored before an inner budget was opened may be shortened inside it, returning more
  // than that level was charged; the minimum keeps its unsigned count from wrapping.
  for (TValueBudget* b = this; b; b = b->outer_) b->used_ -= std::min(bytes, b->used_);
}

TValueBudget* CurrentValueBudget() { return tCurrentBudget; }

// Tests the value's bytes alone. AddValue also charges the key and kValueEntryCost, so a value
// that just fits here can still be refused there.
bool MetaValueFits(uint64_t bytes) { return !tCurrentBudget || bytes <= tCurrentBudget->Left(); }

namespace {
void FinishTree(TMetaData& reader, int depth) {
  // Trees are a few levels deep; the bound only guards against a malformed one.
  if (depth > 64) return;
  reader.FinishRead();
  for (const auto& child : reader.Children) FinishTree(*child, depth + 1);
}
}  // namespace

TValueBlockScope::TValueBlockScope(uint64_t blockSize)
    : budget_(blockSize, tCurrentBudget), previous_(tCurrentBudget) {
  // Both members have read the old pointer by now, so the new budget is nested in it. Outside a
  // reading that pointer is null and the block's budget stands alone.
  tCurrentBudget = &budget_;
}

TValueBlockScope::~TValueBlockScope() { tCurrentBudget = previous_; }

// No outer budget is passed, so a file read during another file's reading gets an allowance of its
// own instead of drawing on the enclosing one.
TMetaReadScope::TMetaReadScope(TMetaData& root, uint64_t blockSize)
    : root_(root), budget_(blockSize), previous_(tCurrentBudget) {
  tCurrentBudget = &budget_;
}

TMetaReadScope::~TMetaReadScope() {
  // Restored before the tree is walked, so nothing FinishRead does is charged to the budget that
  // is ending.
  tCurrentBudget = previous_;
  // This destructor also runs while a reading's exception unwinds; a second exception leaving it
  // would end the program.
  try {
    FinishTree(root_, 0);
  } catch (...) {
    // Dropping state cannot fail in a way the caller could act on.
  }
}

// ---- TMetaDataDictionary ----

bool TMetaDataDictionary::AddValue(std::string_view name, std::string_view value) {
  if (name.empty() || name.size() > kMaxMetaKeyBytes || IsBlankMetaText(value)) return false;
  if (map_.size() >= kMaxMetaValuesPerDictionary) return false;
  std::string spelling = utf8::IsValid(name) ? std::string(name) : utf8::Repair(name);
  // A name of 100 invalid bytes passes the first length test but is 300 bytes long here.
  if (spelling.size() > kMaxMetaKeyBytes) return false;  // the cap holds after the repair too
  std::string key = LowerMetaKey(spelling);
  // Duplicates leave before the value is copied or the budget charged, so repeats of a key use up
  // no allowance.
  if (map_.find(key) != map_.end()) return false;

  std::string text = StoredText(value);
  // Charged before the insertion, while key still holds its text: a 5-byte key with a 10-byte
  // value costs 5 + 10 + 32 = 47.
  if (tCurrentBudget && !tCurrentBudget->Take(TValueBudget::Cost(key.size(), text.size()))) return false;
  auto [it, added] = map_.emplace(std::move(key), std::move(text));
  // Registered only once stored, so refused pairs never reach the key registry. The key is read
  // from the map because the local string was moved from.
  RegisterKey(it->first, spelling, FileTypes);
  return true;
}

bool TMetaDataDictionary::ReplaceValue(std::string_view name, std::string_view value) {
  if (IsBlankMetaText(value)) return false;
  auto it = map_.find(LowerMetaKey(name));
  if (it == map_.end()) return AddValue(name, value);
  std::string text = StoredText(value);
  if (tCurrentBudget) {
    // Only the difference is settled, the key and entry cost having been met by AddValue: going
    // from 100 to 130 bytes takes 30, going to 60 gives back 40. When the growth does not fit, the
    // old value stays.
    if (text.size() > it->second.size() && !tCurrentBudget->Take(text.size() - it->second.size())) return false;
    if (text.size() < it->second.size()) tCurrentBudget->Give(it->second.size() - text.size());
  }
  it->second = std::move(text);
  return true;
}

bool TMetaDataDictionary::AppendValue(std::string_view name, std::string_view separator, std::string_view value) {
  if (IsBlankMetaText(value)) return false;
  auto it = map_.find(LowerMetaKey(name));
  if (it == map_.end()) return AddValue(name, value);
  std::string& stored = it->second;
  if (stored.size() >= kMaxMetaValueBytes) return false;
  std::string piece(separator);
  piece += StoredText(value);
  // At least 1, since a full value has already returned. With 65530 bytes stored, a 2-byte
  // separator and a 10-byte value make a piece of 12, of which at most 6 are kept and charged.
  const size_t room = kMaxMetaValueBytes - stored.size();
  if (piece.size() > room) piece.resize(utf8::AlignToBoundary(piece, room));
  if (tCurrentBudget && !tCurrentBudget->Take(piece.size())) return false;
  stored += piece;
  return true;
}

const std::string* TMetaDataDictionary::Find(std::string_view name) const {
  if (map_.empty()) return nullptr;
  auto it = map_.find(LowerMetaKey(name));
  return it == map_.end() ? nullptr : &it->second;
}

std::string TMetaDataDictionary::GetValue(std::string_view name) const {
  const std::string* v = Find(name);
  return v ? *v : std::string();
}

std::vector<std::string> TMetaDataDictionary::GetNameValueList(const TMetaDataDictionary& dict) {
  std::vector<std::pair<std::string, const std::string*>> pairs;
  pairs.reserve(dict.map_.size());
  for (const auto& [key, value] : dict.map_) {
    const TMetaKey* reg = FindMetaKey(key);
    // Points at the map's own string, so sorting moves names and pointers but not values of up to
    // 64 KiB. A key unknown to the registry is listed in lower case.
    pairs.emplace_back(reg ? reg->Name : key, &value);
  }
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return MetaKeyLess(a.first, b.first); });
  std::vector<std::string> lines;
  lines.reserve(pairs.size());
  for (auto& [name, value] : pairs) lines.push_back(name + "=" + *value);
  return lines;
}

// ---- TMetaDataList ----

TMetaDataList::~TMetaDataList() = default;

TMetaData& TMetaDataList::Insert(std::unique_ptr<TMetaData> child, int32_t priority) {
  child->Priority = priority;
  child->SetFileTypes(FileTypes);
  // After the last sibling of equal priority: the sort is stable.
  auto pos = std::upper_bound(items_.begin(), items_.end(), priority,
                              [](int32_t p, const std::unique_ptr<TMetaData>& c) { return p < c->Priority; });
  // The reference is to the heap object, not to the vector slot, so readers may hold it while
  // later insertions shift the list.
  return **items_.insert(pos, std::move(child));
}

TMetaData& TMetaDataList::AddChild(TMetaClass cls, int32_t priority) { return Insert(cls(), priority); }

TMetaData* TMetaDataList::FindChild(const std::type_info& type) const {
  for (const auto& child : items_) {
    // TMetaData has virtual methods, so typeid gives the object's real class; the exact match is
    // what makes the static_cast in FindChild<T> valid.
    if (typeid(*child) == type) return child.get();
  }
  return nullptr;
}

// ---- TMetaData ----

TMetaData::~TMetaData() = default;

void TMetaData::AddValue(std::string_view name, std::string_view value) {
  if (!name.empty() && !value.empty()) Values.AddValue(name, value);
}

void TMetaData::AddIntValue(std::string_view name, int32_t value) {
  if (value == 0 || name.empty()) return;
  // The longest text, "-2147483648", has 11 characters. to_chars writes no terminator, so the
  // length comes from res.ptr.
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  Values.AddValue(name, std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

void TMetaData::SetFileTypes(TMetaFileTypes types) {
  FileTypes = types;
  Values.FileTypes = types;
  // Reaches only children inserted from now on; existing ones keep their types. Call this before
  // reading starts.
  Children.FileTypes = types;
}

void TMetaData::ReadFromStream(TStream&) {}

void TMetaData::FinishRead() {}

void TMetaData::ReadFromSource(TByteSource& source) {
  // Declared before the stream, so it is destroyed after it: FinishRead runs when the stream is
  // already gone.
  TMetaReadScope scope(*this, source.Size());
  TStream stream(source);
  ReadFromStream(stream);
}

void TMetaData::LoadFromFile(const std::string& fileName) {
  TFileSource source(fileName);
  ReadFromSource(source);
}

void TMetaData::LoadFromRegularFile(const std::string& fileName) {
  TFileSource source(fileName, TFileSource::TKnownRegular{});
  ReadFromSource(source);
}

const std::string* TMetaData::FindValue(std::string_view name) const {
  const bool anyChild = Children.Count() > 0;
  if (Values.Empty() && !anyChild) return nullptr;
  // Lowered once for all dictionaries searched; calling Find on each would repeat the work per
  // child.
  const std::string key = LowerMetaKey(name);
  auto lookup = [&key](const TMetaDataDictionary& d) -> const std::string* {
    auto it = d.Items().find(key);
    return it == d.Items().end() ? nullptr : &it->second;
  };
  if (const std::string* v = lookup(Values)) return v;
  for (const auto& child : Children) {
    // With a key in both XMP (priority 2) and EXIF (priority 4), the XMP value is returned.
    if (const std::string* v = lookup(child->Values)) return v;
  }
  return nullptr;
}

std::string TMetaData::GetValue(std::string_view name) const {
  const std::string* v = FindValue(name);
  return v ? *v : std::string();
}

std::string_view MetaValueText(std::string_view value) { return value.substr(0, value.find('\0')); }

int32_t TMetaData::GetValueAsInteger(std::string_view name) const {
  int32_t n = 0;
  const std::string* v = FindValue(name);
  // A failed parse leaves n untouched, so the 0 set above is the answer for missing and
  // non-numeric values alike.
  if (v) ParseMetaInt(MetaValueText(*v), n);
  return n;
}

TDateTime TMetaData::GetValueAsDateTime(std::string_view name) const {
  const std::string* v = FindValue(name);
  return v ? ParseMetaDateTime(MetaValueText(*v)) : 0;
}

std::string TMetaData::GetFirstValue(std::initializer_list<std::string_view> names) const {
  for (std::string_view name : names) {
    std::string v = GetValue(name);
    if (!v.empty()) return v;
  }
  return {};
}

int32_t TMetaData::GetFirstValueAsInteger(std::initializer_list<std::string_view> names) const {
  int32_t n = 0;
  // The first non-empty text decides even if it is no number: "abc" under the first name gives 0
  // though the second holds "5".
  ParseMetaInt(MetaValueText(GetFirstValue(names)), n);
  return n;
}

void TMetaData::NormalizeKeyName(std::string& name) {
  // Only the first colon counts: "a:b:c" becomes "B:c".
  if (size_t colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
  if (name == "#comment") {
    name.clear();
    return;
  }
  std::string out;
  out.reserve(name.size());
  bool upper = true;
  for (char c : name) {
    if (c == '-' || c == '_') {
      upper = true;
      continue;
    }
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    // Any kept character uses up the flag, letter or not: "x-2nd" becomes "X2nd".
    upper = false;
    out.push_back(c);
  }
  name = std::move(out);
}

// ---- conversions ----

bool ParseMetaInt(std::string_view text, int32_t& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars accepts a minus but not a plus, so the plus is skipped by hand; the test after it
  // stops "+-5" from passing as -5.
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-') return false;
  }
  int32_t n = 0;
  auto [ptr, ec] = std::from_chars(first, last, n);
  // Rejects numbers out of range, such as "2147483648", and trailing text, as in "12px".
  if (ec != std::errc() || ptr != last) return false;
  value = n;
  return true;
}

namespace {

// Digits only, no sign: the fields of a date text.
bool Field(std::string_view text, size_t pos, size_t len, int& out) {
  if (pos + len > text.size()) return false;
  int n = 0;
  for (size_t i = pos; i < pos + len; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  out = n;
  return true;
}

}  // namespace

TDateTime ParseMetaDateTime(std::string_view text) {
  TDateParts p;
  if (text.size() == 10) {
    p.Hour = p.Minute = p.Second = 0;
    if (!Field(text, 0, 4, p.Year) || !Field(text, 5, 2, p.Month) || !Field(text, 8, 2, p.Day)) return 0;
    TDateTime dt = 0;
    return TryEncodeDateTime(p, dt) ? dt : 0;
  }
  if (text.size() < 19) return 0;
  bool utc = false;
  if ((text[0] | 0x20) == 'u' && (text[1] | 0x20) == 't' && (text[2] | 0x20) == 'c') {
    utc = true;
    text.remove_prefix(3);
  }
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 33) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33) text.remove_suffix(1);
  // Success at offset 14 proves that 16 characters remain after trimming, so text[16] is read
  // below only when it exists.
  if (!Field(text, 0, 4, p.Year) || !Field(text, 5, 2, p.Month) || !Field(text, 8, 2, p.Day) ||
      !Field(text, 11, 2, p.Hour) || !Field(text, 14, 2, p.Minute)) {
    return 0;
  }
  // XMP may leave the seconds out ("16:30+02:00"): the zone that follows the minutes
  // holds no seconds.
  const bool noSeconds = text.size() == 16 || text[16] == '+' || text[16] == '-' || text[16] == 'Z';
  // "2024-05-17T16:30+02:00" has "+" at index 16, so its seconds are 0. "UTC 2024-05-17 16:30"
  // passes the length test with 20 characters and is down to 16 here.
  if (noSeconds) {
    p.Second = 0;
  } else if (!Field(text, 17, 2, p.Second)) {
    return 0;
  }
  p.Millisecond = 0;
  TDateTime dt = 0;
  if (!TryEncodeDateTime(p, dt)) return 0;
  return utc ? UtcToLocal(dt) : dt;
}

}  // namespace vant
