// Time and peak memory of the desktop program's readers on crafted files a user may
// be handed: language catalogues dropped into the catalogue folder and CSV files for
// the two import dialogs. Each case runs in a child process of its own, so its peak
// resident memory (from wait4) is its own; a child is limited to 4 GB of address
// space and 120 s, so a runaway reader ends as "out of memory" or "killed" (signal 14)
// instead of taking the machine. CPU time is reported beside wall time: on a busy
// machine it is the figure to compare.
//   mo-overlap   10.5 MB catalogue: 250,000 entries whose translations all name one
//                5 MB string
//   mo-large     10 MB sound catalogue of 180,000 short entries
//   csv-wide     32 MB CSV of 8,192 records of 2,048 one-letter fields
//   csv-columns  32 MB CSV of one record of 16.7 million fields (over the column limit)
//   csv-long     32 MB CSV of 330,000 records of four 25-letter fields
//   data-1m, names-1m    the two import dialogs (Data from CSV, Files from CSV) opened
//                on a 2 MB file of 1,000,000 one-letter lines, on Qt's offscreen platform
//   data-32m, names-32m  the same on a 32 MiB file of 8,388,608 lines "a;b"
// CSV cases read, split and build the item-data dialog's table, as the dialog does; the
// dialog cases show the whole dialog with its list.
//
// Usage: hostile_files_bench [folder for the generated files, default $TMPDIR]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>

#include "core/items/list/BatchList.h"
#include "gui/SilentUi.h"
#include "gui/core/CsvImportLogic.h"
#include "gui/core/CsvReader.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "platform/MoCatalog.h"

namespace {

using namespace vant;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PutU32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A little-endian catalogue of `entries`; with `shared` every entry's translation is
// that one string, stored once.
std::string MoFile(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& shared = {}) {
  const size_t n = entries.size();
  std::string out(28 + 16 * n, '\0');
  PutU32(out, 0, 0x950412de);
  PutU32(out, 8, static_cast<uint32_t>(n));
  PutU32(out, 12, 28);
  PutU32(out, 16, static_cast<uint32_t>(28 + 8 * n));
  const size_t sharedAt = out.size();
  if (!shared.empty()) out += shared + '\0';
  for (size_t i = 0; i < n; ++i) {
    for (int side = 0; side < 2; ++side) {
      const size_t slot = 28 + 8 * n * side + 8 * i;
      if (side == 1 && !shared.empty()) {
        PutU32(out, slot, static_cast<uint32_t>(shared.size()));
        PutU32(out, slot + 4, static_cast<uint32_t>(sharedAt));
        continue;
      }
      const std::string& s = side == 0 ? entries[i].first : entries[i].second;
      PutU32(out, slot, static_cast<uint32_t>(s.size()));
      PutU32(out, slot + 4, static_cast<uint32_t>(out.size()));
      out += s + '\0';
    }
  }
  return out;
}

struct TCase {
  const char* Name;
  std::string File;
  std::function<std::string(const std::string&)> Run;  // a short result line
};

std::string ReadCsvTable(const std::string& file) {
  const std::string text = ReadCsvFile(file, 0);
  TCsvDataTable table;
  try {
    BuildCsvDataTable(SplitCsv(text, ",", "\"", kCsvMaxColumns), false, table);
  } catch (const std::exception& e) {
    return std::string("refused: ") + e.what() + " (" + std::to_string(table.Rows.RecordCount()) + " rows before)";
  }
  return std::to_string(table.Rows.RecordCount()) + " rows, " + std::to_string(table.Captions.size()) + " columns";
}

// One import dialog shown over `file`: its list's row count.
std::string ShowDialog(const std::string& file, bool names) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char arg0[] = "hostile_files_bench";
  char* argv[] = {arg0, nullptr};
  QApplication app(argc, argv);
  bench::TSilentUi ui;
  TBatchList items;
  std::unique_ptr<TCsvImportForm> dialog;
  if (names) {
    dialog = std::make_unique<TfrmCSVImport>(ui, SettingsStore().CsvImport(), false, nullptr);
  } else {
    dialog = std::make_unique<TfrmCSVImportData>(ui, items, SettingsStore().CsvImport(), nullptr);
  }
  dialog->show();
  dialog->findChild<QLineEdit*>(QStringLiteral("edtFilename"))->setText(QString::fromStdString(file));
  dialog->LoadFileTimerTimer();
  dialog->repaint();
  QApplication::processEvents();
  const auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("lstCSV"));
  return std::to_string(list->model()->rowCount()) + " rows shown";
}

std::string ShowDataDialog(const std::string& file) { return ShowDialog(file, false); }
std::string ShowNamesDialog(const std::string& file) { return ShowDialog(file, true); }

std::string ReadMo(const std::string& file) {
  const auto catalog = TMoCatalog::Load(file);
  return catalog ? std::to_string(catalog->Count()) + " entries" : std::string("refused");
}

