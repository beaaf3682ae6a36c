/*
 * Keeps a small hidden JSON file beside an undo file, holding its entry count, batch mode and
 * date-time, so that listing runs need not parse each one whole. The summary is stored with the
 * undo file's size, inode and modification time, and is believed only while the caller's fresh
 * stat still matches them.
 */
#include "core/methods/UndoSummary.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>

#include "platform/AtomicFile.h"
#include "platform/JsonText.h"
#include "platform/Paths.h"

namespace vant {

namespace {

using TJson = nlohmann::ordered_json;

// A summary is a few dozen bytes; anything larger is not one of ours.
constexpr size_t kMaxSummarySize = 4096;

// The version of the undo file a summary holds for.
TJson VersionOf(const TFileStat& st) {
  return TJson::array({st.Size, st.Ino, static_cast<int64_t>(st.MTime.tv_sec), static_cast<int64_t>(st.MTime.tv_nsec)});
}

}  // namespace

std::string UndoSummaryPath(const std::string& undoFile) {
  // "/u/17.json" gives "/u/.17.json.summary"; the ending keeps it out of a "*.json" listing.
  return ExtractFilePath(undoFile) + "." + ExtractFileName(undoFile) + ".summary";
}

// `taken` must not be newer than the content summarised, or old counts would pass as current.
void WriteUndoSummary(const std::string& undoFile, const TFileStat& taken, const TUndoFileSummary& summary) {
  TJson json = TJson::object();
  json["file"] = VersionOf(taken);
  json["count"] = summary.Count;
  if (summary.BatchMode) json["batchmode"] = *summary.BatchMode;
  if (summary.DateTime) json["datetime"] = *summary.DateTime;
  try {
    // dump() throws on text that is not valid UTF-8, so it belongs inside the try too.
    WriteFileAtomic(UndoSummaryPath(undoFile), json.dump());
  } catch (const std::exception&) {
    // Only a cache: the next listing reads the undo file whole.
  }
}

void WriteUndoSummary(const std::string& undoFile, const TUndoFileSummary& summary) {
  TFileStat st;
  if (CurrentFileSystem().Stat(undoFile, st, true) != 0) return;
  WriteUndoSummary(undoFile, st, summary);
}

bool ReadUndoSummary(const std::string& undoFile, const TFileStat& now, TUndoFileSummary& summary) {
  summary = {};
  try {
    const std::string path = UndoSummaryPath(undoFile);
    TFileStat st;
    if (CurrentFileSystem().Stat(path, st, true) != 0 || !st.IsRegular()) return false;
    const TJson json = ParseJsonTextOrDiscard<TJson>(ReadFileBytes(path, kMaxSummarySize));
    if (!json.is_object()) return false;
    const auto file = json.find("file");
    const auto count = json.find("count");
    // The library compares signed and unsigned numbers by value, so parsed numbers match
    // VersionOf's; a negative count parses as signed and is refused.
    if (file == json.end() || *file != VersionOf(now) || count == json.end() || !count->is_number_unsigned())
      return false;
    summary.Count = count->get<size_t>();
    if (const auto mode = json.find("batchmode"); mode != json.end()) {
      // Count is already set here, so `summary` means nothing after false.
      if (!mode->is_string()) return false;
      summary.BatchMode = mode->get<std::string>();
    }
    if (const auto dt = json.find("datetime"); dt != json.end()) {
      if (!dt->is_string()) return false;
      summary.DateTime = dt->get<std::string>();
    }
    return true;
  } catch (const std::exception&) {
    summary = {};
    return false;
  }
}

void RemoveUndoSummary(const std::string& undoFile) { CurrentFileSystem().Unlink(UndoSummaryPath(undoFile)); }

}  // namespace vant
