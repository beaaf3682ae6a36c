// CsvReader: the CSV files the two import dialogs read (values for the csv tag, and
// new names for existing files), decoded and split by one set of rules.
//
// Reading is bounded: only a regular file of at most kCsvMaxFileSize bytes is read,
// and text that decodes to a NUL character is refused as "not text" (a binary file,
// or text in an encoding other than the chosen one), so a wrong pick shows a clear
// message instead of a list of garbage. A byte-order mark decides the encoding over
// the user's choice: it cannot be wrong, the choice can.
//
// Splitting follows the usual CSV rules with the program's own choices: fields are
// separated by the delimiter only (spaces are kept), a field that begins with the
// quotation character may hold the delimiter and line breaks, and a doubled quotation
// character inside it stands for one. Records end at CR LF, LF or CR outside quotes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"

namespace vant {

// A CSV file the import dialogs refuse; the message says why and names the file.
class ECsvFileError : public EVantError {
 public:
  using EVantError::EVantError;
};

// Larger files are refused before a byte is read.
constexpr std::size_t kCsvMaxFileSize = std::size_t{32} << 20;

using TCsvRecord = std::vector<std::string>;

// The records of a CSV text, kept compactly: every field's text one after the other in
// one string, and where each field and each record ends. A field costs its text and 4
// bytes, a record 4 bytes, so a table stays within a small multiple of its file (a
// vector of strings per record took 30 times the file for short fields).
class TCsvTable {
 public:
  TCsvTable() = default;
  // From records (tests, small tables).
  TCsvTable(const std::vector<TCsvRecord>& records);  // NOLINT: converts on purpose
  TCsvTable(std::initializer_list<TCsvRecord> records) : TCsvTable(std::vector<TCsvRecord>(records)) {}

  size_t RecordCount() const { return recordEnds_.size() - first_; }
  bool Empty() const { return RecordCount() == 0; }
  // REQUIRES: record < RecordCount() (and field < FieldCount(record)).
  size_t FieldCount(size_t record) const;
  std::string_view Field(size_t record, size_t field) const;
  TCsvRecord Record(size_t record) const;
  // Every record as strings (a copy: for tests and small tables).
  std::vector<TCsvRecord> Records() const;

  // The splitter met a record of more fields than it was allowed: their number (the
  // table ends before that record); 0 when none.
  size_t WideRecordFields() const { return wideRecordFields_; }

  // The memory the table holds (its text and both offset lists, as allocated).
  size_t HeldBytes() const;
  // Room for `records` records of `fields` fields and `textBytes` bytes in all, taken
  // at once instead of by doubling.
  void Reserve(size_t records, size_t fields, size_t textBytes);

  // Leaves out the first record (a header).
  void DropFirstRecord();
  // Keeps only the first `count` records (and drops fields added since the last
  // EndRecord).
  void KeepFirstRecords(size_t count);

  // Appends a field to the record being built; EndRecord closes it.
  void AddField(std::string_view text);
  void AppendToField(std::string_view text) { text_.append(text); }
  void EndField() { fieldEnds_.push_back(static_cast<uint32_t>(text_.size())); }
  void EndRecord() { recordEnds_.push_back(static_cast<uint32_t>(fieldEnds_.size())); }
  void SetWideRecordFields(size_t fields) { wideRecordFields_ = fields; }

  friend bool operator==(const TCsvTable& a, const TCsvTable& b) { return a.Records() == b.Records(); }

 private:
  size_t FirstField(size_t record) const;

  std::string text_;
  std::vector<uint32_t> fieldEnds_;   // end of each field in text_
  std::vector<uint32_t> recordEnds_;  // end of each record in fieldEnds_
  size_t first_ = 0;                  // records before it are left out
  size_t wideRecordFields_ = 0;
};

// The first character (code point) of `text`; "" when it is empty.
std::string FirstCsvCharacter(std::string_view text);
// The delimiter the dialogs take from their edit: its first character, ";" when empty.
std::string CsvDelimiterOf(std::string_view text);

// The file's bytes as UTF-8 text without its byte-order mark. A mark (UTF-8, UTF-16
// LE or BE) decides; otherwise `encoding` (TCsvEncoding): UTF-8 (bytes that are not
// UTF-8 become U+FFFD), UTF-16 little-endian, "ANSI" as Windows-1252, ASCII (bytes
// above 127 become "?"); an unknown index is UTF-8. Throws ECsvFileError naming
// `fileName` when the text holds a NUL character.
std::string DecodeCsvBytes(std::string_view bytes, int32_t encoding, const std::string& fileName);

// Reads and decodes `fileName` as DecodeCsvBytes does. Throws EFileError when it cannot
// be opened or is not a regular file, ECsvFileError when it is larger than
// kCsvMaxFileSize or not text.
std::string ReadCsvFile(const std::string& fileName, int32_t encoding);

// `text` split into records of fields. A field that begins with `quote` ends at the
// next quote that is not doubled; what follows it up to the delimiter is kept as it
// stands; an unclosed quote runs to the end of the text. An empty `quote` quotes
// nothing. An empty line is a record without fields; a line end after the last record
// adds none. With `maxFields` (not 0) splitting stops at the first record of more
// fields than that: the table ends before it and WideRecordFields() tells how many it
// has (they are counted, not kept). The table's room is counted from the text first
// and taken once, so a table never holds twice what it needs while it grows.
// REQUIRES: `delimiter` is not empty.
TCsvTable SplitCsv(std::string_view text, std::string_view delimiter, std::string_view quote = "\"",
                   size_t maxFields = 0);

}  // namespace vant
