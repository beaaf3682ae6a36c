#include "gui/core/UndoBatchLogic.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <iterator>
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
  FillJobRows();
}

void TUndoBatchLogic::LoadJobs(const std::function<void()>& turn) {
  ClearSelection();
  jobRows_.clear();
  auto jobs = std::make_shared<TUndoJobList>();
  const std::string folder = folder_;
  const TDateTime now = clock_();
  // A listing of summaries is over within its first period: the window gets no turn.
  bool started = false;
  beside_.Run([jobs, folder, now] { jobs->LoadFromUndoFolder(folder, now); },
              [&turn, &started] {
                if (std::exchange(started, true)) turn();
                return true;
              },
              TurnPeriod);
  jobs_ = std::move(*jobs);
  FillJobRows();
}

void TUndoBatchLogic::FillJobRows() {
  for (size_t i = 0; i < jobs_.Jobs.size(); ++i) jobRows_.push_back({JobCaption(jobs_.Jobs[i]), false, i});
  // Put aside once, told for as long as the dialog is open.
  damaged_.insert(damaged_.end(), jobs_.Warnings.begin(), jobs_.Warnings.end());
  for (const std::string& warning : damaged_) jobRows_.push_back({warning, true, 0});
}

std::optional<size_t> TUndoBatchLogic::JobRowOf(const std::string& fileName) const {
  std::optional<size_t> newest;
  for (size_t row = 0; row < jobRows_.size(); ++row) {
    if (jobRows_[row].Damaged) continue;
    if (!newest) newest = row;
    if (jobs_.Jobs[jobRows_[row].Job].FileName == fileName) return row;
  }
  return newest;
}

void TUndoBatchLogic::ClearSelection() {
  selected_ = false;
  undoList_.Clear();
  rows_ = {};
  reverted_ = {};
}

std::string TUndoBatchLogic::JobCaption(const TUndoJob& job) {
  // Runs of one day differ by what they did more than by their minute.
  const QString count = job.Count == 1
                            ? QCoreApplication::translate("vant::TUndoBatchLogic", "1 item")
                            : QCoreApplication::translate("vant::TUndoBatchLogic", "%1 items").arg(job.Count);
  return DateTimeToDisplayText(job.DateTime) + "\n" + BatchModeCaption(job.BatchMode) + ", " + count.toStdString();
}

bool TUndoBatchLogic::SelectJob(size_t row) { return SelectJob(row, {}); }

bool TUndoBatchLogic::ReadPending() const { return beside_.Pending(); }

bool TUndoBatchLogic::ReadBeside(const std::string& fileName, const std::function<bool()>& keepWaiting) {
  // Given up, the read finishes alone into a list of its own.
  auto list = std::make_shared<TUndoList>();
  if (!beside_.Run([list, fileName] { list->LoadFromFile(fileName); }, keepWaiting, TurnPeriod)) return false;
  undoList_ = std::move(*list);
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

  // One operation after another, the window getting its turn every period: the rows
  // it paints meanwhile read the entries, which stay in place until the reversal ends.
  TWindowWait wait(ui_, QCoreApplication::translate("vant::TUndoBatchLogic", "Reverting items...").toStdString());
  wait.ShowAfterMs = ProgressAfterMs;
  TTurnPacing pacing(Clock);
  pacing.Restart();
  TRevertOutcome outcome = RevertUndoEntries(undoList_, &chosen, [&](size_t tried, size_t total) {
    if (!pacing.Take()) return true;
    const bool goOn = wait.Turn(tried, total);
    pacing.Restart();
    return goOn;
  });
  // The reverted entries move on to the rows.
  const size_t reverted = outcome.RevertedItems.size();
  TakeOutcome(chosen, outcome);
  // Each of the steps after the reversal walks every row: the window gets a turn
  // between them, the rows being whole again.
  wait.Breathe(reverted);

  // The rows say what happened before the message says it is over.
  if (RowsChanged) RowsChanged();
  wait.Breathe(reverted);
  StoreRun(wait, reverted + static_cast<size_t>(outcome.Failures));
  wait.End();

  const std::string errors =
      outcome.Failures > 0 ? FormatLangText(TLang::Text("msg_info_undohasended"), {std::to_string(outcome.Failures)})
                           : std::string();
  if (outcome.Stopped) {
    const size_t checked = reverted + static_cast<size_t>(outcome.Failures) + outcome.NotReached;
    std::string text = QCoreApplication::translate("vant::TUndoBatchLogic",
                                                   "Undo was stopped: %1 of the %2 checked items were reverted.\n"
                                                   "The other %3 were left as they were and stay in this undo list.")
                           .arg(reverted)
                           .arg(checked)
                           .arg(checked - reverted)
                           .toStdString();
    if (!errors.empty()) text += "\n\n" + errors;
    ui_.ShowMessage(TMessageKind::Information, text);
    return false;
  }
  if (outcome.Failures > 0) {
    ui_.ShowMessage(TMessageKind::Information, errors);
    return false;
  }
  ui_.ShowMessage(TMessageKind::Information, TLang::Text("msg_info_undosuccess"));
  LoadJobs();
  return true;
}

