// RenInfo: one file or folder of the item list.
//
// A TRenInfo holds what the item is on disk now (folder, name, extension, size,
// attributes, three dates), what it is to become (new folder, new name, new dates and
// attributes), its state in the current preview or batch (checked flag, status code
// and message, duplicate and companion flags), and the values tags, columns and
// scripts read from it. Every method, the runner, the tag language, the columns and
// both programs read and write items only through this record.
//
// Fields are plain public members named as the rest of the engine names them; the
// few with rules attached (ErrorCode, Size, the four file dates) have setters that
// every writer outside this class must use. The display texts of the size and dates
// are computed from the values on demand, so they can never go stale and cost no
// memory per item.
//
// The metadata facets live beside it: the reader and normalised media values in
// RenInfoMeta.cpp, GPS and place names in RenInfoGps.cpp, the ExifTool runs in
// RenInfoExifTool.cpp. RenInfo.cpp owns construction, the file-information half of
// LoadFileInfo and the computed values.
//
// Items are neither copyable nor movable: the list owns each through
// std::unique_ptr, and runners, tags and callbacks hold plain pointers to them.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "metadata/MetaData.h"
#include "platform/DateTime.h"

namespace vant {

class TBatchList;
class TFileInfoBatch;
struct TExifToolItem;

// Separators that split audio numbering texts such as "3/12" or "3 of 12". Where two
// start at the same place, the earlier entry wins.
inline constexpr std::array<std::string_view, 4> kAudioNumberSeparators = {"/", "\\", " of ", " "};

// The item properties the script editor offers, in the order it lists them.
inline constexpr std::array<std::string_view, 11> kScriptItemProperties = {
    "errorcode: integer", "errorMessage: string", "ext: string",     "filename: string",
    "name: string",       "newBasename: string",  "newExt: string",  "newName: string",
    "newPath: string",    "path: string",         "size: integer"};

class TRenInfo {
 public:
  // Lazy look-ups the runner installs for one run (place names, ExifTool values). One
  // set serves every item of the run: each item holds only a pointer to it.
  using TItemCallback = std::function<void(TRenInfo&)>;
  struct TCallbacks {
    TItemCallback OnFetchGps;
    TItemCallback OnLoadExifTool;
  };

  // When the metadata and folder counts of an item are read: with its file information
  // (LoadFileInfo), or put off until something asks for them (EnsureMetaLoaded), which
  // spares a batch whose methods never look at them one open, one reader and one more
  // listing of every folder.
  enum class TMetaRead : uint8_t { WithFileInfo, OnFirstUse };

  // Builds the item without reading its file information. `fileName` is made
  // absolute and lexically normal and loses any trailing "/". For a folder the
  // first file directly inside it becomes the metadata source (one folder read).
  // With TMetaRead::OnFirstUse the metadata reader is made only when it is read, except
  // for formats only ExifTool reads (those are read for the whole list at once).
  // A `fileName` that is absolute and normal already becomes Filename as it is (pass it
  // moved: no copy is made).
  TRenInfo(std::string fileName, bool isFile, TMetaRead metaRead = TMetaRead::WithFileInfo);
  ~TRenInfo();
  TRenInfo(const TRenInfo&) = delete;
  TRenInfo& operator=(const TRenInfo&) = delete;

