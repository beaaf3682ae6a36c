// BatchMethodPersist: method-list files (".vant"), the stack of methods together with
// the batch settings that belong to it: batch mode, output folder, pair renaming and
// the name-collision rule.
//
// Files are JSON; files of the previous major version, an INI-like text, are still read.
// The whole file is decoded first (byte-order mark, else UTF-8 when valid, else
// Windows-1252), and its first characters decide the form. A malformed file raises a
// message that names what is wrong; loading stops at the first error, and what was
// loaded before it stays loaded (methods first, then the rule, then the batch settings).
// Saving writes the JSON form atomically.
//
// Methods are created by name through the method table: the identifier, else the legacy
// class name, else the caption in the user's language.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileOps.h"

namespace vant {

class TBatchMethod;
class TBatchMethodTable;
class TNameCollisionRule;

using TBatchMethods = std::vector<std::unique_ptr<TBatchMethod>>;

// A method list as a value: the stack of methods and the batch settings saved with it.
// A load updates it in place: the caller puts its own batch mode, output folder and
// pair-renaming switch in first, and the file's values replace them where it holds them.
// (TMethodList is the desktop program's accordion model.)
struct TMethodListData {
  TBatchMethods Methods;                      // owned; a load appends
  std::unique_ptr<TNameCollisionRule> Rule;   // a load replaces it by a new rule
  TBatchMode BatchMode = TBatchMode::Rename;
  std::string OutputFolder;
  bool PairRename = true;
  // What a load read but ignored (a key of the file or of a method that nothing reads),
  // one line each, for the program to show; a load appends.
  std::vector<std::string> Warnings;

  TMethodListData();
  ~TMethodListData();
  TMethodListData(TMethodListData&&) noexcept;
  TMethodListData& operator=(TMethodListData&&) noexcept;
};

class TBatchMethodPersist {
 public:
  TBatchMethodPersist() = delete;

  // Appends the file's methods to `list.Methods` (the caller empties it first), replaces
  // `list.Rule` by a new rule, and updates the three batch settings where the file holds
  // them. A file shorter than 2 bytes loads nothing but still leaves a "fail" rule.
  // Throws EVantError: "Unknown method (%s)", "Batch mode not recognized (%s)",
  // "Method list file holds no methods", a message naming a key whose value has the
  // wrong type, a method's own converter messages, or the file name with the reason
  // when the file cannot be read or is not valid JSON. A key that the method does not
  // read, or a key of the file that is none of its own, is no error: `list.Warnings`
  // names it (and the method).
  static void LoadMethodFile(const std::string& fileName, TMethodListData& list);

  // Writes the JSON form (atomically). Throws EFileError when the file cannot be written.
  static void SaveMethodFile(const std::string& fileName, std::span<const std::unique_ptr<TBatchMethod>> methods,
                             const TNameCollisionRule& rule, TBatchMode batchMode,
                             const std::string& outputFolder, bool pairRename);
  // The text SaveMethodFile writes.
  static std::string ToJSONText(std::span<const std::unique_ptr<TBatchMethod>> methods,
                                const TNameCollisionRule& rule, TBatchMode batchMode,
                                const std::string& outputFolder, bool pairRename);

  // A new method for an identifier, a legacy class name or a caption (compared exactly,
  // in that order). Throws EVantError "Unknown method (%s)".
  static std::unique_ptr<TBatchMethod> CreateMethodByName(std::string_view name);

  // LoadMethodFile over the file's bytes, already read; `fileName` only names the file
  // in parser messages.
  static void LoadMethodBytes(std::string_view bytes, const std::string& fileName, TMethodListData& list);

  // The two readers over decoded (UTF-8) text, like LoadMethodFile.
  static void LoadJSONFormat(std::string_view text, TMethodListData& list);
  static void LoadIniFormat(std::string_view text, TMethodListData& list);

  // Seam (process-wide, main thread only): tests may load through a table of their
  // own; nullptr restores BatchMethods(). Captions are compared as MethodCaption gives
  // them, in the user's language.
  static void SetMethodTable(const TBatchMethodTable* table);
};

}  // namespace vant
