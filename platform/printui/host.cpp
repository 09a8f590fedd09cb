// The printer-UI host's sheet: the printer and its record, driverui's pages
// in a common property sheet, the forwarded notifications and the script.
#include "platform/printui/host.h"

#include <commctrl.h>
#include <compstui.h>
#include <prsht.h>
#include <winspool.h>

#include <cstring>
#include <sstream>

#include "platform/printui/script.h"
#include "printer/ui/driverui_api.h"
#include "shared/quince_devmode.h"
#include "shared/win/proc_lookup.h"
#include "shared/win/utf8.h"

namespace printui {
namespace {

// Runs one property sheet from start to end. RunHost puts a Session on its stack and points
// g_session at it, because the Windows callbacks find their state there. Prepare fills it first:
// printer handle, settings record, driverui entry points, titles, page template and script steps.
// compstui then calls SheetCallback, which adds the pages, and HostPageProc lets driverui fill
// each one when it is created. The first page created starts a timer, and ScriptTick plays one
// step per tick. Once the sheet has returned, RunHost stores the record if an apply notification
// came through.
constexpr unsigned kMaxPages = 8;
constexpr UINT kTemplateBytes = 512;
constexpr UINT kStepMilliseconds = 100;

struct DriverUi {
  HMODULE module = nullptr;
  driverui::api::ShowPropSheetFn ShowPropSheet = nullptr;
  driverui::api::GetPropSheetNumFn GetPropSheetNum = nullptr;
  driverui::api::GetPropSheetCaptionFn GetPropSheetCaption = nullptr;
  driverui::api::GetPropSheetTitleFn GetPropSheetTitle = nullptr;
  driverui::api::TransHwndMsgFn TransHwndMsg = nullptr;
  driverui::api::GetFitDlgResFn GetFitDlgRes = nullptr;
};

// One sheet per process, as the real host has.
struct Session {
  const HostOptions* options = nullptr;
  HostReport* report = nullptr;
  HANDLE printer = nullptr;
  // The one record behind the pages: ShowPropSheet gets its address for each page, and StoreRecord
  // writes it back from here. It must stay in place while the sheet is open.
  QUINCEDEVMODE record = {};
  DriverUi ui;
  unsigned pageCount = 0;
  wchar_t caption[64] = {};
  wchar_t titles[kMaxPages][64] = {};
  // Sized once in Prepare and not changed after, since the property sheet pages keep a pointer to
  // its data.
  std::vector<DWORD> pageTemplate;  // DWORD-aligned, as the dialog manager wants
  HWND hostPages[kMaxPages] = {};
  HWND sheet = nullptr;
  bool applied = false;
  std::vector<Step> steps;
  size_t nextStep = 0;
  DWORD waitUntil = 0;
  bool started = false;
  UINT_PTR timer = 0;  // the script's; it ends with the session
};

// Set before Prepare, which already logs through it, and cleared as the last act of RunHost.
Session* g_session = nullptr;

void Log(const std::string& line) { g_session->report->log.push_back(line); }

// Without a given path the result is the driver directory plus "\3\" and the library name. An
// empty string means the directory could not be had, and BindDriverUi refuses it.
std::wstring DriverUiPath(const HostOptions& options) {
  if (!options.driverui.empty()) return options.driverui;
  wchar_t dir[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed)) return {};
  return std::wstring(dir) + L"\\3\\" + driverui::api::kLibraryName;
}

bool BindDriverUi(const std::wstring& path, DriverUi* ui) {
  if (path.empty()) return false;
  // The altered search path makes the loader look for driverui's own dependencies in driverui's
  // folder, which needs a full path. The module is kept in the struct before the exports are
  // bound, so RunHost can free it even when a BindProc fails.
  ui->module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  HMODULE m = ui->module;
  return m && qwin::BindProc(m, "ShowPropSheet", ui->ShowPropSheet) &&
         qwin::BindProc(m, "GetPropSheetNum", ui->GetPropSheetNum) &&
         qwin::BindProc(m, "GetPropSheetCaption", ui->GetPropSheetCaption) &&
         qwin::BindProc(m, "GetPropSheetTitle", ui->GetPropSheetTitle) &&
         qwin::BindProc(m, "TransHwndMsg", ui->TransHwndMsg) && qwin::BindProc(m, "GetFitDlgRes", ui->GetFitDlgRes);
}

// The first call asks for the size, the second fills the buffer; an empty vector means failure.
// The strings and the DEVMODE that PRINTER_INFO_2 points to lie in this same buffer, so the vector
// must outlive their use and must not be copied to another one.
std::vector<BYTE> PrinterInfo2(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
  return info;
}

// The printer's record with the host's handle at its place.
bool ReadRecord(Session& s) {
  const std::vector<BYTE> info = PrinterInfo2(s.printer);
  if (info.empty()) return false;
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  if (p2->pDevMode != nullptr) {
    // The full length is the public part plus the driver's extra bytes. A longer record is cut to
    // the size of QUINCEDEVMODE; a shorter one leaves the remaining fields zero.
    const size_t size = p2->pDevMode->dmSize + p2->pDevMode->dmDriverExtra;
    std::memcpy(&s.record, p2->pDevMode, size < sizeof s.record ? size : sizeof s.record);
  }
  s.record.dmPrivate.dmUiPrinter = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(s.printer));
  return true;
}

