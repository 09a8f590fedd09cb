// Test helper of the set-up tests.
#include "setup/tests/setup_fixture.h"

#include <winspool.h>

#include "platform/testsupport/process_start.h"
#include "platform/winspool/admin/spooladmin.h"

namespace setuptest {
namespace {

constexpr char kSettingKey[] = "SOFTWARE\\Vantor TX6200 Multifunction\\Setting";
constexpr char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kSessionManager[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// Callers append "\\" and a name, so trailing separators must go: "C:\\Temp\\" becomes "C:\\Temp",
// and a drive root "C:\\" becomes "C:".
std::string Strip(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

// The null module means the running test program; for "X:\\out\\bin\\t.exe" the cut at the last
// backslash gives "X:\\out\\bin".
std::string ModuleFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of('\\'));
}

// `below` carries the path from the top of the tree through the recursion, empty at the top, so
// that `leave_out` entries match at every depth. In "Printer\\AP" the name "Win2KXP" is compared
// as "Printer\\AP\\Win2KXP". A listed folder is skipped with its contents.
void CopyTreeBelow(const std::string& from, const std::string& to, const std::string& below,
              const std::vector<std::string>& leave_out) {
  // Creates the last path component only, so the parent of `to` must exist. If the folder is
  // already there the call fails without effect and the files are copied into it.
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((from + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string rel = below.empty() ? name : below + "\\" + name;
    bool skip = false;
    for (const std::string& l : leave_out) skip = skip || lstrcmpiA(l.c_str(), rel.c_str()) == 0;
    if (skip) continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CopyTreeBelow(from + "\\" + name, to + "\\" + name, rel, leave_out);
    } else {
      CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
    }
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

// A missing key or value is passed over silently, so this can be called on a system that never had
// the value.
void DeleteValue(HKEY root, const char* key, const char* value) {
  HKEY k;
  if (RegOpenKeyExA(root, key, 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
    RegDeleteValueA(k, value);
    RegCloseKey(k);
  }
}

std::string Unprefixed(const std::string& path) {
  std::string p = path;
  if (!p.empty() && p[0] == '!') p.erase(0, 1);
  if (p.rfind("\\??\\", 0) == 0) p.erase(0, 4);
  return p;
}

}  // namespace

std::string SystemDir() {
  char dir[MAX_PATH];
  // The call fills `dir` and returns its length without the terminator; both arguments are
  // evaluated before the string constructor reads the buffer. A failed call returns 0 and gives an
  // empty string.
  return Strip(std::string(dir, GetSystemDirectoryA(dir, MAX_PATH)));
}

std::string WindowsDir() {
  char dir[MAX_PATH];
  return Strip(std::string(dir, GetWindowsDirectoryA(dir, MAX_PATH)));
}

std::string TempDir() {
  char dir[MAX_PATH];
  return Strip(std::string(dir, GetTempPathA(MAX_PATH, dir)));
}

std::string DriverDir() {
  char dir[MAX_PATH];
  DWORD needed;
  // Level 1 returns the path itself as text in the buffer, not a structure with pointers; the null
  // arguments mean the local machine and the current environment.
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), MAX_PATH, &needed)) return "";
  return Strip(dir) + "\\3";
}

std::string PrintProcessorDir() {
  char dir[MAX_PATH];
  DWORD needed;
  if (!GetPrintProcessorDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), MAX_PATH, &needed)) return "";
  return Strip(dir);
}

std::string ScannerHostDir() { return WindowsDir() + "\\Twain_32\\Corvina6\\TX6200"; }

// The media folder lies beside the program's folder: "X:\\out\\bin" leads to "X:\\out\\media".
std::string MediaRoot() {
  const std::string bin = ModuleFolder();
  return bin.substr(0, bin.find_last_of('\\')) + "\\media";
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadText(const std::string& path) {
  // Sharing read, write and delete lets a file be read while another process still has it open.
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "";
  std::string text(GetFileSize(f, nullptr), '\0');
  DWORD n = 0;
  if (!text.empty()) ReadFile(f, &text[0], static_cast<DWORD>(text.size()), &n, nullptr);
  CloseHandle(f);
  // Cuts the buffer to the bytes really read, so a failed read gives an empty string rather than
  // zeros.
  text.resize(n);
  return text;
}

void WriteText(const std::string& path, const std::string& text) {
  // CREATE_ALWAYS fails on an existing read-only or hidden file, so the attributes are reset
  // first.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
  DWORD n;
  WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
  CloseHandle(f);
}

// Takes a file or a folder and does nothing for a missing path. Folders are emptied depth first,
// because RemoveDirectoryA removes only empty ones.
void RemoveTree(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // DeleteFileA refuses read-only files.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((path + "\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") RemoveTree(path + "\\" + name);
    } while (FindNextFileA(find, &found));
    // An open search handle keeps the folder in use, so it must be closed before the folder is
    // removed.
    FindClose(find);
  }
  RemoveDirectoryA(path.c_str());
}

void CopyTree(const std::string& from, const std::string& to, const std::vector<std::string>& leave_out) {
  CopyTreeBelow(from, to, "", leave_out);
}

std::string CopyMedia(const std::string& name, const std::vector<std::string>& leave_out) {
  const std::string to = TempDir() + "\\" + name;
  // Without this, files from an earlier copy of the same name would remain even when `leave_out`
  // lists them.
  RemoveTree(to);
  CopyTree(MediaRoot(), to, leave_out);
  return to;
}

