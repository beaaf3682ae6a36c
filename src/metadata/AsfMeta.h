// AsfMeta: the reader of Advanced Systems Format files (WMV, WMA, ASF).
//
// An ASF file begins with a header object that holds all metadata as further objects
// (a 16-byte GUID, a 64-bit little-endian size counting the 24 header bytes, the data).
// The reader stores the play time and creation date of the file properties, the
// content description (title, author, copyright, description, rating), the
// extended content descriptors (the "WM/" attributes, stored without that prefix),
// and whether audio and video streams exist, with the video's picture size.
//
// The header's objects are read through a window of the header, each object through a
// window of its own size; an object smaller than its 24-byte header ends the walk.
#pragma once

#include "metadata/MetaData.h"

namespace vant {

class TAsfMeta : public TMetaData {
 public:
  // Files that do not begin with the ASF header object's GUID store nothing.
  void ReadFromStream(TStream& stream) override;

 private:
  void ReadFileProperties(TStream& w);
  // Title, author, copyright, description and rating texts.
  void ReadContentDescription(TStream& w);
  void ReadExtendedContent(TStream& w);
  void ReadStreamProperties(TStream& w);
};

}  // namespace vant
