// CPrnStateDlg.
#include "printer/status/inkwatch/shell/prn_state_dlg.h"

#include "printer/status/inkwatch/shell/switches.h"
#include "shared/debug_print.h"
#include "shared/ui/module.h"

namespace inkwatch {

// Gives the user-interface thread a modal loop behind a hidden window. OnInitDialog posts a close
// that OnClose turns into hiding, so the loop runs on until OnTimer sees the end request and calls
// EndDialog. Power events reach the polling thread only through the PausePolling registry value.
CPrnStateDlg::CPrnStateDlg()
    : qui::Dialog(kMainTemplate), icon_(LoadIcon(qui::ResourceInstance(), MAKEINTRESOURCE(kAppIcon))) {}

BOOL CPrnStateDlg::OnInitDialog() {
  // Handled once the dialog is up: the window is hidden at once.
  PostMessage(Handle(), WM_CLOSE, 0, 0);
  SendMessage(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessage(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  RECT r = {};
  GetWindowRect(Handle(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = (GetSystemMetrics(SM_CXFULLSCREEN) - w) / 2;
  const int y = (GetSystemMetrics(SM_CYFULLSCREEN) - h) / 2;
  // Centred on the full-screen client area: 1024 wide and a 300 wide dialog give x = 362.
  SetWindowPos(Handle(), HWND_TOP, x, y, w, h, SWP_SHOWWINDOW);
  SetTimer(Handle(), kExitTimer, kExitTimerMs, nullptr);
  return TRUE;
}

// EndDialog is not called here, so the timer keeps running and can still end the program.
void CPrnStateDlg::OnClose() { ShowWindow(Handle(), SW_HIDE); }

void CPrnStateDlg::OnTimer(UINT_PTR id) {
  // The flag comes first and spares a registry read when the polling thread has already seen the
  // request.
  if (g_leaveProgram.load() != 0 || IsExitApplication()) {
    dbg::DebugPrint("CPrnStateDlg::OnTimer: IsExitApplication\n");
    EndDialog(0);
    return;
  }
  qui::Dialog::OnTimer(id);
}

void CPrnStateDlg::OnDestroy() {
  qui::Dialog::OnDestroy();
  KillTimer(Handle(), kExitTimer);
}

bool CPrnStateDlg::OnPaint() {
  // Leaves before BeginPaint, so the update region is still intact for whoever paints next.
  if (!IsIconic(Handle())) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Handle(), &paint);
  SendMessage(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client = {};
  GetClientRect(Handle(), &client);
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, icon_);
  EndPaint(Handle(), &paint);
  return true;
}

bool CPrnStateDlg::OnPowerBroadcast(WPARAM event, LPARAM, LRESULT* result) {
  switch (event) {
    case PBT_APMQUERYSUSPEND:
      // A status check already under way still finishes; HandlePrinterStatus reads the switch once
      // per cycle.
      SetPausePolling(TRUE);
      *result = TRUE;
      return true;
    // A refused suspend brings no resume event, so it must lift the pause as well.
    case PBT_APMQUERYSUSPENDFAILED:
    case PBT_APMRESUMESUSPEND:
      SetPausePolling(FALSE);
      return false;
    default:
      return false;
  }
}

LRESULT CPrnStateDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYDRAGICON) return reinterpret_cast<LRESULT>(icon_);
  return qui::Dialog::WindowProc(message, wParam, lParam);
}

}  // namespace inkwatch
