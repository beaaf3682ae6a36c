// MetaFileFactory: which reader reads a file, decided by the file's extension alone.
//
// The content is never looked at to choose: a reader whose signature test fails simply
// stores nothing. Each registration names a reader class and the kinds of file its
// extensions count as; extensions that share a class still get the kinds of their own
// registration (.webp is an image, .avi a video, .wav an audio file, one RIFF reader).
//
// The registrations are one table (RegisterReaders, MetaFileFactory.cpp), read top to
// bottom; a new reader adds its row there. The table is built on first use and lives
// until the process ends. Main thread only.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/MetaData.h"

namespace vant {

// Readers for formats that only ExifTool reads: nothing is read from the file itself;
// the ExifTool bridge stores the values into it.
class TExifToolMeta : public TMetaData {};

struct TMetaFileFactoryEntry {
  TMetaClass MetaClass = nullptr;
  TMetaFileTypes FileTypes;
  bool ExifToolOnly = false;  // the class is a TExifToolMeta
};

class TMetaFileFactory {
 public:
  // Adds `exts` (each with its dot; stored lower-cased) for one reader class. Throws
  // EVantError when an extension is already registered.
  static void RegisterReader(TMetaClass cls, std::initializer_list<std::string_view> exts,
                             TMetaFileTypes types);
  // A new reader for an extension with its dot (any case) with the registration's
  // FileTypes set, or nullptr for an unknown extension. The caller owns the reader.
  static std::unique_ptr<TMetaData> CreateMetaData(std::string_view ext);
  // CreateMetaData of the file name's extension (from the last "." of the last path
  // component; a leading "." starts none). Empty name or no extension: nullptr.
  static std::unique_ptr<TMetaData> CreateMetaDataForFile(std::string_view fileName);
  // The registration of an extension, or nullptr.
  static const TMetaFileFactoryEntry* Find(std::string_view ext);
  // The size of the table: extensions, registrations (rows) and distinct reader classes.
  struct TCounts {
    size_t Extensions = 0;
    size_t Registrations = 0;
    size_t ReaderClasses = 0;
    bool operator==(const TCounts&) const = default;
  };
  static TCounts Counts();

  // Restores the built-in table (tests that registered extra readers).
  static void ResetRegistry();
};

}  // namespace vant
