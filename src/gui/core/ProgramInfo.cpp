#include "gui/core/ProgramInfo.h"

#include <charconv>

namespace vant {

namespace {

// A reserved documentation domain: the maker has no site of its own yet, and an
// address that can never belong to someone else is the safe stand-in.
constexpr std::string_view kMakerBase = "https://www.brisquel.example/";

}  // namespace

std::string ProgramNameCaption(int32_t version, bool portable) {
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, version < 0 ? 0 : version);
  std::string digits(buf, end);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  std::string caption = "Vantrel ";
  caption += digits.substr(0, 1);
  caption += '.';
  caption += digits.substr(1, 2);
  caption += '.';
  caption += digits.substr(3, 2);
  if (portable) caption += 'p';
  return caption;
}

std::string_view MakerWebsiteUrl() { return kMakerBase; }

std::string MakerForumUrl() { return std::string(kMakerBase) + "forum_show"; }

std::string HelpPageUrl(std::string_view keyword) {
  std::string url(kMakerBase);
  url += "user_guide/v4/";
  url += keyword;
  return url;
}

}  // namespace vant
