/*
 * Keeps one table of status texts, indexed by code, and sorts codes into good and bad outcomes. A
 * load empties the table, then asks the translation service for each listed code's text, passing
 * the LangTexts entry as the default. Until a load or SetStatusText has run, lookups give empty
 * strings.
 */
#include "core/items/list/StatusCodes.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/items/system/LangTexts.h"
#include "platform/EngineServices.h"

namespace vant {

bool HoldsIllegalNameChar(std::string_view name) {
  // Built at compile time, one flag per byte value. The unsigned cast matters where char is
  // signed: byte 0xE9 would otherwise index at -23.
  static constexpr auto kTable = [] {
    std::array<bool, 256> table{};
    for (char c : kIllegalNameChars) table[static_cast<unsigned char>(c)] = true;
    return table;
  }();
  return std::any_of(name.begin(), name.end(), [](char c) { return kTable[static_cast<unsigned char>(c)]; });
}

namespace {

struct TStatusIdentifier {
  int Code;
  const char* Identifier;
};

// Codes that have a text, in code order; the English texts live in LangTexts.
constexpr TStatusIdentifier kIdentifiers[] = {
    {100, "err_100"},
    {101, "err_101"},
    {102, "err_102"},
    {104, "err_104"},
    {105, "err_105"},
    {107, "err_107"},
    {108, "err_108"},
    {109, "err_109"},
    {114, "err_114"},
    {115, "err_115"},
    {116, "err_116"},
    {117, "err_117"},
    {118, "err_118"},
    {119, "err_119"},
    {120, "err_120"},
    {122, "err_122"},
    {123, "err_123"},
    {124, "err_124"},
    {125, "err_125"},
    {127, "err_127"},
    {128, "err_128"},
    {129, "err_129"},
    {130, "err_130"},
};

std::array<std::string, kStatusLast - kStatusFirst + 1>& Table() {
  static std::array<std::string, kStatusLast - kStatusFirst + 1> table;
  return table;
}

}  // namespace

bool IsOkCode(int code) {
  switch (code) {
    case 100: case 115: case 122: case 125: case 127: case 128: case 129: case 130:
      return true;
    default:
      return false;
  }
}

// These three codes must also stay in IsOkCode's list.
bool IsQualifiedOkCode(int code) { return code == 128 || code == 129 || code == 130; }

// The reference points into the shared table, so a later load or SetStatusText changes the text
// the caller sees; copy it to keep it.
const std::string& GetStatusText(int code) {
  static const std::string kEmpty;
  if (code < kStatusFirst || code > kStatusLast) return kEmpty;
  return Table()[static_cast<size_t>(code - kStatusFirst)];
}

void SetStatusText(int code, std::string text) {
  if (code < kStatusFirst || code > kStatusLast) return;
  Table()[static_cast<size_t>(code - kStatusFirst)] = std::move(text);
}

void ClearStatusTexts() {
  for (auto& t : Table()) t.clear();
}

namespace {

void FillStatusTexts(const TEngineServices& texts) {
  // Codes without an entry, such as 103, end up empty instead of keeping an earlier text.
  ClearStatusTexts();
  for (const auto& d : kIdentifiers) {
    std::string text = texts.Translate(d.Identifier, LangDefault(d.Identifier));
    // Prepended after translation, so translations need not list the characters themselves.
    if (d.Code == scInvalidChars) text = std::string(kIllegalNameChars) + " " + text;
    SetStatusText(d.Code, std::move(text));
  }
}

}  // namespace

void LoadStatusTexts() { FillStatusTexts(EngineServices()); }

void LoadDefaultStatusTexts() { FillStatusTexts(TEngineServices()); }

}  // namespace vant