  // Reads size, attributes, dates, folder counts and icon, then the metadata (or, with
  // TMetaRead::OnFirstUse, notes that it is to be read). Called by whoever adds the
  // item, and again when the desktop program reads its list anew ("Refresh"): a
  // second read forgets what came from the file's content (metadata, media values, GPS
  // position, ExifTool values, digests, file-content caches) so the item shows the file
  // as it is now, and keeps what the user gave it (CSV values, place names, a new-name
  // override, the check mark). A reader borrowed from the item is freed by a second
  // read. Never throws for a missing file: the item then has size 0, attributes 0 and
  // zero dates.
  void LoadFileInfo();
  // Reads the metadata and the folder counts now when their reading was put off and
  // LoadFileInfo has run; else nothing. Everything that reads them (the reader, the
  // media and GPS fields, FilesInDir and DirsInDir, the properties) calls it first: the
  // tags, the columns, the scripts, the Timestamp method and the place-name look-up.
  void EnsureMetaLoaded();
  // EnsureMetaLoaded for the folder counts alone, which come with the metadata but need
  // no reader: asking for them is not asking for the metadata (TakeUnreadMetaReason).
  void EnsureFolderCounts();
  // The folder FilesInDir and DirsInDir count (a file's folder, a folder item itself):
  // the key of its count in the folder-count cache (GetFolderCount).
  const std::string& CountedFolder() const { return isFile ? Path : Filename; }
  // Instead of LoadFileInfo, for an entry its caller listed in its folder a moment ago,
  // in a batch known to read no file information (TBatchRunner::ReadsFileInfo): the
  // item counts as found, keeps size -1, attributes 0 and zero dates, and nothing is
  // read from its file. Should its metadata be asked for after all, EnsureMetaLoaded
  // runs LoadFileInfo first.
  void TakeListedEntry();
  // The last LoadFileInfo found the entry on disk (a link counts, dangling or not).
  bool FoundWhenRead() const { return foundWhenRead_; }

  // NewPath with a "/" added when missing (none for an empty NewPath), then NewName.
  std::string GetNewFullName() const;
  // The same in `out` (a buffer its caller keeps between calls).
  void NewFullNameInto(std::string& out) const;
  // True when anything the batch would write differs from what is on disk.
  bool IsChanged() const;

  // Stores the status and empties ErrorMessage: a message belongs to the status it was
  // set with (set it after the code), never to a later one.
  void SetErrorCode(int code);
  // The status text of ErrorCode, followed by ": " and ErrorMessage when that is set;
  // a failure (101, "Unknown error") whose reason is known is that reason alone ("No
  // space left on device").
  std::string GetErrorText() const;
  // GetErrorText appended to `out`.
  void AppendErrorText(std::string& out) const;
  // One folder name of the item's path: n > 0 counts up from the holding folder
  // (1 = holding folder), n < 0 down from the root (-1 = the root, as an empty
  // name); 0 and any index outside the path give the holding folder.
  std::string GetFolderName(int n) const;
  // The file whose metadata the item shows: a file item itself, a folder's first file
  // directly inside it ("" when it has none).
  const std::string& GetMetaSourceFile() const;
  // Imported CSV value of a 1-based column; empty when absent or out of range.
  std::string GetCsvValue(int column) const;

  // Setters with rules or display texts attached.
  void SetSize(int64_t value);
  void SetCreatedDate(TDateTime value) { CreatedDate = value; }
  void SetNewCreatedDate(TDateTime value) { NewCreatedDate = value; }
  void SetModifiedDate(TDateTime value) { ModifiedDate = value; }
  void SetNewModifiedDate(TDateTime value) { NewModifiedDate = value; }

  // Display texts: the size text for a file of known size (empty otherwise); each
  // date as "yyyy-mm-dd hh:nn:ss", without the time at midnight, empty for 0.
  std::string GetSizeText() const;
  std::string GetCreatedDateText() const;
  std::string GetNewCreatedDateText() const;
  std::string GetModifiedDateText() const;
  std::string GetNewModifiedDateText() const;

  bool GetIsMedia() const { return IsImage || IsVideo || IsAudio; }
  // Extension of NewName with its dot (empty when none), and NewName without it.
  std::string GetNewExt() const;
  std::string GetNewBasename() const;
  // Digests of the whole file, computed at most once; empty while Size < 1 (folders,
  // empty and missing files). A read failure throws EFileError to the caller.
  const std::string& GetMd5();
  const std::string& GetSha1();
  // File-type description from the engine services (FileTypeName, FolderTypeName),
  // cached; a file the services cannot name gets its upper-cased extension with its dot.
  const std::string& GetFileTypeDescription();
  // Asks the engine services for the icon (-1 without one) and stores it in IconIndex.
  void LoadIconIndex();

