// IcoMeta: the reader of Windows icon and cursor files: how many images the file
// holds and the largest and smallest of their sizes, from the image directory.
#pragma once

#include "metadata/MetaData.h"

namespace vant {

class TIcoMeta : public TMetaData {
 public:
  // Files whose header is not that of an icon (type 1) or cursor (type 2) store
  // nothing; a directory cut short ends the reading with EMetaFormat.
  void ReadFromStream(TStream& stream) override;

 private:
  static bool ReadIconHeader(TStream& s);
  void ReadIconDirectory(TStream& s);
};

}  // namespace vant
