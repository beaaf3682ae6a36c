#include "core/methods/UndoFileReader.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/methods/Undo.h"

namespace vant {

namespace {

using TJson = nlohmann::ordered_json;

// The value types the parser hands its event handlers.
struct TSaxTypes {
  using number_integer_t = TJson::number_integer_t;
  using number_unsigned_t = TJson::number_unsigned_t;
  using number_float_t = TJson::number_float_t;
  using string_t = TJson::string_t;
  using binary_t = TJson::binary_t;
};

// The parser's events, turned into entries. Every handler returns false (give up) at
// the first thing the plain shape does not have.
class TPlainUndoSax : public TSaxTypes {
 public:

  bool null() { return Scalar(); }
  bool boolean(bool) { return Scalar(); }
  bool number_integer(number_integer_t) { return Scalar(); }
  bool number_unsigned(number_unsigned_t) { return Scalar(); }
  bool number_float(number_float_t, const string_t&) { return Scalar(); }
  bool binary(binary_t&) { return false; }
  bool string(string_t& value) {
    if (frames_.empty()) return false;
    TFrame& frame = frames_.back();
    switch (frame.Kind) {
      case TKind::Skip:
        return true;
      case TKind::Top:
        if (frame.Key == TKey::UndoType) return Take(undoType_, value);
        if (frame.Key == TKey::BatchMode) return Take(batchMode_, value);
        return frame.Key == TKey::Other;
      case TKind::Entry:
        if (frame.Key == TKey::OldName) return TakeName(entry_.Old, value);
        if (frame.Key == TKey::NewName) return TakeName(entry_.New, value);
        return frame.Key == TKey::Other;
      case TKind::Folders:
        if (value.empty()) return false;
        entry_.Folders.push_back(std::string(value));
        return true;
      case TKind::Files:
        return false;
    }
    return false;
  }
  bool start_object(std::size_t) {
    if (frames_.empty()) return Push(TKind::Top);
    TFrame& frame = frames_.back();
    if (frame.Kind == TKind::Files) {
      entry_ = {};
      return Push(TKind::Entry);
    }
    return Nested();
  }
  bool key(string_t& name) {
    TFrame& frame = frames_.back();
    if (frame.Kind == TKind::Skip) return true;
    frame.Key = KeyOf(frame.Kind, name);
    if (frame.Key == TKey::Other) return true;
    const unsigned bit = 1u << static_cast<unsigned>(frame.Key);
    // A key given twice: the careful reader decides which one counts.
    if (frame.Seen & bit) return false;
    frame.Seen |= bit;
    return true;
  }
  bool end_object() {
    const TKind kind = frames_.back().Kind;
    frames_.pop_back();
    if (kind != TKind::Entry) return true;
    if (entry_.Old.empty() || entry_.New.empty()) return false;
    list_.Add(std::move(entry_.Old), std::move(entry_.New), std::move(entry_.Folders));
    return true;
  }
  bool start_array(std::size_t) {
    if (frames_.empty()) return false;
    TFrame& frame = frames_.back();
    if (frame.Kind == TKind::Top && frame.Key == TKey::Files) return Push(TKind::Files);
    if (frame.Kind == TKind::Entry && frame.Key == TKey::CreatedFolders) return Push(TKind::Folders);
    return Nested();
  }
  bool end_array() {
    frames_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  // Entries go to `list` as they are read.
  explicit TPlainUndoSax(TUndoList& list) : list_(list) {}

  // The header's texts into the list; false when the careful reader would refuse them.
  bool FillHeader() {
    try {
      list_.UndoType = StrToUndoType(undoType_.value_or(std::string()));
      list_.BatchMode = StrToBatchMode(batchMode_.value_or(std::string("Rename")));
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }

 private:
  enum class TKind { Top, Files, Entry, Folders, Skip };
  enum class TKey : unsigned { Other, UndoType, BatchMode, Files, OldName, NewName, CreatedFolders };
  struct TFrame {
    TKind Kind;
    TKey Key = TKey::Other;
    unsigned Seen = 0;
  };
  struct TEntry {
    std::string Old;
    std::string New;
    std::vector<std::string> Folders;
  };

  static TKey KeyOf(TKind kind, const std::string& name) {
    if (kind == TKind::Top) {
      if (name == "undotype") return TKey::UndoType;
      if (name == "batchmode") return TKey::BatchMode;
      if (name == "files") return TKey::Files;
    } else if (kind == TKind::Entry) {
      if (name == "oldfilename") return TKey::OldName;
      if (name == "newfilename") return TKey::NewName;
      if (name == "createdfolders") return TKey::CreatedFolders;
    }
    return TKey::Other;
  }
  bool Push(TKind kind) {
    frames_.push_back({kind});
    return true;
  }
  // An object or array as a value: ignored under a key of no meaning, wrong elsewhere.
  bool Nested() {
    const TFrame& frame = frames_.back();
    const bool ignored = frame.Kind == TKind::Skip ||
                         ((frame.Kind == TKind::Top || frame.Kind == TKind::Entry) && frame.Key == TKey::Other);
    return ignored && Push(TKind::Skip);
  }
  // A number, true, false or null: only where nothing is read from it.
  bool Scalar() {
    if (frames_.empty()) return false;
    const TFrame& frame = frames_.back();
    return frame.Kind == TKind::Skip ||
           ((frame.Kind == TKind::Top || frame.Kind == TKind::Entry) && frame.Key == TKey::Other);
  }
  static bool Take(std::optional<std::string>& field, std::string& value) {
    field = std::move(value);
    return true;
  }
  // A copy, not the parser's string: that one has grown by doubling, and a run of
  // 100,000 entries would keep the spare room of each name.
  static bool TakeName(std::string& field, const std::string& value) {
    field = std::string(value);
    return !field.empty();
  }

  std::vector<TFrame> frames_;
  std::optional<std::string> undoType_;
  std::optional<std::string> batchMode_;
  TUndoList& list_;
  TEntry entry_;
};

// The parser's events, counted: only the top object's three keys are looked at.
class TUndoSummarySax : public TSaxTypes {
 public:

  explicit TUndoSummarySax(TUndoFileSummary& summary) : summary_(summary) {}

  bool null() { return Value(TValue::Scalar); }
  bool boolean(bool) { return Value(TValue::Scalar); }
  bool number_integer(number_integer_t) { return Value(TValue::Scalar); }
  bool number_unsigned(number_unsigned_t) { return Value(TValue::Scalar); }
  bool number_float(number_float_t, const string_t&) { return Value(TValue::Scalar); }
  bool binary(binary_t&) { return false; }
  bool string(string_t& value) {
    if (!Value(TValue::Text)) return false;
    if (depth_ == 1 && key_ == TKey::BatchMode) summary_.BatchMode = std::move(value);
    if (depth_ == 1 && key_ == TKey::DateTime) summary_.DateTime = std::move(value);
    return true;
  }
  bool start_object(std::size_t) { return Value(TValue::Object) && Open(); }
  bool start_array(std::size_t) {
    if (!Value(TValue::Array)) return false;
    if (depth_ == 1 && key_ == TKey::Files) inFiles_ = true;
    return Open();
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(string_t& name) {
    if (depth_ != 1) return true;
    key_ = name == "files" ? TKey::Files : name == "batchmode" ? TKey::BatchMode : name == "datetime" ? TKey::DateTime : TKey::Other;
    if (key_ == TKey::Other) return true;
    const unsigned bit = 1u << static_cast<unsigned>(key_);
    if (seen_ & bit) return false;  // which of two counts is the careful reader's call
    seen_ |= bit;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  enum class TValue { Scalar, Text, Object, Array };
  enum class TKey : unsigned { Other, Files, BatchMode, DateTime };

  // A value about to be read at the current depth: the top is an object, and the three
  // keys hold what they should.
  bool Value(TValue kind) {
    if (depth_ == 0) return kind == TValue::Object;
    if (depth_ == 1) {
      if (key_ == TKey::Files) return kind == TValue::Array;
      if (key_ == TKey::BatchMode || key_ == TKey::DateTime) return kind == TValue::Text;
      return true;
    }
    if (depth_ == 2 && inFiles_) ++summary_.Count;
    return true;
  }
  bool Open() {
    ++depth_;
    return true;
  }
  bool Close() {
    if (--depth_ == 1) inFiles_ = false;
    return true;
  }

  TUndoFileSummary& summary_;
  int depth_ = 0;
  TKey key_ = TKey::Other;
  unsigned seen_ = 0;
  bool inFiles_ = false;
};

}  // namespace

bool ReadUndoSummaryText(std::string_view text, TUndoFileSummary& summary) {
  summary = {};
  TUndoSummarySax sax(summary);
  return TJson::sax_parse(text, &sax);
}

bool ReadPlainUndoText(std::string_view text, TUndoList& list) {
  TPlainUndoSax sax(list);
  return TJson::sax_parse(text, &sax) && sax.FillHeader();
}

}  // namespace vant