  // Metadata facets (defined in RenInfoMeta.cpp, RenInfoGps.cpp and RenInfoExifTool.cpp).
  // The place-name getters fire Callbacks->OnFetchGps once when a position exists and
  // the callback is installed; during a run, an item whose look-up failed
  // (TExtra::GpsLookupStatus) gets that failure again at every read, so no later run
  // names it silently empty.
  // EnsureGpsParsed: EnsureMetaLoaded, and the GPS fields (GpsExists, the position in
  // the extra values) parsed when that was put off, as it is for an item that keeps
  // only asked values; everything that reads them calls it first.
  void EnsureGpsParsed();
  void EnsureGpsLocation();
  const std::string& GetGpsCity();
  const std::string& GetGpsState();
  const std::string& GetGpsStateShort();
  const std::string& GetGpsCountry();
  const std::string& GetGpsCountryShort();
  // Position in signed decimal degrees, four decimals, "." as separator.
  std::string GetLatitudeStr() const;
  std::string GetLongitudeStr() const;

  // The reader's value of a key (any case, embedded blocks included) up to its first
  // zero byte (MetaValueText); empty text or 0 without a reader.
  std::string GetMetaValue(std::string_view key) const;
  int32_t GetMetaValueAsInteger(std::string_view key) const;
  // The value through ParseMetaDateTime; 0 when absent or unparsable.
  TDateTime GetMetaValueAsDateTime(std::string_view key) const;
  // The reader's value of a key as stored (not cut at a zero byte); nullopt when absent.
  // Every look-up of a key goes through here: an item that keeps only the values asked
  // for (KeepOnlyAskedMetaValues) reads its file again for a key it did not keep. The
  // view is valid until the next metadata look-up of any item.
  std::optional<std::string_view> FindMetaValue(std::string_view key) const;
  // The item dropped its reader and keeps only the values of the keys asked for so far
  // (KeepOnlyAskedMetaValues); MetaData is then null until a look-up reads it again.
  bool KeepsAskedMetaValuesOnly() const { return keptKeys_ != kWholeReader; }
  // GetExifToolValues, then the value under the tag name (any case); empty when absent.
  std::string ExifToolValue(std::string_view tagName);
  // Fires Callbacks->OnLoadExifTool once (it loads the values of the whole run) when the values
  // are not loaded yet and the callback is installed; then the values as they are.
  const TMetaDataDictionary& GetExifToolValues();
  // Reads ExifTool values for every item of ExifToolItems (when set and not empty),
  // else for this item alone, through the installed ExifTool runner.
  void LoadExifToolValues();
  // Forgets the loaded values and reads them again (after metadata was written).
  void ReloadExifToolValues();
  // Fills an ExifTool-only reader: for the not yet loaded ExifTool-only items of
  // ExifToolItems at once when that list is set and not empty, else for this item.
  void LoadMetaWithExifTool();
  // The item's metadata is read only through exiftool, and exiftool gave it nothing:
  // the console does not run it; the desktop program's may be missing or silent.
  bool MetaLeftUnread() const;
  // The program reads the item's metadata: with a reader of its own, or exiftool
  // filled the reader that only it fills. A folder is never read.
  bool MetaReadable() const;
  // Why the metadata, which only exiftool reads, could not be read (exiftool missing,
  // silent or failed), when it was asked for since the last ForgetMetaAsked; empty
  // otherwise, also where exiftool is not used (the console). A tag that read the item
  // fails with it instead of passing an empty value off as read.
  std::string TakeUnreadMetaReason();
  void ForgetMetaAsked() { metaAsked_ = false; }
  // Normalised values from the reader, stored back under fixed key names (a key the
  // file supplied keeps its value). Each does nothing without a reader.
  void NormalizeImageMeta();
  void NormalizeVideoMeta();
  void NormalizeAudioMeta();
  void NormalizeDocumentMeta();
  // Parses the GPS position once per item (GpsParsed).
  void NormalizeGpsMeta();

