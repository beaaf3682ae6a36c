// The exiftool bridge: argument lists, one run per list, the "-args" output bound to
// files by folder and name, capabilities, tag writes.
#include "metadata/ExifToolUtil.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "metadata/MetaFileFactory.h"
#include "platform/AtomicFile.h"
#include "platform/FileLauncher.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {
namespace {

TExifToolCapabilities& Capabilities() {
  static TExifToolCapabilities caps;
  return caps;
}

std::string& InjectedProgram() {
  static std::string path;
  return path;
}

std::function<void()>& PendingCapabilities() {
  static std::function<void()> await;
  return await;
}

// The lists, once a pending query has delivered them.
const TExifToolCapabilities& ReadyCapabilities() {
  if (PendingCapabilities()) {
    std::function<void()> await = std::move(PendingCapabilities());
    PendingCapabilities() = nullptr;
    await();
  }
  return Capabilities();
}

IExifToolWait*& WaitHook() {
  static IExifToolWait* wait = nullptr;
  return wait;
}

std::atomic<int64_t>& AnswerLimitMs() {
  static std::atomic<int64_t> limit{TExifToolUtil::kAnswerLimit.count()};
  return limit;
}

// How a run ended: as the launcher tells it, and whether it was stopped for its silence.
struct TRunOutcome {
  TProcessResult Result;
  bool Silent = false;                  // no sign of exiftool for the answer limit
  std::chrono::milliseconds Waited{0};  // the time-out that ran out
};

// Runs `program` through the installed wait (when there is one): it is told what the
// run is for, asked about every 20 ms with the count `printed` gives of `total` files,
// and told once the run ended, however it ended. A run that prints no new file for the
// answer limit is stopped as silent.
void RunWaiting(const std::string& program, const std::vector<std::string>& args, std::chrono::milliseconds timeout,
                TRunOutcome& outcome, const std::function<size_t()>& printed, size_t total, TExifToolTask task) {
  using Clock = std::chrono::steady_clock;
  const std::chrono::milliseconds limit = ExifToolAnswerLimit();
  IExifToolWait* const wait = WaitHook();
  Clock::time_point lastAnswer = Clock::now();
  size_t lastPrinted = 0;
  auto keepWaiting = [&] {
    const size_t now = printed();
    if (now != lastPrinted) {
      lastPrinted = now;
      lastAnswer = Clock::now();
    } else if (Clock::now() - lastAnswer >= limit) {
      outcome.Silent = true;
      return false;
    }
    return wait == nullptr || wait->KeepWaiting(now, total);
  };
  if (wait != nullptr) wait->Begins(task, total);
  struct TEnded {
    IExifToolWait* Wait;
    ~TEnded() {
      if (Wait != nullptr) Wait->Ended();
    }
  } ended{wait};
  TFileLauncher::RunHidden(program, args, timeout, true, &outcome.Result, std::move(keepWaiting));
  if (outcome.Silent) {
    outcome.Result.Cancelled = false;
    outcome.Result.TimedOut = true;
    outcome.Waited = limit;
  } else if (outcome.Result.TimedOut) {
    outcome.Waited = timeout;
  }
}

// The program that failed and why ("" for a program that did not start).
struct TFailure {
  std::string Program;
  std::string Reason;
};

TFailure& Failure() {
  static TFailure failure;
  return failure;
}

// Why a run that started gave no (whole) answer, "" when it did.
std::string NoAnswerReason(const TRunOutcome& outcome) {
  const TProcessResult& r = outcome.Result;
  if (!r.Started || !(r.TimedOut || r.Cancelled)) return {};
  return ExifToolNoAnswerText(r.TimedOut, outcome.Waited);
}

// Counts the sections ("-ExifToolVersion=" lines) of an output as it grows, on
// standard output or in the output file of a long list, looking only at what was added
// since the last count.
class TSectionCounter {
 public:
  // The output captured so far.
  size_t Count(const std::string& output) {
    if (output.size() > seen_) Add(std::string_view(output).substr(seen_));
    seen_ = output.size();
    return count_;
  }
  // The output file as exiftool has written it so far.
  size_t CountFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return count_;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(seen_))) > 0;) {
      seen_ += static_cast<size_t>(n);
      Add(std::string_view(buffer, static_cast<size_t>(n)));
    }
    ::close(fd);
    return count_;
  }

 private:
  static constexpr std::string_view kStart = "-ExifToolVersion=";
  void Add(std::string_view more) {
    // A line cut between two pieces: the end of the last piece (shorter than the text
    // looked for) joined to the start of this one.
    constexpr size_t kKept = kStart.size() - 1;
    const std::string joint = tail_ + std::string(more.substr(0, kKept));
    count_ += Occurrences(joint) + Occurrences(more);
    const std::string_view last = more.size() >= kKept ? more : std::string_view(joint);
    tail_.assign(last.substr(last.size() - std::min(last.size(), kKept)));
  }
  static size_t Occurrences(std::string_view text) {
    size_t n = 0;
    for (size_t at = text.find(kStart); at != std::string_view::npos; at = text.find(kStart, at + kStart.size())) ++n;
    return n;
  }
  size_t seen_ = 0;  // bytes looked at
  std::string tail_;
  size_t count_ = 0;
};

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program folder first, then the absolute entries of PATH (an empty or relative
// entry would mean whatever folder we happen to run in).
std::string FindExifTool() {
  if (!InjectedProgram().empty()) return InjectedProgram();
  const std::string beside = ProgramFolder() + "exiftool";
  if (IsExecutableFile(beside)) return beside;
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string_view dir = rest.substr(0, colon);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      if (dir.empty() || dir[0] != '/') continue;
      std::string candidate = IncludeTrailingSlash(dir) + "exiftool";
      if (IsExecutableFile(candidate)) return candidate;
    }
  }
  return beside;
}

