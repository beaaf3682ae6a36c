// Version: the program's name and version as its files record them ("program" and
// "version" keys of config.json, method lists and undo files).
#pragma once

#include <cstdint>
#include <string_view>

namespace vant {

inline constexpr std::string_view kProgramTitle = "Vantrel 4.04";
// Eight digits read as major (2), minor (2) and build (4): 4.04 build 0.
inline constexpr int32_t kProgramVersion = 4040000;

}  // namespace vant
