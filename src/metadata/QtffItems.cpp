// QtffItems: the HEIF items of a QuickTime/ISO file's "meta" atom. The item information
// ("iinf"), their places in the file ("iloc"), their properties and which item has which
// ("iprp"), the picture size of the primary item, and the Exif and XMP items joined from
// their extents (capped per file) and handed to the TExif and TXmp child readers. The
// walk that finds the "meta" atom is in QtffMeta.cpp.
#include <algorithm>
#include <cstring>

#include "metadata/Exif.h"
#include "metadata/MediaValues.h"
#include "metadata/QtffAtoms.h"
#include "metadata/QtffMeta.h"
#include "metadata/Xmp.h"

namespace vant {

void TQtffMeta::ReadItemInfo(TStream& w, TMetaLists& lists) {
  // The entry count (16 or 32 bits by the version) is not needed: the boxes follow.
  w.Skip(w.ReadU32BE() != 0 ? 4 : 2);
  TAtomHeader box;
  while (lists.Infos.size() < kMaxListEntries && ReadHeader32(w, box)) {
    if (box.Kind() == "infe") {
      TStream e = Content(w, box);
      TQtffInformation info;
      info.Version = e.ReadU8();
      e.Skip(3);
      if (info.Version <= 1) {
        info.ItemID = e.ReadU16BE();
        info.ItemProtectionIndex = e.ReadU16BE();
        info.ItemName = ReadZeroTerminatedUTF8(e);
        info.ContentType = ReadZeroTerminatedUTF8(e);
        info.ContentEncoding = ReadZeroTerminatedUTF8(e);
      } else {
        info.ItemID = info.Version == 2 ? e.ReadU16BE() : e.ReadU32BE();
        info.ItemProtectionIndex = e.ReadU16BE();
        // The item type is a four-character code (not a zero-terminated text); the
        // item name follows it.
        char type[4];
        e.ReadExact(type, 4);
        info.ItemType = TrimControl(std::string_view(type, 4));
        info.ItemName = ReadZeroTerminatedUTF8(e);
        if (info.ItemType == "mime") {
          info.ContentType = ReadZeroTerminatedUTF8(e);
          info.ContentEncoding = ReadZeroTerminatedUTF8(e);
        } else if (info.ItemType == "uri") {
          info.ItemUriType = ReadZeroTerminatedAscii(e);
        }
      }
      if (info.ItemType == "Exif" || info.ItemType == "mime") lists.Infos.push_back(std::move(info));
    }
    w.Seek(box.End());
  }
}

void TQtffMeta::ReadItemLocations(TStream& w, TMetaLists& lists) {
  const uint8_t version = w.ReadU8();
  w.Skip(1);
  const uint32_t sizes = w.ReadU32BE();
  const unsigned offsetSize = (sizes >> 12) & 0xF;
  const unsigned lengthSize = (sizes >> 8) & 0xF;
  const unsigned baseSize = (sizes >> 4) & 0xF;
  const unsigned indexSize = version >= 1 ? sizes & 0xF : 0;
  auto known = [](unsigned n) { return n == 0 || n == 4 || n == 8; };
  if (version > 2 || !known(offsetSize) || !known(lengthSize) || !known(baseSize)) return;
  const unsigned indexBytes = indexSize == 4 || indexSize == 8 ? indexSize : 0;
  const uint64_t extentBytes = indexBytes + offsetSize + lengthSize;
  const uint64_t itemBytes = (version == 2 ? 4 : 2) + (version >= 1 ? 2 : 0) + 2 + baseSize + 2;

  uint64_t count = version == 2 ? w.ReadU32BE() : w.ReadU16BE();
  // Every loop stops at the end of the box: a count that promises more entries than
  // the box holds ends the list.
  for (; count > 0 && w.Remaining() >= itemBytes && lists.Locations.size() < kMaxListEntries; --count) {
    TQtffItemLocation loc;
    loc.Version = version;
    loc.ItemID = version == 2 ? w.ReadU32BE() : w.ReadU16BE();
    if (version >= 1) loc.ConstructionMethod = static_cast<uint8_t>(w.ReadU16BE() & 0xF);
    loc.DataReferenceIndex = w.ReadU16BE();
    loc.BaseOffset = ReadSized(w, baseSize);
    uint32_t extents = w.ReadU16BE();
    if (extentBytes == 0) extents = 0;  // all sizes 0: the extents hold nothing to read
    for (; extents > 0 && w.Remaining() >= extentBytes; --extents) {
      TQtffItemLocationExtent extent;
      extent.ExtentIndex = ReadSized(w, indexBytes);
      extent.ExtentOffset = ReadSized(w, offsetSize);
      extent.ExtentLength = ReadSized(w, lengthSize);
      if (loc.Extents.size() < kMaxExtentsPerItem) loc.Extents.push_back(extent);
    }
    lists.Locations.push_back(std::move(loc));
  }
}

void TQtffMeta::ReadItemProperties(TStream& w, TMetaLists& lists) {
  WalkChildren(w, [&](std::string_view kind, TStream& content) {
    if (kind == "ipma") {
      ReadPropertyAssociations(content, lists);
      return;
    }
    if (kind != "ipco") return;
    // Every property counts for the 1-based indices of the associations.
    TAtomHeader property;
    while (lists.PropertySizes.size() < kMaxListEntries && ReadHeader32(content, property)) {
      std::pair<uint32_t, uint32_t> size{0, 0};
      if (property.Kind() == "ispe" && property.Size == 20) {
        content.Skip(4);  // version and flags
        size.first = content.ReadU32BE();
        size.second = content.ReadU32BE();
        SetDimensions(size.first, size.second);
      }
      lists.PropertySizes.push_back(size);
      content.Seek(property.End());
    }
  });
}

void TQtffMeta::ReadPropertyAssociations(TStream& w, TMetaLists& lists) {
  const uint32_t versionAndFlags = w.ReadU32BE();
  const bool longIds = (versionAndFlags >> 24) >= 1;
  const bool longIndices = (versionAndFlags & 1) != 0;
  uint32_t entries = w.ReadU32BE();
  for (; entries > 0 && !w.IsEnd() && lists.Associations.size() < kMaxListEntries; --entries) {
    const uint32_t item = longIds ? w.ReadU32BE() : w.ReadU16BE();
    std::vector<uint16_t> indices;
    for (uint8_t count = w.ReadU8(); count > 0; --count) {
      // The top bit marks an essential property; the rest is the index.
      indices.push_back(longIndices ? (w.ReadU16BE() & 0x7FFF) : (w.ReadU8() & 0x7F));
    }
    lists.Associations.emplace_back(item, std::move(indices));
  }
}

void TQtffMeta::UsePrimaryItemSize(const TMetaLists& lists) {
  // The largest size is a guess; an encoder that pads the coded picture (a 64 x 64 tile
  // of a 32 x 16 image) makes it wrong. The primary item's own size is the answer.
  if (!lists.Primary || primaryWidth_ != 0) return;
  for (const auto& [item, indices] : lists.Associations) {
    if (item != *lists.Primary) continue;
    for (uint16_t index : indices) {
      if (index == 0 || index > lists.PropertySizes.size()) continue;
      const auto& [width, height] = lists.PropertySizes[index - 1];
      if (width != 0 && height != 0) {
        primaryWidth_ = width;
        primaryHeight_ = height;
        return;
      }
    }
    return;
  }
}

void TQtffMeta::ReadItems(const TMetaLists& lists) {
  for (const TQtffInformation& info : lists.Infos) {
    const bool exif = info.ItemType == "Exif";
    const bool xmp = info.ItemType == "mime" && info.ContentType == "application/rdf+xml";
    if (!exif && !xmp) continue;
    auto loc = std::find_if(lists.Locations.begin(), lists.Locations.end(),
                            [&](const TQtffItemLocation& l) { return l.ItemID == info.ItemID; });
    // Items stored inside the "meta" box ("idat") or built from other items have
    // offsets that are not file offsets; their bytes are not where an offset points.
    if (loc == lists.Locations.end() || loc->Extents.empty() || loc->ConstructionMethod != 0) continue;

    // One extent is read where it lies; several are joined in memory.
    std::optional<TStream> single;
    std::string joined;
    for (const TQtffItemLocationExtent& extent : loc->Extents) {
      if (extent.ExtentLength == 0) continue;  // nothing to add
      const uint64_t at = AddOrThrow(loc->BaseOffset, extent.ExtentOffset);
      TStream piece = file_->Window(at, extent.ExtentLength);
      if (loc->Extents.size() == 1) {
        single = piece;
        break;
      }
      copied_ = AddOrThrow(copied_, extent.ExtentLength);
      if (copied_ > kMaxItemBytesCopied) throw EMetaFormat("HEIF items too large");
      joined += piece.ReadBytes(extent.ExtentLength);
    }
    std::optional<TMemorySource> memory;
    if (!single) {
      if (joined.empty()) continue;
      memory.emplace(std::move(joined), file_->Source().Limits());
      single.emplace(*memory);
    }
    if (exif) {
      ReadExifItem(*single);
    } else {
      ReadXmp(*single);
    }
  }
}

void TQtffMeta::ReadExifItem(TStream& data) {
  // The item starts with the distance from the end of this field to the TIFF header:
  // 6 where the header follows the usual "Exif\0\0" mark, 0 where some phones write
  // the header at once.
  const uint64_t start = data.Position();
  const uint64_t header = start + 4 + data.ReadU32BE();
  char order[4];
  if (header < data.Size() && data.Size() - header >= 4) {
    data.Seek(header);
    data.ReadExact(order, 4);
    if (std::memcmp(order, "II*\0", 4) == 0 || std::memcmp(order, "MM\0*", 4) == 0) {
      data.Seek(header);
      Children.GetOrAddChild<TExif>(kPriorityExif).ReadFromStream(data);
      return;
    }
  }
  // A field that points elsewhere: the "Exif" mark and the zeros after it tell where.
  data.Seek(start + 4);
  char mark[4];
  if (data.Read(mark, 4) != 4 || std::memcmp(mark, "Exif", 4) != 0) return;
  while (!data.IsEnd()) {
    if (data.ReadU8() != 0) {
      data.Skip(-1);
      Children.GetOrAddChild<TExif>(kPriorityExif).ReadFromStream(data);
      return;
    }
  }
}

}  // namespace vant
