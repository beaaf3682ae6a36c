#include "metadata/TiffMeta.h"

#include <string>

#include "metadata/Exif.h"

namespace vant {

namespace {

// A raw file's picture size, where IFD0 describes a preview: the file's own
// "ImageWidth" and "ImageHeight", found before the preview's in its EXIF child.
void StorePictureSize(TMetaData& file, const TExif& exif) {
  if (exif.PictureWidth == 0 || exif.PictureHeight == 0) return;
  file.AddValue("ImageWidth", std::to_string(exif.PictureWidth));
  file.AddValue("ImageHeight", std::to_string(exif.PictureHeight));
}

}  // namespace

void TTiffMeta::ReadFromStream(TStream& stream) {
  TExif& exif = Children.GetOrAddChild<TExif>(kPriorityExif);
  exif.AltMagicNumber = GetMagicNumber();
  exif.FileReader = this;
  try {
    exif.ReadFromStream(stream);
  } catch (...) {
    StorePictureSize(*this, exif);  // a directory broken after IFD0 keeps the size
    throw;
  }
  StorePictureSize(*this, exif);
}

}  // namespace vant
