// DocumentProperties, DeviceCapabilities, GetDefaultPrinter and StartDocDlg:
// what Wine's common dialogs and GDI import besides the job functions. No
// driver user interface is loaded: answers come from the printer's stored
// DEVMODE, and DM_IN_PROMPT shows the stand-in's own settings dialog.
#include "platform/winspool/drv/shell.h"

namespace qspool {
namespace {

// The printer's record, or the public-only one when it has none stored,
// and the printer's name.
bool PrinterDevmode(HANDLE hPrinter, const std::u16string& device, Bytes* out, std::u16string* printer = nullptr) {
  std::u16string name = device;
  if (hPrinter) {
    const Handle* h = FindHandle(hPrinter);
    if (!h || h->kind == Handle::Kind::kServer) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    name = h->printer;
  }
  Session s;
  const DWORD error = s.Open();
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  const Printer* p = FindPrinter(s.db(), name);
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return false;
  }
  std::size_t total = 0;
  *out = DevmodeExtent(p->devmode.data(), p->devmode.size(), &total) ? p->devmode : DefaultDevmode(p->name);
  if (printer) *printer = p->name;
  return true;
}

LONG Properties(HWND owner, HANDLE hPrinter, const std::u16string& device, void* out, const void* in, DWORD mode,
                bool ansi) {
  Bytes result;
  std::u16string printer;
  std::size_t total = 0;
  {
    ApiLock lock;
    if (!PrinterDevmode(hPrinter, device, &result, &printer)) return -1;
    DevmodeExtent(result.data(), result.size(), &total);
    if (mode == 0) return static_cast<LONG>(ansi ? AnsiDevmodeSize(result) : total);
    if ((mode & DM_IN_BUFFER) && in) {
      Bytes input;
      const bool ok = ansi ? ReadDevmodeA(static_cast<const DEVMODEA*>(in), &input)
                           : ReadDevmodeW(static_cast<const DEVMODEW*>(in), &input);
      if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
      }
      result = MergeDevmode(result, input);
    }
  }
  if ((mode & DM_OUT_BUFFER) && !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // DM_IN_PROMPT: the settings dialog over the caller's window (outside the
  // lock: the dialog's owner may call the spooler meanwhile). A caller with
  // no window to own it gets the record as if the user had pressed OK.
  if ((mode & DM_IN_PROMPT) && owner && !PromptSettings(owner, printer, &result)) return IDCANCEL;
  if (mode & DM_OUT_BUFFER) {
    if (ansi) {
      WriteDevmodeA(result, static_cast<BYTE*>(out));
    } else {
      DevmodeExtent(result.data(), result.size(), &total);
      CopyMemory(out, result.data(), total);
    }
  }
  return IDOK;
}

int Capabilities(const std::u16string* device, WORD capability) {
  ApiLock lock;
  if (!device) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  Bytes dm;
  if (!PrinterDevmode(nullptr, *device, &dm)) return -1;
  const auto* w = reinterpret_cast<const DEVMODEW*>(dm.data());
  switch (capability) {
    case DC_FIELDS:
      return static_cast<int>(w->dmFields);
    case DC_SIZE:
      return w->dmSize;
    case DC_EXTRA:
      return w->dmDriverExtra;
    case DC_VERSION:
      return w->dmSpecVersion;
    case DC_DRIVER:
      return w->dmDriverVersion;
    default:
      // Paper, bin and resolution lists belong to the driver's interface.
      SetLastError(ERROR_NOT_SUPPORTED);
      return -1;
  }
}

BOOL DefaultPrinter(void* buffer, LPDWORD chars, bool ansi) {
  ApiLock lock;
  if (!chars) return Fail(ERROR_INVALID_PARAMETER);
  Session s;
  const DWORD error = s.Open();
  if (error != ERROR_SUCCESS) return Fail(error);
  const Printer* p = FindPrinter(s.db(), s.db().default_printer);
  if (!p) return Fail(ERROR_FILE_NOT_FOUND);
  const std::string a = ansi ? ToAnsi(p->name) : std::string();
  const DWORD need = static_cast<DWORD>((ansi ? a.size() : p->name.size()) + 1);
  if (!buffer || *chars < need) {
    *chars = need;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  if (ansi) {
    CopyMemory(buffer, a.c_str(), need);
  } else {
    CopyMemory(buffer, p->name.c_str(), need * sizeof(WCHAR));
  }
  *chars = need;
  return TRUE;
}

}  // namespace
}  // namespace qspool

using namespace qspool;

extern "C" {

LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                PDEVMODEW pDevModeInput, DWORD fMode) {
  return qwin::Guarded<LONG>("DocumentPropertiesW", -1, [&]() {
    return Properties(hWnd, hPrinter, U(pDeviceName), pDevModeOutput, pDevModeInput, fMode, false);
  });
}

LONG WINAPI DocumentPropertiesA(HWND hWnd, HANDLE hPrinter, LPSTR pDeviceName, PDEVMODEA pDevModeOutput,
                                PDEVMODEA pDevModeInput, DWORD fMode) {
  return qwin::Guarded<LONG>("DocumentPropertiesA", -1, [&]() {
    return Properties(hWnd, hPrinter, FromAnsi(pDeviceName), pDevModeOutput, pDevModeInput, fMode, true);
  });
}

int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR, WORD fwCapability, LPWSTR, CONST DEVMODEW*) {
  return qwin::Guarded<int>("DeviceCapabilitiesW", -1, [&]() {
    const std::u16string name = U(pDevice);
    return Capabilities(pDevice ? &name : nullptr, fwCapability);
  });
}

int WINAPI DeviceCapabilitiesA(LPCSTR pDevice, LPCSTR, WORD fwCapability, LPSTR, CONST DEVMODEA*) {
  return qwin::Guarded<int>("DeviceCapabilitiesA", -1, [&]() {
    const std::u16string name = FromAnsi(pDevice);
    return Capabilities(pDevice ? &name : nullptr, fwCapability);
  });
}

BOOL WINAPI GetDefaultPrinterW(LPWSTR pszBuffer, LPDWORD pcchBuffer) {
  return qwin::Guarded<BOOL>("GetDefaultPrinterW", FALSE, [&]() { return DefaultPrinter(pszBuffer, pcchBuffer, false); });
}

BOOL WINAPI GetDefaultPrinterA(LPSTR pszBuffer, LPDWORD pcchBuffer) {
  return qwin::Guarded<BOOL>("GetDefaultPrinterA", FALSE, [&]() { return DefaultPrinter(pszBuffer, pcchBuffer, true); });
}

// GDI's StartDoc asks this for an output file when a document names none:
// jobs of the stand-in go to the printer, never to a file chosen here.
LPWSTR WINAPI StartDocDlgW(HANDLE, DOCINFOW*) {
  SetLastError(ERROR_SUCCESS);
  return nullptr;
}

}  // extern "C"
