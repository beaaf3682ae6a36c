// MoCatalog: a compiled gettext catalogue (".mo") read into memory.
//
// The catalogues come from outside the program (a user may drop any file named
// "*.mo" into the catalogue folder), so the reader trusts nothing: either byte order is
// accepted, every table and string offset is checked against the file size with 64-bit
// arithmetic before it is used, the file is capped in size before it is read, and any
// inconsistency rejects the whole catalogue. A rejected catalogue is the same as none:
// the caller keeps the texts it has.
//
// Entries written with a context ("msgctxt", the identifier of one of the program's
// texts) are found by that context; entries without one by their "msgid". The texts are
// converted to UTF-8 from the charset named in the catalogue's header (UTF-8 when the
// header names none); a catalogue in a charset this reader does not know, or whose texts
// are not valid in their charset, is rejected. Plural forms are not used by the
// program: such an entry is found by its singular and gives its first form.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vant {

class TMoCatalog {
 public:
  // Largest catalogue file read; bigger files are rejected before any allocation.
  static constexpr size_t kMaxFileSize = 16u << 20;

  // The catalogue in `bytes`, or nullopt when they are not a sound catalogue; then
  // `error`, when given, receives why ("it is not a language catalogue", ...). The
  // texts its entries name may add up to the size of the file at most (a sound
  // catalogue stores each text once), so what is held stays a small multiple of it.
  static std::optional<TMoCatalog> FromBytes(std::string_view bytes, std::string* error = nullptr);
  // The catalogue in the regular file `path`, or nullopt when it is missing,
  // unreadable, too large or not a sound catalogue (with why in `error`, as above).
  // Never throws for the file's sake.
  static std::optional<TMoCatalog> Load(const std::string& path, std::string* error = nullptr);

  // The translation of the entry with this context, or nullptr.
  const std::string* FindContext(std::string_view context) const;
  // The translation of the entry with this msgid and no context, or nullptr.
  const std::string* Find(std::string_view msgid) const;

  // The charset named in the header, lower-cased ("" when none).
  const std::string& Charset() const { return charset_; }
  // Number of translated entries (the header not counted).
  size_t Count() const { return byContext_.size() + byMsgId_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> byContext_;
  std::map<std::string, std::string, std::less<>> byMsgId_;
  std::string charset_;
};

}  // namespace vant
