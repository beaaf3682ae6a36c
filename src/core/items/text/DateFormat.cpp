// DateFormat: the format engine, the locale reader and the tags' name tables.
//
// The engine makes one pass over the format and decodes the date once. The locale's
// own formats (short date, long time) come as strftime patterns; they are translated
// into the letters of this engine once, when the settings are read, so formatting never
// calls strftime and never sees a struct tm.
#include "core/items/text/DateFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <fmt/format.h>

#include <memory>
#include <optional>

#include "core/items/system/LangTexts.h"
#include "platform/EngineServices.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

bool StartsWithIgnoreCase(std::string_view text, size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (utf8::LowerAsciiChar(text[pos + i]) != word[i]) return false;
  return true;
}

void AppendNumber(std::string& out, int64_t value, int width) {
  fmt::format_to(std::back_inserter(out), "{:0{}}", value, width);
}

// True when an am/pm, a/p or ampm token comes after `pos` before the next hour letter,
// outside quotes: that hour is then on a 12-hour clock.
bool TwelveHourAhead(std::string_view format, size_t pos) {
  char quote = 0;
  for (size_t i = pos; i < format.size(); ++i) {
    char c = format[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    char lc = utf8::LowerAsciiChar(c);
    if (lc == 'h') return false;
    if (lc == 'a' && (StartsWithIgnoreCase(format, i, "am/pm") || StartsWithIgnoreCase(format, i, "a/p") ||
                      StartsWithIgnoreCase(format, i, "ampm")))
      return true;
  }
  return false;
}

// Nested formats (c, t, ddddd ...) come from the settings; a settings text that names
// itself must not recurse for ever.
constexpr int kMaxNesting = 3;

void FormatInto(std::string& out, std::string_view format, TDateTime dt, const TDateParts& p,
                const TFormatSettings& fs, int depth) {
  if (depth > kMaxNesting) return;
  char lastToken = 0;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '"' || c == '\'') {
      size_t end = format.find(c, i + 1);
      if (end == std::string_view::npos) end = format.size();
      out.append(format.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (c == '/') {
      out += fs.DateSeparator;
      ++i;
      continue;
    }
    if (c == ':') {
      out += fs.TimeSeparator;
      ++i;
      continue;
    }
    char token = utf8::LowerAsciiChar(c);
    if (token < 'a' || token > 'z') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (token == 'm' && lastToken == 'h') token = 'n';
    lastToken = token;
    // The run of this letter (either case) is one token.
    size_t count = 1;
    while (i + count < format.size() && utf8::LowerAsciiChar(format[i + count]) == utf8::LowerAsciiChar(c)) ++count;
    switch (token) {
      case 'y':
        if (count <= 2)
          AppendNumber(out, p.Year % 100, 2);
        else
          AppendNumber(out, p.Year, 4);
        break;
      case 'm':
        if (count == 1)
          AppendNumber(out, p.Month, 1);
        else if (count == 2)
          AppendNumber(out, p.Month, 2);
        else if (count == 3)
          out += fs.ShortMonthNames[static_cast<size_t>(p.Month - 1)];
        else
          out += fs.LongMonthNames[static_cast<size_t>(p.Month - 1)];
        break;
      case 'd':
        if (count <= 2)
          AppendNumber(out, p.Day, static_cast<int>(count));
        else if (count == 3)
          out += fs.ShortDayNames[static_cast<size_t>(DayOfWeek(dt) - 1)];
        else if (count == 4)
          out += fs.LongDayNames[static_cast<size_t>(DayOfWeek(dt) - 1)];
        else if (count == 5)
          FormatInto(out, fs.ShortDateFormat, dt, p, fs, depth + 1);
        else
          FormatInto(out, fs.LongDateFormat, dt, p, fs, depth + 1);
        break;
      case 'h': {
        int hour = p.Hour;
        if (TwelveHourAhead(format, i + count)) {
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        AppendNumber(out, hour, count == 1 ? 1 : 2);
        break;
      }
      case 'n':
        AppendNumber(out, p.Minute, count == 1 ? 1 : 2);
        break;
      case 's':
        AppendNumber(out, p.Second, count == 1 ? 1 : 2);
        break;
      case 'z':
        AppendNumber(out, p.Millisecond, count <= 2 ? 1 : 3);
        break;
      case 't':
        FormatInto(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, p, fs, depth + 1);
        break;
      case 'c':
        FormatInto(out, fs.ShortDateFormat, dt, p, fs, depth + 1);
        if (TimeOfMs(dt) != 0) {
          out.push_back(' ');
          FormatInto(out, fs.LongTimeFormat, dt, p, fs, depth + 1);
        }
        break;
      case 'a':
        count = 1;
        if (StartsWithIgnoreCase(format, i, "am/pm")) {
          out.append(format.substr(p.Hour < 12 ? i : i + 3, 2));
          count = 5;
        } else if (StartsWithIgnoreCase(format, i, "a/p")) {
          out.push_back(format[p.Hour < 12 ? i : i + 2]);
          count = 3;
        } else if (StartsWithIgnoreCase(format, i, "ampm")) {
          out += p.Hour < 12 ? fs.TimeAMString : fs.TimePMString;
          count = 4;
        } else {
          out.push_back(c);
        }
        break;
      default:
        out.append(format.substr(i, count));
        break;
    }
    i += count;
  }
}

// ---- Locale ----

struct TLocaleDeleter {
  void operator()(locale_t loc) const { freelocale(loc); }
};
using TLocalePtr = std::unique_ptr<std::remove_pointer_t<locale_t>, TLocaleDeleter>;

// A strftime pattern of the locale in this engine's letters. Letters that strftime
// copies are quoted; conversions without a counterpart are dropped. With
// `dropSeconds`, the seconds and the separator before them go (the short time).
std::string FromStrftime(std::string_view pattern, bool dropSeconds, const char* ampmPattern, int depth = 0) {
  std::string out;
  if (depth > 2) return out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c != '%') {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '"' || c == '\'') {
        out += c == '"' ? "'\"'" : std::string("\"") + c + "\"";
      } else {
        out.push_back(c);
      }
      continue;
    }
    if (++i >= pattern.size()) break;
    // Flags and widths of glibc ("%-d", "%02d", "%Ey") are read past.
    while (i < pattern.size() && std::string_view("_-0^#EO123456789").find(pattern[i]) != std::string_view::npos)
      ++i;
    if (i >= pattern.size()) break;
    switch (pattern[i]) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "mm"; break;
      case 'y': out += "yy"; break;
      case 'Y': case 'G': out += "yyyy"; break;
      case 'H': out += "hh"; break;
      case 'k': out += "h"; break;
      case 'I': out += "hh"; break;
      case 'l': out += "h"; break;
      case 'M': out += "nn"; break;
      case 'S':
        if (dropSeconds) {
          if (!out.empty() && (out.back() == ':' || out.back() == '.')) out.pop_back();
        } else {
          out += "ss";
        }
        break;
      case 'p': case 'P': out += "ampm"; break;
      case 'b': case 'h': out += "mmm"; break;
      case 'B': out += "mmmm"; break;
      case 'a': out += "ddd"; break;
      case 'A': out += "dddd"; break;
      case 'D': out += "mm/dd/yy"; break;
      case 'F': out += "yyyy-mm-dd"; break;
      case 'T': out += dropSeconds ? "hh:nn" : "hh:nn:ss"; break;
      case 'R': out += "hh:nn"; break;
      case 'r': out += FromStrftime(ampmPattern, dropSeconds, ampmPattern, depth + 1); break;
      case 'n': case 't': out.push_back(' '); break;
      case '%': out.push_back('%'); break;
      default: break;
    }
  }
  // A blank left before a dropped field is not wanted either.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The first separator between two fields of a numeric strftime date or time pattern.
