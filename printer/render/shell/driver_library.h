// Libraries and files of the driver's "3" folder: the printer driver
// directory of the local machine, then "\3\", then the file name.
#pragma once

#include <windows.h>

namespace rasterdrv {

// The full path of a file of the "3" folder; false when it does not fit.
bool DriverFilePath(const WCHAR* name, WCHAR* out, DWORD out_chars);
HMODULE LoadDriverLibrary(const WCHAR* name);

}  // namespace rasterdrv
