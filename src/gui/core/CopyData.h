// CopyData: the names a file manager hands to the running main window.
//
// The file-manager helper connects to the window's per-user local socket and sends
// one request: a 4-byte little-endian length N, then N bytes of payload. The payload
// is the list of selected names in UTF-8, each followed by a carriage return, and a
// NUL byte at the end. The window answers one byte (kCopyDataReply) once it has
// taken the names (it adds them when it is idle). Parsing is kept here, apart from the socket, so every rule of the
// format is tested without a connection:
//   - the text ends at the first NUL or at the end of the payload, whichever comes
//     first (a length larger than the text is harmless);
//   - a name is a piece of text ended by a CR; text after the last CR is not a name
//     (a sender that forgot the CR sends nothing rather than half a name);
//   - empty pieces are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vant {

// The largest payload a request may announce; a longer one is refused unread. A
// 25,000-item list of long paths stays well below it.
inline constexpr uint32_t kCopyDataMaxPayload = 64u * 1024 * 1024;
// The reply byte: the names were taken (they are added, or dropped when they name
// nothing, once the window is idle).
inline constexpr char kCopyDataReply = 1;

// A piece that starts with this is no name (names are absolute paths) but asks the
// window to load the method list whose absolute path follows, as a ".vant" named
// first on its own command line would be.
inline constexpr std::string_view kCopyDataMethodList = "vant-method-list:";

// The names of one payload, in the order sent.
std::vector<std::string> ParseCopyDataNames(std::string_view payload);

// A request for `names` as the helper sends it (length prefix included).
// REQUIRES: no name holds CR or NUL.
std::string BuildCopyDataRequest(const std::vector<std::string>& names);

// Collects one request from bytes as they arrive.
class TCopyDataReader {
 public:
  enum class TState { NeedMore, Complete, TooLarge };

  // Takes `bytes`; bytes past the end of the request are ignored.
  TState Feed(std::string_view bytes);
  TState State() const { return state_; }
  // The payload. REQUIRES: State() == Complete.
  const std::string& Payload() const { return payload_; }

 private:
  TState state_ = TState::NeedMore;
  std::string header_;
  std::optional<uint32_t> length_;
  std::string payload_;
};

// Existing files and existing folders among `names`, each list sorted without regard
// to case; a relative name is taken against `base` (an absolute folder); names that
// are neither are dropped. Folders keep no trailing "/".
struct TExistingPaths {
  std::vector<std::string> Files;
  std::vector<std::string> Folders;
};
TExistingPaths SortExistingPaths(const std::vector<std::string>& names, std::string_view base,
                                 bool sort = true);

}  // namespace vant
