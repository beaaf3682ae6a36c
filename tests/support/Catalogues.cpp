/*
 * Builds gettext catalogues for tests in two steps. PoText turns compact lines into ".po" source,
 * and CompileCatalogue writes such source to a temporary folder and runs msgfmt through the shell
 * to make the binary file. The two share no state, so a test can also compile source it wrote by
 * hand.
 */
#include "support/Catalogues.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/TempDir.h"

namespace vant::test {

namespace {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and reopens it: a'b becomes 'a'\''b'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string PoText(std::string_view entries, std::string_view charset) {
  std::string po = "msgid \"\"\nmsgstr \"\"\n\"MIME-Version: 1.0\\n\"\n\"Content-Type: text/plain; charset=" +
                   std::string(charset) + "\\n\"\n\"Content-Transfer-Encoding: 8bit\\n\"\n";
  size_t pos = 0;
  while (pos < entries.size()) {
    size_t end = entries.find('\n', pos);
    if (end == std::string_view::npos) end = entries.size();
    std::string_view line = entries.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    size_t a = line.find('|');
    // Only the first two bars separate fields, so a msgstr may hold more: "menu|Open|A|B" gives
    // the context "menu", the msgid "Open" and the msgstr "A|B".
    size_t b = line.find('|', a + 1);
    std::string_view context = line.substr(0, a);
    po += "\n";
    if (!context.empty()) po += "msgctxt " + Quoted(context) + "\n";
    po += "msgid " + Quoted(line.substr(a + 1, b - a - 1)) + "\n";
    po += "msgstr " + Quoted(line.substr(b + 1)) + "\n";
  }
  return po;
}

void CompileCatalogue(std::string_view po, const std::string& moPath, std::string_view options) {
  std::filesystem::create_directories(std::filesystem::path(moPath).parent_path());
  TempDir dir;
  std::string poPath = dir / "catalogue.po";
  WriteFile(poPath, po);
  std::string command = "msgfmt " + std::string(options) + " -o " + ShellQuoted(moPath) + " " + ShellQuoted(poPath);
  if (std::system(command.c_str()) != 0) throw std::runtime_error("msgfmt failed: " + command);
}

}  // namespace vant::test
