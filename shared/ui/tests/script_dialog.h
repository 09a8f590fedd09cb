// Test helper: the layer test dialog with its handlers given as functions,
// counting the messages that reach them.
#pragma once

#include <windows.h>

#include <functional>

#include "shared/ui/dialog.h"
#include "shared/ui/gdi.h"
#include "shared/ui/tests/test_ids.h"

namespace quitest {

class ScriptDialog : public qui::Dialog {
 public:
  using Step = std::function<void(ScriptDialog&)>;

  explicit ScriptDialog(int templateId = IDD_LAYER_TEST) : Dialog(templateId) {}

  Step create, init, timer, app;
  std::function<bool(MSG*)> pre;      // true swallows the message
  std::function<bool()> keepOpen;     // WM_CLOSE is ignored while true
  LRESULT powerAnswer = 0x5A5A;

  int creates = 0, inits = 0, timers = 0, paints = 0, destroys = 0, powers = 0;
  bool childrenAtCreate = false;

  HWND Item(int id) const { return GetDlgItem(Handle(), id); }
  using Dialog::EndDialog;

 protected:
  int OnCreate(CREATESTRUCT* cs) override {
    ++creates;
    childrenAtCreate = GetWindow(Handle(), GW_CHILD) != nullptr;
    int result = Dialog::OnCreate(cs);
    if (create) create(*this);
    return result;
  }
  BOOL OnInitDialog() override {
    ++inits;
    if (init) init(*this);
    return TRUE;
  }
  void OnTimer(UINT_PTR) override {
    ++timers;
    if (timer) timer(*this);
  }
  bool OnPaint() override {
    ++paints;
    qui::PaintDC dc(Handle());
    return true;
  }
  void OnDestroy() override {
    ++destroys;
    Dialog::OnDestroy();
  }
  void OnClose() override {
    if (keepOpen && keepOpen()) return;
    Dialog::OnClose();
  }
  bool OnPowerBroadcast(WPARAM, LPARAM, LRESULT* result) override {
    ++powers;
    *result = powerAnswer;
    return true;
  }
  bool PreTranslateMessage(MSG* message) override { return pre && pre(message); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_APP && app) {
      app(*this);
      return 0;
    }
    return Dialog::WindowProc(message, wParam, lParam);
  }
};

// Runs the calling thread's messages through the window layer until `done`
// answers true or `milliseconds` have passed; answers `done`.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 5000);

}  // namespace quitest
