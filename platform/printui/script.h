// The host's script steps, run one per timer tick while the sheet shows:
//   page N        select page N of the sheet
//   click ID      click control ID of the modal dialog that is up, else of the
//                 current driverui page (or of the sheet)
//   select ID N   choose the entry with item data N in combo box ID
//   track ID N    move trackbar ID to position N
//   text ID WORD  set the text of control ID (an edit field) to WORD
//   hover ID      the mouse moved onto control ID (WM_MOUSEMOVE at its centre)
//   press ID      left button pressed and released on control ID
//   key VK [ID]   press and release virtual key VK on control ID (or the focus)
//   help ID       F1 on control ID (WM_HELP with its help id)
//   context ID    right click on control ID (WM_CONTEXTMENU at its centre)
//   helpbutton    the sheet's Help button (PSN_HELP to the current page)
//   shot NAME [drawn ID...] [shown ID...]
//                 screenshot of the modal dialog, else of the sheet, as NAME.bmp
//                 in the shots folder, taken once painted; the log line names
//                 what the picture lacks (testsupport::CheckedShot), the
//                 controls listed after "drawn" and "shown" included
//                 (testsupport::ShotRules)
//   wait MS       let MS milliseconds pass
//   ok | cancel | apply   the sheet's buttons
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace printui {

struct Step {
  enum Kind { kPage, kClick, kSelect, kTrack, kText, kHover, kPress, kKey, kHelp, kContext, kHelpButton, kShot, kWait, kOk, kCancel, kApply };
  Step() = default;
  explicit Step(Kind k, int v = 0) : kind(k), value(v) {}
  Kind kind = kWait;
  int value = 0;
  int control = 0;
  std::string name;
  // A shot's rules: the controls that must carry a drawing, and those that
  // must be in view.
  std::vector<int> drawn;
  std::vector<int> shown;
};

// Parses the steps; false (with the bad line in *error) for an unknown step.
bool ParseScript(const std::vector<std::string>& lines, std::vector<Step>* steps, std::string* error);

// What a step needs of the running sheet.
struct SheetView {
  HWND sheet;
  HWND currentPage;  // driverui's dialog in the current host page (may be null)
  HWND dialog;       // a modal dialog the sheet owns (may be null)
  std::wstring shots;
};

// A visible modal dialog owned by the sheet, or null.
HWND OwnedDialog(HWND sheet);

// Runs one step; a line for the log. Clicks and selections are posted, so
// that a modal dialog they open runs in the sheet's loop, not in the step.
std::string RunStep(const Step& step, const SheetView& view);

}  // namespace printui
