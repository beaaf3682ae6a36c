/*
 * Parses XML with one fixed set of options and gathers element text by an iterative walk that
 * stops at a byte limit.
 */
#include "metadata/XmlText.h"

namespace vant {

namespace {

// Appends what still fits and tells whether room is left. With limit 5, "abc" plus "de" fits
// completely but returns false, as the result is full. The cut counts bytes and may split a UTF-8
// character.
bool AppendUpTo(std::string& out, std::string_view text, size_t limit) {
  if (out.size() >= limit) return false;
  out.append(text.substr(0, limit - out.size()));
  return out.size() < limit;
}

}  // namespace

void ParseXmlText(pugi::xml_document& doc, std::string_view text, std::string_view what) {
  // Default options: whitespace-only text between elements is not kept, no entity
  // beyond the predefined ones is expanded.
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) throw EMetaFormat("Malformed " + std::string(what) + ": " + result.description());
}

bool AppendXmlText(std::string& out, const pugi::xml_node& node, size_t limit) {
  if (IsXmlText(node)) return AppendUpTo(out, node.value(), limit);
  pugi::xml_node cur = node.first_child();
  while (cur && cur != node) {
    if (IsXmlText(cur) && !AppendUpTo(out, cur.value(), limit)) return false;
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur != node && !cur.next_sibling()) cur = cur.parent();
    // The climb is back at the starting node, so its subtree is done; a step to the next sibling
    // would collect text from outside it.
    if (cur == node) break;
    cur = cur.next_sibling();
  }
  return out.size() < limit;
}

std::string XmlTextContent(const pugi::xml_node& node, size_t limit) {
  std::string out;
  AppendXmlText(out, node, limit);
  return out;
}

std::string XmlKeyName(const char* xmlName) {
  std::string name = xmlName;
  TMetaData::NormalizeKeyName(name);
  return name;
}

}  // namespace vant
