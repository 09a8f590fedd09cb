// The USB port monitor's stand-in under the despooling host: ports "USBnnn"
// whose documents go to the device path of the linked USB printing
// interface with that port number (the printer simulator's pipe).
#pragma once

#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <string>
#include <vector>

namespace qhost {

// The table the spooler passes to a language monitor's OpenPortEx: open,
// start and end document, write, read, close and set time-outs; every other
// entry is null.
MONITOR* UsbPortMonitor();

// A device that stops taking data while it still answers reads: from the
// `occurrence`-th write (1-based) that begins with the packet ESC `command`
// on, every write fails without taking a byte (ERROR_GEN_FAILURE) until the
// fault is set again; reads go on. An occurrence of 0 clears the fault.
void FailUsbWritesFrom(BYTE command, DWORD occurrence);
// The tick count (GetTickCount) at each write refused since the fault was
// set last, in order.
std::vector<DWORD> RefusedUsbWriteTicks();

// The port monitor refusing a step of every document's start with `error`
// (SetLastError) until it is set again; an error of 0 takes the refusal
// back.
enum class UsbPortStep { kStartDoc, kSetTimeOuts };
void RefuseUsbPortStep(UsbPortStep step, DWORD error);

// `action` called with `context` as the `occurrence`-th write (1-based)
// that begins with the packet ESC `command` reaches the port, before it is
// written: what a user does at that moment (deletes the job, say). Once
// only; an occurrence of 0 clears it.
void AtUsbWrite(BYTE command, DWORD occurrence, void (*action)(void* context), void* context);

// Transfers that overlapped on the ports since the process started: a write
// begun while a read was under way, or a read while a write was. A monitor
// that serialises its reads and writes adds none.
DWORD UsbReadWriteOverlaps();

// "USB" and decimal digits: the port number. False for other names.
bool UsbPortNumber(const wchar_t* port, DWORD* number);

// The device path ("SymbolicLink") of the USB printing interface whose
// "Port Number" is `number` and whose "Linked" is 1.
bool LinkedDevicePath(DWORD number, std::wstring* path);

}  // namespace qhost
