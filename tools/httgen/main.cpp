// httgen: writes the halftone table file QV28Htt.bin.
//   httgen [--test] <output file>
// Without --test the contents are plausible tables for printing; with it,
// the test contents of tools/httgen/httgen.h.
#include <cstdio>
#include <cstring>

#include "tools/httgen/httgen.h"

int main(int argc, char** argv) {
  httgen::Contents contents = httgen::Contents::kPlausible;
  const char* path = nullptr;
  bool usable = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--test") == 0) contents = httgen::Contents::kTest;
    else if (!path) path = argv[i];
    else usable = false;
  }
  if (!path || !usable) {
    std::fprintf(stderr, "usage: httgen [--test] <output file>\n");
    return 2;
  }
  const std::vector<std::uint8_t> image = httgen::BuildTableFile(contents);
  std::FILE* out = std::fopen(path, "wb");
  if (!out) {
    std::perror(path);
    return 1;
  }
  const bool ok = std::fwrite(image.data(), 1, image.size(), out) == image.size();
  if (std::fclose(out) != 0 || !ok) {
    std::fprintf(stderr, "httgen: cannot write %s\n", path);
    return 1;
  }
  std::printf("%s: %zu bytes\n", path, image.size());
  return 0;
}
