#include "core/methods/Undo.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <set>

#include <fmt/format.h>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Version.h"
#include "core/methods/UndoFileReader.h"
#include "core/methods/UndoSummary.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileOps.h"
#include "platform/JsonText.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

using TJson = nlohmann::ordered_json;

namespace {

// Undo files are small (two paths per operation); this only bounds a damaged or hostile
// file in the folder.
constexpr size_t kMaxUndoFileSize = size_t(1) << 30;

TJson HeaderObject(TDateTime savedAt, TUndoType undoType, TBatchMode batchMode) {
  TJson obj = TJson::object();
  obj["type"] = "undo";
  obj["datetime"] = DateTimeToIsoText(savedAt);
  obj["program"] = kProgramTitle;
  obj["version"] = kProgramVersion;
  obj["undotype"] = UndoTypeToStr(undoType);
  obj["batchmode"] = BatchModeToStr(batchMode);
  obj["files"] = TJson::array();
  return obj;
}

// One entry as an object of the "files" array.
TJson EntryObject(const std::string& oldFilename, const std::string& newFilename,
                  const std::vector<std::string>& createdFolders) {
  TJson entry = TJson::object();
  entry["oldfilename"] = oldFilename;
  entry["newfilename"] = newFilename;
  if (!createdFolders.empty()) entry["createdfolders"] = createdFolders;
  return entry;
}

// Whether one of the eight bytes of `word` must be escaped in a JSON string: below 32,
// a quote or a backslash (bytes of UTF-8 sequences are none of these).
bool HoldsJsonSpecial(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  const auto hasZero = [](uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
  const bool control = ((word - kOnes * 0x20) & ~word & kHigh) != 0;
  return control || hasZero(word ^ (kOnes * '"')) || hasZero(word ^ (kOnes * '\\'));
}

// `text` as a JSON string the way the library prints it (UTF-8 kept as it is; quote,
// backslash and controls escaped, the five with a short form in it).
// REQUIRES: `text` is valid UTF-8.
void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (size_t start = 0; start < text.size();) {
    // Plain characters go in as one run, found eight bytes at a time.
    size_t end = start;
    for (uint64_t word; end + 8 <= text.size(); end += 8) {
      std::memcpy(&word, text.data() + end, 8);
      if (HoldsJsonSpecial(word)) break;
    }
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20 && text[end] != '"' &&
           text[end] != '\\')
      ++end;
    out.append(text.substr(start, end - start));
    if (end == text.size()) break;
    const char c = text[end];
    start = end + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
    }
  }
  out.push_back('"');
}

// One entry as it appears inside the pretty-printed "files" array, after `separator`:
// the object printed alone, every line indented by the array's depth. Written by hand,
// once per operation of a real run, to the same bytes as the library's text.
std::string EntryText(std::string_view separator, const std::string& oldFilename, const std::string& newFilename,
                      const std::vector<std::string>& createdFolders) {
  const bool valid = utf8::IsValid(oldFilename) && utf8::IsValid(newFilename) &&
                     std::all_of(createdFolders.begin(), createdFolders.end(),
                                 [](const std::string& f) { return utf8::IsValid(f); });
  // A name that is not UTF-8 never reaches a run; should one, the library refuses it
  // here with its own error, as it did when it printed every entry.
  if (!valid) (void)EntryObject(oldFilename, newFilename, createdFolders).dump(2);
  std::string text;
  text.reserve(oldFilename.size() + newFilename.size() + 64);
  text += separator;
  text += "    {\n      \"oldfilename\": ";
  AppendJsonString(text, oldFilename);
  text += ",\n      \"newfilename\": ";
  AppendJsonString(text, newFilename);
  if (!createdFolders.empty()) {
    text += ",\n      \"createdfolders\": [";
    for (size_t i = 0; i < createdFolders.size(); ++i) {
      text += i == 0 ? "\n        " : ",\n        ";
      AppendJsonString(text, createdFolders[i]);
    }
    text += "\n      ]";
  }
  text += "\n    }";
  return text;
}

// Regular files (or links to them) directly in `folder` whose names end with `suffix`,
// sorted by name; hidden ones only, or none of them.
std::vector<std::string> ListFolder(const std::string& folder, std::string_view suffix, bool hidden) {
  std::vector<std::string> names;
  for (TFolderEntry& entry : vant::ListFolder(folder)) {
    const std::string_view name = entry.Name;
    if (name.empty() || (name[0] == '.') != hidden) continue;
    if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) continue;
    if (!IsRegularFile(folder + entry.Name)) continue;
    names.push_back(std::move(entry.Name));
  }
  return names;
}

