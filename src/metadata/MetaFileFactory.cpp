/*
 * Maps a file extension to the function that makes its reader, and hands out new readers with
 * their file types already set. The table is a static that Registry fills on first use, so
 * lookups, counts and added registrations find the built-in rows in place. Creation by file name
 * takes the extension, looks up its entry, calls the maker and passes the entry's types to the
 * reader. Keys are lower-cased on both entry and lookup, so letter case does not matter.
 */
#include "metadata/MetaFileFactory.h"

#include <set>
#include <unordered_map>

#include "metadata/AiffMeta.h"
#include "metadata/AsfMeta.h"
#include "metadata/BmpMeta.h"
#include "metadata/ExeMeta.h"
#include "metadata/FlacMeta.h"
#include "metadata/GifMeta.h"
#include "metadata/IcoMeta.h"
#include "metadata/Id3.h"
#include "metadata/JpegMeta.h"
#include "metadata/OOXmlMeta.h"
#include "metadata/OdfMeta.h"
#include "metadata/PngMeta.h"
#include "metadata/PsdMeta.h"
#include "metadata/QtffMeta.h"
#include "metadata/RiffMeta.h"
#include "metadata/SvgMeta.h"
#include "metadata/TiffMeta.h"
#include "metadata/XcfMeta.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

