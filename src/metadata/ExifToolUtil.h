// ExifToolUtil: the bridge to the external exiftool program.
//
// exiftool covers the formats our own readers do not, and writes metadata. The bridge
// builds its argument lists, runs it through the launcher (bounded by a time-out) and
// parses the "-Name=Value" lines of its "-args" output into each file's values. All
// not yet loaded files of a list go into one run, so a whole batch costs one process
// start.
//
// The bridge sits below the item record, so it sees items through TExifToolItem: the
// few facts it needs and where the values go. Output sections are bound to files by
// their "-Directory=" and "-FileName=" values, never by order: exiftool prints no
// section for a file it cannot read (and exits with 1 while printing the others), so
// counting sections would move every later file's values onto the wrong item.
//
// Arguments reach exiftool exactly as given (no shell, no quoting). A name that holds
// a control character, or whose file name begins with "-" or ".", is never passed:
// such a file is simply not read through exiftool.
//
// Process-wide state: the version and the lists of readable and writable extensions,
// empty until LoadCapabilities has run (the console program never asks, so there no
// file is read through exiftool and nothing needs it); what the caller does while a run
// goes on (SetExifToolWait); how long exiftool may stay silent (SetExifToolAnswerLimit);
// and the program that failed (it did not start, did not answer in time or was
// stopped) with the reason, which is not started again until ForgetExifToolFailure.
// Main thread only, but for QueryCapabilities and the answer limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/MetaData.h"
#include "platform/Errors.h"