bool StoreRecord(Session& s) {
  // Read afresh, so the printer's other settings go back as they stand now and not as they were
  // when the sheet opened.
  std::vector<BYTE> info = PrinterInfo2(s.printer);
  if (info.empty()) return false;
  QUINCEDEVMODE stored = s.record;
  stored.dmPrivate.dmUiPrinter = 0;  // a handle means nothing in a stored record
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  p2->pDevMode = reinterpret_cast<DEVMODEW*>(&stored);
  // With no descriptor given, SetPrinter leaves the printer's security as it is.
  p2->pSecurityDescriptor = nullptr;
  return SetPrinterW(s.printer, 2, info.data(), 0) != FALSE;
}

// Valid once WM_INITDIALOG has put the index into DWLP_USER.
unsigned PageIndexOf(HWND hostPage) { return static_cast<unsigned>(GetWindowLongPtrW(hostPage, DWLP_USER)); }

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR timer, DWORD now) {
  if (g_session == nullptr) {
    KillTimer(nullptr, timer);
    return;
  }
  Session& s = *g_session;
  // Ticks that come during a wait do nothing. With "wait 250" run at 1000, waitUntil is 1250, so
  // ticks near 1100 and 1200 return and the one near 1300 runs the next step.
  if (now < s.waitUntil || s.sheet == nullptr) return;
  if (s.nextStep >= s.steps.size()) {
    KillTimer(nullptr, timer);
    s.timer = 0;
    return;
  }
  // The index moves on before the step runs: a step may open a modal dialog whose message loop
  // delivers further ticks, and those must get the next step, not this one again. The reference
  // holds because the list no longer changes once the timer is started.
  const Step& step = s.steps[s.nextStep++];
  HWND current = PropSheet_GetCurrentPageHwnd(s.sheet);
  // Built anew for each step, since the page or the open dialog may have changed since the last
  // one. driverui's page is the first child of the host page.
  const SheetView view{s.sheet, current ? GetWindow(current, GW_CHILD) : nullptr, OwnedDialog(s.sheet),
                       s.options->shots};
  if (step.kind == Step::kWait) s.waitUntil = now + static_cast<DWORD>(step.value);
  Log(RunStep(step, view));
}

void ForwardNotification(Session& s, HWND hostPage, NMHDR* header) {
  const unsigned index = PageIndexOf(hostPage);
  const bool apply = header->code == static_cast<UINT>(PSN_APPLY);
  const std::int32_t r = s.ui.TransHwndMsg(hostPage, header, index);
  std::ostringstream line;
  line << (apply ? "PSN_APPLY" : "PSN_HELP") << " page " << index << " forwarded: " << r;
  Log(line.str());
  // One apply is enough for RunHost to store the record, and the flag stays set even if the sheet
  // is cancelled later.
  if (apply) s.applied = true;
}

INT_PTR CALLBACK HostPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  Session& s = *g_session;
  if (message == WM_INITDIALOG) {
    // At WM_INITDIALOG lParam points to the page's PROPSHEETPAGEW, whose own lParam is the index
    // AddPages gave it.
    const unsigned index = static_cast<unsigned>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
    SetWindowLongPtrW(page, DWLP_USER, index);
    s.hostPages[index] = page;
    s.sheet = GetParent(page);
    s.ui.ShowPropSheet(page, &s.record, index);
    Log("page " + std::to_string(index) + " shown" + (GetWindow(page, GW_CHILD) ? "" : " (empty)"));
    // If driverui made no child window, inner stays zero and the log shows 0x0.
    RECT inner = {}, outer = {};
    GetWindowRect(GetWindow(page, GW_CHILD), &inner);
    GetClientRect(page, &outer);
    Log("page " + std::to_string(index) + " size " + std::to_string(inner.right - inner.left) + "x" +
        std::to_string(inner.bottom - inner.top) + " in " + std::to_string(outer.right) + "x" +
        std::to_string(outer.bottom));
    // Each page gets its own WM_INITDIALOG, but the script must start once. A start page becomes
    // the first step: page 2 with the script "shot a" plays page 2, shot a, cancel. A start page
    // without a script adds no cancel, so the sheet stays open for the user.
    if (!s.started) {
      s.started = true;
      if (s.options->startPage != 0) s.steps.insert(s.steps.begin(), Step(Step::kPage, s.options->startPage));
      // A timer without a window is served by any message loop of this thread, so the script goes
      // on while a modal dialog is open.
      s.timer = SetTimer(nullptr, 0, kStepMilliseconds, ScriptTick);
    }
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == static_cast<UINT>(PSN_APPLY) || header->code == static_cast<UINT>(PSN_HELP)) {
      ForwardNotification(s, page, header);
      // A dialog procedure hands its answer to a notification over in DWLP_MSGRESULT and returns
      // TRUE. It is set after the forwarding, so messages handled meanwhile cannot overwrite it.
      // driverui's answer is logged and does not hold the sheet back.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    }
  }
  return FALSE;
}

