// RiffMeta: the reader of RIFF files of the forms AVI, WAVE and WEBP.
//
// A RIFF file is a list of chunks (id, little-endian size, data, a pad byte after an
// odd size), and "LIST" chunks hold further chunks. The reader stores the INFO texts
// wherever they stand, the AVI main and video stream headers (picture size, codec,
// frame rate, play time), a camera's recording date ("IDIT"), the WebP canvas or frame
// size, and hands XMP, EXIF and ID3 chunks to TXmp, TExif and TID3 child readers. The
// image data ("movi" lists, frames) is skipped by its size.
//
// Lists are read through windows of the file, never copied, and nest at most 16 deep;
// every chunk is read inside a window of its own size.
#pragma once

#include "metadata/MetaData.h"

namespace vant {

class TRiffMeta : public TMetaData {
 public:
  // Files that do not begin with "RIFF" and the form AVI, WAVE or WEBP store nothing.
  void ReadFromStream(TStream& stream) override;

 private:
  void ReadChunk(TStream& s, int depth);
  void ReadList(TStream& w, int depth);
  void ReadAviHeader(TStream& w);
  void ReadStreamHeader(TStream& w);
  void ReadExtendedWebPHeader(TStream& w);
  void ReadLossyWebPFrame(TStream& w);
  void ReadLosslessWebPFrame(TStream& w);
};

}  // namespace vant
