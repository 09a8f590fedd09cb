// Printers, the mail client key and the desktop wallpaper through Win32.
#include "scanner/panel/shell/target_sources.h"

#include <commdlg.h>
// IActiveDesktop is declared only with the internet declarations in view.
#include <wininet.h>
#include <shlobj.h>
#include <winspool.h>

#include <memory>

namespace panel::shell {
namespace {

// Answers the scan-to pages' questions about printers, a registry default value and the desktop
// wallpaper with direct Win32 and COM calls. Printer queries go through EnumAt, whose buffer holds
// both the records and the strings they point to, and DevModeOf checks a byte vector before it is
// used as a DEVMODE. The Active Desktop methods each open their own COM scope. Desktop registry
// values depend on shared state: OpenDesktopKey must succeed before values are read or written,
// and CloseDesktopKey ends that access.
const CLSID kActiveDesktop = {0x75048700, 0xEF1F, 0x11D0, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};
const IID kActiveDesktopInterface = {0xF490EB00, 0x1240, 0x11D1, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};

// The printers at `level`; empty when the spooler answers nothing.
std::vector<BYTE> EnumAt(DWORD level, DWORD* count) {
  constexpr DWORD kFlags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0;
  *count = 0;
  // The first call has no buffer and serves to learn the byte count; its failure is expected.
  EnumPrintersA(kFlags, nullptr, level, nullptr, 0, &needed, count);
  std::vector<BYTE> buffer(needed);
  // The printer list can grow between the two calls. The second call then fails, and the caller
  // gets a count of 0 with an empty buffer instead of half-filled records.
  if (needed == 0 || !EnumPrintersA(kFlags, nullptr, level, buffer.data(), needed, &needed, count)) {
    *count = 0;
    buffer.clear();
  }
  // Returning the vector keeps its heap block, so the string pointers inside the records stay
  // valid for as long as the caller holds the buffer.
  return buffer;
}

bool SameName(const char* a, const std::string& b) { return a && lstrcmpiA(a, b.c_str()) == 0; }

// The DEVMODE a caller passes, or null for the printer's own; null too when
// the bytes are shorter than the record says.
const DEVMODEA* DevModeOf(const std::vector<std::uint8_t>& devmode) {
  // The last eight DWORDs of the structure are optional, so a shorter record passes: 156 - 32 =
  // 124 bytes are enough to read dmSize and dmDriverExtra below.
  if (devmode.size() < sizeof(DEVMODEA) - sizeof(DWORD) * 8) return nullptr;
  const auto* dm = reinterpret_cast<const DEVMODEA*>(devmode.data());
  // The driver's private bytes follow the public part. With dmSize 156 and dmDriverExtra 1000, the
  // vector must hold at least 1156 bytes.
  return static_cast<std::size_t>(dm->dmSize) + dm->dmDriverExtra <= devmode.size() ? dm : nullptr;
}

// Balances CoInitialize. S_FALSE, for a thread already initialised, counts as success and needs
// its CoUninitialize; a failure such as a different threading mode must not be balanced.
struct ComScope {
  HRESULT hr = CoInitialize(nullptr);
  ~ComScope() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
};

IActiveDesktop* MakeActiveDesktop() {
  void* desktop = nullptr;
  if (FAILED(CoCreateInstance(kActiveDesktop, nullptr, CLSCTX_INPROC_SERVER, kActiveDesktopInterface, &desktop)))
    return nullptr;
  return static_cast<IActiveDesktop*>(desktop);
}

}  // namespace

bool WindowsPrinters::DefaultPrinter(std::string* name) {
  PRINTDLGA pd = {};
  pd.lStructSize = sizeof(pd);
  // Returns the default printer without showing a dialog. It requires hDevMode and hDevNames to be
  // null on entry, which the zeroed structure ensures.
  pd.Flags = PD_RETURNDEFAULT;
  if (!PrintDlgA(&pd)) return false;
  bool found = false;
  if (pd.hDevNames) {
    if (auto* names = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames))) {
      *name = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
      found = !name->empty();
      GlobalUnlock(pd.hDevNames);
    }
    GlobalFree(pd.hDevNames);
  }
  // Both memory handles belong to the caller after PrintDlgA, so each is freed even though just
  // the name is wanted.
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  return found;
}

