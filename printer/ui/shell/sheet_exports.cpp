// driverui's page exports and its entry point.
#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "printer/ui/core/ui_tables.h"
#include "printer/ui/driverui_api.h"
#include "printer/ui/shell/fit_template.h"
#include "printer/ui/shell/maintenance.h"
#include "printer/ui/shell/page_dialog.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "shared/win/export_guard.h"

using driverui::Ui;

namespace {

// Only the low word is the page index: 0x00010002 means page 2.
unsigned PageOf(DWORD argument) { return LOWORD(argument); }

}  // namespace

extern "C" {

BOOL WINAPI ShowPropSheet(HWND parent, void* record, DWORD page) {
  return qwin::Guarded("ShowPropSheet", TRUE, [&] {
    // An unknown page still gives TRUE, with nothing made and no slot touched.
    if (driverui::core::FindPage(PageOf(page)) == nullptr) return TRUE;
    HWND dialog = driverui::CreatePage(PageOf(page), parent, record, Ui().language);
    // The page recorded itself while it was being initialised; this line matters when creation
    // failed, as it then sets the slot to null.
    Ui().pages[PageOf(page)] = dialog;
    if (dialog != nullptr) {
      // Moves the page to the top left corner of the host's page window and keeps its size and
      // place in the z-order.
      SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(dialog, SW_SHOW);
    }
    return TRUE;
  });
}

BOOL WINAPI GetPropSheetNum(WORD* count) {
  return qwin::Guarded("GetPropSheetNum", FALSE, [&] {
    if (count == nullptr) return FALSE;
    *count = driverui::core::kPageCount;
    return TRUE;
  });
}

BOOL WINAPI GetPropSheetCaption(wchar_t* buffer, DWORD /*unused*/) {
  return qwin::Guarded("GetPropSheetCaption", FALSE, [&] {
    if (buffer == nullptr) return FALSE;
    // Copies the whole array with its terminator. No capacity is passed, so the caller's buffer
    // must hold kSheetCaptionLength + 1 characters.
    std::memcpy(buffer, driverui::core::kSheetCaption, sizeof driverui::core::kSheetCaption);
    return TRUE;
  });
}

BOOL WINAPI GetPropSheetTitle(wchar_t* buffer, DWORD page, DWORD capacity) {
  return qwin::Guarded("GetPropSheetTitle", FALSE, [&] {
    if (buffer == nullptr) return FALSE;
    // For an unknown page the buffer stays as it was, yet the result is TRUE.
    if (const driverui::core::PageInfo* info = driverui::core::FindPage(PageOf(page))) {
      driverui::LoadUiString(Ui().resources, info->titleId, buffer, static_cast<int>(capacity), Ui().language);
    }
    return TRUE;
  });
}

BOOL WINAPI TransHwndMsg(HWND hostPage, NMHDR* notification, DWORD page) {
  return qwin::Guarded("TransHwndMsg", FALSE, [&] {
    if (driverui::core::FindPage(PageOf(page)) == nullptr) return FALSE;
    // The page dialog is taken to be the first child of the host's page window, and its slot is
    // refreshed from that.
    HWND dialog = GetWindow(hostPage, GW_CHILD);
    Ui().pages[PageOf(page)] = dialog;
    // wParam 0 marks the notification as the host's; the page's own controls send their ids there.
    SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(notification));
    return TRUE;
  });
}

UINT WINAPI GetFitDlgRes(BYTE* buffer, UINT size) {
  return qwin::Guarded("GetFitDlgRes", 0u, [&] { return driverui::FitDialogTemplate(buffer, size); });
}

BOOL WINAPI CUI_CheckNozzle(HANDLE printer) {
  return qwin::Guarded("CUI_CheckNozzle", 0, [&] {
    return static_cast<BOOL>(driverui::RunMaintenance(printer, driverui::Maintenance::kCheckNozzle));
  });
}

BOOL WINAPI CUI_CleanNozzle(HANDLE printer) {
  return qwin::Guarded("CUI_CleanNozzle", 0, [&] {
    return static_cast<BOOL>(driverui::RunMaintenance(printer, driverui::Maintenance::kCleanNozzle));
  });
}

BOOL WINAPI PGUI_DoAlignment(HANDLE printer, DWORD /*unused*/, DWORD mode) {
  return qwin::Guarded("PGUI_DoAlignment", 0, [&] { return static_cast<BOOL>(driverui::RunAlignment(printer, mode)); });
}

BOOL WINAPI PGUI_InstallCartridge(HANDLE printer, DWORD mode) {
  // The 1 fills a parameter that PGUI_DoAlignment ignores; only the mode has an effect.
  return qwin::Guarded("PGUI_InstallCartridge", 0, [&] { return PGUI_DoAlignment(printer, 1, mode); });
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(module);
    qwin::GuardedVoid("DllMain", [&] { driverui::LoadUiResources(module); });
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // At process exit (reserved set) windows and libraries go with the process.
    qwin::GuardedVoid("DllMain", [] { driverui::ReleaseUi(); });
  }
  // Attaching succeeds even when a library could not be loaded; Ui().resources is then null and
  // resource lookups come back empty.
  return TRUE;
}

}  // extern "C"

// GetPropSheetCaption copies by sizeof, so the array must be exactly the caption and its
// terminator.
static_assert(sizeof(driverui::core::kSheetCaption) == (driverui::core::kSheetCaptionLength + 1) * sizeof(wchar_t));
