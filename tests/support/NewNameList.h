// The method list of one New name method, as the end-to-end tests and the whole-program
// benchmarks hand it to vantc. Plain text, no test framework, so the benchmarks can
// include it too.
#pragma once

#include <string>

namespace vant::test {

// A method list of one New name method with `mask` (tags and JSON escapes as written),
// renaming in place and failing on name collisions.
inline std::string NewNameMethodList(const std::string& mask) {
  return "{\n  \"batchmode\": \"rename\",\n  \"namecollision.rule\": \"fail\",\n"
         "  \"methods\": [{\"methodname\": \"newname\", \"active\": true, \"mask\": \"" +
         mask + "\", \"tagpage\": 0, \"applyto\": \"name\"}]\n}\n";
}

}  // namespace vant::test
