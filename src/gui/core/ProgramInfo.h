// ProgramInfo: how the desktop program names itself and where its maker's pages are.
//
// The maker's web addresses live here only, so the about box, the help pages and the
// later update check cannot disagree about them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vant {

// "Vantrel" and the version number's seven digits d1 d2 d3 d4 d5 (6, 7) shown as
// "d1.d2d3.d4d5" ("Vantrel 4.04.00" for 4040000), with "p" appended for a portable
// installation. A number with fewer than five digits is padded with leading zeros.
std::string ProgramNameCaption(int32_t version, bool portable);

// The maker's web site (with a trailing "/").
std::string_view MakerWebsiteUrl();
// The maker's forum page.
std::string MakerForumUrl();
// The online help page of `keyword` ("gettingstarted", "method_replace", ...).
std::string HelpPageUrl(std::string_view keyword);

}  // namespace vant