  // ---- Fields. One record is held per item, so they are grouped by size and the
  // record carries no padding; what few items ever hold lives in TRenInfoExtra. ----
  // What the item is on disk.
  std::string Filename;             // absolute, normal, no trailing "/"
  std::string Name;                 // a file: without extension; a folder: whole last component
  std::string Path;                 // holding folder, with trailing "/"
  std::string Ext;                  // with its dot; also for folders
  std::string LowerCaseExt;
  int64_t Size = -1;                // -1 until loaded and for folders; write through SetSize
  TDateTime AccessedDate = 0;
  TDateTime CreatedDate = 0;        // write through SetCreatedDate
  TDateTime ModifiedDate = 0;       // write through SetModifiedDate
  // What it is to become.
  std::string NewPath;
  std::string NewName;              // with extension
  TDateTime NewAccessedDate = 0;
  TDateTime NewCreatedDate = 0;     // write through SetNewCreatedDate
  TDateTime NewModifiedDate = 0;    // write through SetNewModifiedDate
  std::string ErrorMessage;
  // Metadata.
  std::unique_ptr<TMetaData> MetaData;  // reader of GetMetaSourceFile(); null for an unknown extension
  TDateTime MediaDate = 0;
  TBatchList* ExifToolItems = nullptr;  // not owned
  const TCallbacks* Callbacks = nullptr;  // the run's look-ups; not owned, null outside a run
  // Four-byte values.
  int32_t Attrib = 0;
  int32_t NewAttrib = 0;            // reset to Attrib by every run; no method changes it
  int32_t ErrorCode = 100;          // 100..130; write through SetErrorCode
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t DPI = 0;
  int32_t Subsecond = 0;
  int32_t Track = 0;
  int32_t TrackCount = 0;
  int32_t Disc = 0;
  int32_t DiscCount = 0;
  int32_t FilesInDir = 0;           // files directly in the item's folder (a folder item: in itself)
  int32_t DirsInDir = 0;
  int32_t IconIndex = -1;
  int32_t ListIndex = 0;
  // Flags.
  bool isFile = true;
  bool Checked = true;
  bool IsImage = false;
  bool IsAudio = false;
  bool IsVideo = false;
  bool IsDocument = false;
  bool IsCompanion = false;
  bool IsDuplicate = false;
  bool GpsExists = false;
  bool GpsLocationFetched = false;  // place names were looked up, with or without success
  bool GpsParsed = false;
  bool ExifToolLoaded = false;

  // The values few items hold (a new name imported or typed, a GPS position and its
  // place names, ExifTool and CSV values, a script's log, the file-content caches of
  // the tags): kept out of the record that every item carries, made on first write.
  struct TExtra {
    std::string ShortFilename;      // no short names on Linux: always empty
    std::string NewNameOverride;    // when set, replaces the computed new name in a batch
    std::string VideoFrameRate;
    std::string id3Year;
    std::string GpsCity;            // read through GetGpsCity and its siblings
    std::string GpsState;
    std::string GpsStateShort;
    std::string GpsCountry;
    std::string GpsCountryShort;
    // The status and message the last place-name look-up failed the item with (0 and
    // empty after one that named it): runs after it fail alike (EnsureGpsLocation).
    int32_t GpsLookupStatus = 0;
    std::string GpsLookupMessage;
    std::string GpsLatitudeDirection;   // "N" or "S"
    std::string GpsLongitudeDirection;  // "E" or "W"
    double GpsLatitudeDegrees = 0;
    double GpsLatitudeMinutes = 0;
    double GpsLatitudeSeconds = 0;
    double GpsLongitudeDegrees = 0;
    double GpsLongitudeMinutes = 0;
    double GpsLongitudeSeconds = 0;
    double GpsAltitude = 0;
    TMetaDataDictionary ExifToolValues;  // values ExifTool delivered for the item
    std::vector<std::string> CsvValues;  // empty when the item has none
    std::string ScriptLog;
    std::string FileContentCache;
    std::string FileContentKey;
    std::string FileLineCache;
    std::string FileLineKey;
  };
  // The item's extra values for writing: made (all empty) when the item has none yet.
  TExtra& Extra();
  // For reading: the item's extra values, or a shared empty set when it has none, so
  // a read never makes them.
  const TExtra& ExtraOrEmpty() const;
  bool HasExtra() const { return extra_ != nullptr; }

 private:
  // What few items need: kept out of the record, which every item carries. Made on
  // first need.
  struct TCaches {
    bool OwnMetaSource = false;  // a folder: MetaSource holds its first file
    std::string MetaSource;
    std::string FileType;        // values computed on first request
    std::string Md5;
    std::string Sha1;
  };
  TCaches& Caches();
  std::unique_ptr<TCaches> caches_;
  std::unique_ptr<TExtra> extra_;