namespace vant {

namespace {

// Keys keep their leading dot. Registrations counts calls of Register, not extensions or classes.
struct TRegistry {
  std::unordered_map<std::string, TMetaFileFactoryEntry> ByExtension;
  size_t Registrations = 0;
};

constexpr TMetaFileTypes kImage{TMetaFileType::mftImage};
constexpr TMetaFileTypes kVideo{TMetaFileType::mftVideo};
constexpr TMetaFileTypes kAudio{TMetaFileType::mftAudio};
constexpr TMetaFileTypes kDocument{TMetaFileType::mftDocument};
constexpr TMetaFileTypes kOther{TMetaFileType::mftOther};

TRegistry& RawRegistry() {
  static TRegistry registry;
  return registry;
}

void Register(TRegistry& reg, TMetaClass cls, std::initializer_list<std::string_view> exts, TMetaFileTypes types) {
  // Makes one throwaway reader per registration to learn its class, as a maker function does not
  // reveal it. Reader constructors therefore run while the table fills, before any file is opened.
  // Classes derived from TExifToolMeta match too.
  const bool exifToolOnly = dynamic_cast<const TExifToolMeta*>(cls().get()) != nullptr;
  for (std::string_view ext : exts) {
    auto [it, added] = reg.ByExtension.emplace(LowerMetaKey(ext), TMetaFileFactoryEntry{cls, types, exifToolOnly});
    // emplace leaves an existing entry alone, so without this throw a second reader for an
    // extension would be ignored silently. ".JPG" clashes with ".jpg".
    if (!added) throw EVantError("Extension registered twice: " + std::string(ext));
  }
  ++reg.Registrations;
}

// The registration table, one row per registration, in this order.
void RegisterReaders(TRegistry& reg) {
  // Enough for the 118 extensions below without rehashing.
  reg.ByExtension.reserve(128);
  // clang-format off
  Register(reg, &NewMeta<TJpegMeta>, {".jpg", ".jpeg", ".jpe", ".jif", ".jfif", ".jfi", ".mpo"}, kImage);
  Register(reg, &NewMeta<TPngMeta>, {".png"}, kImage);
  Register(reg, &NewMeta<TGifMeta>, {".gif"}, kImage);
  Register(reg, &NewMeta<TBmpMeta>, {".bmp"}, kImage);
  Register(reg, &NewMeta<TTiffMeta>, {".tiff", ".tif", ".dng", ".cr2", ".3fr", ".arw", ".srf", ".sr2", ".pef",
                                    ".dcr", ".kdc", ".erf", ".nrw", ".nef", ".orf"}, kImage);
  Register(reg, &NewMeta<TRW2Meta>, {".rw2"}, kImage);
  Register(reg, &NewMeta<TAsfMeta>, {".wmv", ".asf"}, kVideo);
  Register(reg, &NewMeta<TAsfMeta>, {".wma"}, kAudio);
  // One class takes several rows where its extensions differ in file type, since a row has a
  // single set of types.
  Register(reg, &NewMeta<TRiffMeta>, {".avi"}, kVideo);
  Register(reg, &NewMeta<TRiffMeta>, {".webp"}, kImage);
  Register(reg, &NewMeta<TRiffMeta>, {".wav"}, kAudio);
  Register(reg, &NewMeta<TQtffMeta>, {".mov", ".m4v", ".qt"}, kVideo);
  Register(reg, &NewMeta<TQtffMeta>, {".m4a", ".m4b", ".m4p"}, kAudio);
  Register(reg, &NewMeta<TQtffMeta>, {".heic", ".cr3", ".heif", ".hif", ".avci"}, kImage);
  // An extension may appear in one row only, so a container that can be either carries both types
  // here instead of standing in two rows.
  Register(reg, &NewMeta<TQtffMeta>, {".mp4"}, kVideo | kAudio);
  Register(reg, &NewMeta<TIcoMeta>, {".ico", ".cur"}, kImage);
  Register(reg, &NewMeta<TPsdMeta>, {".psd"}, kImage);
  Register(reg, &NewMeta<TMp3Meta>, {".mp3"}, kAudio);
  Register(reg, &NewMeta<TXcfMeta>, {".xcf"}, kImage);
  Register(reg, &NewMeta<TSvgMeta>, {".svg"}, kImage);
  Register(reg, &NewMeta<TFlacMeta>, {".flac"}, kAudio);
  Register(reg, &NewMeta<TOOXmlMeta>, {".docx", ".docm", ".pptx", ".pptm", ".xlsx", ".xlsm"}, kDocument);
  Register(reg, &NewMeta<TOdfMeta>, {".odt", ".odp", ".ods"}, kDocument);
  Register(reg, &NewMeta<TAiffMeta>, {".aif", ".aiff", ".aifc"}, kAudio);
  Register(reg, &NewMeta<TExeMeta>, {".exe"}, kOther);
  // Rows with this class get the exifToolOnly mark in their entries through the class test in
  // Register.
  Register(reg, &NewMeta<TExifToolMeta>, {".ai", ".apng", ".arq", ".avif", ".bpg", ".ciff", ".crw", ".fff", ".flif",
                                          ".jp2", ".jpf", ".jpx", ".jpm", ".jps", ".pns", ".k25", ".lif", ".mrw",
                                          ".ori", ".pcd", ".pct", ".pcx", ".psp", ".raf", ".rwl", ".rwz", ".srw"}, kImage);
  Register(reg, &NewMeta<TExifToolMeta>, {".aa", ".aac", ".aax", ".ape", ".mka", ".ogg", ".opus", ".ra", ".wv"}, kAudio);
  Register(reg, &NewMeta<TExifToolMeta>, {".360", ".crm", ".mj2", ".m2v", ".mkv", ".mpeg", ".mpg", ".mqv", ".ogv",
                                          ".rv", ".rm", ".webm"}, kVideo);
  Register(reg, &NewMeta<TExifToolMeta>, {".pdf", ".doc", ".xls", ".ppt", ".dot", ".rtf"}, kDocument);
  // clang-format on
}

TRegistry& Registry() {
  static bool filled = false;
  TRegistry& reg = RawRegistry();
  if (!filled) {
    filled = true;
    // Fills the table through reg directly; going through RegisterReader would lead back into this
    // function.
    RegisterReaders(reg);
  }
  return reg;
}

}  // namespace

void TMetaFileFactory::RegisterReader(TMetaClass cls, std::initializer_list<std::string_view> exts,
                                      TMetaFileTypes types) {
  // Registry() enters the built-in rows first, so an added reader cannot take over one of their
  // extensions: the attempt throws.
  Register(Registry(), cls, exts, types);
}

const TMetaFileFactoryEntry* TMetaFileFactory::Find(std::string_view ext) {
  if (ext.empty()) return nullptr;
  auto& byExt = Registry().ByExtension;
  auto it = byExt.find(LowerMetaKey(ext));
  // The pointer stays valid when more extensions are added, because unordered_map does not move
  // its elements; ResetRegistry invalidates it.
  return it == byExt.end() ? nullptr : &it->second;
}

std::unique_ptr<TMetaData> TMetaFileFactory::CreateMetaData(std::string_view ext) {
  const TMetaFileFactoryEntry* entry = Find(ext);
  if (!entry) return nullptr;
  std::unique_ptr<TMetaData> reader = entry->MetaClass();
  // Must come before reading: child readers copy their types from the list at the moment they are
  // inserted.
  reader->SetFileTypes(entry->FileTypes);
  return reader;
}

std::unique_ptr<TMetaData> TMetaFileFactory::CreateMetaDataForFile(std::string_view fileName) {
  const std::string_view ext = ExtOf(fileName);
  // Null for a name without an extension as well as for one that is not registered, so callers
  // must test the result.
  return ext.empty() ? nullptr : CreateMetaData(ext);
}

TMetaFileFactory::TCounts TMetaFileFactory::Counts() {
  const TRegistry& reg = Registry();
  // Maker functions stand for classes: TRiffMeta has three registrations but adds one element
  // here.
  std::set<TMetaClass> classes;
  for (const auto& [ext, entry] : reg.ByExtension) classes.insert(entry.MetaClass);
  return TCounts{reg.ByExtension.size(), reg.Registrations, classes.size()};
}

void TMetaFileFactory::ResetRegistry() {
  TRegistry& reg = RawRegistry();
  // Replaces the whole struct, so the registration count restarts at 0 and readers added through
  // RegisterReader are gone.
  reg = TRegistry{};
  RegisterReaders(reg);
}

}  // namespace vant
