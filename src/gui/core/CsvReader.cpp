#include "gui/core/CsvReader.h"

#include <QCoreApplication>

#include "gui/core/CsvWriter.h"
#include "gui/core/GuiStrings.h"
#include "platform/FileIO.h"
#include "platform/TextDecode.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

std::string AsciiToUtf8(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) > 0x7F) c = '?';
  }
  return out;
}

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
    if (error.Errno() == 0) throw tooLarge();
    throw;
  }
  return DecodeCsvBytes(bytes, encoding, fileName);
}

std::vector<TCsvRecord> SplitCsv(std::string_view text, std::string_view delimiter, std::string_view quote) {
  std::vector<TCsvRecord> records;
  size_t pos = 0;
  while (pos < text.size()) {
    TCsvRecord record;
    if (const size_t end = LineEndAt(text, pos)) {
      records.push_back(std::move(record));
      pos += end;
      continue;
    }
    for (;;) {
      std::string field;
      if (!quote.empty() && StartsWith(text, pos, quote)) {
        pos += quote.size();
        while (pos < text.size()) {
          if (StartsWith(text, pos, quote)) {
            pos += quote.size();
            if (!StartsWith(text, pos, quote)) break;
          }
          field += text[pos++];
        }
      }
      // Unquoted text, or what follows a closing quote, up to the field's end.
      while (pos < text.size() && !StartsWith(text, pos, delimiter) && LineEndAt(text, pos) == 0) {
        field += text[pos++];
      }
      record.push_back(std::move(field));
      if (pos < text.size() && StartsWith(text, pos, delimiter)) {
        pos += delimiter.size();
        continue;
      }
      pos += LineEndAt(text, pos);
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace vant
