// printui.exe: the printer-UI host from the command line.
//   printui --printer NAME [--page N] [--script FILE] [--shots FOLDER] [--driverui PATH]
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/printui/host.h"
#include "shared/win/utf8.h"

namespace {

// Turns the command line into HostOptions, runs the host once and prints its log, also when the
// run failed. A script file is read here line by line and its steps are checked later, in RunHost.
// The exit code is 0 for success, 1 when the host failed and 2 for bad usage or an unreadable
// script.
bool ReadLines(const std::wstring& path, std::vector<std::string>* lines) {
  std::ifstream in(qwin::Utf8(path.c_str()));
  if (!in) return false;
  for (std::string line; std::getline(in, line);) lines->push_back(line);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  printui::HostOptions options;
  // Options come as key and value pairs. A lone "--printer" has no value, so the loop does not run
  // and the usage text follows.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring key = argv[i], value = argv[i + 1];
    if (key == L"--printer") {
      options.printer = value;
    } else if (key == L"--page") {
      options.startPage = _wtoi(value.c_str());
    } else if (key == L"--script") {
      if (!ReadLines(value, &options.script)) return std::fprintf(stderr, "printui: cannot read the script\n"), 2;
    } else if (key == L"--shots") {
      options.shots = value;
    } else if (key == L"--driverui") {
      options.driverui = value;
    } else {
      return std::fprintf(stderr, "printui: unknown option %s\n", qwin::Utf8(key.c_str()).c_str()), 2;
    }
  }
  if (options.printer.empty()) {
    std::fprintf(stderr, "usage: printui --printer NAME [--page N] [--script FILE] [--shots FOLDER] [--driverui PATH]\n");
    return 2;
  }
  printui::HostReport report;
  const bool ok = printui::RunHost(options, &report);
  for (const std::string& line : report.log) std::printf("%s\n", line.c_str());
  return ok ? 0 : 1;
}
