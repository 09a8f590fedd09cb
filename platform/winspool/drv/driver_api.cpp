// GetPrinterDriver, GetPrinterDriverDirectory and GetPrintProcessorDirectory
// of the stand-in spooler.
#include "platform/winspool/drv/shell.h"

namespace qspool {
namespace {

// Reports a printer's driver and the folders where drivers and print processors live. Each W and A
// pair shares one common function: GetDriverCommon picks the structure for the level and has
// PackArray fill it from the printer's record, while DirectoryCommon returns a bare path. Both
// follow the two-call habit of the Win32 spooler, where the needed byte count is set even when the
// buffer is too small. Only the one environment is served, and the directory calls answer only for
// the local server.
constexpr char16_t kEnvironment[] = u"Windows NT x86";
// DriverFile spells the same number in its folder name, so the two have to change together.
constexpr DWORD kDriverVersion = 3;  // kernel-mode-free drivers of Windows 2000/XP

// A file of the driver, as the spooler reports it: its full path in the
// version folder "3" of the driver directory.
std::u16string DriverFile(const std::u16string& name) {
  // A file the driver doesn't have stays an empty string instead of turning into the path of the
  // folder.
  if (name.empty()) return name;
  return U(DriverDir()) + u"\\3\\" + name;
}

// Info is the W or the A structure. Their members have the same names, so one body serves both and
// the member's type selects the character set.
template <typename Info>
void FillDriver1(Packer& p, Info* out, const Printer& pr) {
  p.Str(&out->pName, pr.driver);
}

template <typename Info>
void FillDriver2(Packer& p, Info* out, const Printer& pr) {
  out->cVersion = kDriverVersion;
  p.Str(&out->pName, pr.driver);
  p.Str(&out->pEnvironment, kEnvironment);
  p.Str(&out->pDriverPath, DriverFile(pr.driver_file));
  p.Str(&out->pDataFile, DriverFile(pr.data_file));
  p.Str(&out->pConfigFile, DriverFile(pr.config_file));
}

// The level 3 structure begins with the level 2 members under the same names, so FillDriver2 fills
// that part and only the rest is set here.
template <typename Info>
void FillDriver3(Packer& p, Info* out, const Printer& pr) {
  FillDriver2(p, out, pr);
  p.Str(&out->pHelpFile, DriverFile(pr.help_file));
  out->pDependentFiles = nullptr;
  p.StrOrNull(&out->pMonitorName, pr.monitor);
  p.Str(&out->pDefaultDataType, pr.datatype);
}

// The three Info types are levels 1 to 3 in one character set. Arguments are checked before the
// Session is used, so a bad call never waits for the database lock.
template <typename Info1, typename Info2, typename Info3>
BOOL GetDriverCommon(HANDLE hPrinter, bool our_environment, DWORD level, LPBYTE buf, DWORD cb, LPDWORD needed) {
  ApiLock lock;
  const Handle* h = FindHandle(hPrinter);
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  if (!needed) return Fail(RPC_X_NULL_REF_POINTER);
  *needed = 0;
  if (!our_environment) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (level < 1 || level > 3) return Fail(ERROR_INVALID_LEVEL);
  // Null with size 0 goes on as a size query; null with a nonzero size is a caller's error.
  if (!buf && cb > 0) return Fail(ERROR_INVALID_USER_BUFFER);
  Session s;
  const Printer* p = PrinterOf(s, h);
  // No Fail here, because PrinterOf has already set the last error and another code would hide it.
  if (!p) return FALSE;
  if (p->driver.empty()) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  // PackArray works on lists, so the single printer is wrapped in one. The pointer leads to a
  // record reached through s, which must stay alive until packing is done.
  const std::vector<const Printer*> one = {p};
  DWORD error;
  if (level == 1) {
    error = PackArray<Info1>(one, buf, cb, needed, [](Packer& k, Info1* o, const Printer& r) { FillDriver1(k, o, r); });
  } else if (level == 2) {
    error = PackArray<Info2>(one, buf, cb, needed, [](Packer& k, Info2* o, const Printer& r) { FillDriver2(k, o, r); });
  } else {
    error = PackArray<Info3>(one, buf, cb, needed, [](Packer& k, Info3* o, const Printer& r) { FillDriver3(k, o, r); });
  }
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

// The folder, in the caller's character set.
BOOL DirectoryCommon(const std::wstring& dir, bool local, bool our_environment, DWORD level, LPBYTE buf, DWORD cb,
                     LPDWORD needed, bool ansi) {
  ApiLock lock;
  if (!needed) return Fail(RPC_X_NULL_REF_POINTER);
  *needed = 0;
  if (!local) return Fail(RPC_S_SERVER_UNAVAILABLE);
  if (!our_environment) return Fail(ERROR_INVALID_ENVIRONMENT);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  // The folder exists on every Windows; a fresh prefix may lack it.
  MakeFolders(dir);
  std::string bytes;
  if (ansi) {
    // ToAnsi's result is extended by a terminator, because the size reported and the bytes copied
    // both have to include it.
    bytes = ToAnsi(U(dir));
    bytes.push_back('\0');
  } else {
    // The count is in bytes and includes the terminator: a path of 40 characters needs 82 bytes
    // here.
    bytes.assign(reinterpret_cast<const char*>(dir.c_str()), (dir.size() + 1) * sizeof(wchar_t));
  }
  *needed = static_cast<DWORD>(bytes.size());
  // The needed size is already set, so a null buffer of any stated size works as a query.
  if (!buf || cb < bytes.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  CopyMemory(buf, bytes.data(), bytes.size());
  return TRUE;
}

}  // namespace
}  // namespace qspool

using namespace qspool;

extern "C" {

BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                              LPDWORD pcbNeeded) {
  return qwin::Guarded<BOOL>("GetPrinterDriverW", FALSE, [&]() {
    return GetDriverCommon<DRIVER_INFO_1W, DRIVER_INFO_2W, DRIVER_INFO_3W>(
        hPrinter, IsOurEnvironment(pEnvironment), Level, pDriverInfo, cbBuf, pcbNeeded);
  });
}

BOOL WINAPI GetPrinterDriverA(HANDLE hPrinter, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                              LPDWORD pcbNeeded) {
  return qwin::Guarded<BOOL>("GetPrinterDriverA", FALSE, [&]() {
    // W gives a pointer into the string it is passed, so the converted text is kept in a local
    // that lasts through the call.
    const std::u16string env = FromAnsi(pEnvironment);
    return GetDriverCommon<DRIVER_INFO_1A, DRIVER_INFO_2A, DRIVER_INFO_3A>(hPrinter, IsOurEnvironment(W(env)), Level,
                                                                           pDriverInfo, cbBuf, pcbNeeded);
  });
}

BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                       DWORD cbBuf, LPDWORD pcbNeeded) {
  return qwin::Guarded<BOOL>("GetPrinterDriverDirectoryW", FALSE, [&]() {
    return DirectoryCommon(DriverDir(), IsLocalServer(pName), IsOurEnvironment(pEnvironment), Level, pDriverDirectory,
                           cbBuf, pcbNeeded, false);
  });
}

BOOL WINAPI GetPrinterDriverDirectoryA(LPSTR pName, LPSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                       DWORD cbBuf, LPDWORD pcbNeeded) {
  return qwin::Guarded<BOOL>("GetPrinterDriverDirectoryA", FALSE, [&]() {
    const std::u16string name = FromAnsi(pName);
    const std::u16string env = FromAnsi(pEnvironment);
    // Takes the same path as the W function; the final true makes DirectoryCommon convert the
    // folder and count single bytes.
    return DirectoryCommon(DriverDir(), IsLocalServer(W(name)), IsOurEnvironment(W(env)), Level, pDriverDirectory,
                           cbBuf, pcbNeeded, true);
  });
}

BOOL WINAPI GetPrintProcessorDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pPrintProcessorInfo,
                                        DWORD cbBuf, LPDWORD pcbNeeded) {
  return qwin::Guarded<BOOL>("GetPrintProcessorDirectoryW", FALSE, [&]() {
    // Differs from the driver directory calls only in the folder, so checks, folder creation and
    // size rules are the same.
    return DirectoryCommon(PrintProcessorDir(), IsLocalServer(pName), IsOurEnvironment(pEnvironment), Level,
                           pPrintProcessorInfo, cbBuf, pcbNeeded, false);
  });
}

BOOL WINAPI GetPrintProcessorDirectoryA(LPSTR pName, LPSTR pEnvironment, DWORD Level, LPBYTE pPrintProcessorInfo,
                                        DWORD cbBuf, LPDWORD pcbNeeded) {
  return qwin::Guarded<BOOL>("GetPrintProcessorDirectoryA", FALSE, [&]() {
    const std::u16string name = FromAnsi(pName);
    const std::u16string env = FromAnsi(pEnvironment);
    return DirectoryCommon(PrintProcessorDir(), IsLocalServer(W(name)), IsOurEnvironment(W(env)), Level,
                           pPrintProcessorInfo, cbBuf, pcbNeeded, true);
  });
}

}  // extern "C"
