// lutgen: writes QV28Crx.lut and QV28Crn.lut (plausible tables, or --test).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/lutgen/lutgen.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "lutgen: cannot create %s\n", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) std::fprintf(stderr, "lutgen: cannot write %s\n", path.c_str());
  return ok && closed;
}

}  // namespace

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
  const bool ok = WriteFile(dir + "/QV28Crx.lut", lutgen::BuildImage(mode, lutgen::FileId::kBackup)) &&
                  WriteFile(dir + "/QV28Crn.lut", lutgen::BuildImage(mode, lutgen::FileId::kNormal));
  return ok ? 0 : 1;
}
