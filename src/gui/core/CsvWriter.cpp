/*
 * Turns the columns and items into CSV text in memory, then encodes it and writes it in one piece.
 * WriteListCSV nests the steps: FormatListCsv builds UTF-8 text through FormatCsvRow,
 * EncodeCsvText converts the whole, and WriteFileAtomic gets the result. Delimiters and quotes are
 * therefore settled on UTF-8 text, before any character is replaced by the encoding.
 */
#include "gui/core/CsvWriter.h"

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "gui/core/CsvReader.h"
#include "platform/AtomicFile.h"
#include "platform/TextDecode.h"

namespace vant {

namespace {

// Any white space counts, not just line breaks, so "New York" is quoted; an empty field has
// nothing to match.
bool NeedsQuotes(std::string_view field, std::string_view delimiter) {
  if (field.find(delimiter) != std::string_view::npos) return true;
  for (char c : field) {
    switch (c) {
      case '"': case ' ': case '\t': case '\n': case '\r': case '\v': case '\f':
        return true;
      default:
        break;
    }
  }
  return false;
}

void AppendQuoted(std::string& out, std::string_view field) {
  out += '"';
  for (char c : field) {
    // The extra quote goes before the original one: a"b comes out as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string FormatCsvRow(const std::vector<std::string>& fields, const TCsvOptions& options) {
  const std::string delimiter = CsvDelimiterOf(options.Delimiter);
  // Only whether Quote is empty matters here; AppendQuoted writes a double quote whatever Quote
  // holds.
  const bool quoting = !options.Quote.empty();
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += delimiter;
    const std::string& field = fields[i];
    if (quoting && (options.QuoteAll || NeedsQuotes(field, delimiter))) {
      AppendQuoted(row, field);
    } else {
      row += field;
    }
  }
  row += '\n';
  return row;
}

std::string FormatListCsv(const TColumnList& columns, const TBatchList& items,
                          const TCsvOptions& options) {
  std::string text;
  // One vector serves the header and all rows; each slot is overwritten before formatting, so
  // nothing carries over.
  std::vector<std::string> fields(columns.Count());
  if (options.Header) {
    for (size_t c = 0; c < columns.Count(); ++c) fields[c] = columns[c].Caption();
    text += FormatCsvRow(fields, options);
  }
  for (size_t i = 0; i < items.Count(); ++i) {
    for (size_t c = 0; c < columns.Count(); ++c) fields[c] = columns[c].GetText(*items[i]);
    text += FormatCsvRow(fields, options);
  }
  return text;
}

std::string EncodeCsvText(std::string_view utf8Text, int32_t encoding) {
  switch (encoding) {
    case ceUtf16:
      return std::string("\xFF\xFE", 2) + Utf8ToUtf16LE(utf8Text);
    case ceAnsi:
      return Utf8ToSingleByte(utf8Text, false);
    case ceAscii:
      return Utf8ToSingleByte(utf8Text, true);
    default:
      return std::string(utf8Text);
  }
}

void WriteListCSV(const TColumnList& columns, const TBatchList& items,
                  const std::string& fileName, const TCsvOptions& options) {
  WriteFileAtomic(fileName, EncodeCsvText(FormatListCsv(columns, items, options), options.Encoding));
}

}  // namespace vant