std::vector<std::string> WindowsPrinters::Printers() {
  DWORD count = 0;
  std::vector<BYTE> buffer = EnumAt(1, &count);
  std::vector<std::string> names;
  const auto* info = reinterpret_cast<const PRINTER_INFO_1A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (info[i].pName) names.push_back(info[i].pName);
  return names;
}

bool WindowsPrinters::PrinterDevMode(const std::string& name, std::vector<std::uint8_t>* devmode) {
  DWORD count = 0;
  std::vector<BYTE> buffer = EnumAt(2, &count);
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (!SameName(info[i].pPrinterName, name) || info[i].pDevMode == nullptr) continue;
    const auto* dm = reinterpret_cast<const std::uint8_t*>(info[i].pDevMode);
    // Copies the public part and the driver's extra bytes, since the record itself disappears with
    // the buffer.
    devmode->assign(dm, dm + info[i].pDevMode->dmSize + info[i].pDevMode->dmDriverExtra);
    return true;
  }
  return false;
}

bool WindowsPrinters::Resolution(const std::string& name, const std::vector<std::uint8_t>& devmode, int* x, int* y) {
  std::vector<std::uint8_t> own;
  // An empty devmode means the printer's own settings. If those cannot be found either, DevModeOf
  // yields null and the driver uses its defaults.
  if (devmode.empty()) PrinterDevMode(name, &own);
  // An information context is enough to query capabilities and cannot be drawn on.
  HDC ic = CreateICA(nullptr, name.c_str(), nullptr, DevModeOf(devmode.empty() ? own : devmode));
  if (ic == nullptr) return false;
  *x = GetDeviceCaps(ic, LOGPIXELSX);
  *y = GetDeviceCaps(ic, LOGPIXELSY);
  DeleteDC(ic);
  return true;
}

bool WindowsPrinters::Page(const std::string& name, const std::vector<std::uint8_t>& devmode, PrinterPage* page) {
  const DEVMODEA* dm = DevModeOf(devmode);
  // Unlike Resolution, this does not fall back to the printer's own settings: an empty or too
  // short devmode fails.
  if (dm == nullptr) return false;
  HDC dc = CreateDCA(nullptr, name.c_str(), nullptr, dm);
  if (dc == nullptr) return false;
  page->dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  page->dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  page->heightMm = GetDeviceCaps(dc, VERTSIZE);
  page->widthMm = GetDeviceCaps(dc, HORZSIZE);
  DeleteDC(dc);
  return true;
}

bool WindowsPrinters::EditDevMode(HWND owner, const std::string& name, std::vector<std::uint8_t>* devmode) {
  // dm points into the caller's vector, so the dialog edits those bytes in place; a resize of the
  // vector makes the pointer stale.
  DEVMODEA* dm = const_cast<DEVMODEA*>(DevModeOf(*devmode));
  if (dm == nullptr) return false;
  DWORD count = 0;
  std::vector<BYTE> buffer = EnumAt(2, &count);
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  PRINTER_DEFAULTSA defaults = {nullptr, dm, PRINTER_ACCESS_USE};
  for (DWORD i = 0; i < count; ++i)
    if (SameName(info[i].pPrinterName, name)) defaults.pDatatype = info[i].pDatatype;
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<char*>(name.c_str()), &printer, &defaults)) return false;
  // The driver may want more than the copy holds: ask, and give it room.
  const LONG size = DocumentPropertiesA(owner, printer, const_cast<char*>(name.c_str()), nullptr, nullptr, 0);
  if (size > 0 && static_cast<std::size_t>(size) > devmode->size()) {
    // If the copy holds 1156 bytes and the driver asks for 1500, the vector grows to 1500. Growing
    // may move the bytes, hence the new dm.
    devmode->resize(static_cast<std::size_t>(size));
    dm = reinterpret_cast<DEVMODEA*>(devmode->data());
  }
  const LONG answer = DocumentPropertiesA(owner, printer, const_cast<char*>(name.c_str()), dm, dm,
                                          DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  ClosePrinter(printer);
  // Trims the vector to what the driver wrote: dmSize 156 plus dmDriverExtra 1200 leaves 1356
  // bytes. After Cancel any added room stays.
  if (answer == IDOK) devmode->resize(static_cast<std::size_t>(dm->dmSize) + dm->dmDriverExtra);
  return answer == IDOK;
}

