// MethodScriptQuickJS: one run of a user's script over a work list, in QuickJS.
//
// A run creates its own runtime and context, so nothing of one run's global state reaches
// the next; it evaluates four sources in order as global code of that one context: a
// generated prelude (the item proxies, `app`, `log`), the user's pre-script, the user's
// script wrapped as the per-item function `_itemFunc`, and a generated loop that calls it
// for every item and stores its result as the new name. Scripts reach the items only
// through six native functions (appLog, parseTags, exifToolValue, metadata,
// RenInfoProperty, SetRenInfoProperty) that find the items through the run state below.
//
// A script can never hang or exhaust the process. It may run (items x 10 + 3000) ms and
// hold 512 MiB (the log lines it writes count too). The engine asks whether to stop only
// every ten thousand steps or so and never inside a built-in, so a watchdog thread raises
// a flag at the deadline that the engine's interrupt handler, the native functions and
// the counting allocator all read: past it the allocator refuses large blocks, which ends
// a long string repeat or JSON parse as soon as it grows its result. A built-in that
// allocates only small blocks, or none, runs to its end; what one call may cost is
// bounded by a cap on one block of memory, which keeps any string or array the script
// makes small (a sort of the longest array it allows takes well under a second). The
// time-out reports the running time measured when the engine has returned.
//
// While a batch runs, the runner's step hook (BatchItemStep) is asked at every look of
// the interrupt handler and at every native call: the desktop program takes its turns
// there (their time is not the script's) and may stop the script, as between two items
// of a text method. A request from a signal handler (RequestScriptStop) stops it too.
//
// QuickJS is C: no C++ exception crosses it (every native function turns one into a
// JavaScript error; an exception of the step hook is kept and rethrown once the engine
// has returned), and every engine value is owned by a wrapper, so no path leaks one (the
// engine aborts on leaked values when its runtime is freed).
//
// The run state is process-wide because the GUI's script console reads it after a run;
// runs never overlap (main thread only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/methods/BatchMethod.h"

struct JSContext;

namespace vant {

class TRenInfo;
class TBatchMethod_Script_QuickJS;

// What the last (or the running) script run left behind. Reset at the start of every run;
// read by the script console afterwards.
struct TScriptRunState {
  std::string ScriptLastError;            // the first error's text; empty while the run is sound
  std::vector<std::string> ScriptRunLog;  // lines logged by the scripts, and the time-out line
  // The running job, through which the native functions reach the items; null outside a run.
  TBatchMethod_Script_QuickJS* ScriptCurrentJob = nullptr;
  int64_t ScriptStartTime = 0;  // steady clock, milliseconds, when the run began
  int32_t ScriptTimeoutMs = 0;  // running time allowed to this run
};

TScriptRunState& ScriptRunState();

// The bounds of every run. Tests shorten them; ResetScriptLimits restores these values.
struct TScriptLimits {
  int32_t BaseTimeoutMs = 3000;
  int32_t TimeoutMsPerItem = 10;
  // JavaScript heap plus logged text. Above it the script is stopped; an allocation that
  // would pass half as much again is refused outright (a single native call can allocate
  // without giving the interrupt handler a chance to run).
  size_t MemoryLimit = size_t{512} << 20;
  // The largest one block of the engine's memory may be (a string, the elements of an
  // array, a sort's work space): a built-in's work grows with the blocks it walks, and
  // nothing stops a built-in half-way. Asking for more stops the script like the memory
  // limit. The items' own arrays grow with the list, so the cap does too.
  size_t BlockLimitBase = size_t{8} << 20;
  size_t BlockLimitPerItem = 128;
};

TScriptLimits& ScriptLimits();
void ResetScriptLimits();

// The running time allowed for a run over `itemCount` items, kept within 32 bits.
int32_t ScriptTimeoutFor(size_t itemCount);
// The largest block of memory a run over `itemCount` items may ask for.
size_t ScriptBlockLimitFor(size_t itemCount);

// Stops the script run under way at its next look, as a time-out does, with the error
// kScriptStoppedError: the desktop program calls it from its SIGTERM handler, so a
// script cannot keep the program from ending. A request made while no script runs is
// dropped when the next run starts. Async-signal-safe.
void RequestScriptStop() noexcept;

// The item at `index` of the running job's work list; null outside a run and for an
// index below 0 or not below the item count.
TRenInfo* GetScriptItem(int64_t index);

// Texts of the run's own errors.
inline constexpr std::string_view kScriptTimeoutPrefix = "Script timeout: Running time: ";
inline constexpr std::string_view kScriptMemoryError = "Script memory limit exceeded";
inline constexpr std::string_view kScriptEngineError = "Script engine could not be started";
// An exception whose value has no text (throw "", or an object whose conversion throws).
inline constexpr std::string_view kScriptUnknownError = "Script error without a message";
// The run was stopped from outside: the batch's hook (a preview the user interrupts) or
// RequestScriptStop.
inline constexpr std::string_view kScriptStoppedError = "Script stopped before its end";

class TBatchMethod_Script_QuickJS {
 public:
  // REQUIRES: `items` outlives the object.
  TBatchMethod_Script_QuickJS(const TWorkList& items, std::string preScript, std::string script,
                              TApplyTo applyTo)
      : Items(items), PreScript(std::move(preScript)), Script(std::move(script)), ApplyTo(applyTo) {}
  TBatchMethod_Script_QuickJS(const TBatchMethod_Script_QuickJS&) = delete;
  TBatchMethod_Script_QuickJS& operator=(const TBatchMethod_Script_QuickJS&) = delete;

  const TWorkList& Items;  // borrowed
  std::string PreScript;
  std::string Script;
  TApplyTo ApplyTo;

  // One complete run over Items. Failures end up in ScriptRunState().ScriptLastError,
  // never as exceptions, except a std::bad_alloc of our own code and an exception of the
  // runner's step hook, rethrown once the engine is freed.
  void RunScript();

  // The steps of RunScript, public for the tests that pin the generated texts.
  void ResetRunState();
  std::string BuildPrelude() const;
  std::string BuildItemFunction() const;
  std::string BuildMainLoop() const;

 private:
  void RegisterGlobals(JSContext* ctx);
  // Evaluates one source unless an earlier one failed or the run was stopped.
  void EvalScript(JSContext* ctx, const std::string& source);
};

}  // namespace vant
