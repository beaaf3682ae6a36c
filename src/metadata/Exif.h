// Exif: the reader of TIFF-structured blocks, which is what an EXIF block is, and
// what whole TIFF files and most camera raw files are.
//
// TExif walks the image file directories of one block (IFD0, the EXIF and GPS
// directories IFD0 points to, then the thumbnail's IFD1), names the entries it knows
// with the standard EXIF tag names and stores their display texts. XMP and IPTC
// packets that a directory points to are handed to child readers of this reader.
// Other readers (JPEG, PNG, TIFF, ...) attach one TExif with priority kPriorityExif
// and hand it a window positioned at the block's TIFF header.
//
// The block is untrusted: every directory offset is followed once at most, nesting
// is bounded, value counts and offsets are checked against the block before any
// read, and an entry whose value cannot be formatted (a zero denominator) is
// skipped alone. A broken directory structure ends the read with what was stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "metadata/MetaData.h"

namespace vant {

class TExif : public TMetaData {
 public:
  std::string_view GroupName() const override { return "EXIF"; }
  // Byte order of the block: 0 after "II" (little-endian), 1 after "MM".
  uint8_t BigEndian = 0;
  // Stream position of the TIFF header; every offset inside the block counts from it.
  uint64_t BaseOffset = 0;
  // A magic number accepted besides 42 (RW2 files use 85); 0 accepts none.
  uint8_t AltMagicNumber = 0;
  // The reader of the file when this block is a whole TIFF-structured file (TIFF and
  // raw files), null for a block embedded in another format (not owned). The file's
  // IPTC block hangs under that reader, so its lookups find the IPTC texts as a JPEG's
  // do, and the picture's size is worked out for it (PictureWidth).
  TMetaData* FileReader = nullptr;
  // The block's IFD0 is a GPS directory: Canon CR3 files keep their GPS directory as a
  // TIFF block of its own.
  bool GpsBlock = false;

  // With a FileReader: the size of the picture the file holds when IFD0 describes
  // another image (raw files keep a preview there): the full image of IFD0's sub-directories when IFD0 is
  // a reduced copy (NEF, DNG), the EXIF dimensions of a CR2 file, the sensor borders of
  // an RW2 file. 0 when IFD0's image is the picture or nothing says otherwise.
  uint32_t PictureWidth = 0;
  uint32_t PictureHeight = 0;

  // REQUIRES: `stream` is positioned at the TIFF header ("II" or "MM").
  // A foreign header stores nothing and raises nothing.
  void ReadFromStream(TStream& stream) override;
};

// The display text the EXIF reader stores for `number` in the enumerated tag named
// `name` ("Orientation", 6 -> "Rotate 90 CW"); nullptr when the tag has no texts or
// the number none.
const char* ExifValueText(std::string_view name, uint32_t number);

// The decimal separator of rational values: the user's (LC_NUMERIC of the
// environment, looked up once), "." when it cannot be found. Tests pin it.
const std::string& ExifDecimalSeparator();
void SetExifDecimalSeparator(std::string separator);

}  // namespace vant
