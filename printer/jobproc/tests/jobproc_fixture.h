// jobproc.dll under Wine with the stand-in spooler: the exports bound by
// name, printers, and jobs written through the spooler's client functions.
#pragma once

#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winspool/admin/spooladmin.h"
#include "printer/jobproc/jobproc_api.h"
#include "shared/win/proc_lookup.h"

namespace jobproc_test {

// Shared helpers for tests that go through the spooler's own client calls: the folder of the
// running executable, the processor DLL loaded from that folder, printer set-ups, and jobs to
// send. SubmitJob sends one document and returns its id, Pattern makes bytes for it, and Text
// turns port bytes back into a string for comparing.
inline std::wstring Bin() {
  WCHAR path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

struct JobProcDll {
  HMODULE module = nullptr;
  PFN_OpenPrintProcessor open = nullptr;
  PFN_PrintDocumentOnPrintProcessor print = nullptr;
  PFN_ControlPrintProcessor control = nullptr;
  PFN_ClosePrintProcessor close = nullptr;
  PFN_GetPrintProcessorCapabilities caps = nullptr;
  PFN_EnumPrintProcessorDatatypesW datatypes = nullptr;

  // Binding stops at the first export that is not found and leaves the later pointers null, so
  // they may be called only after this returned true.
  bool Load() {
    module = LoadLibraryW((Bin() + L"jobproc.dll").c_str());
    return qwin::BindProc(module, "OpenPrintProcessor", open) &&
           qwin::BindProc(module, "PrintDocumentOnPrintProcessor", print) &&
           qwin::BindProc(module, "ControlPrintProcessor", control) &&
           qwin::BindProc(module, "ClosePrintProcessor", close) &&
           qwin::BindProc(module, "GetPrintProcessorCapabilities", caps) &&
           qwin::BindProc(module, "EnumPrintProcessorDatatypesW", datatypes);
  }
  ~JobProcDll() {
    if (module) FreeLibrary(module);
  }
};

inline spooladmin::PrinterSetup Printer(const std::wstring& name, DWORD extra_attributes = 0) {
  spooladmin::PrinterSetup setup;
  setup.name = name;
  setup.attributes |= extra_attributes;
  return setup;
}

// Writes one job; its id, or 0.
inline DWORD SubmitJob(const std::wstring& printer, const std::wstring& datatype, const std::string& bytes,
                       const std::wstring& document = L"test job") {
  HANDLE h = nullptr;
  std::wstring name = printer;
  if (!OpenPrinterW(&name[0], &h, nullptr)) return 0;
  // DOC_INFO_1W takes non-const strings, hence the writable copies.
  std::wstring doc = document, type = datatype;
  DOC_INFO_1W info = {&doc[0], nullptr, &type[0]};
  const DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info));
  DWORD written = 0;
  // A job counts as sent only if a single write took every byte. After a short write the document
  // is still ended, but the caller gets 0.
  const bool ok = job != 0 && WritePrinter(h, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                           &written) && written == bytes.size();
  if (job != 0) EndDocPrinter(h);
  ClosePrinter(h);
  return ok ? job : 0;
}

inline std::wstring JobName(const std::wstring& printer, DWORD id) {
  return printer + L", Job " + std::to_wstring(id);
}

inline std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  // i * 13 alone repeats every 256 bytes; i / 509 shifts the run, so a lost or swapped 64 KiB
  // piece shows: byte 65536 is 0 + 128, byte 0 is 0.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 13 + i / 509);
  return s;
}

inline std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace jobproc_test