void TUndoBatchLogic::TakeOutcome(const std::vector<bool>& chosen, TRevertOutcome& outcome) {
  // Reverted entries left the list; their rows keep showing them. The others take the
  // entry's new place.
  const size_t base = reverted_.size();
  size_t kept = 0;
  size_t taken = 0;
  std::vector<uint32_t> newIndex(chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i)
    newIndex[i] = static_cast<uint32_t>(outcome.States[i] == TRevertOutcome::Reverted ? base + taken++ : kept++);
  // The first undo of a run takes the reverted entries as they are: 100,000 of them
  // moved one by one cost the window tens of milliseconds.
  if (reverted_.empty()) {
    reverted_ = std::move(outcome.RevertedItems);
  } else {
    reverted_.reserve(base + taken);
    std::move(outcome.RevertedItems.begin(), outcome.RevertedItems.end(), std::back_inserter(reverted_));
  }
  for (TRowSlot& row : rows_) {
    if (row.Reverted) continue;
    const size_t entry = row.Entry;
    switch (outcome.States[entry]) {
      case TRevertOutcome::Reverted:
        row.Checked = false;
        row.State = 2;  // "Item reverted OK"
        row.Reverted = true;
        break;
      case TRevertOutcome::Failed:
        row.Checked = false;
        row.State = 1 + StateIndex(TLang::Text("txtitemnotreverted") + ": " + outcome.EntryFailures[entry]);
        break;
      case TRevertOutcome::Left: break;  // not checked, or not reached before a stop: as it was
    }
    row.Entry = newIndex[entry];
  }
}

void TUndoBatchLogic::StoreRun(TWindowWait& wait, size_t position) {
  // What was not reverted stays in the run's file, which keeps the run's date.
  const std::string fileName = jobs_.Jobs[selectedJob_].FileName;
  const TDateTime runDate = jobs_.Jobs[selectedJob_].DateTime;
  if (undoList_.Count() == 0) {
    RemoveUndoFile(fileName);
    return;
  }
  // A run of 100,000 entries is megabytes to write and sync. The list is only read
  // meanwhile (the window paints its rows), and this wait is never given up, so the
  // work borrows it.
  const TUndoList& list = undoList_;
  beside_.Run([&list, fileName, runDate] { list.WriteFile(fileName, runDate); },
              [&wait, position] {
                wait.Breathe(position);
                return true;
              },
              TurnPeriod);
}

bool TUndoBatchLogic::DeleteSelectedJob() {
  if (!selected_) return false;
  if (RemoveUndoFile(jobs_.Jobs[selectedJob_].FileName) != 0) return false;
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