bool WindowsMailKey::ReadDefault(const std::string& subkey, std::string* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  char text[261] = {};
  // One byte less than the array, because registry strings may be stored without a terminator. A
  // longer value makes the query fail.
  DWORD size = 260, type = 0;
  const LONG result = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  *value = text;
  return true;
}

bool WindowsDesktop::WebDesktop() {
  SHELLFLAGSTATE state = {};
  SHGetSettings(&state, SSF_DESKTOPHTML);
  return state.fDesktopHTML != 0;
}

bool WindowsDesktop::ActiveDesktopWallpaper(std::string* path) {
  // Declared before the interface pointer is obtained, so COM is left after Release on each way
  // out.
  ComScope com;
  IActiveDesktop* desktop = MakeActiveDesktop();
  if (desktop == nullptr) return false;
  wchar_t wide[260] = {};
  const HRESULT hr = desktop->GetWallpaper(wide, 260, 0);
  desktop->Release();
  if (FAILED(hr)) return false;
  char ansi[520] = {};
  // 259 wide characters of up to two bytes each plus the terminator make 519 bytes, exactly the
  // room offered.
  WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, sizeof(ansi) - 1, nullptr, nullptr);
  *path = ansi;
  return true;
}

bool WindowsDesktop::ApplyActiveDesktop(const std::string& path, std::uint32_t style) {
  ComScope com;
  IActiveDesktop* desktop = MakeActiveDesktop();
  if (desktop == nullptr) return false;
  wchar_t wide[260] = {};
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, 259);
  WALLPAPEROPT options = {sizeof(WALLPAPEROPT), style};
  // The settings are pending until ApplyChanges. The first failure skips the later steps, but the
  // interface is still released.
  bool ok = SUCCEEDED(desktop->SetWallpaper(wide, 0));
  ok = ok && SUCCEEDED(desktop->SetWallpaperOptions(&options, 0));
  ok = ok && SUCCEEDED(desktop->ApplyChanges(AD_APPLY_ALL));
  desktop->Release();
  return ok;
}

bool WindowsDesktop::OpenDesktopKey() {
  // Drops a key left from an earlier call, which would otherwise leak when key_ is overwritten.
  CloseDesktopKey();
  return RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_) ==
         ERROR_SUCCESS;
}

bool WindowsDesktop::ReadDesktopValue(const char* name, std::size_t maxBytes, std::string* value) {
  if (key_ == nullptr) return false;
  // The zeroed extra byte terminates a value that fills maxBytes without its own terminator.
  std::unique_ptr<char[]> text(new char[maxBytes + 1]());
  DWORD size = static_cast<DWORD>(maxBytes), type = 0;
  if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(text.get()), &size) != ERROR_SUCCESS)
    return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  *value = text.get();
  return true;
}

bool WindowsDesktop::WriteDesktopValue(const char* name, const std::string& value) {
  if (key_ == nullptr) return false;
  // The stored size includes the terminator, so a one-character value is written as two bytes.
  return RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

void WindowsDesktop::CloseDesktopKey() {
  if (key_) RegCloseKey(key_);
  // Null marks the key as closed, so the destructor can call this again after an explicit close.
  key_ = nullptr;
}

bool WindowsDesktop::SetDeskWallpaper(const std::string& path) {
  return SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(path.c_str()),
                               SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE) != FALSE;
}

bool WindowsDesktop::FileExists(const std::string& path) {
  // A folder counts as existing too, since just the attributes are asked for.
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace panel::shell