  // Metadata seams, defined in RenInfoMeta.cpp: the reader for GetMetaSourceFile() is
  // created at construction, and its values are read at the end of LoadFileInfo.
  // `sourceIsRegular`: LoadFileInfo has just seen that file as a regular file.
  // `unlessRead`: no reader is made when its reading waits for its first use (only an
  // ExifTool-only reader is, for the batch that reads all of them); the kinds are set.
  void CreateMetaReader(bool unlessRead = false);
  // `batch`: an ExifTool-only reader is left to the batch's one run (it normalises the
  // item afterwards) instead of being filled now.
  void LoadMetaInfo(bool sourceIsRegular, TFileInfoBatch* batch = nullptr);
  // The four Normalize*Meta steps the item's kinds ask for, in their order.
  void NormalizeMeta();
  // LoadFileInfo, with the ExifTool-only reading left to `batch` when it is set.
  void ReadFileInfo(TFileInfoBatch* batch);
  // Before a second read: drops every value read from the file's content, with a
  // fresh reader (one that was read keeps the first value of every key it saw).
  void ForgetFileContent();
  friend class TFileInfoBatch;
  bool IsExifToolOnlyReader() const;
  // The settings let the item's metadata be read (an item's kind may be switched off).
  bool KindAnalyzed() const;

  // Keeping only the values asked for (RenInfoMeta.cpp): the values of the first
  // keptKeys_ keys of the run's asked keys, as one block of entries (key number, length,
  // bytes); kWholeReader while MetaData holds everything the file gave.
  static constexpr uint16_t kWholeReader = 0xFFFF;
  std::unique_ptr<char[]> keptValues_;
  // Drops the reader, keeping the values of every key asked so far.
  void KeepAskedValuesOnly();
  // The reader has just been read: it becomes the one kept whole, and the item that held
  // that place keeps only what was asked of it.
  void HoldWholeReader();
  // A key that was not kept is asked for: the file is read into a whole reader again.
  void ReadMetaAgain();
  // Parses the GPS position now, or leaves it to EnsureGpsParsed when items keep only
  // asked values.
  void PutOffOrParseGps();

  // One bit each: the record is held per item.
  bool metaOnFirstUse_ : 1 = false;    // TMetaRead::OnFirstUse and no ExifTool-only format
  bool metaPending_ : 1 = false;       // LoadFileInfo ran; the metadata is still to be read
  bool metaSourceRegular_ : 1 = false;
  bool fileInfoRead_ : 1 = false;      // LoadFileInfo ran before
  bool foundWhenRead_ : 1 = false;
  bool fileInfoUnread_ : 1 = false;    // TakeListedEntry stood for LoadFileInfo
  bool gpsPutOff_ : 1 = false;         // the reading left the GPS fields to EnsureGpsParsed
  bool metaAsked_ : 1 = false;         // the metadata was asked for (TakeUnreadMetaReason)
  uint16_t keptKeys_ = kWholeReader;
};

// Reads the file information of many items in one pass (the desktop program's adding
// and refresh). Each item's own part is read when Read reaches it; the ExifTool-only
// readers of all of them wait for Finish and are filled in one bridge run, whose work
// list is built once for the batch (not once per item from its whole shared list), when
// every item's size is known (the bridge passes over a file of unknown size). Without
// ExifTool-only items the batch is a plain loop of LoadFileInfo.
// REQUIRES: the items outlive the batch (or its Finish).
class TFileInfoBatch {
 public:
  TFileInfoBatch() = default;
  TFileInfoBatch(const TFileInfoBatch&) = delete;
  TFileInfoBatch& operator=(const TFileInfoBatch&) = delete;
  // Finishes what is still waiting.
  ~TFileInfoBatch();

