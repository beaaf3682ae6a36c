#include "gui/core/UndoBatchLogic.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <memory>

#include "core/items/system/Lang.h"
#include "gui/core/Ui.h"
#include "gui/core/WindowWait.h"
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

TUndoBatchLogic::TUndoBatchLogic(IUi& ui, std::string folder, std::function<TDateTime()> clock)
    : ui_(ui), folder_(std::move(folder)), clock_(std::move(clock)), states_{TLang::Text("txtok"), TLang::Text("txtitemrevertedok")} {}

void TUndoBatchLogic::LoadJobs() {
  ClearSelection();
  jobRows_.clear();
  jobs_.LoadFromUndoFolder(folder_, clock_());
  for (size_t i = 0; i < jobs_.Jobs.size(); ++i) jobRows_.push_back({JobCaption(jobs_.Jobs[i]), false, i});
  // Put aside once, told for as long as the dialog is open.
  damaged_.insert(damaged_.end(), jobs_.Warnings.begin(), jobs_.Warnings.end());
  for (const std::string& warning : damaged_) jobRows_.push_back({warning, true, 0});
}

void TUndoBatchLogic::ClearSelection() {
  selected_ = false;
  undoList_.Clear();
  rows_ = {};
  reverted_ = {};
}

std::string TUndoBatchLogic::JobCaption(const TUndoJob& job) {
  // Runs of one day differ by what they did more than by their minute.
  return DateTimeToDisplayText(job.DateTime) + "\n" + BatchModeCaption(job.BatchMode) + ", " +
         std::to_string(job.Count) + " " + TLang::Text("txtitems");
}

TUndoBatchLogic::~TUndoBatchLogic() {
  for (std::thread& reader : abandoned_) reader.join();
}

bool TUndoBatchLogic::SelectJob(size_t row) { return SelectJob(row, {}); }

// The worker owns what it fills until Done is set; given up, it finishes alone.
struct TUndoBatchLogic::TBesideRead {
  TUndoList List;
  std::exception_ptr Error;
  TWorkDone Done;
};

bool TUndoBatchLogic::ReadPending() const { return reading_ && !reading_->Done.IsSet(); }

bool TUndoBatchLogic::ReadBeside(const std::string& fileName, const std::function<bool()>& keepWaiting) {
  auto read = std::make_shared<TBesideRead>();
  std::thread reader([read, fileName] {
    try {
      read->List.LoadFromFile(fileName);
    } catch (...) {
      read->Error = std::current_exception();
    }
    read->Done.Set();
  });
  reading_ = read;
  struct TForget {
    std::shared_ptr<TBesideRead>& Reading;
    ~TForget() { Reading.reset(); }
  } forget{reading_};
  if (!WaitBeside(read->Done, keepWaiting, TurnPeriod)) {
    abandoned_.push_back(std::move(reader));
    return false;
  }
  reader.join();
  if (read->Error) std::rethrow_exception(read->Error);
  undoList_ = std::move(read->List);
  return true;
}

bool TUndoBatchLogic::SelectJob(size_t row, const std::function<bool()>& keepWaiting) {
  ClearSelection();
  if (row >= jobRows_.size() || jobRows_[row].Damaged) return false;
  const TUndoJob& job = jobs_.Jobs[jobRows_[row].Job];
  try {
    if (!keepWaiting) {
      undoList_.LoadFromFile(job.FileName);
    } else if (!ReadBeside(job.FileName, keepWaiting)) {
      return false;
    }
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
  rows_.assign(undoList_.Count(), TRowSlot{});
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].Entry = static_cast<uint32_t>(i);
}

const TUndoItem& TUndoBatchLogic::RowEntry(size_t row) const {
  const TRowSlot& slot = rows_[row];
  return slot.Reverted ? reverted_[slot.Entry] : undoList_.GetItem(slot.Entry);
}

uint32_t TUndoBatchLogic::StateIndex(const std::string& text) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i] == text) return static_cast<uint32_t>(i);
  states_.push_back(text);
  return static_cast<uint32_t>(states_.size() - 1);
}

const std::string& TUndoBatchLogic::RowState(size_t row) const {
  const TRowSlot& slot = rows_[row];
  if (slot.State == 0) {
    slot.State = 1 + StateIndex(EntryState(undoList_.UndoType, undoList_.BatchMode, RowEntry(row)));
  }
  return states_[slot.State - 1];
}

bool TUndoBatchLogic::RowErroneous(size_t row) const {
  RowState(row);
  // The first two texts are "OK" and "Item reverted OK".
  return rows_[row].State > 2;
}

size_t TUndoRowsView::size() const { return logic_->RowCount(); }

TUndoRow TUndoRowsView::operator[](size_t row) const {
  const TUndoItem& entry = logic_->RowEntry(row);
  TUndoRow shown;
  shown.OldName = ExtractFileName(entry.OldFilename);
  shown.NewName = ExtractFileName(entry.NewFilename);
  shown.State = logic_->RowState(row);
  shown.OldFolder = ExtractFilePath(entry.OldFilename);
  shown.NewFolder = ExtractFilePath(entry.NewFilename);
  shown.Checked = logic_->RowChecked(row);
  shown.Erroneous = logic_->RowErroneous(row);
  shown.Reverted = logic_->RowReverted(row);
  return shown;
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
  for (TRowSlot& row : rows_) row.Checked = checked;
}

void TUndoBatchLogic::UncheckErroneous() {
  for (size_t r = 0; r < rows_.size(); ++r)
    if (RowErroneous(r)) rows_[r].Checked = false;
}

bool TUndoBatchLogic::UndoChecked() {
  if (!selected_) {
    ui_.ShowMessage(TMessageKind::Error, TLang::Text("msg_error_noundolist"));
    return false;
  }
  std::vector<bool> chosen(undoList_.Count(), false);
  for (const TRowSlot& row : rows_)
    if (row.Checked && !row.Reverted) chosen[row.Entry] = true;
  // The reverted entries leave the list; their rows keep showing them.
  std::vector<TUndoItem> before;
  before.reserve(static_cast<size_t>(std::count(chosen.begin(), chosen.end(), true)));
  for (size_t i = 0; i < chosen.size(); ++i)
    if (chosen[i]) before.push_back(undoList_.GetItem(i));
  std::vector<std::string> failures;
  const int errors = RevertUndoList(undoList_, &chosen, nullptr, &failures);

  // The rows follow: reverted ones lose their entry, the others take the entry's new place.
  size_t kept = 0;
  std::vector<uint32_t> newIndex(chosen.size());
  for (size_t i = 0, b = 0; i < chosen.size(); ++i) {
    const bool reverted = chosen[i] && failures[i].empty();
    if (reverted) {
      newIndex[i] = static_cast<uint32_t>(reverted_.size());
      reverted_.push_back(std::move(before[b]));
    } else {
      newIndex[i] = static_cast<uint32_t>(kept++);
    }
    if (chosen[i]) ++b;
  }
  for (TRowSlot& row : rows_) {
    if (row.Reverted) continue;
    const size_t entry = row.Entry;
    if (chosen[entry]) {
      row.Checked = false;
      if (failures[entry].empty()) {
        row.State = 2;  // "Item reverted OK"
        row.Reverted = true;
      } else {
        row.State = 1 + StateIndex(TLang::Text("txtitemnotreverted") + ": " + failures[entry]);
      }
    }
    row.Entry = newIndex[entry];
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
