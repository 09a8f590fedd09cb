// AddPrinterDriver, AddMonitor and AddPrintProcessor of the stand-in
// spooler: what a printer's class installer registers.
#include "platform/winspool/drv/shell.h"

namespace qspool {
namespace {

// Registers printer drivers, port monitors and print processors in the spooler database. The entry
// points read the caller's W or A structure into plain UTF-16 fields, so the common functions need
// no knowledge of the character set. Those check the arguments and the library files first, and
// only then take the API lock, open a Session, put the record in and save it. Driver files are
// brought into the version folder on the way, whereas monitor and print processor libraries must
// already be in place.
constexpr char16_t kEnvironment[] = u"Windows NT x86";
// Ends in a backslash so that the monitor's name can be appended as the subkey.
constexpr wchar_t kMonitorsKey[] = L"System\\CurrentControlSet\\Control\\Print\\Monitors\\";

// Cuts after the last separator of either kind: "D:\inf/a.dll" gives "a.dll". A path ending in a
// separator gives an empty name, which TakeDriverFile treats as no file.
std::u16string BaseName(const std::u16string& path) {
  const std::size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

bool FileThere(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Brings one of the driver's files into the version folder "3", as the
// spooler does: from the path given, or from the driver directory where
// the class installer copied it. Returns its name, empty when it is nowhere.
std::u16string TakeDriverFile(const std::u16string& given) {
  const std::u16string name = BaseName(given);
  if (name.empty()) return name;
  const std::wstring folder = DriverDir() + L"\\3";
  MakeFolders(folder);
  const std::wstring target = folder + L"\\" + W(name);
  const std::wstring loose = DriverDir() + L"\\" + W(name);
  // Copies only if the caller gave a path, the file exists and it isn't the target itself. A bare
  // "a.dll" equals its base name, so it skips this and is looked for in the driver directory
  // instead. FALSE lets the copy replace a file from an earlier installation.
  if (name != given && FileThere(W(given)) && !SameName(U(target.c_str()), given)) {
    CopyFileW(W(given), target.c_str(), FALSE);
  } else if (FileThere(loose)) {
    // This is a move, so the file leaves the driver directory; a second installation by bare name
    // then finds it in the version folder.
    MoveFileExW(loose.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
  }
  // The test is whether the target exists, not whether something was copied, so a file already in
  // the version folder is enough.
  return FileThere(target) ? name : std::u16string();
}

// The driver structure's content without its character set or level. Text members that are null or
// not part of the level end up empty.
struct DriverFields {
  DWORD version = 0;
  std::u16string name, environment, driver_file, data_file, config_file, help_file, monitor, datatype;
  std::vector<std::u16string> dependent_files;
};

// File work comes before the locks, so other spooler calls aren't held up by copying. If a file is
// missing the database stays unchanged, but files already brought in remain in the version folder.
BOOL AddDriverCommon(bool local, DWORD level, const DriverFields& f) {
  if (!local) return Fail(RPC_S_SERVER_UNAVAILABLE);
  if (level != 2 && level != 3) return Fail(ERROR_INVALID_LEVEL);
  if (f.name.empty() || f.driver_file.empty() || f.data_file.empty() || f.config_file.empty()) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // An empty environment means the spooler's own. The record gets the constant's spelling,
  // whatever the caller wrote.
  if (!f.environment.empty() && !SameName(f.environment, kEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  Driver d;
  d.name = f.name;
  d.environment = kEnvironment;
  d.monitor = f.monitor;
  d.datatype = f.datatype;
  // Each pair joins a path as given with the record's member that receives its bare name, so
  // "D:\inf\a.dll" is stored as "a.dll".
  for (auto [from, to] : {std::pair{&f.driver_file, &d.driver_file}, std::pair{&f.data_file, &d.data_file},
                          std::pair{&f.config_file, &d.config_file}, std::pair{&f.help_file, &d.help_file}}) {
    // Only the help file can be empty here, as the other three were required above.
    if (from->empty()) continue;
    *to = TakeDriverFile(*from);
    if (to->empty()) return Fail(ERROR_FILE_NOT_FOUND);
  }
  for (const std::u16string& file : f.dependent_files) {
    const std::u16string name = TakeDriverFile(file);
    if (name.empty()) return Fail(ERROR_FILE_NOT_FOUND);
    d.dependent_files.push_back(name);
  }
  ApiLock lock;
  Session s;
  if (const DWORD error = s.Open()) return Fail(error);
  // This changes only the Session's copy; other processes see the driver once Save has replaced
  // the file.
  PutDriver(s.db(), d);
  const DWORD error = s.Save();
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

// The monitor library lies in the system directory, where the spooler
// loads it from; its registry key names it as Windows' does.
BOOL AddMonitorCommon(bool local, DWORD level, const Module& m) {
  if (!local) return Fail(RPC_S_SERVER_UNAVAILABLE);
  if (level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (m.name.empty() || m.file.empty()) return Fail(ERROR_INVALID_PARAMETER);
  if (!m.environment.empty() && !SameName(m.environment, kEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  wchar_t system_dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system_dir, MAX_PATH);
  // The length is tested first, because the buffer holds a path only if the call succeeded and the
  // result fitted.
  if (n == 0 || n >= MAX_PATH || !FileThere(std::wstring(system_dir) + L"\\" + W(BaseName(m.file)))) {
    return Fail(ERROR_MOD_NOT_FOUND);
  }
  ApiLock lock;
  Session s;
  if (const DWORD error = s.Open()) return Fail(error);
  // A refused monitor returns before Save, so neither the database file nor the registry is
  // touched.
  if (const DWORD error = PutMonitor(s.db(), {m.name, kEnvironment, BaseName(m.file)})) return Fail(error);
  if (const DWORD error = s.Save()) return Fail(error);
  HKEY key;
  const std::wstring path = std::wstring(kMonitorsKey) + W(m.name);
  // The key is written after the database has been saved, and its outcome doesn't affect the
  // result: the database record decides whether the monitor is registered.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    const std::u16string file = BaseName(m.file);
    // REG_SZ data is counted in bytes with its terminator, so "abc.dll" is written as 16 bytes.
    RegSetValueExW(key, L"Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(W(file)),
                   static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  return TRUE;
}

// The library must already lie in the print processor directory.
BOOL AddProcessorCommon(bool local, const Module& m) {
  if (!local) return Fail(RPC_S_SERVER_UNAVAILABLE);
  if (m.name.empty() || m.file.empty()) return Fail(ERROR_INVALID_PARAMETER);
  if (!m.environment.empty() && !SameName(m.environment, kEnvironment)) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (!FileThere(PrintProcessorDir() + L"\\" + W(BaseName(m.file)))) return Fail(ERROR_FILE_NOT_FOUND);
  ApiLock lock;
  Session s;
  if (const DWORD error = s.Open()) return Fail(error);
  PutPrintProcessor(s.db(), {m.name, kEnvironment, BaseName(m.file)});
  const DWORD error = s.Save();
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

// The two overloads let the templates below read a W or an A structure with the same code.
std::u16string Text(const wchar_t* s) { return U(s); }
std::u16string Text(const char* s) { return FromAnsi(s); }

// Reads a list of strings that ends with an empty one. For "a.dll", "b.dll" and the final zero,
// each pass moves on by 5 + 1 characters, and the third finds the zero and stops. A null pointer
// gives an empty list.
template <typename Char>
std::vector<std::u16string> MultiText(const Char* s) {
  std::vector<std::u16string> out;
  while (s && *s) {
    out.push_back(Text(s));
    std::size_t n = 0;
    while (s[n]) ++n;
    s += n + 1;
  }
  return out;
}

// For an unknown level the structure isn't touched and the fields stay empty; AddDriverCommon then
// refuses the level before it looks at them.
template <typename Info2, typename Info3>
DriverFields ReadDriver(DWORD level, const BYTE* info) {
  DriverFields f;
  if (!info || (level != 2 && level != 3)) return f;
  // Valid for level 3 too, because that structure starts with the level 2 members in the same
  // order.
  const auto* i2 = reinterpret_cast<const Info2*>(info);
  f.version = i2->cVersion;
  f.name = Text(i2->pName);
  f.environment = Text(i2->pEnvironment);
  f.driver_file = Text(i2->pDriverPath);
  f.data_file = Text(i2->pDataFile);
  f.config_file = Text(i2->pConfigFile);
  // A level 2 caller's structure ends before these members, so reading them would run past its
  // memory.
  if (level == 3) {
    const auto* i3 = reinterpret_cast<const Info3*>(info);
    f.help_file = Text(i3->pHelpFile);
    f.dependent_files = MultiText(i3->pDependentFiles);
    f.monitor = Text(i3->pMonitorName);
    f.datatype = Text(i3->pDefaultDataType);
  }
  return f;
}

// Only level 2 carries the library name. Other levels give an empty Module, and AddMonitorCommon
// refuses them by level.
template <typename Info>
Module ReadMonitor(DWORD level, const BYTE* info) {
  Module m;
  if (!info || level != 2) return m;
  const auto* i = reinterpret_cast<const Info*>(info);
  return {Text(i->pName), Text(i->pEnvironment), Text(i->pDLLName)};
}

}  // namespace
}  // namespace qspool

using namespace qspool;

extern "C" {

BOOL WINAPI AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  return qwin::Guarded<BOOL>("AddPrinterDriverW", FALSE, [&]() {
    // A null structure is refused first, so it gives the same error whatever the level or server
    // name.
    if (!pDriverInfo) return Fail(ERROR_INVALID_PARAMETER);
    return AddDriverCommon(IsLocalServer(pName), Level,
                           ReadDriver<DRIVER_INFO_2W, DRIVER_INFO_3W>(Level, pDriverInfo));
  });
}

BOOL WINAPI AddPrinterDriverA(LPSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  return qwin::Guarded<BOOL>("AddPrinterDriverA", FALSE, [&]() {
    if (!pDriverInfo) return Fail(ERROR_INVALID_PARAMETER);
    const std::u16string name = FromAnsi(pName);
    return AddDriverCommon(IsLocalServer(W(name)), Level,
                           ReadDriver<DRIVER_INFO_2A, DRIVER_INFO_3A>(Level, pDriverInfo));
  });
}

BOOL WINAPI AddMonitorW(LPWSTR pName, DWORD Level, LPBYTE pMonitors) {
  return qwin::Guarded<BOOL>("AddMonitorW", FALSE, [&]() {
    if (!pMonitors) return Fail(ERROR_INVALID_PARAMETER);
    return AddMonitorCommon(IsLocalServer(pName), Level, ReadMonitor<MONITOR_INFO_2W>(Level, pMonitors));
  });
}

BOOL WINAPI AddMonitorA(LPSTR pName, DWORD Level, LPBYTE pMonitors) {
  return qwin::Guarded<BOOL>("AddMonitorA", FALSE, [&]() {
    if (!pMonitors) return Fail(ERROR_INVALID_PARAMETER);
    const std::u16string name = FromAnsi(pName);
    return AddMonitorCommon(IsLocalServer(W(name)), Level, ReadMonitor<MONITOR_INFO_2A>(Level, pMonitors));
  });
}

BOOL WINAPI AddPrintProcessorW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pPathName, LPWSTR pPrintProcessorName) {
  return qwin::Guarded<BOOL>("AddPrintProcessorW", FALSE, [&]() {
    // Module takes name, environment and file in that order, which is not the order of this
    // function's parameters.
    return AddProcessorCommon(IsLocalServer(pName), {U(pPrintProcessorName), U(pEnvironment), U(pPathName)});
  });
}

BOOL WINAPI AddPrintProcessorA(LPSTR pName, LPSTR pEnvironment, LPSTR pPathName, LPSTR pPrintProcessorName) {
  return qwin::Guarded<BOOL>("AddPrintProcessorA", FALSE, [&]() {
    const std::u16string name = FromAnsi(pName);
    return AddProcessorCommon(IsLocalServer(W(name)),
                              {FromAnsi(pPrintProcessorName), FromAnsi(pEnvironment), FromAnsi(pPathName)});
  });
}

}  // extern "C"
