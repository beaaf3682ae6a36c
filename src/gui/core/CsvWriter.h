// CsvWriter: the item grid's export as a CSV file.
//
// A pure writer: it takes the grid's columns and the list and produces the text (or
// the file); the dialogs that ask for the file name and the options are only its
// callers. Rows end with a line feed, the line end of this system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vant {

class TBatchList;
class TColumnList;

// File encodings of the CSV dialogs, by their index in "csvsettings.encoding".
enum TCsvEncoding : int32_t { ceUtf8 = 0, ceUtf16 = 1, ceAnsi = 2, ceAscii = 3 };

struct TCsvOptions {
  int32_t Encoding = ceUtf8;
  // Fields are joined by its first character; ";" when it is empty.
  std::string Delimiter = ";";
  // Not empty: fields are quoted with a double quote where needed (or always with
  // QuoteAll), inner double quotes doubled. Empty: every field is written as it is.
  std::string Quote = "\"";
  bool Header = true;
  bool QuoteAll = false;
};

// One row, fields joined and quoted as `options` says, ended by "\n".
std::string FormatCsvRow(const std::vector<std::string>& fields, const TCsvOptions& options);

// The whole text: with Header, a row of the columns' captions in grid order; then one
// row per item of `items` in list order, holding each column's display text.
std::string FormatListCsv(const TColumnList& columns, const TBatchList& items,
                          const TCsvOptions& options);

// UTF-8 text in the file encoding: UTF-8 without a mark; UTF-16 little-endian after
// its byte-order mark (readers cannot tell it otherwise); "ANSI" as Windows-1252 and
// ASCII with "?" for every character they cannot hold. An unknown index is UTF-8.
std::string EncodeCsvText(std::string_view utf8Text, int32_t encoding);

// Writes the list to `fileName` (atomically, replacing a file the user chose to
// replace). Throws EFileError naming the file when it cannot be written.
void WriteListCSV(const TColumnList& columns, const TBatchList& items,
                  const std::string& fileName, const TCsvOptions& options);

}  // namespace vant
