#include "platform/Utf8.h"

namespace vant::utf8 {

namespace {

inline bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Returns the sequence length at pos when it is a valid, shortest-form sequence, else 0.
size_t ValidSeq(std::string_view s, size_t pos, char32_t* cp) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  size_t left = s.size() - pos;
  unsigned char c = p[0];
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  size_t n;
  char32_t v;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    n = 2; v = c & 0x1F; min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3; v = c & 0x0F; min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4; v = c & 0x07; min = 0x10000;
  } else {
    return 0;
  }
  if (left < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if (!IsCont(p[i])) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

}  // namespace

char32_t Decode(std::string_view s, size_t& pos) {
  char32_t cp;
  size_t n = ValidSeq(s, pos, &cp);
  if (n == 0) {
    ++pos;
    return kReplacement;
  }
  pos += n;
  return cp;
}

size_t SeqLength(std::string_view s, size_t pos) {
  char32_t cp;
  size_t n = ValidSeq(s, pos, &cp);
  return n == 0 ? 1 : n;
}

void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Encode(char32_t cp) {
  std::string out;
  Append(out, cp);
  return out;
}

bool IsValid(std::string_view s) {
  char32_t cp;
  for (size_t pos = 0; pos < s.size();) {
    size_t n = ValidSeq(s, pos, &cp);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

std::string Repair(std::string_view s) {
  if (IsValid(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t pos = 0; pos < s.size();) Append(out, Decode(s, pos));
  return out;
}

size_t Length(std::string_view s) {
  size_t count = 0;
  for (size_t pos = 0; pos < s.size(); pos += SeqLength(s, pos)) ++count;
  return count;
}

size_t ByteOffset(std::string_view s, size_t index) {
  size_t pos = 0;
  for (; pos < s.size() && index > 0; --index) pos += SeqLength(s, pos);
  return pos;
}

size_t CharIndex(std::string_view s, size_t offset) {
  size_t count = 0;
  for (size_t pos = 0; pos < s.size() && pos < offset; pos += SeqLength(s, pos)) ++count;
  return count;
}

std::string Copy(std::string_view s, size_t start, size_t count) {
  size_t from = ByteOffset(s, start);
  size_t to = from;
  for (; to < s.size() && count > 0; --count) to += SeqLength(s, to);
  return std::string(s.substr(from, to - from));
}

size_t AlignToBoundary(std::string_view s, size_t offset) {
  if (offset >= s.size()) return s.size();
  size_t pos = 0;
  while (pos < s.size()) {
    size_t next = pos + SeqLength(s, pos);
    if (next > offset) return pos;
    pos = next;
  }
  return s.size();
}

}  // namespace vant::utf8
