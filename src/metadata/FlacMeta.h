// FlacMeta: the reader of FLAC files.
//
// After the "fLaC" signature come the metadata blocks, each a header byte (bit 0x80:
// the last block, low 7 bits: its type) and a 24-bit length. STREAMINFO gives the
// stream parameters and the play time, VORBIS_COMMENT the tags as NAME=value texts,
// stored under cleaned names (ALBUM_ARTIST -> AlbumArtist). Each block is read
// through a window of its own length, so the comment walk never leaves its block, and
// the next block is always found from the header's length.
#pragma once

#include <string>
#include <string_view>

#include "metadata/MetaData.h"

namespace vant {

class TFlacMeta : public TMetaData {
 public:
  // Not starting with "fLaC": nothing is stored. A block header or STREAMINFO cut off
  // by the end of the file throws EMetaFormat; values stored before stay.
  void ReadFromStream(TStream& stream) override;

  // A Vorbis comment name as a key: lower-cased, then the first character and every
  // one after "_" upper-cased (ASCII), then every "_" removed.
  static std::string CleanCommentName(std::string_view name);

 private:
  bool ReadSignature(TStream& stream);
  // Reads one block; false when it was flagged as the last.
  bool ReadMetadataBlock(TStream& stream);
  void ReadStreamInfo(TStream& block);
  void ReadComments(TStream& block);
  void AddCount(std::string_view name, uint64_t value);
};

}  // namespace vant
