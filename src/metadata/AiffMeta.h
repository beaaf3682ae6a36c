// AiffMeta: the reader of AIFF and AIFF-C files.
//
// A file is one or more "FORM" chunks of type "AIFF" or "AIFC", each a list of
// chunks (id, 32-bit big-endian size, data, a pad byte after odd sizes). The common
// chunk gives the channel count, the text chunks the name, author and copyright
// (Mac Roman), and an "ID3 " chunk a tag read by a TID3 child through a window of
// the chunk. Every chunk moves the walk to its data start + its size (+ pad),
// whatever its reading took, so the walk always advances.
#pragma once

#include "metadata/MetaData.h"

namespace vant {

class TAiffMeta : public TMetaData {
 public:
  // A first chunk that is not a "FORM" of type "AIFF" or "AIFC": nothing is stored.
  // A chunk header cut off by the end of the file throws EMetaFormat, as does an
  // error inside the ID3 tag; values stored before stay.
  void ReadFromStream(TStream& stream) override;

 private:
  // Reads one form; false when it is not a valid form (which ends the reading).
  bool ReadForm(TStream& stream);
  // Reads one chunk; false when its size ends the reading of the form.
  bool ReadChunk(TStream& stream);
};

}  // namespace vant
