/*
 * Turns the bytes of a CSV file into a compact table of records. ReadCsvFile bounds and reads the
 * file and hands the bytes to DecodeCsvBytes, which yields UTF-8 text; SplitCsv then walks that
 * text once to build a TCsvTable. The table is filled in order: text is appended, EndField marks
 * where a field stops, and EndRecord marks where a record stops. Readers find a field from these
 * end offsets alone.
 */
#include "gui/core/CsvReader.h"

#include <QCoreApplication>

#include <algorithm>

#include "gui/core/CsvWriter.h"
#include "gui/core/GuiStrings.h"
#include "metadata/MetaText.h"
#include "platform/FileIO.h"
#include "platform/TextDecode.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// REQUIRES: pos <= text.size(), as substr throws beyond that. At the very end the piece is empty
// and matches no part that has characters.
bool StartsWith(std::string_view text, size_t pos, std::string_view part) {
  return text.substr(pos, part.size()) == part;
}

// Length of the line end at `pos` (CR LF, LF or CR), 0 when there is none.
size_t LineEndAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  if (text[pos] != '\r') return 0;
  return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

}  // namespace

std::string FirstCsvCharacter(std::string_view text) {
  if (text.empty()) return {};
  return std::string(text.substr(0, utf8::SeqLength(text, 0)));
}

std::string CsvDelimiterOf(std::string_view text) {
  std::string delimiter = FirstCsvCharacter(text);
  return delimiter.empty() ? std::string(";") : delimiter;
}

std::string DecodeCsvBytes(std::string_view bytes, int32_t encoding, const std::string& fileName) {
  std::string text;
  if (StartsWith(bytes, 0, "\xEF\xBB\xBF")) {
    text = utf8::Repair(bytes.substr(3));
  } else if (StartsWith(bytes, 0, "\xFF\xFE")) {
    text = Utf16ToUtf8(bytes.substr(2), false);
  } else if (StartsWith(bytes, 0, "\xFE\xFF")) {
    text = Utf16ToUtf8(bytes.substr(2), true);
  } else {
    switch (encoding) {
      case ceUtf16:
        text = Utf16ToUtf8(bytes, false);
        break;
      case ceAnsi:
        text = Cp1252ToUtf8(bytes);
        break;
      case ceAscii:
        text = AsciiToUtf8(bytes);
        break;
      default:
        text = utf8::Repair(bytes);
        break;
    }
  }
  // This is tested on the decoded text, not the bytes: plain letters in UTF-16 contain zero bytes
  // and would be refused.
  if (text.find('\0') != std::string::npos) {
    throw ECsvFileError(
        ToUtf8(QCoreApplication::translate("vant::CsvReader", "%1 is not a text file in the chosen encoding.")
                   .arg(ToQString(fileName))));
  }
  return text;
}

std::string ReadCsvFile(const std::string& fileName, int32_t encoding) {
  TFileStat st;
  const TUniqueFd fd = OpenRegularFile(fileName, st);
  // The size is checked before reading, and the reading is bounded too: the file may
  // grow in between.
  const auto tooLarge = [&] {
    return ECsvFileError(ToUtf8(QCoreApplication::translate("vant::CsvReader",
                                                            "%1 is too large to import (more than %2 MB).")
                                    .arg(ToQString(fileName))
                                    .arg(kCsvMaxFileSize >> 20)));
  };
  if (st.Size < 0 || static_cast<unsigned long long>(st.Size) > kCsvMaxFileSize) throw tooLarge();
  std::string bytes;
  try {
    bytes = ReadAll(fd, fileName, kCsvMaxFileSize);
  } catch (const EFileError& error) {
    // An error number of 0 is taken to mean that the read passed its bound; errors with a system
    // number go on to the caller unchanged.
    if (error.Errno() == 0) throw tooLarge();
    throw;
  }
  return DecodeCsvBytes(bytes, encoding, fileName);
}

TCsvTable::TCsvTable(const std::vector<TCsvRecord>& records) {
  for (const TCsvRecord& record : records) {
    for (const std::string& field : record) AddField(field);
    EndRecord();
  }
}

// A record starts where the one before it ended. For records (a, b) and (c), text_ is "abc",
// fieldEnds_ is 1, 2, 3 and recordEnds_ is 2, 3, so record 1 starts at field 2, which spans bytes
// 2 to 3.
size_t TCsvTable::FirstField(size_t record) const {
  const size_t r = first_ + record;
  return r == 0 ? 0 : recordEnds_[r - 1];
}

size_t TCsvTable::FieldCount(size_t record) const { return recordEnds_[first_ + record] - FirstField(record); }

// The view points into text_, so it must not be used after the table is changed or destroyed.
std::string_view TCsvTable::Field(size_t record, size_t field) const {
  const size_t f = FirstField(record) + field;
  const size_t begin = f == 0 ? 0 : fieldEnds_[f - 1];
  return std::string_view(text_).substr(begin, fieldEnds_[f] - begin);
}

