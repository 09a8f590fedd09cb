// targetgen <catalog path>: writes the fixture catalog of installed
// scan-to targets there (a Windows path).
#include <cstdio>

#include "scanner/targetapp/core/catalog.h"
#include "scanner/targetapp/shell/ole_files.h"
#include "scanner/targetapp/shell/windows_sources.h"
#include "tools/targetgen/targetgen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: targetgen <catalog path>\n");
    return 2;
  }
  targetapp::shell::OleFiles files;
  targetapp::shell::WindowsSources sources;
  targetapp::AppCatalog catalog(files, sources);
  const std::int32_t hr = targetgen::WriteFixtureCatalog(catalog, argv[1]);
  if (hr < 0) {
    std::fprintf(stderr, "targetgen: catalog not written, 0x%08x\n", static_cast<unsigned>(hr));
    return 1;
  }
  return 0;
}
