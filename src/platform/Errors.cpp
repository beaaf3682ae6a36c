/*
 * Builds the messages of file errors as path, colon and reason, with the reason taken from errno
 * or given by the caller.
 */
#include "platform/Errors.h"

#include <cstring>

namespace vant {

std::string ErrnoText(int err) {
  // strerrordesc_np is locale-independent (glibc 2.32+), unlike strerror.
  const char* text = strerrordesc_np(err);
  // The description is null for a number the C library does not know.
  return text ? std::string(text) : "Error " + std::to_string(err);
}

EFileError::EFileError(const std::string& path, int err)
    : EVantError(path + ": " + ErrnoText(err)), path_(path), errno_(err) {}

// With no system error given, Errno() stays 0.
EFileError::EFileError(const std::string& path, const std::string& reason)
    : EVantError(path + ": " + reason), path_(path) {}

}  // namespace vant
