// jobproc.dll: the print processor interface over the portable core.
// UNICODE: the interface's declarations spell the capabilities' datatype
// name as LPTSTR, which the spooler passes wide.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <type_traits>

#include "printer/jobproc/core/datatypes.h"
#include "printer/jobproc/core/processor.h"
#include "printer/jobproc/jobproc_api.h"
#include "printer/jobproc/shell/win_platform.h"
#include "shared/win/export_guard.h"

using jobproc::shell::U;
using jobproc::shell::WinPlatform;

// Exports the print processor entry points and forwards them to the jobproc core. Every export
// runs its body through qwin::Guarded, passing its own name and a failure value. The calls that
// open, print, control and close a job each build a WinPlatform on the stack, so only the
// ProcessorJob behind the handle carries state from one call to the next. Strings cross over by
// pointer cast, which is why wchar_t and char16_t must have the same size.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
static_assert(sizeof(PRINTPROCESSOR_CAPS_1) == sizeof(jobproc::ProcessorCaps));

namespace {

// The cast checks nothing: the handle has to be one that OpenPrintProcessor returned.
ProcessorJob* Job(HANDLE handle) { return static_cast<ProcessorJob*>(handle); }

}  // namespace

extern "C" {

HANDLE WINAPI OpenPrintProcessor(LPWSTR pPrinterName, PPRINTPROCESSOROPENDATA pPrintProcessorOpenData) {
  return qwin::Guarded<HANDLE>("OpenPrintProcessor", nullptr, [&]() -> HANDLE {
    WinPlatform platform;
    jobproc::OpenData data;
    const PRINTPROCESSOROPENDATA* od = pPrintProcessorOpenData;
    if (od != nullptr) {
      data.devmode = od->pDevMode;
      data.datatype = U(od->pDatatype);
      data.parameters = U(od->pParameters);
      data.document = U(od->pDocumentName);
      data.job_id = od->JobId;
      data.output_file = U(od->pOutputFile);
      data.printer_name = U(od->pPrinterName);
    }
    // Missing open data goes on as null, not as an empty OpenData. Both `data` and the platform
    // end with this call, so the job must not keep a pointer to either.
    return jobproc::OpenJob(U(pPrinterName), od != nullptr ? &data : nullptr, platform.seams());
  });
}

BOOL WINAPI PrintDocumentOnPrintProcessor(HANDLE hPrintProcessor, LPWSTR pDocumentName) {
  return qwin::Guarded<BOOL>("PrintDocumentOnPrintProcessor", FALSE, [&]() -> BOOL {
    // WinGdi remembers the replaced font and background mode in this object, so they must be
    // restored before the call returns.
    WinPlatform platform;
    return jobproc::PrintJob(Job(hPrintProcessor), U(pDocumentName), platform.seams());
  });
}

BOOL WINAPI ControlPrintProcessor(HANDLE hPrintProcessor, DWORD Command) {
  return qwin::Guarded<BOOL>("ControlPrintProcessor", FALSE, [&]() -> BOOL {
    WinPlatform platform;
    // A command can arrive on another thread while the job is printing.
    return jobproc::ControlJob(Job(hPrintProcessor), Command, platform.seams());
  });
}

BOOL WINAPI ClosePrintProcessor(HANDLE hPrintProcessor) {
  return qwin::Guarded<BOOL>("ClosePrintProcessor", FALSE, [&]() -> BOOL {
    WinPlatform platform;
    return jobproc::CloseJob(Job(hPrintProcessor), platform.seams());
  });
}

DWORD WINAPI GetPrintProcessorCapabilities(LPTSTR pValueName, DWORD dwAttributes, LPBYTE pData, DWORD nSize,
                                           LPDWORD pcbNeeded) {
  // This export returns an error code, so its failure value must be nonzero; 0 would mean success.
  return qwin::Guarded<DWORD>("GetPrintProcessorCapabilities", ERROR_NOT_ENOUGH_MEMORY, [&]() -> DWORD {
    std::uint32_t needed = 0;
    const DWORD result = jobproc::GetCapabilities(U(pValueName), dwAttributes, pData, nSize,
                                                  pcbNeeded != nullptr ? &needed : nullptr);
    // Copied whatever the result is, so that a caller whose buffer was too small can still learn
    // the size.
    if (pcbNeeded != nullptr) *pcbNeeded = needed;
    return result;
  });
}

BOOL WINAPI EnumPrintProcessorDatatypesW(LPWSTR /*pName*/, LPWSTR /*pPrintProcessorName*/, DWORD /*Level*/,
                                         LPBYTE pDatatypes, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  return qwin::Guarded<BOOL>("EnumPrintProcessorDatatypesW", FALSE, [&]() -> BOOL {
    if (pcbNeeded == nullptr || pcReturned == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    *pcReturned = 0;
    // The size is reported before the buffer is tested, so a first call with a null buffer can ask
    // for it.
    const jobproc::DatatypesLayout layout = jobproc::LayoutDatatypes(sizeof(DATATYPES_INFO_1W));
    *pcbNeeded = layout.needed;
    if (pDatatypes == nullptr || cbBuf < layout.needed) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    jobproc::WriteDatatypeNames(pDatatypes, layout);
    auto* entries = reinterpret_cast<DATATYPES_INFO_1W*>(pDatatypes);
    for (std::uint32_t i = 0; i < jobproc::kDatatypeCount; ++i) {
      // Offsets count bytes from the start of the buffer: entries and names share the caller's one
      // block, and nothing needs freeing separately.
      entries[i].pName = reinterpret_cast<LPWSTR>(pDatatypes + layout.name_offset[i]);
      ++*pcReturned;
    }
    return TRUE;
  });
}

}  // extern "C"

// jobproc_api.h spells these signatures without Windows types; a mismatch stops the build here
// instead of breaking callers that look the exports up by name.
static_assert(std::is_same_v<decltype(&OpenPrintProcessor), PFN_OpenPrintProcessor>);
static_assert(std::is_same_v<decltype(&PrintDocumentOnPrintProcessor), PFN_PrintDocumentOnPrintProcessor>);
static_assert(std::is_same_v<decltype(&ControlPrintProcessor), PFN_ControlPrintProcessor>);
static_assert(std::is_same_v<decltype(&ClosePrintProcessor), PFN_ClosePrintProcessor>);
static_assert(std::is_same_v<decltype(&GetPrintProcessorCapabilities), PFN_GetPrintProcessorCapabilities>);
static_assert(std::is_same_v<decltype(&EnumPrintProcessorDatatypesW), PFN_EnumPrintProcessorDatatypesW>);
