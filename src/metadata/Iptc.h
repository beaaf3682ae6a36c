// Iptc: the reader of IPTC-IIM blocks, the record/dataset streams that photo agencies
// and image editors write (captions, keywords, credits, dates).
//
// A TIptc is the child reader (priority kPriorityIptc) for the IPTC block of a JPEG's
// Photoshop segment or trailer, a TIFF's tag 33723 and the other formats that carry
// one. Datasets it can name are stored under their IIM names, hyphens included
// ("Caption-Abstract", "By-line"); a repeated dataset (Keywords) is stored once with
// its values joined by ", ", also across two blocks of one file.
#pragma once

#include <cstdint>

#include "metadata/MetaData.h"

namespace vant {

// The Photoshop image resource (in a PSD file or a JPEG's APP13) that holds the IPTC block.
constexpr uint16_t kIptcResource = 0x0404;

class TIptc : public TMetaData {
 public:
  std::string_view GroupName() const override { return "IPTC"; }
  // REQUIRES: the stream is positioned at the first dataset (byte 0x1C), or at the
  // 12-byte header of the Photoshop image resource that holds the datasets.
  void ReadFromStream(TStream& stream) override;
};

// Reads the IPTC block of a list of Photoshop image resources (a JPEG's APP13 segment
// after its identifier; a PSD's resource section): each resource 0x0404 feeds the
// TIptc child of `parent`, wherever it stands in the list (editors often put their
// resolution or thumbnail resources first). A list that does not start with a
// resource signature is handed to the child as it is.
void ReadPhotoshopIptc(TMetaData& parent, TStream& resources);

}  // namespace vant