// Moves an undo file or journal that cannot be read to a visible name that no listing
// takes up again ("<name>.damaged"), and says so. Never deletes it.
std::string KeepDamagedAside(const std::string& dir, const std::string& name, std::string_view what) {
  const std::string path = dir + name;
  const std::string visible = name.front() == '.' ? name.substr(1) : name;
  try {
    const std::string aside = MoveAside(path, dir + visible + ".damaged");
    return fmt::format("The {} {} cannot be read; it was kept as {}", what, path, aside);
  } catch (const EFileError& e) {
    return fmt::format("The {} {} cannot be read and could not be moved aside: {}", what, path, e.what());
  }
}

}  // namespace

// --- undo type ---------------------------------------------------------------------------

std::string UndoTypeToStr(TUndoType value) {
  switch (value) {
    case TUndoType::Files: return "files";
    case TUndoType::Folders: return "folders";
  }
  throw EVantError("Unknown undotype");
}

TUndoType StrToUndoType(std::string_view text) {
  if (text == "files") return TUndoType::Files;
  if (text == "folders") return TUndoType::Folders;
  // The message keeps its historical spelling: callers and users may match on it.
  throw EVantError("Unkown undotype: " + std::string(text));
}

// --- items and list ----------------------------------------------------------------------

TUndoItem::TUndoItem(std::string oldFilename, std::string newFilename, std::vector<std::string> createdFolders)
    : NewFilename(std::move(newFilename)),
      OldFilename(std::move(oldFilename)),
      CreatedFolders(std::move(createdFolders)) {
  CheckNames(OldFilename, NewFilename);
}

void TUndoItem::CheckNames(std::string_view oldFilename, std::string_view newFilename) {
  if (oldFilename.empty()) throw EVantError("Old filename cannot be blank");
  if (newFilename.empty()) throw EVantError("New filename cannot be blank");
}

void TUndoList::Add(std::string oldFilename, std::string newFilename, std::vector<std::string> createdFolders) {
  items_.emplace_back(std::move(oldFilename), std::move(newFilename), std::move(createdFolders));
}

