// Method-list files and report lines as the vantc end-to-end tests write and read
// them.
#pragma once

#include <string>
#include <vector>

namespace vant::test {

// One method-list file as the programs write it; `methods` is the JSON array text.
inline std::string MethodList(const std::string& methods, const std::string& batchMode = "rename",
                              const std::string& outputFolder = "", const std::string& rule = "fail") {
  std::string text = "{\n  \"type\": \"preset\",\n  \"program\": \"Vantrel 4.04\",\n  \"version\": 4040000,\n";
  text += "  \"batchmode\": \"" + batchMode + "\",\n";
  if (!outputFolder.empty()) text += "  \"outputfolder\": \"" + outputFolder + "\",\n";
  // Values go in unescaped, so `rule` can close its own string and add a key: `append_pattern",\n
  // "namecollision.pattern": "<FileSize>` yields both settings.
  text += "  \"pairrename\": true,\n  \"namecollision.rule\": \"" + rule + "\",\n";
  text += "  \"methods\": " + methods + "\n}\n";
  return text;
}

// Nothing is escaped here, so the arguments must already be valid inside a JSON string: the regex
// \d has to arrive as \\d, which is "\\\\d" in C++ source.
inline std::string Replace(const std::string& search, const std::string& with, bool regex = false,
                           bool active = true) {
  // The std::string around the conditional is needed because two character pointers cannot be
  // joined with +.
  return "{\"methodname\": \"replace\", \"active\": " + std::string(active ? "true" : "false") +
         ", \"replace\": \"" + search + "\", \"replacewith\": \"" + with +
         "\", \"casesensitive\": false, \"regularexpressions\": " + (regex ? "true" : "false") +
         ", \"applyto\": \"name\", \"occurrence\": 0}";
}

inline std::string NewName(const std::string& mask, bool active = true) {
  return "{\"methodname\": \"newname\", \"active\": " + std::string(active ? "true" : "false") + ", \"mask\": \"" +
         mask + "\", \"tagpage\": 0, \"applyto\": \"name\"}";
}

// A final `end` adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a", "",
// "b", and empty text gives none. `end` must not be empty, or `start` would never advance.
inline std::vector<std::string> SplitLines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t pos = text.find(end, start);
    // An unterminated last line runs to the end of the text; `start` then passes the size and the
    // loop ends.
    if (pos == std::string::npos) pos = text.size();
    lines.push_back(text.substr(start, pos - start));
    start = pos + end.size();
  }
  return lines;
}

// The result lines of a run's output, in order.
inline std::vector<std::string> ResultLines(const std::string& out) {
  std::vector<std::string> results;
  for (auto& line : SplitLines(out))
    if (line.rfind("Result: ", 0) == 0) results.push_back(line);
  return results;
}

}  // namespace vant::test