std::string SeparatorOf(std::string_view pattern, std::string fallback) {
  size_t first = pattern.find('%');
  if (first == std::string_view::npos || first + 2 >= pattern.size()) return fallback;
  char sep = pattern[first + 2];
  if (sep == '%' || sep == ' ') return fallback;
  return std::string(1, sep);
}

// The long date: the weekday's name, then the short date's fields in the locale's order
// with the month written out.
std::string LongDateFrom(std::string_view shortDate) {
  std::string out = "dddd, ";
  bool field = false;
  for (size_t i = 0; i < shortDate.size(); ++i) {
    char c = utf8::LowerAsciiChar(shortDate[i]);
    if (c != 'd' && c != 'm' && c != 'y') continue;
    size_t count = 1;
    while (i + count < shortDate.size() && utf8::LowerAsciiChar(shortDate[i + count]) == c) ++count;
    if (count <= 2 || c == 'y') {
      if (field) out.push_back(' ');
      out += c == 'd' ? "d" : c == 'm' ? "mmmm" : "yyyy";
      field = true;
    }
    i += count - 1;
  }
  return out;
}

std::optional<TFormatSettings> ReadLocale(const char* name) {
  TLocalePtr loc(newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr)));
  if (!loc) return std::nullopt;
  locale_t l = loc.get();
  auto text = [l](nl_item item) { return std::string(nl_langinfo_l(item, l)); };
  TFormatSettings fs;
  static constexpr nl_item kAbMon[] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                       ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
  static constexpr nl_item kMon[] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                     MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
  // The locale counts weekdays from Sunday; the engine from Monday.
  static constexpr nl_item kAbDay[] = {ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7, ABDAY_1};
  static constexpr nl_item kDay[] = {DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7, DAY_1};
  for (size_t i = 0; i < 12; ++i) {
    fs.ShortMonthNames[i] = text(kAbMon[i]);
    fs.LongMonthNames[i] = text(kMon[i]);
  }
  for (size_t i = 0; i < 7; ++i) {
    fs.ShortDayNames[i] = text(kAbDay[i]);
    fs.LongDayNames[i] = text(kDay[i]);
  }
  fs.TimeAMString = text(AM_STR);
  fs.TimePMString = text(PM_STR);
  fs.DecimalSeparator = text(RADIXCHAR);
  if (fs.DecimalSeparator.empty()) fs.DecimalSeparator = ".";
  const std::string dateFmt = text(D_FMT);
  const std::string timeFmt = text(T_FMT);
  const std::string ampmFmt = text(T_FMT_AMPM);
  fs.DateSeparator = SeparatorOf(dateFmt, "/");
  fs.TimeSeparator = SeparatorOf(timeFmt.find("%r") != std::string::npos ? ampmFmt : timeFmt, ":");
  // Separators are written by "/" and ":" in the converted formats, so a literal "."
  // of the locale's pattern and the separator read from it agree.
  if (!dateFmt.empty()) fs.ShortDateFormat = FromStrftime(dateFmt, false, ampmFmt.c_str());
  if (!timeFmt.empty()) {
    fs.LongTimeFormat = FromStrftime(timeFmt, false, ampmFmt.c_str());
    fs.ShortTimeFormat = FromStrftime(timeFmt, true, ampmFmt.c_str());
  }
  fs.LongDateFormat = LongDateFrom(fs.ShortDateFormat);

  // A locale in another character set would put bytes into names that are not UTF-8.
  auto valid = [](const std::string& s) { return utf8::IsValid(s); };
  for (const auto* list : {&fs.ShortMonthNames, &fs.LongMonthNames})
    for (const auto& s : *list)
      if (!valid(s)) return std::nullopt;
  for (const auto* list : {&fs.ShortDayNames, &fs.LongDayNames})
    for (const auto& s : *list)
      if (!valid(s)) return std::nullopt;
  for (const std::string* s : {&fs.TimeAMString, &fs.TimePMString, &fs.DecimalSeparator, &fs.DateSeparator,
                               &fs.TimeSeparator})
    if (!valid(*s)) return std::nullopt;
  return fs;
}