void SetAutoRunPatch(const std::string& root) {
  if (root.empty()) {
    DeleteValue(HKEY_LOCAL_MACHINE, kSettingKey, "AutoRunPatch");
    return;
  }
  HKEY k;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(k, "AutoRunPatch", 0, REG_SZ, reinterpret_cast<const BYTE*>(root.c_str()),
                 static_cast<DWORD>(root.size() + 1));
  RegCloseKey(k);
}

std::string RunValue() {
  char value[MAX_PATH * 2] = {};
  // One byte less than the zeroed buffer, so the text ends in a zero even if the registry value
  // was stored without one.
  DWORD size = sizeof value - 1;
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return "";
  const LONG r = RegQueryValueExA(k, "MFP_TX6200", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(k);
  return r == ERROR_SUCCESS ? std::string(value) : std::string();
}

std::vector<DelayedOp> PendingRenames() {
  std::vector<DelayedOp> ops;
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return ops;
  DWORD size = 0;
  std::string list;
  if (RegQueryValueExA(k, "PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    // The two extra zero bytes keep the last item terminated whatever the stored data ends with.
    list.assign(size + 2, '\0');
    RegQueryValueExA(k, "PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(&list[0]), &size);
  }
  RegCloseKey(k);
  std::vector<std::string> items;
  for (std::size_t at = 0; at < size;) {
    const std::string item = list.c_str() + at;
    at += item.size() + 1;
    items.push_back(item);
  }
  // The list ends with an empty string after the last pair.
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) ops.push_back({Unprefixed(items[i]), Unprefixed(items[i + 1])});
  return ops;
}

void Restart() {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  char command[] = "wineboot.exe -r";
  ASSERT_TRUE(testsupport::StartProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // Waits up to two minutes for the process to end, so that callers look at the files only
  // afterwards.
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 120000), WAIT_OBJECT_0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

std::string BinFile(const char* name) { return ModuleFolder() + "\\" + name; }

devinstall::Report InstallScanner(const std::string& inf, DI_FUNCTION function) {
  devinstall::Request request;
  // Widens character by character without a code page conversion, so the path has to be plain
  // ASCII.
  request.inf_path.assign(inf.begin(), inf.end());
  request.hardware_ids = {L"USB\\VID_1F3E&PID_6A17&MI_01"};
  request.function = function;
  return devinstall::Run(request);
}

devinstall::Report InstallPrinter(const std::string& media_root, DI_FUNCTION function) {
  devinstall::Request request;
  const std::string inf = media_root + "\\Printer\\Win2KXP\\printhook.inf";
  request.inf_path.assign(inf.begin(), inf.end());
  // Same vendor and product id as the scanner; MI_00 against MI_01 tells the two interfaces of one
  // USB device apart.
  request.hardware_ids = {L"USBPRINT\\VantorTX6200_Series_MFP9E3C", L"USB\\VID_1F3E&PID_6A17&MI_00"};
  request.function = function;
  return devinstall::Run(request);
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::string x = ReadText(a);
  // ReadText returns an empty string for a missing file, so the first test keeps two missing files
  // from counting as equal. Two empty files compare unequal as well.
  return !x.empty() && x == ReadText(b);
}

void ExpectInstalled(const devinstall::Report& report) {
  ASSERT_EQ(report.error, 0u) << report.failed_step;
  // Guards the indexing below. An ASSERT leaves only this function; the calling test goes on.
  ASSERT_EQ(report.calls.size(), 2u);
  EXPECT_EQ(report.calls[0].result, 0xE0000226u);
  EXPECT_EQ(report.calls[1].result, 0u);
  EXPECT_EQ(report.install_result, 0u);
}

void SetupTest::SetUp() {
  ASSERT_TRUE(spooladmin::Reset()) << GetLastError();
  SetEnvironmentVariableA("QTEST_SETUP_SOURCE_LIST", nullptr);
  // The status monitor is not started (only its own test starts it).
  SetEnvironmentVariableA("QTEST_LAUNCH", "1");
  SetAutoRunPatch("");
  DeleteValue(HKEY_LOCAL_MACHINE, kRunKey, "MFP_TX6200");
  DeleteValue(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations");
  const std::string sys = SystemDir();
  for (const char* name : {"PrintAssist02Ex.dll", "PrintAssist02.dll", "printhook.dll", "langmon.dll", "Polyglot.dll",
                           "install.msg", "TXInst02.dll", "inkwatch.exe", "FinchII"}) {
    RemoveTree(sys + "\\" + name);
  }
  RemoveTree(DriverDir());
  // RemoveTree took the folder itself too, so it is made again, empty.
  CreateDirectoryA(DriverDir().c_str(), nullptr);
  RemoveTree(PrintProcessorDir() + "\\jobproc.dll");
  RemoveTree(TempDir() + "\\Update");
  RemoveTree(TempDir() + "\\qsetup_calls.txt");
  RemoveTree(WindowsDir() + "\\Twain_32\\Corvina6");
  // The scanner's set-up made its host program's folder.
  CreateDirectoryA((WindowsDir() + "\\Twain_32").c_str(), nullptr);
  // CreateDirectoryA makes one level at a time, so each parent comes before its child.
  CreateDirectoryA((WindowsDir() + "\\Twain_32\\Corvina6").c_str(), nullptr);
  CreateDirectoryA(ScannerHostDir().c_str(), nullptr);
  // The status programs' file in the Windows folder, with the access the
  // system gives a new file.
  RemoveTree(WindowsDir() + "\\pconfig.dat");
  // Overwriting an existing file would keep its old security descriptor; only after the removal
  // does the file get fresh access rights.
  WriteText(WindowsDir() + "\\pconfig.dat", "pconfig");
  ASSERT_TRUE(Exists(MediaRoot() + "\\Printer\\Win2KXP\\printhook.inf")) << MediaRoot();
}

}  // namespace setuptest
