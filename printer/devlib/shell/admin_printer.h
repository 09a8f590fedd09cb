// A device record's printer opened with administrator access (for its
// printer data) and closed again at the end of the scope.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "shared/dvdatarec.h"

namespace langmon {

class AdminPrinter {
 public:
  explicit AdminPrinter(const DVDATAREC* record) {
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<wchar_t*>(record->szPrinterName), &handle_, &defaults)) handle_ = nullptr;
  }
  ~AdminPrinter() {
    if (handle_ != nullptr) ClosePrinter(handle_);
  }
  AdminPrinter(const AdminPrinter&) = delete;
  AdminPrinter& operator=(const AdminPrinter&) = delete;
  // Null when the printer could not be opened.
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace langmon