void TUndoList::Delete(size_t index) {
  if (index >= items_.size()) throw EVantError(fmt::format("List index out of bounds ({})", index));
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TUndoList::Clear() {
  items_.clear();
  fileName_.clear();
}

std::string TUndoList::ToText(TDateTime savedAt) const {
  TJson obj = HeaderObject(savedAt, UndoType, BatchMode);
  TJson& files = obj["files"];
  for (const auto& item : items_) files.push_back(EntryObject(item.OldFilename, item.NewFilename, item.CreatedFolders));
  return obj.dump(2);
}

void TUndoList::SaveToFile(const std::string& fileName, TDateTime savedAt) {
  fileName_ = fileName;
  WriteFile(fileName, savedAt);
}

void TUndoList::WriteFile(const std::string& fileName, TDateTime savedAt) const {
  WriteFileAtomic(fileName, ToText(savedAt));
  WriteUndoSummary(fileName, {items_.size(), BatchModeToStr(BatchMode), DateTimeToIsoText(savedAt)});
}

std::string TUndoList::SaveToUndoFolder(const std::string& folder, std::time_t endedAt) {
  std::string dir = UndoFolder(folder);
  std::string path = ClaimUndoFileName(dir, UndoFileSeconds(endedAt));
  try {
    SaveToFile(path, UnixToDateTime(endedAt));
  } catch (...) {
    RemoveUndoFile(path);  // give the claimed name back rather than leave an empty file
    throw;
  }
  return path;
}

namespace {

// The document of an undo file's text, or an error naming the file and what is wrong.
TJson ParseUndoText(const std::string& text, const std::string& fileName) {
  if (!JsonDepthAllowed(text)) throw EVantError(fileName + ": " + JsonTooDeepText());
  TJson json = TJson::parse(text);
  if (!json.is_object()) throw EVantError(fileName + ": not a JSON object");
  return json;
}

}  // namespace

TJson TUndoList::ReadJSONFile(const std::string& fileName) {
  return ParseUndoText(ReadFileBytes(fileName, kMaxUndoFileSize), fileName);
}

void TUndoList::LoadFromFile(const std::string& fileName) {
  Clear();
  // A file as this program writes it is read without building its document; any other
  // is read below, which names what is wrong with it.
  const std::string text = ReadFileBytes(fileName, kMaxUndoFileSize);
  if (JsonDepthAllowed(text) && ReadPlainUndoText(text, *this)) {
    items_.shrink_to_fit();  // a run of 100,000 entries may be held a while
    fileName_ = fileName;
    return;
  }
  Clear();
  TJson json = ParseUndoText(text, fileName);
  fileName_ = fileName;
  UndoType = StrToUndoType(json.value("undotype", std::string()));
  BatchMode = StrToBatchMode(json.value("batchmode", std::string("Rename")));
  auto files = json.find("files");
  if (files == json.end()) return;
  if (!files->is_array()) throw EVantError(fileName + ": \"files\" is not an array");
  for (const auto& entry : *files) {
    if (!entry.is_object()) throw EVantError(fileName + ": an entry of \"files\" is not an object");
    std::vector<std::string> createdFolders;
    if (auto folders = entry.find("createdfolders"); folders != entry.end()) {
      const auto isName = [](const TJson& name) { return name.is_string() && !name.get_ref<const std::string&>().empty(); };
      if (!folders->is_array() || !std::all_of(folders->begin(), folders->end(), isName))
        throw EVantError(fileName + ": \"createdfolders\" is not a list of folder names");
      createdFolders = folders->get<std::vector<std::string>>();
    }
    Add(entry.value("oldfilename", std::string()), entry.value("newfilename", std::string()), std::move(createdFolders));
  }
}

TDateTime TUndoList::ReadFileDateTime(const std::string& fileName) {
  TJson json = ReadJSONFile(fileName);
  auto it = json.find("datetime");
  if (it == json.end() || !it->is_string()) return 0;
  return IsoTextToDateTime(it->get<std::string>());
}

// --- file names --------------------------------------------------------------------------

std::string UndoFolder(const std::string& folder) {
  return folder.empty() ? GetAppPath(apUndoLists) : IncludeTrailingSlash(folder);
}

int RemoveUndoFile(const std::string& path) {
  const int err = CurrentFileSystem().Unlink(path);
  RemoveUndoSummary(path);
  return err;
}

int64_t UndoFileSeconds(std::time_t endedAt) {
  std::tm local{};
  ::localtime_r(&endedAt, &local);
  return static_cast<int64_t>(::timegm(&local));
}

std::string ClaimUndoFileName(const std::string& folder, int64_t seconds) {
  std::string dir = UndoFolder(folder);
  // The first run ever, or a data folder moved meanwhile: a missing folder must not cost
  // the run its undo record.
  if (!ForceDirectories(dir)) throw EFileError(dir, errno);
  std::string base = dir + std::to_string(seconds);
  for (int n = 1;; ++n) {
    std::string path = n == 1 ? base + ".json" : base + std::to_string(n) + ".json";
    TFileSystem& fs = CurrentFileSystem();
    int fd = -1;
    const int err = fs.CreateNew(path, 0666, fd);
    if (err == 0) {
      fs.Close(fd);
      return path;
    }
    if (err != EEXIST) throw EFileError(path, err);
  }
}

// --- job list ----------------------------------------------------------------------------

namespace {

// What the list of runs shows of the undo file `path`, read whole: the summary reader
// for a file as this program writes it, the document for any other shape (which names
// what is wrong with it). Throws EFileError when it cannot be read for now, anything else
// when it is damaged.
TUndoFileSummary ReadWholeSummary(const std::string& path) {
  const std::string text = ReadFileBytes(path, kMaxUndoFileSize);
  TUndoFileSummary summary;
  if (JsonDepthAllowed(text) && ReadUndoSummaryText(text, summary)) return summary;
  // Not as this program writes it: the document decides, as it always has.
  summary = {};
  TJson json = ParseUndoText(text, path);
  if (auto files = json.find("files"); files != json.end() && files->is_array()) summary.Count = files->size();
  if (auto batchMode = json.find("batchmode"); batchMode != json.end() && batchMode->is_string())
    summary.BatchMode = batchMode->get<std::string>();
  if (auto value = json.find("datetime"); value != json.end() && value->is_string())
    summary.DateTime = value->get<std::string>();
  return summary;
}

}  // namespace

void TUndoJobList::LoadFromUndoFolder(const std::string& folder, TDateTime now) {
  ClearJobs();
  Warnings.clear();
  std::string dir = UndoFolder(folder);
  Warnings = TUndoJournal::CompleteLeftovers(dir);
  std::vector<std::string> names = ListFolder(dir, ".json", false);
  // Summaries whose run is gone (removed by hand, or by an older program).
  const std::set<std::string> runs(names.begin(), names.end());
  for (const std::string& summary : ListFolder(dir, ".json.summary", true)) {
    const std::string run = summary.substr(1, summary.size() - 1 - std::string_view(".summary").size());
    if (!runs.contains(run)) CurrentFileSystem().Unlink(dir + summary);
  }
  const TDateTime cutoff = now - 30 * kMsPerDay;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    std::string path = dir + *it;
    TDateTime dt = 0;
    TBatchMode mode = TBatchMode::Rename;
    TUndoFileSummary summary;
    // The version summarised: taken before the file is read, so that a file replaced
    // meanwhile never gets the summary of the one before it.
    TFileStat version;
    if (CurrentFileSystem().Stat(path, version, true) != 0) continue;  // gone meanwhile
    const bool summarised = ReadUndoSummary(path, version, summary);
    try {
      if (!summarised) summary = ReadWholeSummary(path);
      if (summary.BatchMode) {
        try {
          mode = StrToBatchMode(*summary.BatchMode);
        } catch (const std::exception&) {
          // Only a caption: the run's own reading says what is wrong with it.
        }
      }
      if (summary.DateTime) {
        try {
          dt = IsoTextToDateTime(*summary.DateTime);
        } catch (const std::exception&) {
          dt = 0;  // an unreadable date is no date: the file is purged below
        }
      }
    } catch (const EFileError&) {
      continue;  // unreadable for now: keep it, list the others
    } catch (const std::exception&) {
      // An empty file is a name claimed by a run still writing. Anything else was
      // written whole (atomically) and is damaged: out of the way, so that it never
      // hides the other runs or comes up again.
      if (version.Size > 0) {
        Warnings.push_back(KeepDamagedAside(dir, *it, "undo file"));
        RemoveUndoSummary(path);
      }
      continue;
    }
    if (dt > cutoff) {
      if (!summarised) WriteUndoSummary(path, version, summary);
      Jobs.push_back(TUndoJob{std::move(path), dt, summary.Count, mode});
    } else {
      RemoveUndoFile(path);
    }
  }
}