// The case's line, run in this process (the child started by RunCase).
int RunHere(const TCase& c) {
  const rlimit space{4ull << 30, 4ull << 30};
  ::setrlimit(RLIMIT_AS, &space);
  ::alarm(120);
  std::string line;
  try {
    line = c.Run(c.File);
  } catch (const std::bad_alloc&) {
    line = "out of memory (std::bad_alloc)";
  } catch (const std::exception& e) {
    line = std::string("error: ") + e.what();
  }
  // The peak of this process alone: the kernel's count from wait4 starts at the
  // parent's peak when the child begins.
  long peakKb = 0;
  std::ifstream status("/proc/self/status");
  for (std::string entry; std::getline(status, entry);) {
    if (entry.rfind("VmHWM:", 0) == 0) peakKb = std::atol(entry.c_str() + 6);
  }
  std::printf("%ld|%s", peakKb, line.c_str());
  return 0;
}

// Runs the case in a fresh process of this program (so its peak memory is its own,
// not the generator's) and prints wall and CPU time and peak resident memory.
void RunCase(const TCase& c) {
  std::fflush(stdout);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return;
  const auto start = std::chrono::steady_clock::now();
  // posix_spawn, not fork: a forked child counts the generator's pages as its own.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  const char* args[] = {"hostile_files_bench", "--case", c.Name, c.File.c_str(), nullptr};
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, const_cast<char* const*>(args), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return;
  }
  std::string line;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::ifstream in(c.File, std::ios::binary | std::ios::ate);
  const double fileMb = static_cast<double>(in.tellg()) / (1 << 20);
  double peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
  if (const size_t bar = line.find('|'); bar != std::string::npos) {
    peakMb = std::atof(line.substr(0, bar).c_str()) / 1024;
    line.erase(0, bar + 1);
  }
  if (WIFSIGNALED(status)) line = "killed by signal " + std::to_string(WTERMSIG(status));
  std::printf("%-12s file %5.1f MB  wall %6.2f s  cpu %6.2f s  peak %7.1f MB (%5.1f x file)  %s\n", c.Name, fileMb,
              seconds, cpu, peakMb, peakMb / fileMb, line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<TCase> runners = {
      {"mo-overlap", "", ReadMo},        {"mo-large", "", ReadMo},         {"csv-wide", "", ReadCsvTable},
      {"csv-columns", "", ReadCsvTable}, {"csv-long", "", ReadCsvTable},   {"data-1m", "", ShowDataDialog},
      {"names-1m", "", ShowNamesDialog}, {"data-32m", "", ShowDataDialog}, {"names-32m", "", ShowNamesDialog}};
  if (argc == 4 && std::string(argv[1]) == "--case") {
    for (TCase c : runners) {
      if (c.Name != std::string(argv[2])) continue;
      c.File = argv[3];
      return RunHere(c);
    }
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 1 ? argv[1] : (tmp && *tmp ? tmp : "/tmp");
  const std::string base = folder + "/vant-hostile-" + std::to_string(::getpid());

  std::vector<TCase> cases;
  std::vector<std::pair<std::string, std::string>> keys;
  for (int i = 0; i < 250000; ++i) keys.emplace_back("k" + std::to_string(i), std::string());
  cases.push_back({"mo-overlap", base + "-overlap.mo", ReadMo});
  WriteFile(cases.back().File, MoFile(keys, std::string(5u << 20, 'x')));
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 180000; ++i) {
    entries.emplace_back("txt_" + std::to_string(i) + "\x04Text number " + std::to_string(i),
                         "Übersetzter Text Nummer " + std::to_string(i));
  }
  cases.push_back({"mo-large", base + "-large.mo", ReadMo});
  WriteFile(cases.back().File, MoFile(entries));

  const size_t maxSize = kCsvMaxFileSize;
  std::string wide;
  {
    std::string record;
    for (int i = 0; i < 2048; ++i) record += i == 0 ? "a" : ",a";
    record += '\n';
    while (wide.size() + record.size() <= maxSize) wide += record;
  }
  cases.push_back({"csv-wide", base + "-wide.csv", ReadCsvTable});
  WriteFile(cases.back().File, wide);
  std::string columns;
  columns.reserve(maxSize);
  while (columns.size() + 2 <= maxSize) columns += "a,";
  cases.push_back({"csv-columns", base + "-columns.csv", ReadCsvTable});
  WriteFile(cases.back().File, columns);
  std::string lines;
  {
    const std::string field(25, 'n');
    const std::string record = field + "," + field + "," + field + "," + field + "\n";
    while (lines.size() + record.size() <= maxSize) lines += record;
  }
  cases.push_back({"csv-long", base + "-long.csv", ReadCsvTable});
  WriteFile(cases.back().File, lines);
  std::string million;
  for (int i = 0; i < 1000000; ++i) million += "x\n";
  WriteFile(base + "-1m.csv", million);
  std::string short32;
  short32.reserve(maxSize);
  while (short32.size() + 4 <= maxSize) short32 += "a;b\n";
  WriteFile(base + "-32m.csv", short32);
  cases.push_back({"data-1m", base + "-1m.csv", ShowDataDialog});
  cases.push_back({"names-1m", base + "-1m.csv", ShowNamesDialog});
  cases.push_back({"data-32m", base + "-32m.csv", ShowDataDialog});
  cases.push_back({"names-32m", base + "-32m.csv", ShowNamesDialog});

  for (const TCase& c : cases) RunCase(c);
  for (const TCase& c : cases) std::remove(c.File.c_str());
  return 0;
}
