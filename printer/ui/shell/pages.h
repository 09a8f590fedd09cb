// The dialog procedures of driverui's three pages, and what every page does
// alike: keep the record, record its window, help and tooltips, the host's
// help request.
#pragma once

#include <windows.h>

#include "printer/ui/core/ui_tables.h"

namespace driverui {

INT_PTR CALLBACK MainPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LayoutPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK InkPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The page's procedure by index (page table order).
DLGPROC PageProc(unsigned index);

// The common part of a page's procedure: WM_INITDIALOG (record address in
// DWLP_USER, page window recorded, help), WM_HELP and WM_CONTEXTMENU,
// PSN_HELP from the host and the end of the page's window. Returns true
// when it handled the message and sets *result.
bool HandlePageFrame(core::PageIndex page, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                     INT_PTR* result);

}  // namespace driverui
