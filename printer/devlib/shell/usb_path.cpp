// The USB printing interfaces in the registry and the printer's device path.
#include "printer/devlib/shell/usb_path.h"

#include <cstring>

#include "printer/devlib/core/usb_port.h"
#include "shared/debug_print.h"
#include "shared/win/utf8.h"

namespace langmon {
namespace {

// Finds the device's USB interface by walking the registry's interface class. GetSymbolicLink goes
// from the printer's name to its port name, from that to a port number, and then looks for an
// interface of this device with the same number that is linked. ForEachOwnInterface does the
// walking and the identity test, while its visitor decides where to stop. Every value is read
// through GetValue, which opens and closes the value's key each time.
const wchar_t* const kOwnDescriptions[] = {L"Vantor TX6200 Multifunction", L"Vantor TX6200 Series Multifunction"};

bool ReadDword(const std::wstring& subkey, const wchar_t* suffix, const wchar_t* name, DWORD* value) {
  return GetValue(HKEY_LOCAL_MACHINE, InterfaceKey(subkey, suffix).c_str(), name, value, sizeof *value) != FALSE;
}

// A value that cannot be read makes the interface a foreign one, so it is skipped and the walk
// goes on.
bool IsOwnInterface(const std::wstring& subkey, bool xp) {
  if (xp) {
    wchar_t description[usbreg::kDescriptionChars];
    return GetString(HKEY_LOCAL_MACHINE, InterfaceKey(subkey, usbreg::kParameters).c_str(),
                     usbreg::kPortDescription, description, usbreg::kDescriptionChars) &&
           IsOwnPortDescription(description);
  }
  DWORD id = 0;
  return ReadDword(subkey, usbreg::kParameters, usbreg::kVidPid, &id) && IsOwnUsbId(id);
}

}  // namespace

BOOL GetValue(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, void* buffer, DWORD size) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    dbg::DebugPrint("GetValue: RegOpenKeyEx fail, key %s\n", qwin::Utf8(keyPath).c_str());
    return FALSE;
  }
  DWORD got = size;
  // The type is not asked for, so the caller must know it. A value larger than `size` fails
  // instead of being cut; a shorter one succeeds and leaves the rest of the buffer as it was.
  const LONG status = RegQueryValueExW(key, valueName, nullptr, nullptr, static_cast<BYTE*>(buffer), &got);
  // Closed before the status is tested, so both ways out release the key.
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    dbg::DebugPrint("GetValue: RegQueryValueEx fail, value %s\n", qwin::Utf8(valueName).c_str());
    return FALSE;
  }
  return TRUE;
}

BOOL GetString(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, wchar_t* buffer, DWORD chars) {
  // A stored string need not end in a terminator: keep room for one.
  std::memset(buffer, 0, chars * sizeof(wchar_t));
  // With 256 characters the read is offered 510 bytes, and the last character stays the zero set
  // above. `chars` must be at least 1, or the subtraction wraps.
  return GetValue(root, keyPath, valueName, buffer, (chars - 1) * sizeof(wchar_t));
}

BOOL IsWinXPOrLater() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return FALSE;
  // 5.0 fails the test, 5.1 passes by its minor version and 6.0 by its major one.
  return version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
}

BOOL IsOwnPortDescription(const wchar_t* description) {
  if (description == nullptr) return FALSE;
  for (const wchar_t* own : kOwnDescriptions)
    if (std::wcscmp(description, own) == 0) return TRUE;
  return FALSE;
}

BOOL IsOwnUsbId(DWORD vidPid) { return vidPid == usbreg::kOwnUsbId; }

std::wstring InterfaceKey(const std::wstring& subkey, const wchar_t* suffix) {
  // A suffix brings its own leading backslash: subkey X with kControl ends in "\X\#\Control".
  return std::wstring(usbreg::kInterfaces) + L"\\" + subkey + suffix;
}

bool ForEachOwnInterface(const std::function<bool(const std::wstring& subkey)>& visit) {
  HKEY classKey = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, usbreg::kInterfaces, 0, KEY_ENUMERATE_SUB_KEYS, &classKey) != ERROR_SUCCESS)
    return false;
  const bool xp = IsWinXPOrLater() != FALSE;
  bool stopped = false;
  for (DWORD index = 0; !stopped; ++index) {
    wchar_t name[usbreg::kSubkeyChars];
    // Set anew in each round, because the call replaces it with the length of the name it found,
    // terminator not counted.
    DWORD chars = usbreg::kSubkeyChars;
    const LONG status = RegEnumKeyExW(classKey, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) continue;  // a name longer than the class allows
    const std::wstring subkey(name, chars);
    // The visitor runs while the class key is still open; its true ends the loop after the key has
    // been closed below.
    if (IsOwnInterface(subkey, xp)) stopped = visit(subkey);
  }
  RegCloseKey(classKey);
  return stopped;
}

BOOL GetSymbolicLink(const wchar_t* printerName, wchar_t* path) {
  if (printerName == nullptr) {
    dbg::DebugPrint("GetSymbolicLink: Invalid parameters\n");
    return FALSE;
  }
  wchar_t port[usbreg::kPortChars];
  if (!GetString(HKEY_LOCAL_MACHINE, (std::wstring(usbreg::kPrinters) + printerName).c_str(), usbreg::kPort, port,
                 usbreg::kPortChars)) {
    dbg::DebugPrint("GetSymbolicLink: GetValue fail\n");
    return FALSE;
  }
  std::uint32_t number = 0;
  // "USB003" gives 3, the form in which the interface keeps its port number.
  if (!UsbPortNumber(port, &number)) {
    dbg::DebugPrint("GetSymbolicLink: Not a USB port, %s\n", qwin::Utf8(port).c_str());
    return FALSE;
  }
  // False from the visitor means "try the next one", also when the path of a matching interface
  // cannot be read. An interface's key can outlast the device's unplugging, so a matching port
  // number is not enough without the linked flag.
  return ForEachOwnInterface([&](const std::wstring& subkey) {
    DWORD portNumber = 0, linked = 0;
    if (!ReadDword(subkey, usbreg::kParameters, usbreg::kPortNumber, &portNumber) || portNumber != number)
      return false;
    if (!ReadDword(subkey, usbreg::kControl, usbreg::kLinked, &linked) || linked != 1) return false;
    return path == nullptr || GetString(HKEY_LOCAL_MACHINE, InterfaceKey(subkey, usbreg::kInterface).c_str(),
                                        usbreg::kSymbolicLink, path, usbreg::kSymbolicLinkChars) != FALSE;
  }) ? TRUE : FALSE;
}

}  // namespace langmon
