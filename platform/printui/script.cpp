// Parsing and running the host's script steps.
#include "platform/printui/script.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstdlib>
#include <utility>
#include <sstream>

#include "platform/testsupport/window_shot.h"
#include "shared/win/utf8.h"

namespace printui {
namespace {

// Turns script lines into Steps and plays them on the open sheet. ParseScript looks up a line's
// first word in kSteps, whose argument code decides what is read after it. RunStep then acts on
// one Step through window messages and returns its log line. It finds its windows through the
// SheetView the caller passes, so the caller must build that view for the moment the step runs;
// OwnedDialog supplies the view's modal dialog.
struct StepName {
  const char* word;
  Step::Kind kind;
  int arguments;  // numbers after the word; -1: a name; -2: a number and a name
};

// word, kind, arguments
constexpr StepName kSteps[] = {
    {"page", Step::kPage, 1},   {"click", Step::kClick, 1},   {"select", Step::kSelect, 2},
    {"track", Step::kTrack, 2}, {"text", Step::kText, -2},     {"hover", Step::kHover, 1},
    {"press", Step::kPress, 1}, {"key", Step::kKey, 2},
    {"help", Step::kHelp, 1},   {"context", Step::kContext, 1}, {"helpbutton", Step::kHelpButton, 0},
    {"shot", Step::kShot, -1},  {"wait", Step::kWait, 1},     {"ok", Step::kOk, 0},
    {"cancel", Step::kCancel, 0}, {"apply", Step::kApply, 0},
};

// The control `id` of the modal dialog, else of driverui's page, else of
// the sheet.
HWND Control(const SheetView& view, int id) {
  // An open dialog hides the page and the sheet: an id it lacks gives null, with no search behind
  // it.
  if (view.dialog != nullptr) return GetDlgItem(view.dialog, id);
  HWND c = view.currentPage ? GetDlgItem(view.currentPage, id) : nullptr;
  return c ? c : GetDlgItem(view.sheet, id);
}

POINT Centre(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The array behind param carries the owner in at found[0] and the result out at found[1]. "#32770"
// is the window class of dialogs. Returning TRUE goes on to the next window, FALSE ends the search
// at the first match.
BOOL CALLBACK FindOwned(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<HWND*>(param);
  wchar_t cls[16] = {};
  GetClassNameW(window, cls, 16);
  if (lstrcmpW(cls, L"#32770") != 0 || GetWindow(window, GW_OWNER) != found[0] || !IsWindowVisible(window)) {
    return TRUE;
  }
  found[1] = window;
  return FALSE;
}

// Picks combo box entry with item data `data` and tells the box's parent.
bool SelectData(HWND combo, int data) {
  const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) != data) continue;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    // CB_SETCURSEL sends no notification, so the parent is told here as if a user had chosen.
    // Being posted, it is handled after the step has returned.
    PostMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    return true;
  }
  return false;
}

// The rest of a shot's line: "drawn" and "shown", each followed by control
// ids; false for any other word or an id that is no number.
bool ParseShotRules(std::istringstream& in, Step* step) {
  // Null until "drawn" or "shown" has been read, so an id before either word is refused. "drawn
  // 1001 1002 shown 1003" gives two drawn ids and one shown id.
  std::vector<int>* list = nullptr;
  std::string word;
  while (in >> word) {
    if (word == "drawn") {
      list = &step->drawn;
    } else if (word == "shown") {
      list = &step->shown;
    } else {
      char* end = nullptr;
      const long id = std::strtol(word.c_str(), &end, 10);
      // The end check refuses words such as "12a", where strtol stops at the letter.
      if (list == nullptr || *end != '\0' || id <= 0 || id > 0xFFFF) return false;
      list->push_back(static_cast<int>(id));
    }
  }
  return true;
}

}  // namespace

HWND OwnedDialog(HWND sheet) {
  HWND found[2] = {sheet, nullptr};
  if (sheet != nullptr) EnumThreadWindows(GetCurrentThreadId(), FindOwned, reinterpret_cast<LPARAM>(found));
  return found[1];
}

bool ParseScript(const std::vector<std::string>& lines, std::vector<Step>* steps, std::string* error) {
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string word;
    // Blank lines give no step.
    if (!(in >> word)) continue;
    const StepName* found = nullptr;
    for (const StepName& s : kSteps) {
      if (word == s.word) found = &s;
    }
    // kWait merely fills the kind for an unknown word; ok is false then, and the step is not
    // added.
    Step step(found ? found->kind : Step::kWait);
    bool ok = found != nullptr;
    if (ok && found->arguments == -2) ok = static_cast<bool>(in >> step.value >> step.name);
    if (ok && found->arguments == -1) ok = static_cast<bool>(in >> step.name);
    // Numbers are read as value first, control second. "key 13 1001" sends key 13 to control 1001,
    // while "key 13" leaves control 0, which RunStep takes as the focused window. For "select 1001
    // 3" the swap below turns value 1001, control 3 into control 1001, value 3.
    if (ok && found->arguments >= 1) ok = static_cast<bool>(in >> step.value);
    if (ok && found->arguments == 2 && !(in >> step.control)) step.control = 0;
    // "select ID N" and "track ID N": the control first, then the number.
    if (ok && (step.kind == Step::kSelect || step.kind == Step::kTrack)) std::swap(step.value, step.control);
    if (ok && step.kind == Step::kShot) ok = ParseShotRules(in, &step);
    // Steps from earlier lines are already in the list at this point, so a caller must drop them
    // on failure.
    if (!ok) {
      *error = line;
      return false;
    }
    steps->push_back(step);
  }
  return true;
}

