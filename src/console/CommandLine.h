// CommandLine: the raw arguments of vantc, checked in one step before any engine object
// is built.
//
// The syntax is our own and is parsed by hand: options are looked up by exact match
// anywhere in the list (short form first), several options have multi-letter short
// forms ("-msk", "-od"), and a value is the next argument, refused when it is missing,
// empty or one of the options. A value may begin with "-" (a mask "-x*", a regular
// expression) and is taken as it was typed. Every word must be an option or an option's
// value: a stray word ("-f a.txt b.txt") would otherwise be dropped in silence and the
// batch run on less, or for real, than the user meant. Options begin with "-" only,
// because on Linux "/" begins an absolute path ("-p /home/u/Pics"). "--name" is taken
// as "-name".
//
// The helpers below turn the source options (-i, -f, -msk, -r) into path lists; they
// know nothing of items or runs, so they can be tested on their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"

namespace vant {

// Invalid command-line input. The message is shown to the user as it stands, and the
// program ends with exit code 2.
class EInvalidInputParam : public EVantError {
 public:
  using EVantError::EVantError;
};

class TCommandLine {
 public:
  // Normalises every argument (NormalizeArgument).
  explicit TCommandLine(const std::vector<std::string>& rawArgs);

  // An argument that begins with "-" loses one of two leading dashes and is lower-cased
  // (letters A to Z); any other argument is kept as it is.
  static std::string NormalizeArgument(std::string_view arg);

  const std::vector<std::string>& Args() const { return args_; }
  size_t Count() const { return args_.size(); }
  // The argument at `index`, or "" beyond the end.
  const std::string& Arg(size_t index) const;

  // Whether `shortName` or `longName` appears anywhere in the list.
  bool HasOption(std::string_view shortName, std::string_view longName) const;
  // The argument after the first `shortName` (else after the first `longName`), as it
  // was given; "" when neither appears. Throws EInvalidInputParam(`message`) when the
  // option is the last argument or its value is empty or one of the options.
  std::string GetOptionValue(std::string_view shortName, std::string_view longName,
                             std::string_view message) const;

  // Throws EInvalidInputParam naming the first argument, as it was given, that is
  // neither an option nor an option's value: "Invalid option: " for an unknown word
  // that begins with "-", "Invalid argument: " for any other.
  void RefuseStrayWords() const;

 private:
  // Index of the first exact match of the short, else the long form; -1 when none.
  long Find(std::string_view shortName, std::string_view longName) const;
  // Whether the argument at `index` is taken as the value of the option before it.
  bool IsValueAt(size_t index) const;

  std::vector<std::string> raw_;
  std::vector<std::string> args_;
};

// The paths of a -f list: split at ";", a part enclosed in double quotes may hold ";"
// (a doubled quote inside stands for one), empty parts are skipped, and each path is
// made absolute against the current folder. A path holding a control character is
// refused (EInvalidInputParam).
std::vector<std::string> SplitFilesList(std::string_view list);

// The paths of an items file, one a line. A byte-order mark (UTF-8, UTF-16 LE or BE)
// decides the encoding; without one the bytes are taken as UTF-8. LF and CR LF line
// ends; blank lines are skipped; each path is made absolute against the current
// folder. A path that is not valid UTF-8 is left out, as a folder scan leaves such a
// name out, and appended to `skipped` when given. Throws EFileError when the file
// cannot be read, EVantError naming the line when a path holds a control character (a
// NUL included).
std::vector<std::string> ReadItemsFile(const std::string& fileName, std::vector<std::string>* skipped = nullptr);

// Keeps only the paths that the expression matches somewhere (letter case respected),
// in their order. Throws ERegExprError for an invalid expression.
void FilterByRegex(std::vector<std::string>& paths, std::string_view expression);

}  // namespace vant
