#include "gui/core/UndoBatchLogic.h"

#include <charconv>
#include <exception>

#include "core/items/Lang.h"
#include "gui/core/Ui.h"
#include "platform/DateTime.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace vant {

namespace {

// Identifiers of the texts that differ by batch mode: rename, move, copy.
const char* ByMode(TBatchMode mode, const char* rename, const char* move, const char* copy) {
  switch (mode) {
    case TBatchMode::Move:
      return move;
    case TBatchMode::Copy:
      return copy;
    case TBatchMode::Rename:
      break;
  }
  return rename;
}

}  // namespace

TUndoBatchLogic::TUndoBatchLogic(IUi& ui, std::string folder)
    : ui_(ui),
      folder_(std::move(folder)),
      okText_(TLang::Text("txtok")),
      revertedText_(TLang::Text("txtitemrevertedok")) {}

void TUndoBatchLogic::LoadJobs() {
  ClearSelection();
  jobRows_.clear();
  jobs_.LoadFromUndoFolder(folder_);
  for (size_t i = 0; i < jobs_.Jobs.size(); ++i) jobRows_.push_back({JobCaption(jobs_.Jobs[i]), false, i});
  // Put aside once, told for as long as the dialog is open.
  damaged_.insert(damaged_.end(), jobs_.Warnings.begin(), jobs_.Warnings.end());
  for (const std::string& warning : damaged_) jobRows_.push_back({warning, true, 0});
}

void TUndoBatchLogic::ClearSelection() {
  selected_ = false;
  undoList_.Clear();
  rows_.clear();
  entryOf_.clear();
}

std::string TUndoBatchLogic::JobCaption(const TUndoJob& job) {
  // Runs of one day differ by what they did more than by their minute.
  return DateTimeToDisplayText(job.DateTime) + "\n" + BatchModeCaption(job.BatchMode) + ", " +
         std::to_string(job.Count) + " " + TLang::Text("txtitems");
}

bool TUndoBatchLogic::SelectJob(size_t row) {
  ClearSelection();
  if (row >= jobRows_.size() || jobRows_[row].Damaged) return false;
  const TUndoJob& job = jobs_.Jobs[jobRows_[row].Job];
  try {
    undoList_.LoadFromFile(job.FileName);
  } catch (const std::exception& e) {
    // Deleted or changed since the listing: say so and keep the rest usable.
    undoList_.Clear();
    ui_.ShowMessage(TMessageKind::Error, e.what());
    return false;
  }
  selected_ = true;
  selectedJob_ = jobRows_[row].Job;
  FillRows();
  return true;
}

std::string TUndoBatchLogic::EntryState(TUndoType type, TBatchMode mode, const TUndoItem& item) {
  const bool files = type == TUndoType::Files;
  // Names on this system are compared exactly: two spellings are two entries.
  const bool originalElsewhere = item.OldFilename != item.NewFilename && EntryExists(item.OldFilename);
  if (!EntryExists(item.NewFilename))
    return TLang::Text(files ? ByMode(mode, "renamedfilecouldnotbefound", "movedfilecouldnotbefound",
                                      "copiedfilecouldnotbefound")
                             : ByMode(mode, "renamedfoldercouldnotbefound", "movedfoldercouldnotbefound",
                                      "copiedfoldercouldnotbefound"));
  if (mode != TBatchMode::Copy && originalElsewhere)
    return TLang::Text(files ? "originalfilestillexists" : "originalfolderstillexists");
  if (mode == TBatchMode::Copy && !EntryExists(item.OldFilename))
    return TLang::Text(files ? "originalfilenotfound" : "originalfoldernotfound");
  return TLang::Text("txtok");
}

void TUndoBatchLogic::FillRows() {
  rows_.clear();
  entryOf_.clear();
  for (size_t i = 0; i < undoList_.Count(); ++i) {
    const TUndoItem& item = undoList_.GetItem(i);
    TUndoRow row;
    row.OldName = ExtractFileName(item.OldFilename);
    row.NewName = ExtractFileName(item.NewFilename);
    row.State = EntryState(undoList_.UndoType, undoList_.BatchMode, item);
    row.OldFolder = ExtractFilePath(item.OldFilename);
    row.NewFolder = ExtractFilePath(item.NewFilename);
    row.Erroneous = row.State != okText_;
    rows_.push_back(std::move(row));
    entryOf_.push_back(i);
  }
}

