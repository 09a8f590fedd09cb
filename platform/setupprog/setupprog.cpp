// The stand-in of the package's set-up program (outside the package):
// records the media root as AutoRunPatch, leaves the removal library for the
// uninstaller, pre-installs both INFs with RegisterDriver and installs the
// printer and the scanner through the device-installer host.
//   setupprog.exe <media root>
// Exit code 0 when every device it installed went through.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/devinstall/devinstall.h"
#include "setup/purgedev/purgedev_api.h"
#include "shared/win/proc_lookup.h"

namespace {

const wchar_t kSettingKey[] = L"SOFTWARE\\Vantor TX6200 Multifunction\\Setting";

struct Device {
  const wchar_t* inf;           // below the media root
  const wchar_t* co_installer;  // the device is installed only where its co-installer is on the media
  std::vector<std::wstring> ids;
};

const Device kDevices[] = {
    {L"Printer\\Win2KXP\\printhook.inf", L"Printer\\Win2KXP\\printhook.dll",
     {L"USBPRINT\\VantorTX6200_Series_MFP9E3C", L"USB\\VID_1F3E&PID_6A17&MI_00"}},
    {L"Scanner\\Win2KXP\\scanhook.inf", L"Scanner\\Win2KXP\\scanhook.dll", {L"USB\\VID_1F3E&PID_6A17&MI_01"}},
};

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring SystemDir() {
  wchar_t dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(dir, n) : std::wstring();
}

std::string Ansi(const std::wstring& w) {
  const int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 1, '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, &out[0], n, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

bool WriteAutoRunPatch(const std::wstring& root) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const LONG status = RegSetValueExW(key, L"AutoRunPatch", 0, REG_SZ, reinterpret_cast<const BYTE*>(root.c_str()),
                                     static_cast<DWORD>((root.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

int Run(const std::wstring& root) {
  if (!WriteAutoRunPatch(root)) return 2;
  const std::wstring purge_path = SystemDir() + L"\\PurgeDev.dll";
  if (!CopyFileW((root + L"\\SetupDll\\PurgeDev.dll").c_str(), purge_path.c_str(), FALSE)) return 3;
  HMODULE purge = LoadLibraryW(purge_path.c_str());
  auto register_driver = qwin::ProcAddress<PFN_RegisterDriver>(purge, "RegisterDriver");
  if (!register_driver) {
    if (purge != nullptr) FreeLibrary(purge);
    return 3;
  }
  int result = 0;
  for (const Device& device : kDevices) {
    const std::wstring inf = root + L"\\" + device.inf;
    if (!Exists(inf) || !Exists(root + L"\\" + device.co_installer)) continue;
    char installed[MAX_PATH] = {};
    if (!register_driver(Ansi(inf).c_str(), installed)) result = 4;
    devinstall::Request request;
    request.inf_path = inf;
    request.hardware_ids = device.ids;
    const devinstall::Report report = devinstall::Run(request);
    if (report.error != ERROR_SUCCESS || report.install_result != ERROR_SUCCESS) {
      std::fprintf(stderr, "setupprog: %ls failed in %s, %lu/%lu\n", device.inf, report.failed_step.c_str(),
                   report.error, report.install_result);
      result = 5;
    }
  }
  FreeLibrary(purge);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: setupprog <media root>\n");
    return 1;
  }
  return Run(argv[1]);
}