std::optional<TFormatSettings>& UserSettingsSlot() {
  static std::optional<TFormatSettings> slot;
  return slot;
}

// ---- Tag name tables ----

// Catalogue identifiers of the names; their English texts live in LangTexts.
constexpr const char* kMonthLong[12] = {"month_01_long", "month_02_long", "month_03_long", "month_04_long",
                                        "month_05_long", "month_06_long", "month_07_long", "month_08_long",
                                        "month_09_long", "month_10_long", "month_11_long", "month_12_long"};
constexpr const char* kMonthShort[12] = {"month_01_short", "month_02_short", "month_03_short", "month_04_short",
                                         "month_05_short", "month_06_short", "month_07_short", "month_08_short",
                                         "month_09_short", "month_10_short", "month_11_short", "month_12_short"};
constexpr const char* kDayLong[7] = {"day_long_1", "day_long_2", "day_long_3", "day_long_4",
                                     "day_long_5", "day_long_6", "day_long_7"};
constexpr const char* kDayShort[7] = {"day_short_1", "day_short_2", "day_short_3", "day_short_4",
                                      "day_short_5", "day_short_6", "day_short_7"};

struct TTagNames {
  std::array<std::string, 12> MonthLong, MonthShort;
  std::array<std::string, 7> DayLong, DayShort;
};

