// Fuzz target of the CSV import's reader: the first byte picks the encoding, the
// delimiter and the quotation character, the rest is the file. The text is decoded,
// split with and without the column limit and made into the item-data table, as the
// import dialogs do. A refusal is the reader's message; crashes, hangs and runaway
// allocations are what the sanitizers and libFuzzer report.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "gui/core/CsvImportLogic.h"
#include "gui/core/CsvReader.h"

// The entry libFuzzer and the replay driver call (declared for -Wmissing-declarations).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr std::string_view kDelimiters[] = {";", ",", "\t", "\xC2\xA6"};
  constexpr std::string_view kQuotes[] = {"\"", "'", ""};
  const unsigned choice = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string text;
  try {
    text = vant::DecodeCsvBytes(bytes, static_cast<int32_t>(choice % 5), "fuzz.csv");
  } catch (const std::exception&) {
    return 0;  // not text in that encoding
  }
  const std::string_view delimiter = kDelimiters[(choice / 5) % std::size(kDelimiters)];
  const std::string_view quote = kQuotes[(choice / 20) % std::size(kQuotes)];
  const vant::TCsvTable all = vant::SplitCsv(text, delimiter, quote);
  vant::TCsvTable limited = vant::SplitCsv(text, delimiter, quote, vant::kCsvMaxColumns);
  // The limited split is the full one up to the first wide record.
  if (limited.RecordCount() > all.RecordCount()) __builtin_trap();
  for (size_t r = 0; r < limited.RecordCount(); ++r) {
    if (limited.FieldCount(r) != all.FieldCount(r) || limited.FieldCount(r) > vant::kCsvMaxColumns) __builtin_trap();
  }
  vant::TCsvDataTable table;
  try {
    vant::BuildCsvDataTable(std::move(limited), (choice & 1) != 0, table);
  } catch (const std::exception&) {
    // A record of too many columns: the rows before it stay.
  }
  return 0;
}
