// The USB printing support's registry entries for tests and the demo: the
// printers' port values and the device interfaces of plugged-in printers.
#include "platform/winspool/admin/usb_devices.h"

#include <vector>

#include "platform/winspool/admin/spooladmin.h"

namespace spooladmin {
namespace {

// Writes and removes the registry entries under HKEY_LOCAL_MACHINE that stand for USB printers: a
// port value for a printer and a small key tree for a device interface. Both kinds are marked, a
// printer's key by an extra value and an interface by a part of its key name, and deletion starts
// only from keys that carry the mark. Registry calls return their status instead of setting the
// last error, so the public functions store a failed status there for their caller.
constexpr const wchar_t* kPrinters = L"System\\CurrentControlSet\\Control\\Print\\Printers";
constexpr const wchar_t* kClassGuid = L"{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
constexpr const wchar_t* kClass =
    L"System\\CurrentControlSet\\Control\\DeviceClasses\\{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
// Marks what this helper made, so that a reset finds it again.
constexpr const wchar_t* kMarkValue = L"QSpool";
constexpr const wchar_t* kInterfaceMark = L"#QSPOOL_";

// Lets a caller store the status and return false in one expression; spooladmin's main prints it
// through GetLastError.
bool Fail(LONG error) {
  SetLastError(static_cast<DWORD>(error));
  return false;
}

LONG SetValue(const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
  HKEY k = nullptr;
  // Creates the key and missing parents, or opens the existing key, so callers need not build the
  // path level by level.
  LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(k);
  return status;
}

LONG SetString(const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  // REG_SZ data is counted in bytes with its terminator: "USB001" has 6 characters, so (6 + 1) * 2
  // = 14 bytes.
  return SetValue(key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

LONG SetDword(const std::wstring& key, const wchar_t* name, DWORD value) {
  return SetValue(key, name, REG_DWORD, &value, sizeof value);
}

// A key with everything below it (RegDeleteTree is newer than the headers'
// Windows 2000 target).
void DeleteTree(HKEY parent, const std::wstring& name) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ | KEY_WRITE, &k) == ERROR_SUCCESS) {
    std::vector<std::wstring> children;
    // Names are collected before anything is deleted, because deleting during the enumeration
    // would shift the indexes and skip keys.
    for (DWORD i = 0;; ++i) {
      wchar_t child[512];
      DWORD chars = 512;
      if (RegEnumKeyExW(k, i, child, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      children.emplace_back(child, chars);
    }
    // Children go first, since RegDeleteKeyW refuses a key that still has subkeys. Each level
    // opens names relative to its own parent handle.
    for (const std::wstring& child : children) DeleteTree(k, child);
    RegCloseKey(k);
  }
  RegDeleteKeyW(parent, name.c_str());
}

// Subkeys of `parent` whose names `keep` accepts, deleted with everything
// below them.
void DeleteSubkeys(const wchar_t* parent, bool (*keep)(HKEY parent, const std::wstring& name)) {
  HKEY k = nullptr;
  // A missing parent key means there is nothing to delete, so this is no error.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, parent, 0, KEY_READ | KEY_WRITE, &k) != ERROR_SUCCESS) return;
  std::vector<std::wstring> doomed;
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    DWORD chars = 512;
    const LONG status = RegEnumKeyExW(k, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    // The predicate gets the open parent as well as the name, so it can look at the subkey's
    // values. What it accepts is deleted after the enumeration.
    if (status == ERROR_SUCCESS && keep(k, std::wstring(name, chars))) doomed.emplace_back(name, chars);
  }
  for (const std::wstring& name : doomed) DeleteTree(k, name);
  RegCloseKey(k);
}

bool IsMarkedPrinter(HKEY parent, const std::wstring& name) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return false;
  // Only the presence of the value counts; its data is not read.
  const bool marked = RegQueryValueExW(k, kMarkValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(k);
  return marked;
}

// The name alone decides here, so the handle stays unnamed; it is there to fit the function
// pointer that DeleteSubkeys takes.
bool IsMarkedInterface(HKEY, const std::wstring& name) { return name.find(kInterfaceMark) != std::wstring::npos; }

}  // namespace

bool WritePrinterPort(const std::wstring& printer, const std::wstring& port) {
  const std::wstring key = std::wstring(kPrinters) + L"\\" + printer;
  LONG status = SetString(key, L"Port", port);
  // Without this mark DeletePrinterPort and DeleteUsbEntries would pass over the key.
  if (status == ERROR_SUCCESS) status = SetDword(key, kMarkValue, 1);
  return status == ERROR_SUCCESS ? true : Fail(status);
}

void DeletePrinterPort(const std::wstring& printer) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPrinters, 0, KEY_READ | KEY_WRITE, &k) != ERROR_SUCCESS) return;
  // The check keeps a printer key without the mark from being deleted, even when its name matches.
  if (IsMarkedPrinter(k, printer)) DeleteTree(k, printer);
  RegCloseKey(k);
}

void DeleteUsbEntries() {
  DeleteSubkeys(kPrinters, IsMarkedPrinter);
  DeleteSubkeys(kClass, IsMarkedInterface);
}

std::wstring DeviceInterfaceSubkey(const std::wstring& name) {
  // The mark brings its own leading "#", so "demo" gives "...Pid_6a17#QSPOOL_demo#{...}". The name
  // is the only part that varies, which is how adding and later linking reach the same key.
  return std::wstring(L"##?#USB#Vid_1f3e&Pid_6a17") + kInterfaceMark + name + L"#" + kClassGuid;
}

bool AddDeviceInterface(const DeviceInterface& device) {
  if (device.name.empty()) return Fail(ERROR_INVALID_PARAMETER);
  const std::wstring key = std::wstring(kClass) + L"\\" + DeviceInterfaceSubkey(device.name);
  const std::wstring parameters = key + L"\\#\\Device Parameters";
  // Each step runs only if the one before it succeeded, so status holds the first error. Values
  // written before it stay in place.
  LONG status = SetString(key + L"\\#", L"SymbolicLink", device.symbolic_link);
  if (status == ERROR_SUCCESS) status = SetDword(key + L"\\#\\Control", L"Linked", device.linked ? 1 : 0);
  if (status == ERROR_SUCCESS) status = SetDword(parameters, L"Port Number", device.port_number);
  if (status == ERROR_SUCCESS) status = SetDword(parameters, L"VID&PID", device.vid_pid);
  if (status == ERROR_SUCCESS && !device.description.empty())
    status = SetString(parameters, L"Port Description", device.description);
  return status == ERROR_SUCCESS ? true : Fail(status);
}

bool SetDeviceLinked(const std::wstring& name, bool linked) {
  const std::wstring key = std::wstring(kClass) + L"\\" + DeviceInterfaceSubkey(name) + L"\\#\\Control";
  HKEY k = nullptr;
  // Only an entry that exists: unplugging an unknown device makes none.
  LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &k);
  if (status == ERROR_SUCCESS) {
    const DWORD value = linked ? 1 : 0;
    status = RegSetValueExW(k, L"Linked", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(k);
  }
  return status == ERROR_SUCCESS ? true : Fail(status);
}

bool RemoveDeviceInterfaces() {
  // DeleteSubkeys reports no result, so the return value is always true.
  DeleteSubkeys(kClass, IsMarkedInterface);
  return true;
}

}  // namespace spooladmin