const char* ReasonName(WORD reason) {
  switch (reason) {
    case PROPSHEETUI_REASON_INIT: return "init";
    case PROPSHEETUI_REASON_GET_INFO_HEADER: return "info header";
    case PROPSHEETUI_REASON_DESTROY: return "destroy";
    case PROPSHEETUI_REASON_SET_RESULT: return "set result";
    default: return "other";
  }
}

LONG AddPages(Session& s, PPROPSHEETUI_INFO info) {
  for (unsigned i = 0; i < s.pageCount; ++i) {
    PROPSHEETPAGEW psp = {};
    psp.dwSize = sizeof psp;
    psp.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE | PSP_HASHELP;
    psp.hInstance = GetModuleHandleW(nullptr);
    // The template and the title are read when the page is created, after this loop, so they live
    // in the session and not in locals.
    psp.pResource = reinterpret_cast<const DLGTEMPLATE*>(s.pageTemplate.data());
    psp.pfnDlgProc = HostPageProc;
    psp.pszTitle = s.titles[i];
    psp.lParam = i;
    const LONG_PTR added = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                                 reinterpret_cast<LPARAM>(&psp), 0);
    Log("page " + std::to_string(i) + " added: " + (added > 0 ? "yes" : "no"));
    if (added <= 0) return -1;
  }
  return 1;
}

LONG CALLBACK SheetCallback(PPROPSHEETUI_INFO info, LPARAM lParam) {
  Session& s = *g_session;
  if (info == nullptr) return -1;
  Log(std::string("reason ") + ReasonName(info->Reason));
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      // Cancel is the answer unless something sets another one later.
      info->Result = CPSUI_CANCEL;
      return AddPages(s, info);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      header->pTitle = s.caption;
      header->hInst = GetModuleHandleW(nullptr);
      return 1;
    }
    default:
      return 1;
  }
}

bool Prepare(Session& s) {
  const HostOptions& o = *s.options;
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  // Full access is tried first because SetPrinter needs administrative rights. With the default
  // access the sheet can still be shown, though storing the record may then fail.
  if (!OpenPrinterW(const_cast<wchar_t*>(o.printer.c_str()), &s.printer, &admin) &&
      !OpenPrinterW(const_cast<wchar_t*>(o.printer.c_str()), &s.printer, nullptr)) {
    Log("cannot open the printer");
    return false;
  }
  if (!ReadRecord(s)) return Log("cannot read the printer's record"), false;
  if (!BindDriverUi(DriverUiPath(o), &s.ui)) return Log("cannot load driverui"), false;
  WORD count = 0;
  if (!s.ui.GetPropSheetNum(&count) || count == 0) return Log("driverui has no pages"), false;
  // Session's arrays have kMaxPages places, so a driverui with 10 pages shows its first 8.
  s.pageCount = count < kMaxPages ? count : kMaxPages;
  s.ui.GetPropSheetCaption(s.caption, 0);
  for (unsigned i = 0; i < s.pageCount; ++i) s.ui.GetPropSheetTitle(s.titles[i], i, 64);
  s.pageTemplate.assign(kTemplateBytes / sizeof(DWORD), 0);
  if (s.ui.GetFitDlgRes(s.pageTemplate.data(), kTemplateBytes) == 0) return Log("no page template"), false;
  std::string error;
  if (!ParseScript(o.script, &s.steps, &error)) return Log("bad script step: " + error), false;
  // A script that does not close the sheet ends with Cancel.
  if (!s.steps.empty() && s.steps.back().kind != Step::kOk && s.steps.back().kind != Step::kCancel) {
    s.steps.push_back(Step(Step::kCancel));
  }
  Log("caption " + qwin::Utf8(s.caption) + ", " + std::to_string(s.pageCount) + " pages");
  return true;
}

}  // namespace

bool RunHost(const HostOptions& options, HostReport* report) {
  Session s;
  s.options = &options;
  s.report = report;
  g_session = &s;
  bool ok = Prepare(s);
  if (ok) {
    DWORD result = 0;
    report->sheetResult = CommonPropertySheetUIW(nullptr, SheetCallback, 0, &result);
    report->sheetShown = report->sheetResult > 0;
    Log("sheet returned " + std::to_string(report->sheetResult) + ", result " + std::to_string(result));
    if (s.applied) {
      report->stored = StoreRecord(s);
      Log(report->stored ? "record stored" : "record not stored");
    }
  }
  // A timer left running would drive the next session's sheet too.
  if (s.timer != 0) KillTimer(nullptr, s.timer);
  // Freed after the sheet has returned, as the pages' windows run code from this module. The
  // printer is closed after StoreRecord has used it.
  if (s.ui.module) FreeLibrary(s.ui.module);
  if (s.printer) ClosePrinter(s.printer);
  g_session = nullptr;
  return ok && report->sheetShown;
}

}  // namespace printui
