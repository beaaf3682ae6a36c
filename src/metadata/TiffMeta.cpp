#include "metadata/TiffMeta.h"

#include "metadata/Exif.h"

namespace vant {

void TTiffMeta::ReadFromStream(TStream& stream) {
  TExif& exif = Children.GetOrAddChild<TExif>(kPriorityExif);
  exif.AltMagicNumber = GetMagicNumber();
  exif.ReadFromStream(stream);
}

}  // namespace vant
