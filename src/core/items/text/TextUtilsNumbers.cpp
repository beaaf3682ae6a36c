// Number systems, durations, GPS texts and the small converters of TextUtils.h.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/items/text/TextUtils.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// The whole text as a decimal number with "." as decimal point; false otherwise.
bool ReadDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  auto [ptr, ec] = std::from_chars(first, last, out, std::chars_format::fixed);
  return ec == std::errc() && ptr == last && std::isfinite(out);
}

double DoubleOrZero(std::string_view text) {
  double v = 0;
  return ReadDouble(text, v) ? v : 0;
}

}  // namespace

// ---- Numbers ---------------------------------------------------------------------------------

int DigitCount(std::int64_t number, int base) {
  if (base < 2 || base > 36) base = 10;
  // The magnitude as unsigned, so that the smallest int64 has one too.
  std::uint64_t v = number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  int digits = 1;
  while (v >= static_cast<std::uint64_t>(base)) {
    v /= static_cast<std::uint64_t>(base);
    ++digits;
  }
  return digits;
}

std::string IntToRoman(std::int64_t n) {
  static constexpr struct {
    int Value;
    const char* Text;
  } kTable[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},   {1, "I"}};
  if (n > kMaxRoman) throw EVantError(fmt::format("{} is too large for roman numerals", n));
  std::string out;
  for (const auto& row : kTable) {
    for (; n >= row.Value; n -= row.Value) out += row.Text;
  }
  return out;
}

std::string IntToLetters(std::int64_t n, bool lowerCase) {
  std::string out;
  const char base = lowerCase ? 'a' : 'A';
  while (n > 0) {
    --n;
    out.insert(out.begin(), static_cast<char>(base + n % 26));
    n /= 26;
  }
  return out;
}

std::int64_t LettersToInt(std::string_view text, bool lowerCase) {
  (void)lowerCase;  // both cases read alike; the switch only chooses how numbers are written
  std::int64_t v = 0;
  for (char c : text) {
    const char lc = utf8::LowerAsciiChar(c);
    if (lc < 'a' || lc > 'z') continue;
    const std::int64_t digit = lc - 'a' + 1;
    if (v > (std::numeric_limits<std::int64_t>::max() - digit) / 26) {
      throw EVantError(fmt::format("'{}' is too large a letter number", text));
    }
    v = v * 26 + digit;
  }
  return v;
}

// ---- Durations ---------------------------------------------------------------------------------

THms MillisecondsToHms(std::int64_t milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  const std::int64_t seconds = milliseconds / 1000;
  THms r;
  r.Hours = seconds / 3600;
  r.Minutes = static_cast<int>(seconds / 60 % 60);
  r.Seconds = static_cast<int>(seconds % 60);
  return r;
}

std::string FormatDuration(std::int64_t hours, int minutes, int seconds) {
  std::string out;
  if (hours == 1) {
    out += "1hr, ";
  } else if (hours >= 2) {
    out += fmt::format("{}hrs, ", hours);
  }
  // Plural unit words appear only while no larger unit is shown.
  if (minutes == 1 || hours >= 1) {
    out += fmt::format("{}min, ", minutes);
  } else if (minutes >= 2) {
    out += fmt::format("{}mins, ", minutes);
  }
  if (seconds == 1 || minutes >= 1 || hours >= 1) {
    out += fmt::format("{}sec", seconds);
  } else if (seconds >= 2) {
    out += fmt::format("{}secs", seconds);
  }
  return out;
}

// ---- GPS texts ---------------------------------------------------------------------------------

TGpsCoordinate ParseGpsCoordinate(std::string_view text) {
  TGpsCoordinate r;
  const std::string lower = utf8::LowerAscii(text);
  if (lower.find("deg") != std::string::npos) {
    std::string s(text);
    for (char& c : s) {
      if (c == ',') c = '.';
    }
    // Anchored, and each of the three numbers may have decimals: cameras write whole
    // degrees and decimal minutes ("37 deg 53.1' 0\""), some decimal degrees. The
    // numbers are read as such, so their digits are 0 to 9.
    thread_local TRegExpr re("^\\s*([0-9]+(?:\\.[0-9]+)?) deg ([0-9]+(?:\\.[0-9]+)?)' ([0-9]+(?:\\.[0-9]+)?)\" (\\w)",
                             true);
    if (re.Exec(s)) {
      r.Degrees = DoubleOrZero(re.Match(1));
      r.Minutes = DoubleOrZero(re.Match(2));
      r.Seconds = DoubleOrZero(re.Match(3));
      r.Direction = re.Match(4);
    }
    return r;
  }
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find('.') == std::string_view::npos) return r;
  // '51,30.5N': whole degrees, decimal minutes, then the direction letter.
  std::int64_t degrees = 0;
  std::string_view head = text.substr(0, comma);
  auto [ptr, ec] = std::from_chars(head.data(), head.data() + head.size(), degrees);
  if (ec == std::errc() && ptr == head.data() + head.size()) r.Degrees = static_cast<double>(degrees);
  std::string_view rest = text.substr(comma + 1);
  if (!rest.empty()) {
    const size_t lastChar = utf8::AlignToBoundary(rest, rest.size() - 1);
    const double minutes = DoubleOrZero(rest.substr(0, lastChar));
    r.Minutes = std::floor(minutes);
    r.Seconds = (minutes - r.Minutes) * 60;
    r.Direction = std::string(rest.substr(lastChar));
  }
  return r;
}

double ParseGpsAltitude(std::string_view text) {
  // The EXIF reader writes rationals with the user's decimal separator: a comma is
  // one as well.
  std::string number(text.substr(0, text.find(' ')));
  if (size_t comma = number.find(','); comma != std::string::npos) number[comma] = '.';
  return DoubleOrZero(number);
}

double DmsToDecimal(double degrees, double minutes, double seconds, std::string_view direction) {
  const double value = degrees + minutes / 60 + seconds / 3600;
  const bool negative = utf8::EqualsIgnoreAsciiCase(direction, "S") || utf8::EqualsIgnoreAsciiCase(direction, "W");
  return negative ? -value : value;
}

// ---- Small converters --------------------------------------------------------------------------

std::string ChangeExtension(std::string_view name, std::string_view ext) {
  // SplitExt works on the last path component, so a dot in a folder name is no
  // extension.
  const std::string folder = ExtractFilePath(name);
  TNameExt parts = SplitExt(name.substr(folder.size()));
  std::string out = folder + parts.Name;
  if (ext.empty() || ext.front() != '.') out += '.';
  out.append(ext);
  return out;
}

std::string ExtractExtNoDot(std::string_view name) {
  std::string ext = SplitExt(ExtractFileName(name)).Ext;
  if (!ext.empty()) ext.erase(0, 1);
  return ext;
}

std::vector<std::string> StringsToArray(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string VersionToStr(std::int64_t version) {
  const std::string text = fmt::format("{:>8}", version);
  std::string_view major = std::string_view(text).substr(0, 2);
  while (!major.empty() && major.front() == ' ') major.remove_prefix(1);
  return fmt::format("{}.{}", major, std::string_view(text).substr(2, 2));
}

}  // namespace vant
