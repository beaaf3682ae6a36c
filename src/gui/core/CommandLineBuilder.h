// CommandLineBuilder: the vantc command line for a setup the user describes in the
// command-line builder dialog, as text for sh.
//
// The dialog only edits a TCommandLineOptions; everything that decides what reaches
// vantc lives here, so it is tested without a window and by running the text through
// sh. Every argument made of anything but safe characters is single-quoted, so
// blanks, quotes, "$", ";" and "*" in paths and masks arrive unchanged. Relative
// paths that begin with "-" get "./" in front (vantc would take them for options),
// a mask or regular expression that vantc could read as one of its options is written
// in an equivalent form (the mask "-v" as "[-]v", the expression "-v" as "\-v"), and a
// path in the -f list that holds ";" or begins with a double quote is written in
// vantc's quoted list form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileOps.h"

namespace vant {

enum class TItemSource { Path, List, File };

struct TCommandLineOptions {
  std::string MethodListFile;          // -e
  bool Folders = false;                // -t folders (else files)
  TItemSource Source = TItemSource::Path;
  std::string Path;                    // -p
  bool IncludeSubfolders = false;      // -s
  std::string Mask;                    // -msk
  std::string RegexMask;               // -r
  std::string Items;                   // -f: one path a line ("\n" or "\r\n"); empty lines skipped
  std::string ItemsFile;               // -i
  std::string OrderKey;                // -o
  bool OrderReverse = false;           // -od, only with a key
  TBatchMode Mode = TBatchMode::Rename;  // -m
  std::string Destination;             // -d, only for Move and Copy
  std::string LogFile;                 // -l
};

// Whether the destination fields take part (Move and Copy).
bool UsesDestination(TBatchMode mode);

// vantc's arguments for `options`, exactly as vantc is to receive them; options
// whose value is empty are left out.
std::vector<std::string> BuildCommandArguments(const TCommandLineOptions& options);

// `argument` as one sh word: unchanged when made only of letters, digits and
// "_-./+,:=@%", else in single quotes ("'" written as '\''); "" becomes ''.
std::string ShellQuote(std::string_view argument);

// The whole command: the quoted program, then the quoted arguments, blank-separated.
std::string BuildCommandLine(const std::string& vantc, const TCommandLineOptions& options);

// The vantc beside the running program.
std::string VantcProgramPath();

// The keys the item-order choice offers: the sortable file columns' keys
// ("filename", "path", "extension", "createddate", "modifieddate", "size"), then
// every metadata key known so far, lower-cased with its blanks kept (as vantc looks
// it up), sorted, each once.
std::vector<std::string> ItemOrderKeys();

// Writes `commandLine` as an executable sh script ("#!/bin/sh", the command).
// Throws EFileError on failure.
void SaveShellScript(const std::string& path, const std::string& commandLine);

}  // namespace vant
