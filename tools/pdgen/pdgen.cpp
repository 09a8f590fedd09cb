// pdgen [file] [--watermark TEXT]: writes the default settings store
// (QV28PD.dat in the current directory when no file is named), with an
// automatic watermark of that text when asked (its number is printed).
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "tools/pdgen/pdgen_tables.h"
#include "tools/pdgen/store_writer.h"

int main(int argc, char** argv) {
  wchar_t watermark[32] = {};
  if (argc >= 3 && std::strcmp(argv[argc - 2], "--watermark") == 0) {
    if (!MultiByteToWideChar(CP_ACP, 0, argv[argc - 1], -1, watermark, 32)) {
      std::fprintf(stderr, "pdgen: watermark text too long\n");
      return 2;
    }
    argc -= 2;
  }
  if (argc > 2) {
    std::fprintf(stderr, "usage: pdgen [file] [--watermark TEXT]\n");
    return 2;
  }
  wchar_t path[MAX_PATH] = L"QV28PD.dat";
  if (argc == 2 && !MultiByteToWideChar(CP_ACP, 0, argv[1], -1, path, MAX_PATH)) {
    std::fprintf(stderr, "pdgen: file name too long\n");
    return 2;
  }
  int result = pdgen::WriteDefaultStore(path);
  if (result != 1) {
    std::fprintf(stderr, "pdgen: cannot write %ls (store result %d)\n", path, result);
    return 1;
  }
  if (watermark[0] != 0) {
    unsigned number = 0;
    result = pdgen::AddWatermark(path, watermark, &number);
    if (result != 1) {
      std::fprintf(stderr, "pdgen: cannot add the watermark (store result %d)\n", result);
      return 1;
    }
    std::printf("pdgen: watermark %u\n", number);
  }
  std::printf("pdgen: wrote %ls (forms %zu, media %zu, bins %zu, resolutions %zu)\n", path, pdgen::kFormCount,
              pdgen::kMediaCount, pdgen::kBinCount, pdgen::kResolutionCount);
  return 0;
}
