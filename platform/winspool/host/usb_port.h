// The USB port monitor's stand-in under the despooling host: ports "USBnnn"
// whose documents go to the device path of the linked USB printing
// interface with that port number (the printer simulator's pipe).
#pragma once

#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <string>

namespace qhost {

// The table the spooler passes to a language monitor's OpenPortEx: open,
// start and end document, write, read, close and set time-outs; every other
// entry is null.
MONITOR* UsbPortMonitor();

// "USB" and decimal digits: the port number. False for other names.
bool UsbPortNumber(const wchar_t* port, DWORD* number);

// The device path ("SymbolicLink") of the USB printing interface whose
// "Port Number" is `number` and whose "Linked" is 1.
bool LinkedDevicePath(DWORD number, std::wstring* path);

}  // namespace qhost
