// MediaValues: the number and date texts the container readers (QuickTime, RIFF,
// ASF) store for play times, frame rates and file dates.
//
// Containers count time in their own units from their own epochs (seconds since
// 1904 in QuickTime, 100-nanosecond ticks since 1601 in ASF). Keeping the rounding
// and the date text in one place means every reader rounds halves the same way and
// no file can push a date out of the calendar the engine handles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vant {

// numerator / denominator rounded to the nearest whole number, halves to even.
// REQUIRES: denominator > 0.
uint64_t DivRoundHalfEven(uint64_t numerator, uint64_t denominator);

// A number given in thousandths as decimal text without trailing zeros: 29970 gives
// "29.97", 25000 gives "25" (frame rates, which NTSC makes fractional).
std::string ThousandthsText(uint64_t thousandths);

// "yyyy-mm-dd hh:nn:ss" of the wall-clock time `seconds` after midnight of January 1st
// of `epochYear` (no time-zone conversion); empty when the result lies after the year
// 9999.
std::string EpochSecondsText(int epochYear, uint64_t seconds);

// `text` without the characters below 33 (blanks and control characters, the zero byte
// included) at both ends.
std::string_view TrimControl(std::string_view text);

// A play time in seconds from the texts readers and exiftool store: "65", "1.5" or
// "1,5" (decimals), "1.71 s" with an optional " (approx)", "0:01:05" or "1:05"
// (hours, minutes, seconds; the last part may have decimals). False for anything
// else, and for a negative or not finite number.
bool ParseDurationText(std::string_view text, double& seconds);

}  // namespace vant
