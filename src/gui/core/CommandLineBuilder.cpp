#include "gui/core/CommandLineBuilder.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/items/list/Columns.h"
#include "metadata/MetaKeys.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

namespace vant {

namespace {

bool IsSafeShellChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_-./+,:=@%").find(c) != std::string_view::npos;
}

// vantc takes any argument that begins with "-" for an option; "./" keeps a relative
// path a path. Absolute paths begin with "/" and need nothing.
std::string AsPathArgument(std::string_view path) {
  std::string arg(path);
  if (arg.starts_with('-')) arg.insert(0, "./");
  return arg;
}

// One entry of vantc's -f list: a path holding the list's separator, or beginning with
// its quote, is quoted the way vantc reads it ("" stands for one quote).
std::string FilesListEntry(std::string_view line) {
  std::string path = AsPathArgument(line);
  if (path.find(';') == std::string::npos && !path.starts_with('"')) return path;
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// vantc takes a value beginning with "-" as it is, unless it is one of vantc's options
// (all "-" and letters, "--name" read as "-name"). A mask or expression that could be
// one is written in a form that matches the same names and cannot.
bool CouldBeOption(std::string_view value) {
  if (!value.starts_with('-')) return false;
  return value.find_first_not_of("-abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
}

// The leading "-" as a set of one character.
std::string MaskArgument(std::string_view mask) {
  return CouldBeOption(mask) ? "[-]" + std::string(mask.substr(1)) : std::string(mask);
}

// The leading "-" escaped, which a regular expression reads as the plain character.
std::string RegexArgument(std::string_view expression) {
  return CouldBeOption(expression) ? "\\" + std::string(expression) : std::string(expression);
}

std::string FilesList(std::string_view memo) {
  std::string list;
  while (!memo.empty()) {
    const size_t end = memo.find('\n');
    std::string_view line = memo.substr(0, end);
    memo = end == std::string_view::npos ? std::string_view() : memo.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    if (!list.empty()) list += ';';
    list += FilesListEntry(line);
  }
  return list;
}

void AddValue(std::vector<std::string>& args, const char* name, const std::string& value) {
  if (value.empty()) return;
  args.emplace_back(name);
  args.push_back(value);
}

void AddPath(std::vector<std::string>& args, const char* name, const std::string& path) {
  if (!path.empty()) AddValue(args, name, AsPathArgument(path));
}

const char* ModeArgument(TBatchMode mode) {
  switch (mode) {
    case TBatchMode::Move: return "move";
    case TBatchMode::Copy: return "copy";
    default: return "rename";
  }
}

}  // namespace

bool UsesDestination(TBatchMode mode) { return mode == TBatchMode::Move || mode == TBatchMode::Copy; }

std::vector<std::string> BuildCommandArguments(const TCommandLineOptions& o) {
  std::vector<std::string> args;
  AddPath(args, "-e", o.MethodListFile);
  AddValue(args, "-t", o.Folders ? "folders" : "files");
  switch (o.Source) {
    case TItemSource::Path:
      AddPath(args, "-p", o.Path);
      if (o.IncludeSubfolders) args.emplace_back("-s");
      AddValue(args, "-msk", MaskArgument(o.Mask));
      AddValue(args, "-r", RegexArgument(o.RegexMask));
      break;
    case TItemSource::List:
      AddValue(args, "-f", FilesList(o.Items));
      break;
    case TItemSource::File:
      AddPath(args, "-i", o.ItemsFile);
      break;
  }
  if (!o.OrderKey.empty()) {
    AddValue(args, "-o", o.OrderKey);
    if (o.OrderReverse) args.emplace_back("-od");
  }
  AddValue(args, "-m", ModeArgument(o.Mode));
  if (UsesDestination(o.Mode)) AddPath(args, "-d", o.Destination);
  AddPath(args, "-l", o.LogFile);
  return args;
}

std::string ShellQuote(std::string_view argument) {
  bool safe = !argument.empty();
  for (char c : argument) safe = safe && IsSafeShellChar(c);
  if (safe) return std::string(argument);
  std::string quoted = "'";
  for (char c : argument) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string BuildCommandLine(const std::string& vantc, const TCommandLineOptions& options) {
  std::string line = ShellQuote(vantc);
  for (const std::string& arg : BuildCommandArguments(options)) {
    line += ' ';
    line += ShellQuote(arg);
  }
  return line;
}

std::string VantcProgramPath() { return ProgramFolder() + "vantc"; }

std::vector<std::string> ItemOrderKeys() {
  std::vector<std::string> keys;
  const TColumnList columns = TColumnList::CreateFullSet(false);
  for (size_t i = 0; i < columns.Count(); ++i) {
    if (columns[i].Sortable()) keys.push_back(ColumnOrderKey(columns[i]));
  }
  const size_t builtIn = keys.size();
  // The registry hands out spellings sorted without regard to case, so equal keys
  // are neighbours once lower-cased.
  for (const std::string& name : GetAllKeyNames()) {
    std::string key = LowerMetaKey(name);
    if (key.empty() || (keys.size() > builtIn && keys.back() == key)) continue;
    keys.push_back(std::move(key));
  }
  return keys;
}

void SaveShellScript(const std::string& path, const std::string& commandLine) {
  WriteFileAtomic(path, "#!/bin/sh\n" + commandLine + "\n");
  if (::chmod(path.c_str(), 0755) != 0) throw EFileError(path, errno);
}

}  // namespace vant