// --- journal -----------------------------------------------------------------------------

TUndoJournal::~TUndoJournal() {
  if (IsOpen()) {
    try {
      Finish();
    } catch (...) {
      // The journal stays behind and is completed by the next listing.
    }
  }
}

void TUndoJournal::Open(const std::string& folder, TUndoType undoType, TBatchMode batchMode,
                        std::time_t startedAt) {
  if (IsOpen()) throw EVantError("Undo journal already open");
  std::string dir = UndoFolder(folder);
  std::string target = ClaimUndoFileName(dir, UndoFileSeconds(startedAt));
  std::string journal = dir + "." + ExtractFileName(target) + ".part";
  // Locked until the journal is finished (or the process ends), so that a listing by
  // another process never completes a journal that is still being written.
  TJournalFile file;
  try {
    file.Create(journal);
  } catch (...) {
    CurrentFileSystem().Unlink(target);
    throw;
  }
  // The header is the finished file's text up to the opening of the "files" array.
  std::string header = HeaderObject(UnixToDateTime(startedAt), undoType, batchMode).dump(2);
  header.resize(header.size() - std::string_view("]\n}").size());
  try {
    file.Append(header);
  } catch (...) {
    file.Close();
    CurrentFileSystem().Unlink(journal);
    CurrentFileSystem().Unlink(target);
    throw;
  }
  file_ = std::move(file);
  count_ = 0;
  lastEntryOffset_ = file_.Size();
  target_ = std::move(target);
  journal_ = std::move(journal);
  batchMode_ = BatchModeToStr(batchMode);
  dateTime_ = DateTimeToIsoText(UnixToDateTime(startedAt));
}

void TUndoJournal::Append(const std::string& oldFilename, const std::string& newFilename,
                          const std::vector<std::string>& createdFolders) {
  if (!IsOpen()) throw EVantError("Undo journal not open");
  TUndoItem::CheckNames(oldFilename, newFilename);  // the same refusals as a loaded file
  const int64_t before = file_.Size();
  file_.Append(EntryText(count_ == 0 ? "\n" : ",\n", oldFilename, newFilename, createdFolders));
  lastEntryOffset_ = before;
  ++count_;
}

void TUndoJournal::DropLast() {
  if (!IsOpen() || count_ == 0 || lastEntryOffset_ == file_.Size()) return;
  file_.TruncateTo(lastEntryOffset_);
  --count_;
  // Only one entry can be dropped: the one before it has no recorded offset.
  lastEntryOffset_ = file_.Size();
}

