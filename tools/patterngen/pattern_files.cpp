// Writing the pattern files: gzip-compressed or plain, as gzread reads both.
#include <zlib.h>

#include <cstdio>

#include "tools/patterngen/patterngen.h"

namespace patterngen {

// Writes finished command streams to disk, raw through stdio or gzip-compressed through zlib.
// WriteAll takes the entries of kFiles in order, has MakePattern build each stream and passes it
// on, stopping at the first failure.
bool WritePatternFile(const std::string& path, const std::vector<std::uint8_t>& stream, bool compressed) {
  if (!compressed) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(stream.data(), 1, stream.size(), f) == stream.size();
    return std::fclose(f) == 0 && ok;
  }
  gzFile f = gzopen(path.c_str(), "wb9");
  if (f == nullptr) return false;
  const bool ok = gzwrite(f, stream.data(), static_cast<unsigned>(stream.size())) == static_cast<int>(stream.size());
  // gzclose flushes the remaining compressed data, so its result counts as well as that of
  // gzwrite.
  return gzclose(f) == Z_OK && ok;
}

int WriteAll(const std::string& folder, bool compressed, std::string* error) {
  int written = 0;
  for (const PatternFile& file : kFiles) {
    const std::vector<std::uint8_t> stream = MakePattern(file.pattern, file.heads, error);
    // An empty stream is how MakePattern reports failure; its reason is kept behind the file name.
    if (stream.empty()) {
      *error = std::string(file.name) + ": " + *error;
      return -1;
    }
    const std::string path = folder + "/" + file.name;
    if (!WritePatternFile(path, stream, compressed)) {
      *error = path + ": cannot be written";
      return -1;
    }
    ++written;
  }
  return written;
}

}  // namespace patterngen
