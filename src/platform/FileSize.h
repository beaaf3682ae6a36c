// FileSize: a file size as the user reads it, and as the size tags compute it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vant {

enum class TSizeUnit : int { Bytes = 0, KB = 1, MB = 2, GB = 3, TB = 4 };

// Below 1024: the number and " b" ('1023 b'). Above: the size in the largest unit it
// reaches, with one decimal, and " kb", " mb", " gb" or " tb" ('1.5 kb').
// The decimal separator is the user's (LC_NUMERIC / LANG, read once), never the
// process locale's.
std::string FormatFileSize(std::int64_t bytes);
std::string FormatFileSize(std::int64_t bytes, std::string_view decimalSeparator);

// bytes / 1024^unit.
double SizeInUnit(std::int64_t bytes, TSizeUnit unit);

// The decimal separator of the user's locale ("." when it cannot be read).
const std::string& UserDecimalSeparator();

}  // namespace vant
