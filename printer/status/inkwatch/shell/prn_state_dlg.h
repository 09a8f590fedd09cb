// The status monitor's main window: an invisible dialog that keeps the
// user-interface thread alive, ends the program when StmExit asks, and
// pauses polling around a system suspend.
#pragma once

#include <windows.h>

#include "shared/ui/dialog.h"

namespace inkwatch {

constexpr int kMainTemplate = 102;
constexpr int kAppIcon = 129;
constexpr UINT_PTR kExitTimer = 1;
constexpr UINT kExitTimerMs = 1000;

class CPrnStateDlg : public qui::Dialog {
 public:
  CPrnStateDlg();

 protected:
  BOOL OnInitDialog() override;
  // Closing only hides the window: the program ends by StmExit alone.
  void OnClose() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  bool OnPaint() override;
  bool OnPowerBroadcast(WPARAM event, LPARAM data, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  HICON icon_;
};

}  // namespace inkwatch
