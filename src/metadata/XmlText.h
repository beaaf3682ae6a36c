// XmlText: what the XML-based readers (XMP, Office, OpenDocument, SVG, GIMP metadata)
// share: one way to parse untrusted XML and to take the text of an element.
//
// Parsing never expands an entity beyond the five predefined ones (no DOCTYPE
// entities, nothing external), so a document costs memory in proportion to its
// size. Text is collected without recursion and up to a limit, because a hostile
// document can nest elements as deep as it likes and hold megabytes of text of which
// a dictionary keeps kMaxMetaValueBytes anyway.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "metadata/MetaData.h"

namespace vant {

constexpr size_t kXmlValueReadBytes = kMaxMetaTextRead;

// A text or CDATA node.
inline bool IsXmlText(const pugi::xml_node& n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

// Parses UTF-8 XML into `doc`. Throws EMetaFormat naming `what` when the text is not
// well-formed.
void ParseXmlText(pugi::xml_document& doc, std::string_view text, std::string_view what);

// Appends the text below `node` (all text and CDATA nodes, in document order; the
// node's own value when it is one) to `out`, keeping `out` within `limit` bytes.
// Returns false once `out` is full.
bool AppendXmlText(std::string& out, const pugi::xml_node& node, size_t limit = kXmlValueReadBytes);
// The text content of a node, as above, from empty.
std::string XmlTextContent(const pugi::xml_node& node, size_t limit = kXmlValueReadBytes);

// An element or attribute name as a key name (TMetaData::NormalizeKeyName).
std::string XmlKeyName(const char* xmlName);

}  // namespace vant
