// devinstall.exe: installs a device from an INF under Wine and prints what
// the co-installers were called with and answered.
#include <cstdio>
#include <cwchar>

#include "platform/devinstall/devinstall.h"

namespace {

// Turns the command line into one request, runs it and prints the chosen driver, each co-installer
// call and the outcome. The table maps the words accepted after --function to installer functions;
// without the option the request keeps its default, installation. The exit code is 0 for success,
// 1 for a failed run and 2 for wrong usage.
const struct {
  const wchar_t* name;
  DI_FUNCTION function;
} kFunctions[] = {
    {L"install", DIF_INSTALLDEVICE},
    {L"select", DIF_SELECTDEVICE},
    {L"remove", DIF_REMOVE},
};

int Usage() {
  std::fwprintf(stderr, L"usage: devinstall [--function install|select|remove] <inf path> <hardware id>...\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  devinstall::Request request;
  int i = 1;
  if (i + 1 < argc && std::wcscmp(argv[i], L"--function") == 0) {
    bool known = false;
    for (const auto& f : kFunctions) {
      if (std::wcscmp(argv[i + 1], f.name) == 0) {
        request.function = f.function;
        known = true;
      }
    }
    if (!known) return Usage();
    i += 2;
  }
  // An INF and at least one id must remain. "--function remove a.inf ID" has argc 5 and i at 3,
  // leaving exactly two.
  if (argc - i < 2) return Usage();
  request.inf_path = argv[i++];
  for (; i < argc; ++i) request.hardware_ids.push_back(argv[i]);
  const devinstall::Report report = devinstall::Run(request);
  std::wprintf(L"driver: %ls [%ls] from %ls\n", report.description.c_str(), report.section.c_str(),
               report.inf_file.c_str());
  // Printed before the error check, so calls made before a failure are shown too.
  for (const devinstall::CoInstallerCall& c : report.calls) {
    std::wprintf(L"%ls,%hs function %lu%ls -> 0x%08lx\n", c.library.c_str(), c.entry.c_str(), c.function,
                 c.post_processing ? L" post-processing" : L"", c.result);
  }
  // Checked before install_result, which still reads as success when the host stopped early.
  if (report.error) {
    std::wprintf(L"failed in %hs: error %lu\n", report.failed_step.c_str(), report.error);
    return 1;
  }
  std::wprintf(L"install result: %lu\n", report.install_result);
  return report.install_result == ERROR_SUCCESS ? 0 : 1;
}
