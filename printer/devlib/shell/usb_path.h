// The device's USB printing interface in the registry: which USB port the
// device sits on, whether it is present, and its device path. Wide only;
// rasterpack links it for its link check as well.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace langmon {

namespace usbreg {
// HKLM keys (read only). A printer's port: kPrinters + name, value kPort.
constexpr const wchar_t* kPrinters = L"System\\CurrentControlSet\\Control\\Print\\Printers\\";
// One subkey per device interface of the USB printing support class.
constexpr const wchar_t* kInterfaces =
    L"System\\CurrentControlSet\\Control\\DeviceClasses\\{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
// Below a subkey: its parameters, its control and the interface itself.
constexpr const wchar_t* kParameters = L"\\#\\Device Parameters";
constexpr const wchar_t* kControl = L"\\#\\Control";
constexpr const wchar_t* kInterface = L"\\#";

constexpr const wchar_t* kPort = L"Port";
constexpr const wchar_t* kPortDescription = L"Port Description";
constexpr const wchar_t* kVidPid = L"VID&PID";
constexpr const wchar_t* kPortNumber = L"Port Number";
constexpr const wchar_t* kLinked = L"Linked";
constexpr const wchar_t* kSymbolicLink = L"SymbolicLink";

// Windows 2000 knows the device by its vendor (high 16 bits) and product.
constexpr DWORD kOwnUsbId = 0x1F3E6A17;
// Sizes of the values, in characters (the terminator included).
constexpr DWORD kPortChars = 256;
constexpr DWORD kDescriptionChars = 512;
constexpr DWORD kSymbolicLinkChars = 260;
constexpr DWORD kSubkeyChars = 257;
}  // namespace usbreg

// Reads a value of a key opened for reading; FALSE with a debug line when
// the key or the value cannot be read.
BOOL GetValue(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, void* buffer, DWORD size);
// A string value, always terminated within `chars`.
BOOL GetString(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, wchar_t* buffer, DWORD chars);

// Windows 5.1 (XP) or later.
BOOL IsWinXPOrLater();
// XP and later know the device by the port description of its interface.
BOOL IsOwnPortDescription(const wchar_t* description);
BOOL IsOwnUsbId(DWORD vidPid);

// The full key of an interface subkey plus one of the usbreg suffixes.
std::wstring InterfaceKey(const std::wstring& subkey, const wchar_t* suffix);
// Visits the device's own interfaces (by this Windows version's identity
// test) in index order until `visit` returns true; true when it did.
bool ForEachOwnInterface(const std::function<bool(const std::wstring& subkey)>& visit);

// TRUE when the printer's port is a USB port on which the device is
// present (its interface with that port number is linked); the device path
// then goes to `path` (usbreg::kSymbolicLinkChars) when it is given.
BOOL GetSymbolicLink(const wchar_t* printerName, wchar_t* path);

}  // namespace langmon
