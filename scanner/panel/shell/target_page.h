// The base of the scan-to pages: the parent's questions (target id, commit,
// hint reset), the hints sent up while the mouse is over a control, and the
// background and static colours of the panel's layout.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "scanner/panel/shell/panel_dialog.h"

namespace panel::shell {

constexpr UINT kPageCommandMessage = WM_USER + 100;
constexpr UINT kPageChangeMessage = WM_USER + 101;
constexpr UINT kPageHintMessage = WM_USER + 102;

// Template ids of the pages.

class TargetPage : public PanelDialog {
 public:
  struct Hint {
    int control;
    int entry;  // string of the hint text
  };
  TargetPage(int templateId, std::vector<Hint> hints, std::vector<int> combos)
      : PanelDialog(templateId), hints_(std::move(hints)), combos_(std::move(combos)) {}
  ~TargetPage() override;

  // The target id the page offers, 0 when it has none.
  virtual int QueryTargetId() = 0;
  // Writes job 0's target into the catalog at `catalogPath`; nonzero on success.
  virtual int Commit(const std::string& catalogPath) = 0;
  void ClearHint() { lastHint_ = 0; }
  int LastHint() const { return lastHint_; }

  // The layout's colour: the wizard's or the classic one's.
  COLORREF LayoutColour() const;

 protected:
  // Takes the scan context and the panel font; false without a context.
  bool StartPage();
  HWND Item(int id) const { return GetDlgItem(Handle(), id); }
  int Selection(int combo) const { return static_cast<int>(SendMessageA(Item(combo), CB_GETCURSEL, 0, 0)); }
  void AddEntry(int combo, const std::string& text, LPARAM data = 0);
  void OnOK() override {}
  void OnCancel() override {}
  // A page that cannot fill itself closes: its window goes, and the parent
  // finds no page there.
  void OnClose() override { DestroyWindow(Handle()); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<Hint> hints_;
  std::vector<int> combos_;  // redrawn after the background
  int lastHint_ = 0;
  HBRUSH brush_ = nullptr;
};

}  // namespace panel::shell