  // TRenInfo::LoadFileInfo of the item, its ExifTool-only reading put off to Finish.
  void Read(TRenInfo& item);
  // Fills the waiting ExifTool-only readers in one run and normalises their items, as
  // LoadFileInfo would have one by one: the work list takes, from each distinct shared
  // list (ExifToolItems) of a waiting item, every ExifTool-only item not yet loaded, and
  // every waiting item without one. Never throws: a failed run leaves the readers empty.
  // `normalized`, when given, is called after each waiting item is normalised with the
  // count done and the total, and `betweenParts` once the work list is made and once
  // the run is over: the caller's chances to let its window breathe, as each part
  // touches every waiting item or the whole list (at 100,000 items tens of ms each).
  // `step`, when given, is called at each file of the bridge's own file list as it is
  // made (a runner installed in its place makes none), which at 20,000 files is such a
  // part too: the caller breathes there once a period has passed.
  void Finish(const std::function<void(size_t done, size_t total)>& normalized = {},
              const std::function<void()>& betweenParts = {}, const std::function<void()>& step = {}) noexcept;
  // Leaves the item out of Finish (it is about to be freed).
  void Forget(const TRenInfo& item);

 private:
  friend class TRenInfo;  // LoadMetaInfo puts an item here
  std::vector<TRenInfo*> waiting_;
};

// ---- Published properties: the item's readable values, addressable by name. ----

enum class TPropType : uint8_t { Text, Integer, Boolean, Float, Date };

struct TRenInfoProp {
  std::string_view Name;
  TPropType Type;
  bool Writable;
};

// Integer and Date values travel as int64_t (a date is its TDateTime count).
using TPropValue = std::variant<std::string, int64_t, bool, double>;

// The 63 properties in published order ("Extension" and "Ext" name one field).
std::span<const TRenInfoProp> ItemProperties();
// Index of a property by name, letters A-Z compared without case; -1 when unknown.
int FindItemProperty(std::string_view name);
// Reads a property. Computed ones may read the file (Md5, Sha1, which can throw
// EFileError) or fire the place-name callback.
// REQUIRES: 0 <= index < ItemProperties().size().
TPropValue GetItemProperty(TRenInfo& item, int index);
// Writes a property through its setter when it has one. Returns false, changing
// nothing, for a read-only property, an index out of range or a value of the
// wrong kind (an Integer property also takes a Float, truncated; a Float an Integer).
bool SetItemProperty(TRenInfo& item, int index, const TPropValue& value);

// ---- Keeping only the metadata values a run asks for (process-wide, main thread only). ----
//
// A photo's reader holds every value its file gave, several kilobytes, which a list of a
// million photos cannot keep. A program that runs one batch over a large list (the
// console) turns keeping on. Then only the item read last keeps its whole reader; every
// other item keeps the fields its reading set (media date, size, track numbers, GPS
// position) and the values of the keys asked of any item so far or added up front. A
// key it did not keep is read again from its file when it is asked for, and every item
// read from then on keeps it too. The values are the same either way; only memory and
// a second reading differ. Readers that only ExifTool fills are always kept whole. Off
// by default: the desktop program shows every value of an item.
void KeepOnlyAskedMetaValues(bool on);
// A key the run will ask for (a tag of its methods, its sort column): items read before
// its first asking keep it as well.
void AddAskedMetaKey(std::string_view key);
// Keeping off and the keys forgotten (tests).
// REQUIRES: no item that keeps only asked values is asked again.
void ResetMetaKeeping();

// ---- The ExifTool bridge seam (process-wide, main thread only). ----

// Reads the ExifTool values of `items` in one run: fills each item's ExifToolValues
// (and an ExifTool-only reader) and sets ExifToolLoaded. Without an installed runner
// (or after installing an empty one) the exiftool bridge does it, which raises its
// errors ("ExifTool not found (%s)", "Failed to open: ...") to the caller. Tests
// install a fake.
using TExifToolRunner = std::function<void(const std::vector<TRenInfo*>& items)>;
void SetExifToolRunner(TExifToolRunner runner);

// The bridge's view of `item` (metadata/ExifToolUtil.h): its values go into the item's
// ExifToolValues, whose extra record is made only once the run prints the file. Without `withValues` the item gets no extra record and the view
// only serves for checks such as TExifToolUtil::IsSupported.
TExifToolItem ExifToolFileOf(TRenInfo& item, bool withValues = true);

}  // namespace vant
