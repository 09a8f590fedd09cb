// The polling thread: finding the printer, and the status cycle while the
// program runs.
#pragma once

#include <windows.h>

namespace inkwatch {

constexpr DWORD kPrinterNameChars = 256;
constexpr const char* kDriverName = "Vantor TX6200 Series MFP";

// The polling thread's body (no argument): once a second, unless asked to
// end or to pause, finds the printer and runs the status cycle for it; on
// Windows 2000 it only idles.
DWORD WINAPI ThreadFunc(void* unused);

// The first local printer of the model (driver name exactly kDriverName),
// neither a network printer nor set to work offline; `name` holds
// kPrinterNameChars characters.
BOOL FindFinch(char* name);

// The status cycle for the printer, every 2 s, until the program is to end.
DWORD HandlePrinterStatus(const char* printerName);

}  // namespace inkwatch
