#include "gui/core/ExifToolWait.h"

#include <QTimer>

#include <string>

#include "core/items/system/Lang.h"

namespace vant {
namespace {

int activeWaits = 0;

}  // namespace

TExifToolWaitGui::TExifToolWaitGui(IUi& ui) : wait_(ui, "txtanalyzingfiles") {}

TExifToolWaitGui::~TExifToolWaitGui() {
  if (ExifToolWait() == this) SetExifToolWait(nullptr);
}

bool TExifToolWaitGui::Active() { return activeWaits > 0; }

void TExifToolWaitGui::Begins(TExifToolTask task, size_t total) {
  switch (task) {
    case TExifToolTask::Start: wait_.SetText(TLang::Text("txtwaitexiftoolstart")); break;
    case TExifToolTask::Read:
      wait_.SetText(total == 1 ? TLang::Text("txtwaitexiftoolfile")
                               : FormatLangText(TLang::Text("txtwaitexiftoolfiles"), {std::to_string(total)}));
      break;
    case TExifToolTask::Write: wait_.SetText(TLang::Text("txtwaitexiftoolwrite")); break;
  }
}

bool TExifToolWaitGui::KeepWaiting(size_t printed, size_t total) {
  if (!wait_.Waiting()) {
    wait_.ShowAfterMs = ShowAfterMs;
    ++activeWaits;
  }
  // Without user input the list cannot change under the run.
  return wait_.Turn(printed, total);
}

void TExifToolWaitGui::Ended() {
  if (!wait_.Waiting()) return;
  wait_.End();
  --activeWaits;
  if (AfterWait && activeWaits == 0) QTimer::singleShot(0, [after = AfterWait] { after(); });
}

TExifToolCapabilitiesQuery::TExifToolCapabilitiesQuery(const std::string& program, IExifToolWait& wait,
                                                       QObject* parent)
    : QObject(parent), program_(program), wait_(wait), state_(std::make_shared<TState>()) {
  SetExifToolCapabilitiesPending([this] { Await(); });
  worker_ = std::thread([this, state = state_, program] {
    std::string failure;
    TExifToolCapabilities caps = TExifToolUtil::QueryCapabilities(
        program, [&state] { return !state->Stop.load(); }, failure);
    {
      std::lock_guard lock(state->Lock);
      state->Caps = std::move(caps);
      state->Failure = std::move(failure);
    }
    state->Done.Set();
    // The object outlives the worker (its destructor joins it).
    QMetaObject::invokeMethod(this, [this] { Install(); }, Qt::QueuedConnection);
  });
}

TExifToolCapabilitiesQuery::~TExifToolCapabilitiesQuery() {
  state_->Stop = true;
  if (worker_.joinable()) worker_.join();
  if (!installed_) SetExifToolCapabilitiesPending(nullptr);
}

void TExifToolCapabilitiesQuery::Install() {
  if (installed_) return;
  std::lock_guard lock(state_->Lock);
  if (!state_->Done.IsSet()) return;
  installed_ = true;
  // The items that need exiftool say why they got no values, rather than pass empty.
  if (!state_->Failure.empty()) RememberExifToolFailure(program_, state_->Failure);
  InstallExifToolCapabilities(std::move(state_->Caps));
  emit Installed();
}

void TExifToolCapabilitiesQuery::Await() {
  // Cancelled: the query is stopped, and what it printed (most likely nothing) arrives
  // through Install; the program counts as failed from now on, so the read that waited
  // fails rather than finding no file supported.
  wait_.Begins(TExifToolTask::Start, 0);
  if (!state_->Done.IsSet() && !WaitBeside(state_->Done, [this] { return wait_.KeepWaiting(0, 0); }, kTurnPeriod)) {
    state_->Stop = true;
    RememberExifToolFailure(program_, ExifToolNoAnswerText(false, {}));
    wait_.Ended();
    return;
  }
  wait_.Ended();
  Install();
}

}  // namespace vant
