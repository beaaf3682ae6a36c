/*
 * Looks up options in an argument list and builds path lists from the text of source options. Two
 * parallel lists hold the arguments: lookups compare the normalised one, while option values and
 * the words quoted in errors come from the raw one at the same index. One table of known options
 * decides what counts as an option for both the stray-word check and the value check. The free
 * functions hold no state; the controller's CollectItems picks one of the two list readers and may
 * then narrow its result with FilterByRegex. Bad input is reported by exception.
 */
#include "console/CommandLine.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/RegExpr.h"
#include "platform/TextDecode.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// Every option vantc knows (as normalised), and whether a value follows it.
struct TOptionName {
  std::string_view Short, Long;
  bool TakesValue;
};
// Entries must be in normalised form, one dash and lower case, because FindOption compares
// exactly.
constexpr TOptionName kOptions[] = {
    {"-h", "-help", false},   {"-v", "-verify", false},      {"-e", "-execute", true}, {"-t", "-type", true},
    {"-p", "-path", true},    {"-s", "-subs", false},        {"-i", "-items", true},   {"-f", "-files", true},
    {"-o", "-order", true},   {"-od", "-orderdesc", false},  {"-l", "-log", true},     {"-m", "-mode", true},
    {"-d", "-destination", true}, {"-msk", "-mask", true},   {"-r", "-regex", true},
};

const TOptionName* FindOption(std::string_view normalised) {
  for (const TOptionName& option : kOptions)
    if (normalised == option.Short || normalised == option.Long) return &option;
  return nullptr;
}

}  // namespace

TCommandLine::TCommandLine(const std::vector<std::string>& rawArgs) : raw_(rawArgs) {
  args_.reserve(rawArgs.size());
  for (const auto& arg : rawArgs) args_.push_back(NormalizeArgument(arg));
}

std::string TCommandLine::NormalizeArgument(std::string_view arg) {
  if (arg.empty() || arg[0] != '-') return std::string(arg);
  // The length test leaves a bare "--" alone; "--Verify" becomes "-verify".
  if (arg.size() > 2 && arg[1] == '-') arg.remove_prefix(1);
  return utf8::LowerAscii(arg);
}

const std::string& TCommandLine::Arg(size_t index) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  return index < args_.size() ? args_[index] : empty;
}

long TCommandLine::Find(std::string_view shortName, std::string_view longName) const {
  auto it = std::find(args_.begin(), args_.end(), shortName);
  // The long form is searched only when the short one is absent: "-path a -p b" gives index 2, not
  // 0.
  if (it == args_.end()) it = std::find(args_.begin(), args_.end(), longName);
  return it == args_.end() ? -1 : static_cast<long>(it - args_.begin());
}

bool TCommandLine::IsValueAt(size_t index) const {
  // Index 0 has no predecessor, and index - 1 would wrap around. An option is not a value even
  // after one that takes a value.
  if (index == 0 || index >= args_.size() || FindOption(args_[index]) != nullptr) return false;
  const TOptionName* before = FindOption(args_[index - 1]);
  return before != nullptr && before->TakesValue;
}

void TCommandLine::RefuseStrayWords() const {
  for (size_t i = 0; i < args_.size(); ++i) {
    // In "-f a.txt b.txt", a.txt passes as the value of -f, but b.txt follows a word that is no
    // option and is refused.
    if (FindOption(args_[i]) != nullptr || IsValueAt(i)) continue;
    const bool looksLikeOption = !args_[i].empty() && args_[i][0] == '-';
    throw EInvalidInputParam((looksLikeOption ? "Invalid option: " : "Invalid argument: ") + raw_[i]);
  }
}

bool TCommandLine::HasOption(std::string_view shortName, std::string_view longName) const {
  return Find(shortName, longName) >= 0;
}

std::string TCommandLine::GetOptionValue(std::string_view shortName, std::string_view longName,
                                         std::string_view message) const {
  const long index = Find(shortName, longName);
  if (index < 0) return {};
  const size_t next = static_cast<size_t>(index) + 1;
  if (next >= args_.size() || args_[next].empty() || FindOption(args_[next]) != nullptr) {
    throw EInvalidInputParam(std::string(message));
  }
  // Taken from raw_, since normalising would lower-case a value that begins with "-".
  return raw_[next];
}

std::vector<std::string> SplitFilesList(std::string_view list) {
  std::vector<std::string> paths;
  size_t pos = 0;
  while (pos < list.size()) {
    std::string part;
    // Quotes count only at the start of a part. In "a;b";c the first part is a;b and the second c.
    // An unclosed quote runs to the end of the list.
    if (list[pos] == '"') {
      // Quoted part: up to the closing quote; "" inside is one quote. Text between the
      // closing quote and the next ";" still belongs to the part.
      ++pos;
      while (pos < list.size()) {
        if (list[pos] == '"') {
          if (pos + 1 < list.size() && list[pos + 1] == '"') {
            part += '"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        part += list[pos++];
      }
    }
    // The clamp matters for the last part: with npos, end + 1 would wrap to 0 and the loop would
    // start over.
    const size_t end = std::min(list.find(';', pos), list.size());
    part.append(list.substr(pos, end - pos));
    pos = end + 1;
    // Such a path would name another file than the one meant, and its undo entry
    // could never be reversed.
    if (utf8::HasControlChar(part)) throw EInvalidInputParam("Invalid list of files: a path holds a control character");
    if (!part.empty()) paths.push_back(MakeAbsolutePath(part));
  }
  return paths;
}

namespace {

bool HasByteOrderMark(std::string_view bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::vector<std::string> ReadItemsFile(const std::string& fileName, std::vector<std::string>* skipped) {
  std::string text = ReadFileBytes(fileName);
  if (HasByteOrderMark(text)) text = DecodeTextBytes(text);
  std::vector<std::string> paths;
  // Read once, so every line is resolved against the same folder.
  const std::string base = CurrentFolder();
  std::string_view rest(text);
  // The count advances in the loop header, so skipped lines still count and the error names the
  // true line.
  for (size_t lineNumber = 1; !rest.empty(); ++lineNumber) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (IsBlank(line)) continue;
    // "a1.txt\0junk" would rename a1.txt and record a name no undo can reverse.
    if (utf8::HasControlChar(line))
      throw EVantError(fmt::format("Items file {}, line {}: a path holds a control character", fileName, lineNumber));
    if (!utf8::IsValid(line)) {
      if (skipped != nullptr) skipped->push_back(MakeAbsolutePath(line, base));
      continue;
    }
    paths.push_back(MakeAbsolutePath(line, base));
  }
  return paths;
}

void FilterByRegex(std::vector<std::string>& paths, std::string_view expression) {
  TRegExpr regex(expression);
  // Done before the list is touched, so an invalid expression leaves paths unchanged.
  regex.Compile();
  std::erase_if(paths, [&regex](const std::string& path) { return !regex.Matches(path); });
}

}  // namespace vant
