#include "metadata/MediaValues.h"

#include "platform/DateTime.h"

namespace vant {

uint64_t DivRoundHalfEven(uint64_t numerator, uint64_t denominator) {
  const uint64_t quotient = numerator / denominator;
  const uint64_t rest = numerator % denominator;
  const uint64_t other = denominator - rest;  // distance to the next whole number
  if (rest > other || (rest == other && (quotient & 1) != 0)) return quotient + 1;
  return quotient;
}

std::string EpochSecondsText(int epochYear, uint64_t seconds) {
  // Days from the epoch to 9999-12-31 are far below 2^32; anything larger is no date.
  const TDateTime epoch = EncodeDateTime(epochYear, 1, 1);
  const TDateTime last = EncodeDateTime(9999, 12, 31, 23, 59, 59);
  const uint64_t room = static_cast<uint64_t>(last - epoch) / kMsPerSecond;
  if (seconds > room) return {};
  return DateTimeToIsoText(epoch + static_cast<TDateTime>(seconds) * kMsPerSecond);
}

std::string_view TrimControl(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 33) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 33) text.remove_suffix(1);
  return text;
}

}  // namespace vant
