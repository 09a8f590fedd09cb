// lutgen: writes QV28Crx.lut and QV28Crn.lut (plausible tables, or --test).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/common/write_bytes.h"
#include "tools/lutgen/lutgen.h"

// Reads the options, then builds each table image in memory and writes it to the chosen folder.
// QV28Crx.lut goes first, and if it fails the && skips QV28Crn.lut; the exit code is 1 then, 2 for
// an unknown option.
int main(int argc, char** argv) {
  lutgen::Mode mode = lutgen::Mode::kPlausible;
  std::string dir = ".";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--test") == 0) {
      mode = lutgen::Mode::kTest;
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: lutgen [--test] [output-folder]\n");
      return 2;
    } else {
      dir = argv[i];
    }
  }
  const bool ok =
      tools::WriteBytes("lutgen", dir + "/QV28Crx.lut", lutgen::BuildImage(mode, lutgen::FileId::kBackup)) &&
      tools::WriteBytes("lutgen", dir + "/QV28Crn.lut", lutgen::BuildImage(mode, lutgen::FileId::kNormal));
  return ok ? 0 : 1;
}
