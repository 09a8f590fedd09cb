// The device-installer host: installs a device from an INF as Windows'
// device installer does, under Wine's SetupAPI, registry and file system,
// calling the INF's co-installers around the class installer's work.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <string>
#include <vector>

namespace devinstall {

struct Request {
  std::wstring inf_path;                   // full path; the driver path of the device
  std::vector<std::wstring> hardware_ids;  // SPDRP_HARDWAREID, first the most specific
  DI_FUNCTION function = DIF_INSTALLDEVICE;
};

// One call of a co-installer entry, as made.
struct CoInstallerCall {
  std::wstring library;  // full path in the system directory
  std::string entry;
  DI_FUNCTION function = 0;
  bool post_processing = false;
  DWORD install_result = 0;  // the context's InstallResult (post-processing)
  DWORD result = 0;
};

struct Report {
  DWORD error = ERROR_SUCCESS;  // the host's own failure, with the step it failed in
  std::string failed_step;
  std::wstring description;  // the selected driver's description (the model)
  std::wstring section;      // its install section, decorated
  std::wstring inf_file;     // the INF it came from
  std::vector<CoInstallerCall> calls;
  DWORD install_result = ERROR_SUCCESS;  // the class installer's result
};

Report Run(const Request& request);

// The printer class installer's part for the selected driver: the install
// section's files (the spooler's directory ids 66000-66004 resolved here,
// since Wine's SetupAPI copies nothing there), then the driver, its language
// monitor and its print processor registered with the spooler. Returns a
// Win32 error code.
DWORD InstallPrinterDriver(HINF inf, const std::wstring& section, const std::wstring& source_root,
                           const std::wstring& model);

}  // namespace devinstall
