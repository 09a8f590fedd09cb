// pdgen [file]: writes the default settings store (QV28PD.dat in the current
// directory when no file is named).
#include <windows.h>

#include <cstdio>

#include "tools/pdgen/pdgen_tables.h"
#include "tools/pdgen/store_writer.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: pdgen [file]\n");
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
  std::printf("pdgen: wrote %ls (forms %zu, media %zu, bins %zu, resolutions %zu)\n", path, pdgen::kFormCount,
              pdgen::kMediaCount, pdgen::kBinCount, pdgen::kResolutionCount);
  return 0;
}
