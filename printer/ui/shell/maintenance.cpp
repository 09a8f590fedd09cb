// The language monitor's maintenance runs for a printer handle, and the
// printer data the ink page writes with administrator access.
#include "printer/ui/shell/maintenance.h"

#include <winspool.h>

#include <vector>

#include "printer/devlib/core/langmon_api.h"
#include "printer/ui/core/ui_tables.h"
#include "printer/ui/shell/main_page_services.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "shared/win/proc_lookup.h"

namespace driverui {
namespace {

// Runs the language monitor's nozzle and alignment functions and stores the ink alert setting of a
// printer. Each run starts from a printer handle, reads the printer's name and port through
// PrinterInfo2 and passes these on, since the monitor takes names and not handles. Alignment and
// the ink setting first open the printer again with administrator access and give up when that is
// refused. A run that cannot start returns 0.
constexpr wchar_t kInkLowAlert[] = L"InkLowAlert";
constexpr wchar_t kNeverRemind[] = L"NeverRemind";
constexpr std::uint8_t kMaxAlignment[4] = {31, 31, 31, 15};

const PRINTER_INFO_2W* Info2(const std::vector<BYTE>& info) {
  // The result points into the vector's buffer, so the callers keep the vector in a variable for
  // as long as they use it.
  return info.empty() ? nullptr : reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
}

// An administrator handle of the printer by name; null when refused (the
// user told when access is denied).
HANDLE OpenAdministrator(HWND owner, const PRINTER_INFO_2W& p2) {
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE printer = nullptr;
  // The handle now belongs to the caller, who must close it with ClosePrinter.
  if (OpenPrinterW(p2.pPrinterName, &printer, &admin)) return printer;
  if (GetLastError() == ERROR_ACCESS_DENIED) {
    UiMessageBox(Ui().resources, owner, core::kStringAdminText, core::kStringAdminCaption,
                 MB_ICONHAND | MB_SETFOREGROUND, Ui().language);
  }
  return nullptr;
}

}  // namespace

std::int32_t RunMaintenance(HANDLE printer, Maintenance which) {
  if (printer == nullptr) return 0;
  const Library langmon(LoadLangmon());
  PFN_MONCHECKNOZZLE run = nullptr;
  // Both functions are called through the same pointer type with the same arguments, so the name
  // alone decides which one runs.
  if (!qwin::BindProc(langmon.module, which == Maintenance::kCheckNozzle ? "MonCheckNozzle" : "MonCleanNozzle", run)) {
    return 0;
  }
  const std::vector<BYTE> info = PrinterInfo2(printer);
  const PRINTER_INFO_2W* p2 = Info2(info);
  return p2 == nullptr ? 0 : run(p2->pPrinterName, p2->pPortName);
}

std::int32_t RunAlignment(HANDLE printer, std::uint32_t mode) {
  if (printer == nullptr) return 0;
  const std::vector<BYTE> info = PrinterInfo2(printer);
  const PRINTER_INFO_2W* p2 = Info2(info);
  if (p2 == nullptr) return 0;
  // Opened before the monitor is loaded, so a user without the right is turned away before an
  // alignment begins. The message belongs to the ink page's window.
  HANDLE admin = OpenAdministrator(Ui().pages[core::kInkPage], *p2);
  if (admin == nullptr) return 0;
  // Read as the monitor's alignment dialogs expect; the value is not used here.
  DWORD neverRemind = 0, type = 0, needed = 0;
  GetPrinterDataW(admin, const_cast<wchar_t*>(kNeverRemind), &type, reinterpret_cast<BYTE*>(&neverRemind),
                  sizeof neverRemind, &needed);
  std::int32_t result = 0;
  {
    // The inner scope unloads the library before the administrator handle is closed.
    const Library langmon(LoadLangmon());
    PFN_MONDOALIGNMENT align = nullptr;
    PFN_MONSETALIGNMENT set = nullptr;
    PFN_MONQUERYALIGNMENT query = nullptr;
    // The three functions must be found before the first is called, so no alignment starts with a
    // library that lacks one of them.
    if (qwin::BindProc(langmon.module, "MonDoAlignment", align) &&
        qwin::BindProc(langmon.module, "MonSetAlignment", set) &&
        qwin::BindProc(langmon.module, "MonQueryAlignment", query)) {
      result = align(p2->pPrinterName, p2->pPortName, mode);
      std::uint8_t values[4] = {};
      if (result != 0 && query(p2->pPrinterName, p2->pPortName, values) != 0) {
        for (int i = 0; i < 4; ++i) values[i] = values[i] > kMaxAlignment[i] ? kMaxAlignment[i] : values[i];
      }
    }
  }
  ClosePrinter(admin);
  return result;
}

bool WriteInkLowAlert(HWND page, HANDLE printer, DWORD value) {
  // A null printer needs no test of its own: PrinterInfo2 returns nothing for it, and the function
  // ends with false.
  const std::vector<BYTE> info = PrinterInfo2(printer);
  const PRINTER_INFO_2W* p2 = Info2(info);
  if (p2 == nullptr) return false;
  HANDLE admin = OpenAdministrator(page, *p2);
  if (admin == nullptr) return false;
  const bool written = SetPrinterDataW(admin, const_cast<wchar_t*>(kInkLowAlert), REG_DWORD,
                                       reinterpret_cast<BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
  ClosePrinter(admin);
  return written;
}

}  // namespace driverui
