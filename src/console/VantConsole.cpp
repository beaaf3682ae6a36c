#include "console/VantConsole.h"

#include <malloc.h>

#include <exception>

#include "console/CommandLine.h"
#include "console/ConsoleController.h"
#include "core/items/list/Columns.h"
#include "core/items/settings/Version.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// The option lines of the help, as they are printed.
constexpr std::string_view kOptionLines[] = {
    " -h, -help                       Display help.",
    " -v, -verify                     Verify results. Only test the batch.",
    " -e, -execute <methodlist file>  Execute batch method list file.",
    " -t, -type <files|folders>       Perform batch on files or folders.",
    "                                 Default: files.",
    " -p, -path <folder path>         Folder to perform batch on. ",
    "                                 Cannot be used with -i or -f.",
    " -s, -subs                       Also add items from sub folders. Only with -p.",
    " -i, -items <items file>         File containing files or folders to execute",
    "                                 batch on. Cannot be used with -p or -f.",
    " -f, -files <file1;file2...>     List of files (separated by ;) to perform the ",
    "                                 batch on. Cannot be used with -i or -p.",
    " -o, -order <column>             Column to sort items by. Default: filename",
    "                                 For more info type: vantc help order",
    " -od, -orderdesc                 Order in reverse order",
    " -l, -log <log file>             File to output batch result to.",
    " -m, -mode <rename|copy|move>    Batch mode. Default: rename.",
    " -d, -destination <dest folder>  Destination folder when using -m copy or ",
    "                                 -m move.",
    " -msk, -mask <mask1;mask2...>    Only perform batch on files matching this mask",
    "                                 Only with -p.",
    " -r, -regex                      Only perform batch on files matching this",
    "                                 regular expression. Only with -p.",
};

// A -p, -l or -d value as a full path; an absent option stays empty.
std::string Expanded(const std::string& path) { return path.empty() ? path : MakeAbsolutePath(path); }

}  // namespace

TVantConsole::TVantConsole(TLineWriter output) : output_(std::move(output)) {}

std::vector<std::string> TVantConsole::HelpLines() {
  std::vector<std::string> lines = {
      std::string(kProgramTitle),
      "",
      "Syntax: vantc [options]",
      "",
      "Example: vantc -e batch.vant -p \"/home/user/Pictures\" ",
      "",
  };
  for (std::string_view line : kOptionLines) lines.emplace_back(line);
  lines.emplace_back("");
  lines.emplace_back("More information: see the README of Vantrel, or type vantc -h");
  return lines;
}

std::vector<std::string> TVantConsole::OrderHelpLines() {
  std::vector<std::string> lines = {std::string(kProgramTitle), "Sorting columns.", ""};
  const TColumnList columns = TColumnList::CreateFullSet(false);
  for (size_t i = 0; i < columns.Count(); ++i) {
    if (!columns[i].Sortable()) continue;
    lines.push_back(ColumnOrderKey(columns[i]));
  }
  lines.emplace_back("Or use any metadata field");
  return lines;
}

void TVantConsole::PrintHelp() const {
  for (const auto& line : HelpLines()) output_(line);
}

void TVantConsole::PrintOrderHelp() const {
  for (const auto& line : OrderHelpLines()) output_(line);
}

void TVantConsole::FillController(const TCommandLine& cmd, TConsoleController& c) {
  c.Verify = cmd.HasOption("-v", "-verify");
  c.IncludeSubfolders = cmd.HasOption("-s", "-subs");
  c.MethodListFile = cmd.GetOptionValue("-e", "-execute", "Invalid batch method list file");

  const std::string type = utf8::LowerAscii(cmd.GetOptionValue("-t", "-type", "Invalid item type"));
  if (!type.empty() && type != "files" && type != "folders") {
    throw EInvalidInputParam("Invalid item type: " + type);
  }
  c.ItemsAreFolders = type == "folders";

  c.FolderPath = Expanded(cmd.GetOptionValue("-p", "-path", "Invalid folder path"));
  c.ItemsFile = cmd.GetOptionValue("-i", "-items", "Invalid items file");
  c.LogFile = Expanded(cmd.GetOptionValue("-l", "-log", "Invalid log file"));
  c.FilesList = cmd.GetOptionValue("-f", "-files", "Invalid list of files");
  // The mask matcher ignores the case of A to Z only, so only those are folded here:
  // folding other letters would make a mask miss names it should match.
  c.Mask = utf8::LowerAscii(cmd.GetOptionValue("-msk", "-mask", "Invalid file mask"));
  c.RegexMask = cmd.GetOptionValue("-r", "-regex", "Invalid regular expression mask");

  c.ModeText = utf8::LowerAscii(cmd.GetOptionValue("-m", "-mode", "Invalid batch mode"));
  if (!c.ModeText.empty()) {
    if (c.ModeText != "rename" && c.ModeText != "copy" && c.ModeText != "move") {
      throw EInvalidInputParam("Invalid batch mode: " + c.ModeText);
    }
    c.Mode = StrToBatchMode(c.ModeText);
  }

  c.Destination = Expanded(cmd.GetOptionValue("-d", "-destination", "Invalid destination folder"));
  c.OrderColumn = cmd.GetOptionValue("-o", "-order", "Invalid order column");
  c.OrderDescending = cmd.HasOption("-od", "-orderdesc");
}

int TVantConsole::ExecuteCommandLine(const std::vector<std::string>& args) {
  try {
    const TCommandLine cmd(args);
    const std::string& first = cmd.Arg(0);
    // "vantc help order" is what the help itself tells the user to type.
    if (first == "help" && cmd.Arg(1) == "order") {
      PrintOrderHelp();
      return ecOk;
    }
    if (first.empty() || first[0] != '-') {
      PrintHelp();
      return ecOk;
    }
    if (first == "-h" || first == "-help") {
      if (cmd.Arg(1) == "order") {
        PrintOrderHelp();
      } else {
        PrintHelp();
      }
      return ecOk;
    }
    // Asked for anywhere, help is all that happens.
    if (cmd.HasOption("-h", "-help")) {
      PrintHelp();
      return ecOk;
    }
    cmd.RefuseStrayWords();
    // A batch allocates and frees a few dozen small blocks per item. With glibc's
    // fast bins every large free (an item record, a hash table) first merges all
    // pending small blocks, which took a tenth of a run over 100,000 files; without
    // them small blocks are merged as they are freed.
    ::mallopt(M_MXFAST, 0);
    TConsoleController controller(output_);
    FillController(cmd, controller);
    return controller.Run();
  } catch (const EInvalidInputParam& e) {
    output_(e.what());
    return ecInvalidInput;
  } catch (const std::exception& e) {
    output_(std::string("Error: ") + e.what());
    return ecError;
  } catch (...) {
    output_("Error: unknown error");
    return ecError;
  }
}

}  // namespace vant