std::pair<std::string, std::string> TUndoBatchLogic::ModeColumnCaptions() const {
  const TBatchMode mode = undoList_.BatchMode;
  return {TLang::Text(ByMode(mode, "txtrenameditem", "txtmoveditem", "txtcopieditem")),
          TLang::Text(ByMode(mode, "txtrenameditempath", "txtmoveditempath", "txtcopieditempath"))};
}

void TUndoBatchLogic::SetChecked(size_t row, bool checked) {
  if (row < rows_.size()) rows_[row].Checked = checked;
}

void TUndoBatchLogic::CheckAll(bool checked) {
  for (TUndoRow& row : rows_) row.Checked = checked;
}

void TUndoBatchLogic::UncheckErroneous() {
  for (TUndoRow& row : rows_)
    if (row.State != okText_ && row.State != revertedText_) row.Checked = false;
}

bool TUndoBatchLogic::UndoChecked() {
  if (!selected_) {
    ui_.ShowMessage(TMessageKind::Error, TLang::Text("msg_error_noundolist"));
    return false;
  }
  std::vector<bool> chosen(undoList_.Count(), false);
  for (size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].Checked && !rows_[r].Reverted) chosen[entryOf_[r]] = true;
  std::vector<std::string> failures;
  const int errors = RevertUndoList(undoList_, &chosen, nullptr, &failures);

  // The rows follow: reverted ones lose their entry, the others take the entry's new place.
  size_t kept = 0;
  std::vector<size_t> newIndex(chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) {
    const bool reverted = chosen[i] && failures[i].empty();
    newIndex[i] = reverted ? SIZE_MAX : kept++;
  }
  for (size_t r = 0; r < rows_.size(); ++r) {
    TUndoRow& row = rows_[r];
    if (row.Reverted) continue;
    const size_t entry = entryOf_[r];
    if (chosen[entry]) {
      row.Checked = false;
      if (failures[entry].empty()) {
        row.State = revertedText_;
        row.Erroneous = false;
        row.Reverted = true;
      } else {
        row.State = TLang::Text("txtitemnotreverted") + ": " + failures[entry];
        row.Erroneous = true;
      }
    }
    entryOf_[r] = newIndex[entry];
  }

  // The rows say what happened before the message says it is over.
  if (RowsChanged) RowsChanged();

  // What was not reverted stays in the run's file, which keeps the run's date.
  const std::string fileName = jobs_.Jobs[selectedJob_].FileName;
  const TDateTime runDate = jobs_.Jobs[selectedJob_].DateTime;
  if (undoList_.Count() > 0) {
    undoList_.SaveToFile(fileName, runDate);
  } else {
    CurrentFileSystem().Unlink(fileName);
  }
  if (errors > 0) {
    ui_.ShowMessage(TMessageKind::Information,
                    FormatLangText(TLang::Text("msg_info_undohasended"), {std::to_string(errors)}));
    return false;
  }
  ui_.ShowMessage(TMessageKind::Information, TLang::Text("msg_info_undosuccess"));
  LoadJobs();
  return true;
}

bool TUndoBatchLogic::DeleteSelectedJob() {
  if (!selected_) return false;
  if (CurrentFileSystem().Unlink(jobs_.Jobs[selectedJob_].FileName) != 0) return false;
  LoadJobs();
  return true;
}

void ApplyUndoColumnWidths(const std::string& setting, std::vector<int>& widths) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = setting.find(',', start);
    parts.push_back(setting.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (parts.size() != widths.size()) return;
  for (size_t i = 0; i < parts.size(); ++i) {
    int value = 0;
    const std::string& part = parts[i];
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec == std::errc() && end == part.data() + part.size() && value > 0) widths[i] = value;
  }
}

std::string UndoColumnWidthsText(const std::vector<int>& widths) {
  std::string text;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(widths[i]);
  }
  return text;
}

}  // namespace vant
