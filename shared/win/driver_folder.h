// The "3" folder of the local printer driver directory, where the print-path
// libraries load each other and their data files from, by absolute path only.
#pragma once

#include <windows.h>

#include <string>

namespace qwin {

// "<driver directory>\3\" (with the trailing backslash), or empty when the
// directory cannot be had or is not an absolute path.
std::wstring DriverFolder3();

// LoadLibraryExW of "<driver directory>\3\<name>" (its own folder first for
// what it loads); null when the folder is unknown or the load fails.
HMODULE LoadFromDriverFolder3(const wchar_t* name);

}  // namespace qwin
