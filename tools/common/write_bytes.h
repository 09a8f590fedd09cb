// Writing a generated file whole, for the generators of tools/.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tools {

// False (with a line naming `tool` on stderr) when the file cannot be
// created or written.
inline bool WriteBytes(const char* tool, const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "%s: cannot create %s\n", tool, path.c_str());
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
  return ok && closed;
}

}  // namespace tools
