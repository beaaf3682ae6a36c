// AudioBuilder: byte builders for ID3 tags, FLAC and AIFF files.
//
// Each builder writes the layout its format documents (sizes in the version's own
// form, pad bytes, last-block flags) so a test states only the fields it is about;
// the raw setters (size overrides, flags) exist for the tests of broken files.
// Header-only, test code only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "metadata/builders/ByteWriter.h"

namespace vant::test {

// 28-bit value as four 7-bit bytes.
inline std::string Synchsafe(uint32_t v) {
  std::string out(4, '\0');
  for (int i = 3; i >= 0; --i) {
    out[static_cast<size_t>(i)] = static_cast<char>(v & 0x7F);
    v >>= 7;
  }
  return out;
}

class Id3Builder {
 public:
  explicit Id3Builder(uint8_t major = 3, uint8_t revision = 0) : major_(major), revision_(revision) {}

  // A frame with its header in the version's layout: 3-character id and 3-byte size
  // in versions 1 and 2; 4-character id, 4-byte size (synchsafe in version 4) and two
  // flag bytes otherwise. `size` overrides the size field.
  Id3Builder& Frame(std::string_view id, std::string_view data, uint8_t format = 0, uint8_t status = 0,
                    int64_t size = -1) {
    const uint32_t n = size < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(size);
    frames_ += id;
    if (major_ <= 2) {
      frames_ += Be32(n).substr(1);
    } else {
      frames_ += major_ == 4 ? Synchsafe(n) : Be32(n);
      frames_.push_back(static_cast<char>(status));
      frames_.push_back(static_cast<char>(format));
    }
    frames_ += data;
    return *this;
  }
  // A text frame: the encoding byte, then the text bytes as given.
  Id3Builder& Text(std::string_view id, std::string_view text, uint8_t encoding = 0) {
    return Frame(id, std::string(1, static_cast<char>(encoding)) + std::string(text));
  }
  Id3Builder& Raw(std::string_view bytes) {
    frames_ += bytes;
    return *this;
  }
  Id3Builder& Padding(size_t n) {
    frames_.append(n, '\0');
    return *this;
  }
  // Flag 0x40 and an extended header of `sizeField` (in the version's size form)
  // followed by `body`.
  Id3Builder& Extended(uint32_t sizeField, std::string_view body) {
    flags_ |= 0x40;
    extended_ = (major_ == 4 ? Synchsafe(sizeField) : Be32(sizeField)) + std::string(body);
    return *this;
  }
  Id3Builder& Flags(uint8_t flags) {
    flags_ = flags;
    return *this;
  }
  // Overrides the tag size of the header.
  Id3Builder& TagSize(uint32_t size) {
    tagSize_ = static_cast<int64_t>(size);
    return *this;
  }

  std::string Build() const {
    const std::string body = extended_ + frames_;
    const uint32_t size = tagSize_ < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(tagSize_);
    std::string out = "ID3";
    out.push_back(static_cast<char>(major_));
    out.push_back(static_cast<char>(revision_));
    out.push_back(static_cast<char>(flags_));
    return out + Synchsafe(size) + body;
  }

 private:
  uint8_t major_;
  uint8_t revision_;
  uint8_t flags_ = 0;
  int64_t tagSize_ = -1;
  std::string extended_;
  std::string frames_;
};

class FlacBuilder {
 public:
  FlacBuilder& Block(uint8_t type, std::string data, int64_t length = -1) {
    blocks_.push_back({type, std::move(data), length});
    return *this;
  }
  // 16-byte limits (zero), then the packed fields, then a zero MD5 signature.
  FlacBuilder& StreamInfo(uint32_t rate, uint32_t channels, uint32_t bits, uint64_t total) {
    const uint64_t packed = uint64_t{rate} << 44 | uint64_t{channels - 1} << 41 | uint64_t{bits - 1} << 36 |
                            (total & ((uint64_t{1} << 36) - 1));
    ByteWriter w(true);
    w.Fill(10).U32(static_cast<uint32_t>(packed >> 32)).U32(static_cast<uint32_t>(packed)).Fill(16);
    return Block(0, w.Take());
  }
  // A comment block: vendor text and "NAME=value" texts, lengths little-endian.
  FlacBuilder& Comments(const std::vector<std::string>& comments, std::string_view vendor = "builder") {
    ByteWriter w(false);
    w.U32(static_cast<uint32_t>(vendor.size())).Bytes(vendor).U32(static_cast<uint32_t>(comments.size()));
    for (const std::string& c : comments) w.U32(static_cast<uint32_t>(c.size())).Bytes(c);
    return Block(4, w.Take());
  }
  // Which block carries the last-block flag (default: the last one written; -1: none).
  FlacBuilder& LastAt(int index) {
    last_ = index;
    return *this;
  }

  std::string Build() const {
    std::string out = "fLaC";
    const int last = last_ == kDefault ? static_cast<int>(blocks_.size()) - 1 : last_;
    for (size_t i = 0; i < blocks_.size(); ++i) {
      const TBlock& b = blocks_[i];
      const uint32_t n = b.Length < 0 ? static_cast<uint32_t>(b.Data.size()) : static_cast<uint32_t>(b.Length);
      out.push_back(static_cast<char>(b.Type | (static_cast<int>(i) == last ? 0x80 : 0)));
      out += Be32(n).substr(1);
      out += b.Data;
    }
    return out + audio_;
  }
  // Bytes after the metadata blocks (the audio frames).
  FlacBuilder& Audio(std::string bytes) {
    audio_ = std::move(bytes);
    return *this;
  }

 private:
  static constexpr int kDefault = -2;
  struct TBlock {
    uint8_t Type;
    std::string Data;
    int64_t Length;
  };
  std::vector<TBlock> blocks_;
  int last_ = kDefault;
  std::string audio_;
};

class AiffBuilder {
 public:
  // A chunk with its pad byte after an odd size; `size` overrides the size field.
  AiffBuilder& Chunk(std::string_view id, std::string_view data, int64_t size = -1) {
    const uint32_t n = size < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(size);
    chunks_ += std::string(id) + Be32(n) + std::string(data);
    if (data.size() % 2) chunks_.push_back('\0');
    return *this;
  }
  // The common chunk: channels, frames, sample size, an 80-bit rate (44100 Hz).
  AiffBuilder& Comm(uint16_t channels, uint32_t frames = 0, uint16_t bits = 16) {
    ByteWriter w(true);
    w.U16(channels).U32(frames).U16(bits).Bytes(std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10));
    return Chunk("COMM", w.Str());
  }

  std::string Build(std::string_view formType = "AIFF") const {
    return "FORM" + Be32(static_cast<uint32_t>(4 + chunks_.size())) + std::string(formType) + chunks_;
  }

 private:
  std::string chunks_;
};

}  // namespace vant::test