template <size_t N>
void Fill(std::array<std::string, N>& names, const char* const (&identifiers)[N], const TEngineServices& texts) {
  for (size_t i = 0; i < N; ++i) {
    const char* english = LangDefault(identifiers[i]);
    names[i] = texts.Translate(identifiers[i], english);
  }
}

TTagNames& TagNames() {
  static TTagNames names = [] {
    TTagNames n;
    Fill(n.MonthLong, kMonthLong, TEngineServices());
    Fill(n.MonthShort, kMonthShort, TEngineServices());
    Fill(n.DayLong, kDayLong, TEngineServices());
    Fill(n.DayShort, kDayShort, TEngineServices());
    return n;
  }();
  return names;
}

}  // namespace

TFormatSettings FormatSettingsFromLocale(const char* localeName) {
  if (auto fs = ReadLocale(localeName)) return std::move(*fs);
  if (auto fs = ReadLocale("C")) return std::move(*fs);
  return TFormatSettings{};
}

const TFormatSettings& UserFormatSettings() {
  auto& slot = UserSettingsSlot();
  if (!slot) slot = FormatSettingsFromLocale("");
  return *slot;
}

void SetUserFormatSettings(TFormatSettings settings) { UserSettingsSlot() = std::move(settings); }

void ResetUserFormatSettings() { UserSettingsSlot().reset(); }

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& settings) {
  std::string out;
  out.reserve(format.size() + 8);
  FormatInto(out, format, dt, DecodeDateTime(dt), settings, 0);
  return out;
}

std::string FormatDateTime(std::string_view format, TDateTime dt) {
  return FormatDateTime(format, dt, UserFormatSettings());
}

const std::string& TagMonthName(int month, bool longName) {
  const TTagNames& n = TagNames();
  return (longName ? n.MonthLong : n.MonthShort)[static_cast<size_t>(month - 1)];
}

const std::string& TagDayName(int weekday, bool longName) {
  const TTagNames& n = TagNames();
  return (longName ? n.DayLong : n.DayShort)[static_cast<size_t>(weekday - 1)];
}

namespace {

void FillTagDateNames(const TEngineServices& texts) {
  TTagNames& n = TagNames();
  Fill(n.MonthLong, kMonthLong, texts);
  Fill(n.MonthShort, kMonthShort, texts);
  Fill(n.DayLong, kDayLong, texts);
  Fill(n.DayShort, kDayShort, texts);
}

}  // namespace

void LoadTagDateNames() { FillTagDateNames(EngineServices()); }

void ResetTagDateNames() { FillTagDateNames(TEngineServices()); }

}  // namespace vant
