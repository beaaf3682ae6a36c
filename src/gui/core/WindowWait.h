// WindowWait: the window's side of a wait for work that runs elsewhere (a program, a
// worker thread).
//
// While the wait goes on the window paints and its timers run; user input is held
// until the wait ends, so nothing can change under the work. Once the wait passes
// ShowAfterMs the adding window shows the work's progress; it is application-modal,
// and its Cancel gives the wait up.
//
// TWorkDone and WaitBeside are the two sides of such a wait for a worker thread: the
// window gets its turns at a steady pace, and the wait ends the moment the worker says
// it is done rather than at the next turn. TBesideWork runs a piece of work that way.
//
// Main thread only, but for TWorkDone::Set.
#pragma once

#include <QElapsedTimer>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vant {

class IProgressAdd;
class IUi;

class TWindowWait {
 public:
  static constexpr int kShowAfterMs = 500;

  // `ui` is borrowed and must outlive the wait; `textKey` names the adding window's
  // text in the language catalogue.
  TWindowWait(IUi& ui, const char* textKey);
  // The adding window's text given as it is.
  TWindowWait(IUi& ui, std::string text);
  ~TWindowWait();
  TWindowWait(const TWindowWait&) = delete;
  TWindowWait& operator=(const TWindowWait&) = delete;

  // When the adding window shows (tests make it 0).
  int ShowAfterMs = kShowAfterMs;

  // The text the adding window shows from the next wait on, instead of the catalogue
  // text of `textKey` (empty: that one again, if there is one).
  void SetText(std::string text) { text_ = std::move(text); }

  // One turn of the wait, the first one starting it: `position` of `maximum` is done.
  // False once the user cancelled.
  bool Turn(size_t position, size_t maximum);
  // A turn between two parts of the work that neither starts the wait nor shows its
  // window: a part that ends before the wait shows (building a work list before a
  // program runs beside the window) must not make the window show sooner after it.
  // With the window shown, its bar moves to `position`. False once the user cancelled.
  bool Breathe(size_t position);
  // Between the first Turn and End.
  bool Waiting() const { return elapsed_.isValid(); }
  // The wait ended: the adding window goes; the next Turn starts a new wait.
  void End();

 private:
  IUi& ui_;
  const char* textKey_ = nullptr;  // looked up when the window shows, in the language then
  std::string text_;               // given as it is; before the key when set
  QElapsedTimer elapsed_;
  bool asked_ = false;  // the adding window was asked for in this wait
  std::unique_ptr<IProgressAdd> progress_;
};

// The end of a worker's work, which a waiting thread learns at once. What the worker
// wrote before Set is seen by whoever sees IsSet true.
class TWorkDone {
 public:
  // The worker's last step (any thread).
  void Set();
  bool IsSet() const;
  // Waits up to `period` for Set. True once set.
  bool WaitFor(std::chrono::milliseconds period);

 private:
  mutable std::mutex lock_;
  std::condition_variable wake_;
  bool done_ = false;
};

// Waits for `done`, giving `keepWaiting` a turn at once and then every `period` while
// the work goes on. True once done; false as soon as keepWaiting says to give up (the
// worker is left to finish alone).
bool WaitBeside(TWorkDone& done, const std::function<bool()>& keepWaiting, std::chrono::milliseconds period);

// Pieces of work run on a worker thread while the caller waits beside (WaitBeside). A
// wait given up leaves its work to finish alone and drops its result, so a work that
// can be given up must own what it touches (captured by value or shared); one whose
// caller never gives up may borrow. The works given up are waited for when this goes.
class TBesideWork {
 public:
  TBesideWork() = default;
  ~TBesideWork();
  TBesideWork(const TBesideWork&) = delete;
  TBesideWork& operator=(const TBesideWork&) = delete;

  // Runs `work` on a worker, giving `keepWaiting` a turn at once and then every
  // `period` until it ends. True once it ended, after rethrowing what it threw; false
  // when keepWaiting gave up.
  bool Run(std::function<void()> work, const std::function<bool()>& keepWaiting, std::chrono::milliseconds period);
  // A Run is waiting for its work.
  bool Pending() const;

 private:
  std::shared_ptr<TWorkDone> running_;
  std::vector<std::thread> abandoned_;
};

}  // namespace vant
