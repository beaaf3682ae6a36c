// PsdMeta: the reader of Photoshop images: size and colour mode from the header, and
// the IPTC, EXIF and XMP image resources, each handed to its child reader as a window
// of the file.
#pragma once

#include "metadata/MetaData.h"

namespace vant {

class TPsdMeta : public TMetaData {
 public:
  // Files without the "8BPS" signature and version 1 store nothing. A resource for a
  // child that runs past the end of the file ends the reading with EMetaFormat.
  void ReadFromStream(TStream& stream) override;

 private:
  bool ReadPsdHeader(TStream& s);
  static void SkipColorModeData(TStream& s);
  void ReadImageResources(TStream& s);
};

}  // namespace vant