namespace vant {

struct TProcessResult;

// "ExifTool not found (%s)".
class EExifToolError : public EVantError {
 public:
  using EVantError::EVantError;
};

// One file of a read, as the bridge sees an item: what it needs to know and where the
// values go. The pointers are borrowed and must outlive the call.
struct TExifToolItem {
  std::string FileName;                   // absolute path
  bool IsFile = true;
  int64_t Size = 0;
  std::string LowerCaseExt;               // with its dot
  bool* Loaded = nullptr;                 // the item's "exiftool values were read" flag
  TMetaDataDictionary* Values = nullptr;  // the item's exiftool values
  TMetaData* Reader = nullptr;            // the item's reader: filled too when exiftool-only
  bool NoSection = false;                 // out: the run printed nothing for it (status 125)
  // Where the values go when Values is null, asked only for a file the run printed:
  // most files of a long list are never printed, and their owners need not make room.
  std::function<TMetaDataDictionary&()> ValuesOnDemand = nullptr;
};

// What LoadCapabilities learnt; lives for the whole process.
struct TExifToolCapabilities {
  std::string Version;
  std::set<std::string> SupportedExtensions;  // lower case, with the dot
  std::set<std::string> WritableExtensions;
  // exiftool was asked for the lists (the desktop program asks at start-up, whatever
  // the answer). Unasked, the program reads nothing through exiftool: no file needs it.
  bool Asked = false;
};
const TExifToolCapabilities& ExifToolCapabilities();
// Empties the lists and forgets a pending query and a failure (tests).
void ResetExifToolCapabilities();
// The lists are being queried elsewhere (a worker): the first use of them calls
// `await` once, which installs them (InstallExifToolCapabilities) or leaves them empty.
// They count as asked from here on.
void SetExifToolCapabilitiesPending(std::function<void()> await);
// Makes `caps` the process-wide lists (asked) and ends a pending state.
void InstallExifToolCapabilities(TExifToolCapabilities caps);

// What a run of exiftool is for: a waiting window says what it waits for. Start is the
// query of its lists (its first answer).
enum class TExifToolTask : uint8_t { Start, Read, Write };

// What a caller does while exiftool runs, so that its window keeps painting and
// answering; without one a run simply blocks until it ends.
class IExifToolWait {
 public:
  virtual ~IExifToolWait() = default;
  // A run for `task` over `total` files begins; the KeepWaiting calls up to the next
  // Ended belong to it.
  virtual void Begins(TExifToolTask /*task*/, size_t /*total*/) {}
  // About every 20 ms while a run goes on: `printed` of the run's `total` files were
  // printed so far (0 of 0 for a run over no files). False stops the run; the values of
  // the files printed so far are kept.
  virtual bool KeepWaiting(size_t printed, size_t total) = 0;
  // The run ended, however it ended; closes every series of KeepWaiting calls.
  virtual void Ended() = 0;
};
// `wait` (borrowed; nullptr: none) is asked by every later run.
void SetExifToolWait(IExifToolWait* wait);
IExifToolWait* ExifToolWait();

// How long a run may go without a sign of exiftool (a file printed) before it is given
// up as not answering: a hanging exiftool is stopped after that, whatever the length
// of the list, while one that keeps printing files is not cut off. The capability query
// prints once, at its end: the limit bounds it as a whole. TExifToolUtil::kAnswerLimit
// unless set (tests make it short); any thread.
void SetExifToolAnswerLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds ExifToolAnswerLimit();

// A failed program is tried again (the user asked for the files to be read anew).
void ForgetExifToolFailure();
// The program `path` failed: later runs of it fail at once, without starting it, with
// `reason` (EExifToolError), or "Failed to open: " + path (EFileLauncherException) when
// `reason` is empty: the program did not start.
void RememberExifToolFailure(const std::string& path, std::string reason = {});
// Why exiftool cannot read files now, for a status: the remembered failure, "ExifTool
// not found (%s)" when the program is missing; empty when it can, and when the lists
// were never asked (nothing needs exiftool then).
std::string ExifToolUnavailableReason();
// The reason of a run that did not answer: "exiftool did not answer (timed out after
// 30 s)" after a time-out of `waited`, "exiftool did not answer (cancelled)" after the
// user's Cancel.
std::string ExifToolNoAnswerText(bool timedOut, std::chrono::milliseconds waited);

// Where exiftool is looked for: an injected path when one is set, else the program's
// own folder, then PATH. An empty path ends the injection.
void SetExifToolProgram(std::string path);

class TExifToolUtil {
 public:
  // Time-outs: the read of n files may take 7 s + 750 ms per file, a tag write 5 s,
  // the capability query 8 s.
  static constexpr std::chrono::milliseconds kBaseTimeout{7000};
  static constexpr std::chrono::milliseconds kPerFileTimeout{750};
  static constexpr std::chrono::milliseconds kWriteTimeout{5000};
  static constexpr std::chrono::milliseconds kCapabilitiesTimeout{8000};
  // The default of ExifToolAnswerLimit: as long as a user waits for a program that
  // shows no sign of life.
  static constexpr std::chrono::milliseconds kAnswerLimit{30000};
  // Above this many characters (one line per argument) the names go into an
  // argument file instead of onto the command line.
  static constexpr size_t kMaxCommandLine = 32000;

  std::chrono::milliseconds Timeout{0};  // of the last run
  std::string ExifToolPath;              // the program the bridge runs

  // Finds the program (see SetExifToolProgram); it need not exist.
  TExifToolUtil();

  // Runs "-ver -listf -listwf" and fills the process-wide capabilities. Failures are
  // ignored: whatever was printed is used, and nothing leaves the lists empty.
  void LoadCapabilities();
  // The query of LoadCapabilities, touching no process-wide state but the answer limit
  // (any thread): `keepWaiting` as the launcher's; `failure` receives why the program
  // gave no lists (it did not start, did not answer in time or was stopped), empty when
  // it answered.
  static TExifToolCapabilities QueryCapabilities(const std::string& program, std::function<bool()> keepWaiting,
                                                 std::string& failure);
  // Fills `caps` from the output of "-ver -listf -listwf" (adds to what is there).
  static void ParseCapabilities(std::string_view output, TExifToolCapabilities& caps);

  // A file (not a folder) of more than 0 bytes whose extension exiftool reads, whose
  // path is absolute and holds no control character, and whose name does not begin
  // with "-" or ".".
  static bool IsSupported(const TExifToolItem& item);
  static bool IsWritableExtension(std::string_view ext);

