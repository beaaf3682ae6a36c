/*
 * Stateless helpers that turn raw counts into rounded numbers, decimal texts and dates, and parse
 * duration texts back into seconds. Parsing first strips the decoration around the number, then
 * reads it either as one decimal or as parts separated by colons.
 */
#include "metadata/MediaValues.h"

#include <charconv>
#include <cmath>
#include <string>

#include "metadata/MetaData.h"
#include "platform/DateTime.h"

namespace vant {

uint64_t DivRoundHalfEven(uint64_t numerator, uint64_t denominator) {
  const uint64_t quotient = numerator / denominator;
  const uint64_t rest = numerator % denominator;
  const uint64_t other = denominator - rest;  // distance to the next whole number
  // Comparing the two distances avoids doubling the rest, which could overflow. 7/2 ties at
  // quotient 3, odd, and gives 4; 5/2 ties at 2 and stays 2.
  if (rest > other || (rest == other && (quotient & 1) != 0)) return quotient + 1;
  return quotient;
}

std::string ThousandthsText(uint64_t thousandths) {
  std::string text = std::to_string(thousandths / 1000);
  if (const uint64_t fraction = thousandths % 1000; fraction != 0) {
    // Adding 1000 keeps leading zeros: 1005 has fraction 5, "1005" becomes "005", and the result
    // is "1.005". The fraction is not zero, so the loop below stops at a digit.
    std::string digits = std::to_string(1000 + fraction).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += '.' + digits;
  }
  return text;
}

std::string EpochSecondsText(int epochYear, uint64_t seconds) {
  // Days from the epoch to 9999-12-31 are far below 2^32; anything larger is no date.
  const TDateTime epoch = EncodeDateTime(epochYear, 1, 1);
  const TDateTime last = EncodeDateTime(9999, 12, 31, 23, 59, 59);
  const uint64_t room = static_cast<uint64_t>(last - epoch) / kMsPerSecond;
  // Checked before the multiplication below, so a huge count cannot overflow it.
  if (seconds > room) return {};
  return DateTimeToIsoText(epoch + static_cast<TDateTime>(seconds) * kMsPerSecond);
}

// The unsigned casts keep UTF-8 bytes above 127 from comparing as negative and being trimmed.
std::string_view TrimControl(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 33) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33) text.remove_suffix(1);
  return text;
}

namespace {

// A decimal number with "." or "," as separator, the whole text.
bool ReadSeconds(std::string_view text, double& out) {
  if (text.empty() || text.size() > 40) return false;
  std::string s(text);
  if (const size_t comma = s.find(','); comma != std::string::npos) s[comma] = '.';
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
  // The whole text must be consumed: "1.5,2" becomes "1.5.2", parsing stops at the second point,
  // and it is refused.
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out) && out >= 0;
}

// A whole number of minutes or hours ("01").
bool ReadWhole(std::string_view text, double& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return ReadSeconds(text, out);
}

}  // namespace

bool ParseDurationText(std::string_view text, double& seconds) {
  text = TrimControl(MetaValueText(text));
  // Must precede the unit test: "1.71 s (approx)" becomes "1.71 s", then "1.71".
  if (text.ends_with("(approx)")) text = TrimControl(text.substr(0, text.size() - 8));
  if (text.ends_with(" s")) text.remove_suffix(2);
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return ReadSeconds(text, seconds);
  // "h:mm:ss" or "m:ss"
  double total = 0;
  double part = 0;
  std::string_view rest = text;
  // "1:01:05" takes total from 1 to 61, then gives 61 * 60 + 5 = 3665. A third colon is refused;
  // parts above 59 are accepted.
  for (int parts = 0;; ++parts) {
    const size_t c = rest.find(':');
    if (c == std::string_view::npos) {
      if (!ReadSeconds(rest, part)) return false;
      seconds = total * 60 + part;
      return true;
    }
    if (parts >= 2 || !ReadWhole(rest.substr(0, c), part)) return false;
    total = total * 60 + part;
    rest.remove_prefix(c + 1);
  }
}

}  // namespace vant
