// satgen: writes sat121.bin (plausible contents, or a test table) into a folder.
#include <cstdio>
#include <string>

#include "tools/satgen/satgen.h"

int main(int argc, char** argv) {
  satgen::Mode mode = satgen::Mode::kPlausible;
  std::string folder = ".";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A --mode without a value after it fails this test and ends in the usage message of the next
    // branch.
    if (arg == "--mode" && i + 1 < argc) {
      if (!satgen::ModeNamed(argv[++i], &mode)) {
        std::fprintf(stderr, "satgen: unknown mode %s\n", argv[i]);
        return 2;
      }
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "usage: satgen [--mode plausible|identity|constant|asymmetric|short] [folder]\n");
      return 2;
    } else {
      // When several folders are given, the last one counts.
      folder = arg;
    }
  }
  const std::vector<std::uint8_t> table = satgen::BuildTable(mode);
  const std::string path = folder + "/sat121.bin";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // The order of the tests matters: nothing is written unless the file opened, and fclose counts
  // as part of writing, because buffered bytes may reach the disk, and fail, only then.
  if (f == nullptr || std::fwrite(table.data(), 1, table.size(), f) != table.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "satgen: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s: %zu bytes\n", path.c_str(), table.size());
  return 0;
}
