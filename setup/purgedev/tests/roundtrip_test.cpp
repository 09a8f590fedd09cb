// The install-then-remove round trip under Wine: the set-up program's
// stand-in installs the package from the media, the uninstall shortcut's
// command line takes it back, and after the restart the prefix's registry
// and folders are as before, apart from what Wine itself keeps.
#include <windows.h>
#include <setupapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/testsupport/process_start.h"
#include "platform/txinst/txinst_places.h"
#include "platform/winspool/admin/spooladmin.h"
#include "setup/purgedev/tests/purgedev_fixture.h"
#include "setup/tests/setup_fixture.h"

namespace setuptest {
namespace {

// Registry dumps and file lists, one line per key, value or file.
using Snapshot = std::set<std::string>;

std::string Hex(const BYTE* data, DWORD size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (DWORD i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

void DumpKey(HKEY root, const std::string& path, Snapshot* out) {
  HKEY key = nullptr;
  // Links (CurrentControlSet, the 32-bit views) are not followed: the keys
  // they name are dumped where they lie, and a link could lead round.
  if (RegOpenKeyExA(root, path.c_str(), REG_OPTION_OPEN_LINK, KEY_READ, &key) != ERROR_SUCCESS) return;
  out->insert(path + "\\");
  std::vector<char> name(16384);
  std::vector<BYTE> data(1 << 14);
  for (DWORD i = 0;; ++i) {
    DWORD name_size = static_cast<DWORD>(name.size());
    DWORD data_size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG status = RegEnumValueA(key, i, name.data(), &name_size, nullptr, &type, data.data(), &data_size);
    // A value too large for the buffer is listed without its data; any
    // other failure ends the list (it would not end otherwise).
    if (status == ERROR_MORE_DATA) data_size = 0;
    else if (status != ERROR_SUCCESS) break;
    out->insert(path + "\\[" + std::string(name.data(), name_size) + "]=" + std::to_string(type) + ":" +
                Hex(data.data(), data_size));
  }
  std::vector<std::string> children;
  for (DWORD i = 0;; ++i) {
    DWORD name_size = static_cast<DWORD>(name.size());
    if (RegEnumKeyExA(key, i, name.data(), &name_size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name.data(), name_size);
  }
  RegCloseKey(key);
  for (const std::string& child : children) {
    const std::string below = path.empty() ? child : path + "\\" + child;
    // The class registrations are Wine's alone and too many to list.
    if (below != "Software\\Classes") DumpKey(root, below, out);
  }
}

void ListFiles(const std::string& folder, Snapshot* out) {
  // An empty name would list the current drive's root.
  if (folder.empty()) return;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    out->insert(folder + "\\" + name);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ListFiles(folder + "\\" + name, out);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::string Special(int csidl) {
  char dir[MAX_PATH] = {};
  // Made when missing, so that both snapshots list it.
  SHGetSpecialFolderPathA(nullptr, dir, csidl, TRUE);
  return dir;
}

Snapshot Take() {
  Snapshot s;
  Snapshot keys;
  DumpKey(HKEY_LOCAL_MACHINE, "Software", &keys);
  DumpKey(HKEY_LOCAL_MACHINE, "System", &keys);
  for (const std::string& k : keys) s.insert("HKLM\\" + k);
  keys.clear();
  DumpKey(HKEY_CURRENT_USER, "Software", &keys);
  for (const std::string& k : keys) s.insert("HKCU\\" + k);
  // The system directory holds the driver and print processor folders.
  for (const std::string& folder : {SystemDir(), WindowsDir() + "\\inf", WindowsDir() + "\\twain_32",
                                    Special(CSIDL_COMMON_DESKTOPDIRECTORY), Special(CSIDL_COMMON_PROGRAMS)}) {
    ListFiles(folder, &s);
  }
  return s;
}

// What Wine keeps of its own across an install and removal: device
// enumeration, the restart's bookkeeping, the display driver's state, the
// service manager's start count (it moves when Wine's services process
// restarts during the round trip) and the printer class key that SetupAPI
// makes with the first printer.
bool WinesOwn(const std::string& line) {
  static const char* const kPrefixes[] = {
      "HKLM\\System\\CurrentControlSet\\Control\\DeviceClasses\\",
      "HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\",
      "HKLM\\System\\CurrentControlSet\\Control\\ServiceCurrent\\",
      "HKLM\\System\\CurrentControlSet\\Control\\Video\\",
      "HKLM\\Software\\Wine\\",
      "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Setup\\",
      "HKCU\\Software\\Wine\\",
  };
  for (const char* prefix : kPrefixes) {
    if (line.compare(0, strlen(prefix), prefix) == 0) return true;
  }
  return line == "HKLM\\System\\CurrentControlSet\\Control\\Class\\{4D36E979-E325-11CE-BFC1-08002BE10318}\\";
}

std::string Diff(const Snapshot& before, const Snapshot& after) {
  std::string out;
  for (const std::string& line : before) {
    if (!after.count(line) && !WinesOwn(line)) out += "- " + line + "\n";
  }
  for (const std::string& line : after) {
    if (!before.count(line) && !WinesOwn(line)) out += "+ " + line + "\n";
  }
  return out;
}

DWORD RunProgram(const std::string& command_line) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  std::string command = command_line;
  if (!testsupport::StartProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return GetLastError() | 0x80000000u;
  }
  WaitForSingleObject(pi.hProcess, 300000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

class RoundTrip : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // A system that never had the package: no scanner host folder, no
    // status file, no devices or INFs of the package.
    RemoveTree(WindowsDir() + "\\Twain_32\\Corvina6");
    RemoveTree(WindowsDir() + "\\pconfig.dat");
    // Devices of the package left by the other set-up tests.
    purgedevtest::RemoveDevices([](const std::string& id) {
      return id.find("VANTORTX6200") != std::string::npos || id.find("VID_1F3E") != std::string::npos;
    });
    // The other set-up tests leave the package's key and the monitor's.
    purgedevtest::DeleteTree("SOFTWARE\\Vantor TX6200 Multifunction");
    purgedevtest::DeleteTree("System\\CurrentControlSet\\Control\\Print\\Monitors\\TX6200 Language Monitor");
    for (const char* name :
         {"printhook.inf", "printhook.pnf", "scanhook.inf", "scanhook.pnf", "scanner.inf", "scanner.pnf"}) {
      RemoveTree(WindowsDir() + "\\inf\\" + name);
    }
    // The package's files the other set-up tests leave, in this run or an
    // earlier one in the prefix, whatever order CTest ran them in: what the
    // uninstaller takes back is not there before the install.
    for (const std::string& path : txinst::PackageFiles()) RemoveTree(path);
    // The uninstaller runs in rundll32 from the system directory, where
    // Wine looks for the stand-in spooler (the prefix is the set-up tests').
    ASSERT_TRUE(CopyFileW(spooladmin::StandInPath().c_str(), Wide(SystemDir() + "\\winspool.drv").c_str(), FALSE));
    ASSERT_TRUE(Exists(MediaRoot() + "\\SetupDll\\PurgeDev.dll"));
    Restart();
  }
  static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
};

TEST_F(RoundTrip, InstallThenUninstallLeavesNothing) {
  ASSERT_NE(Special(CSIDL_COMMON_DESKTOPDIRECTORY), "");
  ASSERT_NE(Special(CSIDL_COMMON_PROGRAMS), "");
  const Snapshot before = Take();

  ASSERT_EQ(RunProgram("\"" + BinFile("setupprog.exe") + "\" \"" + MediaRoot() + "\""), 0u);
  // The package is there: the co-installer, the uninstaller, the printer's
  // INF in the store, its driver in the spooler.
  ASSERT_TRUE(Exists(SystemDir() + "\\printhook.dll"));
  ASSERT_TRUE(Exists(SystemDir() + "\\TXInst02.dll"));
  ASSERT_TRUE(Exists(WindowsDir() + "\\inf\\printhook.inf"));
  qspool::Database db;
  ASSERT_TRUE(spooladmin::ReadDatabase(&db));
  ASSERT_FALSE(db.drivers.empty());

  // The uninstall shortcut's command line.
  ASSERT_EQ(RunProgram("\"" + SystemDir() + "\\rundll32.exe\" TXInst02.dll,TXUnSetup"), 0u);
  Restart();

  ASSERT_TRUE(spooladmin::ReadDatabase(&db));
  EXPECT_TRUE(db.drivers.empty() && db.monitors.empty() && db.print_processors.empty());
  EXPECT_EQ(Diff(before, Take()), "");
}

}  // namespace
}  // namespace setuptest