bool HasControlCharacter(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Splits at "\n", dropping a "\r" before it.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// exiftool's reason for a failed write: the text of its first "Error: " line, without
// the " - <path>" it ends with; empty when it printed none.
std::string WriteErrorReason(std::string_view errorOutput, std::string_view path) {
  for (std::string_view line : SplitLines(errorOutput)) {
    if (!line.starts_with("Error: ")) continue;
    line.remove_prefix(7);
    const std::string suffix = " - " + std::string(path);
    if (line.ends_with(suffix)) line.remove_suffix(suffix.size());
    return std::string(Trim(line));
  }
  return {};
}

// Extensions of the block after `title`: every following line that starts with two
// blanks, split at blanks, lower-cased, each with a dot in front.
void ReadExtensionBlock(const std::vector<std::string_view>& lines, std::string_view title,
                        std::set<std::string>& into) {
  size_t i = 0;
  while (i < lines.size() && lines[i] != title) ++i;
  for (++i; i < lines.size() && lines[i].starts_with("  "); ++i) {
    std::string_view rest = Trim(lines[i]);
    while (!rest.empty()) {
      size_t blank = rest.find(' ');
      std::string_view word = rest.substr(0, blank);
      if (!word.empty()) into.insert("." + utf8::LowerAscii(word));
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
  }
}

// A folder of our own in the temporary folder for the argument and output files,
// removed with its content when the read ends, however it ends.
class TPrivateFolder {
 public:
  TPrivateFolder() {
    std::string base = TempFolder();
    // exiftool reads "%" in an output name as a placeholder.
    if (base.find('%') != std::string::npos) base = "/tmp/";
    std::string tmpl = base + "vantexiftool-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) throw EFileError(tmpl, errno);
    path_ = tmpl + "/";
  }
  ~TPrivateFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void WriteNewFile(const std::string& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw EFileError(path, errno);
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = errno;
      ::close(fd);
      throw EFileError(path, err);
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

// The options every read starts with; "--UserComment" leaves out a value that is often
// large and useless, "-api LargeFileSupport" lets exiftool read files above 2 GB.
constexpr std::string_view kReadOptions[] = {"-args", "-fast", "--UserComment", "-api", "LargeFileSupport"};

// Tags that would rename, move or link the file itself, outside the batch and its undo.
constexpr std::string_view kFileSystemTags[] = {"filename", "directory", "hardlink", "symlink", "testname"};

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

const TExifToolCapabilities& ExifToolCapabilities() { return ReadyCapabilities(); }

void ResetExifToolCapabilities() {
  Capabilities() = TExifToolCapabilities{};
  PendingCapabilities() = nullptr;
  ForgetExifToolFailure();
}

void SetExifToolCapabilitiesPending(std::function<void()> await) {
  if (await) Capabilities().Asked = true;
  PendingCapabilities() = std::move(await);
}

void InstallExifToolCapabilities(TExifToolCapabilities caps) {
  PendingCapabilities() = nullptr;
  Capabilities() = std::move(caps);
  Capabilities().Asked = true;
}

void SetExifToolWait(IExifToolWait* wait) { WaitHook() = wait; }

IExifToolWait* ExifToolWait() { return WaitHook(); }

void SetExifToolAnswerLimit(std::chrono::milliseconds limit) { AnswerLimitMs() = limit.count(); }

std::chrono::milliseconds ExifToolAnswerLimit() { return std::chrono::milliseconds(AnswerLimitMs().load()); }

void ForgetExifToolFailure() { Failure() = TFailure{}; }

void RememberExifToolFailure(const std::string& path, std::string reason) { Failure() = {path, std::move(reason)}; }

std::string ExifToolNoAnswerText(bool timedOut, std::chrono::milliseconds waited) {
  if (!timedOut) return "exiftool did not answer (cancelled)";
  return fmt::format("exiftool did not answer (timed out after {:g} s)", static_cast<double>(waited.count()) / 1000);
}

std::string ExifToolUnavailableReason() {
  if (!ReadyCapabilities().Asked) return {};
  return TExifToolUtil().UnavailableReason();
}

void SetExifToolProgram(std::string path) { InjectedProgram() = std::move(path); }

TExifToolUtil::TExifToolUtil() : ExifToolPath(FindExifTool()) {}

void TExifToolUtil::RequireProgram() const {
  if (!IsExecutableFile(ExifToolPath)) throw EExifToolError(fmt::format("ExifTool not found ({})", ExifToolPath));
}

void TExifToolUtil::RaiseRememberedFailure() const {
  // A program that failed once would only cost the same wait again.
  const TFailure& failure = Failure();
  if (failure.Program.empty() || failure.Program != ExifToolPath) return;
  if (failure.Reason.empty()) throw EFileLauncherException(ExifToolPath);
  throw EExifToolError(failure.Reason);
}

std::string TExifToolUtil::UnavailableReason() const {
  try {
    RequireProgram();
    RaiseRememberedFailure();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void TExifToolUtil::LoadCapabilities() {
  Timeout = std::min(kCapabilitiesTimeout, ExifToolAnswerLimit());
  TProcessResult result;
  TFileLauncher::RunHidden(ExifToolPath, {"-ver", "-listf", "-listwf"}, Timeout, true, &result);
  Capabilities().Asked = true;
  ParseCapabilities(result.Output, Capabilities());
}

TExifToolCapabilities TExifToolUtil::QueryCapabilities(const std::string& program, std::function<bool()> keepWaiting,
                                                       std::string& failure) {
  // The query prints once, at its end: the answer limit bounds it as a whole.
  TRunOutcome outcome;
  outcome.Waited = std::min(kCapabilitiesTimeout, ExifToolAnswerLimit());
  TFileLauncher::RunHidden(program, {"-ver", "-listf", "-listwf"}, outcome.Waited, true, &outcome.Result,
                           std::move(keepWaiting));
  failure = outcome.Result.Started ? NoAnswerReason(outcome) : "Failed to open: " + program;
  TExifToolCapabilities caps;
  ParseCapabilities(outcome.Result.Output, caps);
  return caps;
}

void TExifToolUtil::ParseCapabilities(std::string_view output, TExifToolCapabilities& caps) {
  std::vector<std::string_view> lines = SplitLines(output);
  if (lines.size() <= 2) return;
  if (lines[0].size() == 5 && lines[0][2] == '.') caps.Version = std::string(lines[0]);
  ReadExtensionBlock(lines, "Supported file extensions:", caps.SupportedExtensions);
  ReadExtensionBlock(lines, "Writable file extensions:", caps.WritableExtensions);
}

bool TExifToolUtil::IsSupported(const TExifToolItem& item) {
  if (!item.IsFile || item.Size <= 0 || item.LowerCaseExt.empty()) return false;
  if (!ReadyCapabilities().SupportedExtensions.contains(item.LowerCaseExt)) return false;
  // Only an absolute path is certain not to begin with "-" as a whole.
  if (item.FileName.empty() || item.FileName[0] != '/' || HasControlCharacter(item.FileName)) return false;
  std::string name = ExtractFileName(item.FileName);
  return !name.empty() && name[0] != '-' && name[0] != '.';
}

bool TExifToolUtil::IsWritableExtension(std::string_view ext) {
  return ReadyCapabilities().WritableExtensions.contains(utf8::LowerAscii(ext));
}

void TExifToolUtil::LoadMetadata(std::span<TExifToolItem> items) {
  // A pending query is waited for here: whether exiftool was asked, and what it reads,
  // decide everything below.
  if (!ReadyCapabilities().Asked) {
    // This program does not read through exiftool (the console): nothing needs it, so
    // whether it is installed must not change a result.
    for (TExifToolItem& item : items) *item.Loaded = true;
    return;
  }
  RequireProgram();
  // Without its lists (the query got no answer) nothing tells which files exiftool
  // reads: every file needs it, and learns why it was not read.
  if (ReadyCapabilities().SupportedExtensions.empty()) RaiseRememberedFailure();
  std::vector<TExifToolItem*> run;
  for (TExifToolItem& item : items) {
    if (*item.Loaded) continue;
    if (IsSupported(item)) {
      run.push_back(&item);
    } else {
      *item.Loaded = true;
    }
  }
  ReadRun(run);
}

void TExifToolUtil::ReadWrittenFile(TExifToolItem& item) {
  RequireProgram();
  RaiseRememberedFailure();
  *item.Loaded = false;
  std::vector<TExifToolItem*> run;
  // The name rule of reads does not apply: exiftool was just given this absolute path.
  if (item.IsFile && !item.FileName.empty() && item.FileName[0] == '/' && !HasControlCharacter(item.FileName)) {
    run.push_back(&item);
  } else {
    *item.Loaded = true;
  }
  ReadRun(run);
}

void TExifToolUtil::ReadRun(const std::vector<TExifToolItem*>& run) {
  Timeout = kBaseTimeout + kPerFileTimeout * static_cast<int64_t>(run.size());
  if (run.empty()) return;

  std::vector<std::string> args(std::begin(kReadOptions), std::end(kReadOptions));
  size_t textLength = 0;
  for (const std::string& a : args) textLength += a.size() + 1;
  for (const TExifToolItem* item : run) {
    args.push_back(item->FileName);
    textLength += item->FileName.size() + 1;
  }

  std::optional<TPrivateFolder> folder;
  std::string outputFile;
  if (textLength > kMaxCommandLine) {
    // Too long for a command line: exiftool reads the names from a file and writes
    // every file's output into one file ("%0f": the first 0 characters of the file's
    // name, so the same name for all; "-w+!" appends after the first write).
    folder.emplace();
    outputFile = folder->Path() + "vantexiftoolout.tmp";
    std::string argFile = folder->Path() + "vantexiftool.tmp";
    std::string text;
    for (std::string_view line : {"-args", "-fast", "-w+!"}) (text += line) += '\n';
    (text += folder->Path() + "%0fvantexiftoolout.tmp") += '\n';
    for (size_t i = 2; i < std::size(kReadOptions); ++i) (text += kReadOptions[i]) += '\n';
    for (const TExifToolItem* item : run) (text += item->FileName) += '\n';
    WriteNewFile(argFile, text);
    args = {"-@", argFile};
  }

  RunAndParse(args, run, outputFile);
}

void TExifToolUtil::RunAndParse(const std::vector<std::string>& args, std::span<TExifToolItem* const> run,
                                const std::string& outputFile) {
  RaiseRememberedFailure();
  TRunOutcome outcome;
  const TProcessResult& result = outcome.Result;
  TSectionCounter printed;
  std::function<size_t()> count = [&] { return printed.Count(result.Output); };
  if (!outputFile.empty()) count = [&] { return printed.CountFile(outputFile); };
  RunWaiting(ExifToolPath, args, Timeout, outcome, count, run.size(), TExifToolTask::Read);
  std::string fromFile;
  const bool useFile = !outputFile.empty() && ::access(outputFile.c_str(), F_OK) == 0;
  if (result.Started && useFile) fromFile = ReadFileBytes(outputFile, TProcessTimeout::kMaxOutput);
  std::string_view output = useFile ? std::string_view(fromFile) : std::string_view(result.Output);
  if (!result.Started) {
    RememberExifToolFailure(ExifToolPath);
    throw EFileLauncherException(ExifToolPath);
  }
  if (const std::string reason = NoAnswerReason(outcome); !reason.empty()) {
    RememberExifToolFailure(ExifToolPath, reason);
    // What a stopped run printed is as good as a whole run's, up to its last full line:
    // those files keep their values; the others stay unread.
    const size_t lastLine = output.rfind('\n');
    ParseOutput(lastLine == std::string_view::npos ? std::string_view() : output.substr(0, lastLine + 1), run);
    throw EExifToolError(reason);
  }
  // exiftool exits with 1 when any one file fails yet prints all the others, so every
  // run that started and ended in time is read whatever its status.
  std::vector<bool> found = ParseOutput(output, run);
  for (size_t i = 0; i < run.size(); ++i) {
    if (found[i]) continue;
    *run[i]->Loaded = true;
    run[i]->NoSection = true;
  }
}

std::vector<bool> TExifToolUtil::ParseOutput(std::string_view output, std::span<TExifToolItem* const> run) {
  std::vector<bool> found(run.size(), false);
  std::unordered_map<std::string_view, size_t> byPath;
  byPath.reserve(run.size());
  for (size_t i = 0; i < run.size(); ++i) byPath.emplace(run[i]->FileName, i);

  // One section: the lines from a version line up to the next.
  struct TSection {
    std::vector<std::pair<std::string_view, std::string_view>> Values;
    std::string_view Directory, FileName;
    bool HasDirectory = false, HasFileName = false;
  };
  auto store = [&](TSection& section) {
    if (!section.HasDirectory || !section.HasFileName) return;
    auto it = byPath.find(JoinPath(section.Directory, section.FileName));
    if (it == byPath.end() || found[it->second]) return;  // not ours, or seen already
    found[it->second] = true;
    TExifToolItem& item = *run[it->second];
    *item.Loaded = true;
    TMetaDataDictionary* values = item.Values;
    if (values == nullptr && item.ValuesOnDemand) values = &item.ValuesOnDemand();
    if (values) values->Clear();
    TMetaData* reader = dynamic_cast<TExifToolMeta*>(item.Reader);
    for (auto [name, value] : section.Values) {
      if (values) values->AddValue(name, value);
      if (reader) reader->AddValue(name, value);
    }
  };

  std::optional<TSection> current;
  for (std::string_view line : SplitLines(output)) {
    if (line.starts_with("-ExifToolVersion=")) {
      if (current) store(*current);
      current.emplace();
      continue;
    }
    size_t eq = line.find('=');
    if (!current || !line.starts_with('-') || eq == std::string_view::npos || eq < 2) continue;
    if (line.find("use -b option to extract") != std::string_view::npos) continue;
    std::string_view name = line.substr(1, eq - 1);
    std::string_view value = line.substr(eq + 1);
    if (name == "Directory" && !current->HasDirectory) {
      current->Directory = value;
      current->HasDirectory = true;
    } else if (name == "FileName" && !current->HasFileName) {
      current->FileName = value;
      current->HasFileName = true;
    }
    current->Values.emplace_back(name, value);
  }
  if (current) store(*current);
  return found;
}

void TExifToolUtil::WriteTag(const std::string& fileName, const std::string& tag, const std::string& value) {
  RequireProgram();
  if (fileName.empty() || HasControlCharacter(fileName)) {
    throw EExifToolError(fmt::format("Invalid file name for ExifTool ({})", fileName));
  }
  std::string_view bare = tag;
  if (size_t colon = bare.rfind(':'); colon != std::string_view::npos) bare.remove_prefix(colon + 1);
  bool fileSystemTag = false;
  for (std::string_view t : kFileSystemTags) fileSystemTag = fileSystemTag || utf8::EqualsIgnoreAsciiCase(bare, t);
  if (tag.empty() || bare.empty() || tag[0] == '-' || tag.find('=') != std::string::npos ||
      HasControlCharacter(tag) || fileSystemTag) {
    throw EExifToolError(fmt::format("Invalid ExifTool tag name ({})", tag));
  }
  Timeout = kWriteTimeout;
  WriteStopped = false;
  // An absolute path never begins with "-", so exiftool cannot take it for an option.
  const std::string path = MakeAbsolutePath(fileName);
  // The caller's window goes on painting and answering while the file is written, as
  // during a read; its Cancel stops the write (exiftool replaces the file only once its
  // copy is whole, so a stopped write leaves the file as it was).
  const TProcessResult result = Run({"-overwrite_original", "-" + tag + "=" + value, path});
  WriteStopped = result.Cancelled;
  if (result.Succeeded()) return;
  // The user stopped it: the program did start, and it was not refused.
  if (result.Cancelled) throw EExifToolError(ExifToolNoAnswerText(false, {}));
  if (result.Started && !result.TimedOut) {
    const std::string reason = WriteErrorReason(result.ErrorOutput, path);
    if (!reason.empty()) throw EExifToolError(reason);
  }
  // A write prints nothing until it ends: the answer limit bounds it as a whole.
  if (result.TimedOut) throw EExifToolError(ExifToolNoAnswerText(true, std::min(Timeout, ExifToolAnswerLimit())));
  throw EFileLauncherException(ExifToolPath);
}

TProcessResult TExifToolUtil::Run(const std::vector<std::string>& args, TExifToolTask task) {
  TRunOutcome outcome;
  RunWaiting(
      ExifToolPath, args, Timeout, outcome, [] { return size_t{0}; }, 1, task);
  return outcome.Result;
}

std::string TExifToolUtil::PrintedForm(std::string_view value) {
  std::string printed(value);
  for (char& c : printed) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x01 && byte <= 0x1F) || byte == 0x7F) c = '.';
  }
  return printed;
}

std::vector<std::string> TExifToolUtil::LoadWritableTags(const std::string& path) {
  std::vector<std::string> tags;
  std::string text;
  try {
    text = ReadFileBytes(path, size_t{16} << 20);
  } catch (const EVantError&) {
    return tags;
  }
  for (std::string_view line : SplitLines(text)) {
    line = Trim(line);
    if (!line.empty()) tags.emplace_back(line);
  }
  return tags;
}

}  // namespace vant