TCsvRecord TCsvTable::Record(size_t record) const {
  TCsvRecord fields;
  const size_t count = FieldCount(record);
  fields.reserve(count);
  for (size_t f = 0; f < count; ++f) fields.emplace_back(Field(record, f));
  return fields;
}

std::vector<TCsvRecord> TCsvTable::Records() const {
  std::vector<TCsvRecord> records;
  records.reserve(RecordCount());
  for (size_t r = 0; r < RecordCount(); ++r) records.push_back(Record(r));
  return records;
}

// Nothing is moved or freed: record numbers shift by one, while the header's text and offsets stay
// stored and still count in HeldBytes.
void TCsvTable::DropFirstRecord() {
  if (!Empty()) ++first_;
}

void TCsvTable::KeepFirstRecords(size_t count) {
  if (count > RecordCount()) return;
  // Also drops the fields of a record that was begun and not ended.
  recordEnds_.resize(first_ + count);
  // The order matters: each list is cut to the last end that remains in the list cut before it.
  fieldEnds_.resize(recordEnds_.empty() ? 0 : recordEnds_.back());
  text_.resize(fieldEnds_.empty() ? 0 : fieldEnds_.back());
}

size_t TCsvTable::HeldBytes() const {
  return text_.capacity() + (fieldEnds_.capacity() + recordEnds_.capacity()) * sizeof(uint32_t);
}

void TCsvTable::Reserve(size_t records, size_t fields, size_t textBytes) {
  recordEnds_.reserve(records);
  fieldEnds_.reserve(fields);
  text_.reserve(textBytes);
}

void TCsvTable::AddField(std::string_view text) {
  text_.append(text);
  EndField();
}

TCsvTable SplitCsv(std::string_view text, std::string_view delimiter, std::string_view quote, size_t maxFields) {
  TCsvTable table;
  {
    // At most one record per line end (and one after the last) and one field per
    // delimiter more; quoted line ends and delimiters only make these too many.
    size_t lineEnds = 0;
    // Counting the first byte of the delimiter is enough for an upper bound, even when other
    // characters share that byte.
    size_t delimiters = 0;
    const char first = delimiter.front();
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      lineEnds += c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ? 1 : 0;
      delimiters += c == first ? 1 : 0;
    }
    size_t fields = lineEnds + 1 + delimiters;
    // With 10 lines, 5,000 delimiters and a limit of 3, this reserves room for 30 fields instead
    // of 5,010.
    if (maxFields != 0) fields = std::min(fields, (lineEnds + 1) * maxFields);
    table.Reserve(lineEnds + 1, fields, text.size());
  }
  size_t pos = 0;
  // The end of the unquoted run at `pos`: the next delimiter or line end.
  const auto runEnd = [&](size_t from) {
    while (from < text.size() && !StartsWith(text, from, delimiter) && LineEndAt(text, from) == 0) ++from;
    return from;
  };
  while (pos < text.size()) {
    // A line end met here, at the start of a record, is an empty line, so the record closes
    // without a field.
    if (const size_t end = LineEndAt(text, pos)) {
      table.EndRecord();
      pos += end;
      continue;
    }
    size_t fields = 0;
    // Each turn reads one field. A delimiter forces another turn even at the end of the text, so
    // "a;" with delimiter ";" gives two fields, the second empty.
    for (;;) {
      // Past the limit the record's fields are only counted.
      const bool keep = maxFields == 0 || fields < maxFields;
      if (!quote.empty() && StartsWith(text, pos, quote)) {
        pos += quote.size();
        // For "a""b" the first turn appends a, sees two quotes and appends one; the second appends
        // b and stops at the single quote, leaving a"b. Without a closing quote, the rest of the
        // text is taken and the loop ends.
        while (pos < text.size()) {
          const size_t next = text.find(quote, pos);
          const size_t stop = next == std::string_view::npos ? text.size() : next;
          if (keep) table.AppendToField(text.substr(pos, stop - pos));
          pos = stop;
          if (pos >= text.size()) break;
          pos += quote.size();
          if (!StartsWith(text, pos, quote)) break;
          if (keep) table.AppendToField(quote);
          pos += quote.size();
        }
      }
      // Unquoted text, or what follows a closing quote, up to the field's end.
      const size_t end = runEnd(pos);
      if (keep) {
        table.AppendToField(text.substr(pos, end - pos));
        table.EndField();
      }
      pos = end;
      ++fields;
      if (pos < text.size() && StartsWith(text, pos, delimiter)) {
        pos += delimiter.size();
        continue;
      }
      // At the end of the text the length is 0, so a last record without a line end finishes the
      // same way.
      pos += LineEndAt(text, pos);
      break;
    }
    // The excess is known once the whole record has been walked. Keeping the current record count
    // discards the fields stored for this unfinished record: with a limit of 2, "a;b" followed by
    // "1;2;3" leaves one record and a wide count of 3.
    if (maxFields != 0 && fields > maxFields) {
      table.SetWideRecordFields(fields);
      table.KeepFirstRecords(table.RecordCount());
      break;
    }
    table.EndRecord();
  }
  return table;
}

}  // namespace vant