std::string RunStep(const Step& step, const SheetView& view) {
  std::ostringstream log;
  switch (step.kind) {
    case Step::kPage:
      PropSheet_SetCurSel(view.sheet, nullptr, step.value);
      log << "page " << step.value;
      break;
    case Step::kClick: {
      HWND c = Control(view, step.value);
      // Posted, so the step returns and is logged before the click is handled, even if the click
      // opens a modal dialog.
      if (c) PostMessageW(c, BM_CLICK, 0, 0);
      log << "click " << step.value << (c ? "" : " (no such control)");
      break;
    }
    case Step::kSelect: {
      HWND c = Control(view, step.control);
      const bool done = c && SelectData(c, step.value);
      log << "select " << step.control << " " << step.value << (done ? "" : " (no such entry)");
      break;
    }
    case Step::kTrack: {
      HWND c = Control(view, step.control);
      if (c) {
        SendMessageW(c, TBM_SETPOS, TRUE, step.value);
        // TBM_SETPOS moves the thumb without telling the parent, so the scroll message a drag
        // would cause is sent as well, with the position in its high word.
        SendMessageW(GetParent(c), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, step.value), reinterpret_cast<LPARAM>(c));
      }
      log << "track " << step.control << " " << step.value << (c ? "" : " (no such control)");
      break;
    }
    case Step::kText: {
      HWND c = Control(view, step.value);
      if (c) SetWindowTextW(c, qwin::Wide(step.name.c_str()).c_str());
      log << "text " << step.value << " " << step.name << (c ? "" : " (no such control)");
      break;
    }
    case Step::kHover: case Step::kPress: {
      HWND c = Control(view, step.value);
      RECT r = {};
      if (c) GetClientRect(c, &r);
      // Client coordinates start at 0, so right and bottom are the size: an 80 by 24 control is
      // hit at 40, 12.
      const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
      if (c && step.kind == Step::kHover) PostMessageW(c, WM_MOUSEMOVE, 0, at);
      if (c && step.kind == Step::kPress) {
        PostMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(c, WM_LBUTTONUP, 0, at);
      }
      log << (step.kind == Step::kHover ? "hover " : "press ") << step.value << (c ? "" : " (no such control)");
      break;
    }
    case Step::kKey: {
      // GetFocus sees the windows of the calling thread, so this must run on the sheet's thread.
      HWND c = step.control ? Control(view, step.control) : GetFocus();
      if (c) {
        SendMessageW(c, WM_KEYDOWN, static_cast<WPARAM>(step.value), 1);
        // The top two bits mark a key that was down and is now released, as in a real WM_KEYUP.
        SendMessageW(c, WM_KEYUP, static_cast<WPARAM>(step.value), 0xC0000001);
      }
      log << "key " << step.value;
      break;
    }
    case Step::kHelp: {
      HWND c = Control(view, step.value);
      HELPINFO info = {sizeof info, HELPINFO_WINDOW, step.value, c, c ? GetWindowContextHelpId(c) : 0,
                       c ? Centre(c) : POINT{}};
      // Goes straight to driverui's page, not to the host page around it.
      if (c && view.currentPage) SendMessageW(view.currentPage, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      log << "help " << step.value;
      break;
    }
    case Step::kContext: {
      HWND c = Control(view, step.value);
      const POINT p = c ? Centre(c) : POINT{};
      if (c && view.currentPage) {
        // WM_CONTEXTMENU carries screen coordinates, which Centre returns.
        SendMessageW(view.currentPage, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(c), MAKELPARAM(p.x, p.y));
      }
      log << "context " << step.value;
      break;
    }
    case Step::kHelpButton:
      PropSheet_PressButton(view.sheet, PSBTN_HELP);
      log << "help button";
      break;
    case Step::kShot: {
      const std::string path = qwin::Utf8(view.shots.c_str()) + "\\" + step.name + ".bmp";
      HWND shown = view.dialog ? view.dialog : view.sheet;
      // Taken once painted, whatever the machine's load left for later, and
      // checked: each fault follows the step's line.
      log << "shot " << step.name;
      testsupport::ShotRules rules;
      rules.drawn = step.drawn;
      rules.shown = step.shown;
      for (const std::string& fault : testsupport::CheckedShot(shown, path, rules)) log << " (" << fault << ")";
      break;
    }
    case Step::kWait:
      // The pause itself is kept by the caller through its ticks; sleeping here would stop the
      // sheet's messages.
      log << "wait " << step.value;
      break;
    case Step::kOk:
      PropSheet_PressButton(view.sheet, PSBTN_OK);
      log << "ok";
      break;
    case Step::kCancel:
      PropSheet_PressButton(view.sheet, PSBTN_CANCEL);
      log << "cancel";
      break;
    case Step::kApply:
      PropSheet_PressButton(view.sheet, PSBTN_APPLYNOW);
      log << "apply";
      break;
  }
  return log.str();
}

}  // namespace printui
