/*
 * Turns a byte count into text for the user or into a plain number in a given unit. The
 * one-argument FormatFileSize supplies the cached separator of the user's locale to the
 * two-argument one, which does the work.
 */
#include "platform/FileSize.h"

#include <fmt/format.h>
#include <langinfo.h>
#include <locale.h>

namespace vant {

namespace {

constexpr std::int64_t kKB = 1024;

struct TUnitText {
  std::int64_t Size;
  const char* Suffix;
};

// Largest first, because FormatFileSize takes the first unit that the size reaches.
constexpr TUnitText kUnits[] = {
    {kKB * kKB * kKB * kKB, " tb"},
    {kKB * kKB * kKB, " gb"},
    {kKB * kKB, " mb"},
    {kKB, " kb"},
};

}  // namespace

const std::string& UserDecimalSeparator() {
  static const std::string separator = [] {
    std::string sep = ".";
    // The user's setting from the environment, without touching the process locale.
    if (locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
      const char* radix = ::nl_langinfo_l(RADIXCHAR, loc);
      // Copied into sep here, since radix points into loc and is invalid once that is freed.
      if (radix && *radix) sep = radix;
      ::freelocale(loc);
    }
    return sep;
  }();
  return separator;
}

std::string FormatFileSize(std::int64_t bytes) { return FormatFileSize(bytes, UserDecimalSeparator()); }

std::string FormatFileSize(std::int64_t bytes, std::string_view decimalSeparator) {
  for (const TUnitText& unit : kUnits) {
    if (bytes >= unit.Size) {
      // This format ignores the locale and writes a '.', which is then swapped: 1536 bytes give
      // "1.5", and with "," the result is "1,5 kb".
      std::string text = fmt::format("{:.1f}", static_cast<double>(bytes) / static_cast<double>(unit.Size));
      size_t dot = text.find('.');
      if (dot != std::string::npos) text.replace(dot, 1, decimalSeparator);
      return text + unit.Suffix;
    }
  }
  return fmt::format("{} b", bytes);
}

double SizeInUnit(std::int64_t bytes, TSizeUnit unit) {
  double divisor = 1;
  for (int i = 0; i < static_cast<int>(unit); ++i) divisor *= 1024;
  return static_cast<double>(bytes) / divisor;
}

}  // namespace vant
