// panelgen <install folder> <data folder>: writes the scan dialog's default
// files there (folders as Windows paths).
#include <cstdio>
#include <string>

#include "scanner/panel/shell/ole_stream_files.h"
#include "tools/panelgen/panelgen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: panelgen <install folder> <data folder>\n");
    return 2;
  }
  panel::shell::OleStreamFiles files;
  std::string error;
  if (!panelgen::WriteInstall(files, argv[1], argv[2], &error)) {
    std::fprintf(stderr, "panelgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
