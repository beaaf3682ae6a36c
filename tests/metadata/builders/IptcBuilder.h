// IptcBuilder: IPTC-IIM dataset streams and the Photoshop image-resource blocks
// that carry them, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ByteWriter.h"

namespace vant::test {

class IptcBuilder {
 public:
  // One dataset: marker 0x1C, record, dataset number, 16-bit big-endian length, data.
  IptcBuilder& Dataset(uint8_t record, uint8_t dataset, std::string_view data) {
    w_.U8(0x1C).U8(record).U8(dataset).U16(static_cast<uint32_t>(data.size())).Bytes(data);
    return *this;
  }
  // A 16-bit number dataset (record versions, record-3 sizes).
  IptcBuilder& Number16(uint8_t record, uint8_t dataset, uint16_t value) {
    return Dataset(record, dataset, Be16(value));
  }
  std::string Build() const { return w_.Str(); }

 private:
  ByteWriter w_{true};
};

// One Photoshop image resource: "8BIM", id, empty Pascal name (padded to even),
// 32-bit size, data padded to even.
inline std::string PhotoshopResource(uint16_t id, std::string_view data) {
  ByteWriter w(true);
  w.Bytes("8BIM").U16(id).U8(0).U8(0).U32(static_cast<uint32_t>(data.size())).Bytes(data);
  if (data.size() % 2) w.U8(0);
  return w.Take();
}

constexpr uint16_t kIptcResourceId = 1028;

}  // namespace vant::test