void TUndoJournal::DropTo(const TMark& mark) {
  if (!IsOpen() || mark.Count >= count_) return;
  file_.TruncateTo(mark.Offset);
  count_ = mark.Count;
  lastEntryOffset_ = file_.Size();
}

std::string TUndoJournal::Finish() {
  if (!IsOpen()) return target_;
  TJournalFile file = std::move(file_);
  if (count_ == 0) {
    // Nothing was performed: no record to keep, and no name claimed for one.
    file.Close();
    TFileSystem& fs = CurrentFileSystem();
    fs.Unlink(journal_);
    fs.Unlink(target_);
    target_.clear();
    return target_;
  }
  try {
    file.Append("\n  ]\n}");
  } catch (...) {
    file.Close();
    throw;
  }
  file.SyncAndClose();
  if (int err = CurrentFileSystem().RenameReplace(journal_, target_)) throw EFileError(target_, err);
  SyncFolder(ExtractFilePath(target_));
  WriteUndoSummary(target_, {count_, batchMode_, dateTime_});
  return target_;
}

namespace {

// The journal's content as a finished undo object: the array closed after the last
// complete entry. Entries are written whole, one write each; a journal cut inside an
// entry (a full disk) loses only that entry, whose operation was then never performed.
TJson ParseJournal(const std::string& text) {
  // Open (entries follow), open and empty, or closed already (killed before the rename).
  // Too deep a text is refused before it is built: printing it would recurse per level.
  for (std::string candidate : {text + "\n  ]\n}", text + "]\n}", text}) {
    TJson json = ParseJsonTextOrDiscard<TJson>(candidate);
    if (!json.is_discarded()) return json;
  }
  size_t cut = text.rfind("\n    }");
  if (cut == std::string::npos) return TJson(TJson::value_t::discarded);
  return ParseJsonTextOrDiscard<TJson>(text.substr(0, cut + 6) + "\n  ]\n}");
}

// Removes what a copy to `target` cut short by a kill left under its partial name: a
// regular file of ours, never the target itself or anything of another kind.
void RemovePartialCopy(const std::string& target) {
  const std::string partial = PartialCopyName(target);
  TFileStat st;
  if (CurrentFileSystem().Stat(partial, st, false) == 0 && st.IsRegular()) CurrentFileSystem().Unlink(partial);
}

// The entry's "createdfolders" that are empty, innermost first.
void RemoveCreatedFolders(const TJson& entry) {
  auto folders = entry.find("createdfolders");
  if (folders == entry.end() || !folders->is_array()) return;
  for (auto folder = folders->rbegin(); folder != folders->rend(); ++folder)
    if (folder->is_string() && !folder->get_ref<const std::string&>().empty())
      CurrentFileSystem().RemoveDir(folder->get<std::string>());
}

}  // namespace