  // Reads every file of `items` whose Loaded flag is false in one run: a supported one
  // gets its values, Loaded set, and NoSection when the run printed nothing for it; an
  // unsupported one only gets Loaded set. Where the lists were never asked (the
  // console) every file only gets Loaded set and nothing is raised: exiftool is not
  // used there, missing or not. Otherwise, before any file is marked, raises
  // EExifToolError "ExifTool not found (%s)" when the program is missing; and the
  // failure of a program that failed before (RememberExifToolFailure) for the first
  // supported file, or before any file is marked when the lists are empty (the query
  // failed: nothing tells which files exiftool would read). A run that
  // cannot start raises EFileLauncherException "Failed to open: " + path (no file of
  // the run is marked); one that runs past its time-out, stays silent past the answer
  // limit or is stopped through IExifToolWait raises EExifToolError with
  // ExifToolNoAnswerText (the files it printed keep their values and Loaded; the others
  // stay unmarked). A program that failed so is not started again until
  // ForgetExifToolFailure. Temporary files are removed in every case.
  void LoadMetadata(std::span<TExifToolItem> items);

  // LoadMetadata of a one-file list.
  void LoadMetadataForItem(TExifToolItem& item) { LoadMetadata({&item, 1}); }
  // Reads the values of a file WriteTag just wrote, as LoadMetadataForItem does but
  // whatever its name begins with (a written file is named by its absolute path, which
  // exiftool cannot take for an option), so the write can be verified.
  void ReadWrittenFile(TExifToolItem& item);
  // How exiftool prints `value` in what it reads back: every control character
  // (U+0001 to U+001F and U+007F) as ".".
  static std::string PrintedForm(std::string_view value);

  // Runs exiftool with `args` and binds what it printed (read from `outputFile` when
  // one is named and exists, else standard output) to the files of `run`; files it
  // printed nothing for get Loaded and NoSection. Raises as LoadMetadata when the
  // program cannot start or does not answer.
  void RunAndParse(const std::vector<std::string>& args, std::span<TExifToolItem* const> run,
                   const std::string& outputFile);

  // Binds the sections of `output` to the files of `run` by their folder and name and
  // stores the values; returns, per file of `run`, whether a section was found.
  static std::vector<bool> ParseOutput(std::string_view output, std::span<TExifToolItem* const> run);

  // Writes one tag of one file (the file is replaced by exiftool's rewritten copy).
  // Raises EExifToolError when the program is missing, the tag name or file name is
  // not one it may be given, or exiftool refused the write with a reason (its "Error:"
  // text, e.g. "Not a valid JPG"), and EFileLauncherException when it cannot start,
  // times out or fails without a reason. The caller reloads the file's values. The
  // installed IExifToolWait is asked while exiftool writes, as during a read; when it
  // stops the write, WriteStopped is set and EExifToolError raised with
  // ExifToolNoAnswerText (cancelled), the words of a cancelled read.
  void WriteTag(const std::string& fileName, const std::string& tag, const std::string& value);
  // The last WriteTag was stopped through IExifToolWait (the user cancelled it).
  bool WriteStopped = false;

  // Runs exiftool with `args`, bounded by Timeout and the answer limit, through the
  // installed IExifToolWait as a one-file run: the caller's window paints, and its
  // Cancel stops the program. Never raises; what happened is in the result (a run
  // stopped for its silence counts as timed out).
  TProcessResult Run(const std::vector<std::string>& args, TExifToolTask task = TExifToolTask::Write);

  // The lines of the tag-name list at `path` (one writable tag per line, blank lines
  // skipped); empty when the file cannot be read.
  static std::vector<std::string> LoadWritableTags(const std::string& path);

  // Why the program cannot read now ("ExifTool not found (%s)", a remembered failure),
  // or empty.
  std::string UnavailableReason() const;

 private:
  void RequireProgram() const;
  // Raises the failure remembered for ExifToolPath, if any.
  void RaiseRememberedFailure() const;
  // Reads the files of `run` in one exiftool run (LoadMetadata after its filter).
  void ReadRun(const std::vector<TExifToolItem*>& run);
};

}  // namespace vant
