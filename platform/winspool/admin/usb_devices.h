// The set-up helper's writers of the printers' port values (the public
// device-interface functions are declared in spooladmin.h).
#pragma once

#include <windows.h>

#include <string>

namespace spooladmin {

// HKLM ...\Print\Printers\<printer>, value "Port", marked as made here.
bool WritePrinterPort(const std::wstring& printer, const std::wstring& port);
// Removes it again (only one made here).
void DeletePrinterPort(const std::wstring& printer);
// Every port value and device interface made here.
void DeleteUsbEntries();

}  // namespace spooladmin