std::vector<std::string> TUndoJournal::CompleteLeftovers(const std::string& folder) {
  std::vector<std::string> warnings;
  std::string dir = UndoFolder(folder);
  for (const std::string& name : ListFolder(dir, ".json.part", true)) {
    std::string journal = dir + name;
    std::string target = dir + name.substr(1, name.size() - 1 - std::string_view(".part").size());
    TFileSystem& fs = CurrentFileSystem();
    int raw = -1;
    if (fs.Open(journal, O_RDONLY, 0, raw) != 0) continue;
    const TUniqueFd lock(raw, fs);
    if (fs.Lock(lock.Get(), false) != 0) continue;  // a run still writes it
    try {
      std::string text;
      bool performedNothing = false;
      TJson json = ParseJournal(ReadFileBytes(journal, kMaxUndoFileSize));
      if (!json.is_discarded() && json.is_object() && json.contains("files") && json["files"].is_array()) {
        // Entries are written before their operations and a failed operation's entry
        // is cut off before the next one is written, so only the last entry can name an
        // operation that never happened. An earlier entry's target may be gone although
        // its operation happened (a folder renamed after a folder inside it).
        TJson& files = json["files"];
        if (!files.empty()) {
          const TJson& last = files.back();
          const TJson* newName = last.is_object() && last.contains("newfilename") ? &last["newfilename"] : nullptr;
          if (newName == nullptr || !newName->is_string() || newName->get_ref<const std::string&>().empty()) {
            files.erase(files.size() - 1);
          } else if (!EntryExists(newName->get<std::string>())) {
            // A copy killed midway left its data under the partial name only, and maybe
            // the folders made for it.
            RemovePartialCopy(newName->get<std::string>());
            RemoveCreatedFolders(last);
            files.erase(files.size() - 1);
          }
        }
        performedNothing = files.empty();
        try {
          text = json.dump(2);
        } catch (const TJson::type_error&) {
          // Names that are not valid UTF-8: never written by us.
        }
      }
      if (text.empty()) {
        // Never ours, or damaged beyond repair: kept aside, so that it does not stop every
        // later run, and the user is told where it went.
        warnings.push_back(KeepDamagedAside(dir, name, "undo journal"));
        TFileStat claim;
        if (fs.Stat(target, claim, false) == 0 && claim.Size == 0) fs.Unlink(target);  // its empty claim
        continue;
      }
      TFileStat st;
      const bool placeholder = fs.Stat(target, st, true) == 0 && st.Size == 0;
      if (performedNothing) {
        // A run killed before it performed anything leaves no record.
        if (placeholder) fs.Unlink(target);
        fs.Unlink(journal);
        continue;
      }
      if (!placeholder && st.Size > 0) {
        // Not our empty placeholder: never replace another run's record.
        std::string base = ExtractFileName(target);
        base.resize(base.size() - std::string_view(".json").size());
        int64_t seconds = 0;
        std::from_chars(base.data(), base.data() + base.size(), seconds);
        target = ClaimUndoFileName(dir, seconds);
      }
      WriteFileAtomic(target, text);
      fs.Unlink(journal);
    } catch (const std::exception&) {
      // Unreadable or unwritable for now (a full disk): left in place for a later attempt.
    }
  }
  return warnings;
}

// --- reversal ----------------------------------------------------------------------------

int RevertUndoList(TUndoList& list, const std::vector<bool>* selected, std::vector<std::string>* reasons,
                   std::vector<std::string>* entryFailures) {
  TRevertOutcome outcome = RevertUndoEntries(list, selected, {});
  if (reasons != nullptr) std::move(outcome.Reasons.begin(), outcome.Reasons.end(), std::back_inserter(*reasons));
  if (entryFailures != nullptr) *entryFailures = std::move(outcome.EntryFailures);
  return outcome.Failures;
}

TRevertOutcome RevertUndoEntries(TUndoList& list, const std::vector<bool>* selected,
                                 const std::function<bool(size_t tried, size_t total)>& goOn) {
  const auto isSelected = [selected](size_t i) {
    return selected == nullptr || (i < selected->size() && (*selected)[i]);
  };
  std::vector<TUndoItem>& items = list.items_;
  TRevertOutcome outcome;
  outcome.States.assign(items.size(), TRevertOutcome::Left);
  outcome.EntryFailures.assign(items.size(), std::string());
  size_t total = 0;
  for (size_t i = 0; i < items.size(); ++i) total += isSelected(i) ? 1 : 0;
  size_t tried = 0;
  for (size_t i = items.size(); i-- > 0;) {
    if (!isSelected(i)) continue;
    if (tried > 0 && goOn && !goOn(tried, total)) {
      outcome.Stopped = true;
      outcome.NotReached = total - tried;
      break;
    }
    ++tried;
    const TUndoItem& item = items[i];
    const TFileResult result = UndoFileOperation(list.BatchMode, item.NewFilename, item.OldFilename);
    if (result) {
      outcome.States[i] = TRevertOutcome::Reverted;
      // Later entries that put something into these folders were reverted before.
      for (auto folder = item.CreatedFolders.rbegin(); folder != item.CreatedFolders.rend(); ++folder)
        CurrentFileSystem().RemoveDir(*folder);
    } else {
      outcome.States[i] = TRevertOutcome::Failed;
      ++outcome.Failures;
      outcome.Reasons.push_back(item.NewFilename + ": " + result.Reason());
      outcome.EntryFailures[i] = result.Reason();
    }
  }
  // Removed in one pass, so reverting a long run stays linear.
  outcome.RevertedItems.reserve(
      static_cast<size_t>(std::count(outcome.States.begin(), outcome.States.end(), TRevertOutcome::Reverted)));
  size_t kept = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (outcome.States[i] == TRevertOutcome::Reverted) {
      outcome.RevertedItems.push_back(std::move(items[i]));
      continue;
    }
    if (kept != i) items[kept] = std::move(items[i]);
    ++kept;
  }
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
  return outcome;
}

}  // namespace vant
