// patterngen: writes the twelve maintenance pattern files into a folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/patterngen/patterngen.h"

// Takes a folder and an optional --plain in either order, the last folder winning, and lets
// WriteAll do the work. Compression is on unless --plain is given; exit code 2 means no folder, 1
// a failed file.
int main(int argc, char** argv) {
  bool plain = false;
  const char* folder = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plain") == 0) plain = true;
    else folder = argv[i];
  }
  if (folder == nullptr) {
    std::fprintf(stderr, "usage: patterngen [--plain] FOLDER\n");
    return 2;
  }
  std::string error;
  const int n = patterngen::WriteAll(folder, !plain, &error);
  if (n < 0) {
    std::fprintf(stderr, "patterngen: %s\n", error.c_str());
    return 1;
  }
  std::printf("%d pattern files written to %s\n", n, folder);
  return 0;
}
