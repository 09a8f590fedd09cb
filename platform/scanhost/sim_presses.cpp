// The presses the simulated host makes in the panel, one table of the
// script's verbs: the panel's buttons, menus, pages and toolbar pressed as
// a hand presses them, notifications from a foreign window, and what the
// panel shows read back.
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/scanhost/sim_host.h"
#include "platform/testsupport/hand_press.h"
#include "platform/testsupport/message_boxes.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/scanpanel_api.h"
#include "scanner/panel/tests/panel_shot_rules.h"

namespace scanhost {

// What the log says of a press made: a button released over it while it
// showed the press held (whatever it did then, which the lines after tell),
// or the mouse pressed and released at a point of a control that shows no
// press held.
constexpr const char* kLetGoHeld = "let-go-held";
constexpr const char* kDownUp = "down-up";

// What a press waits for once made: nothing more, the host's part (a
// preview, a scan), or the panel's window gone.
enum class Then { kGoOn, kHostPart, kPanelGone };

struct Simulator::Verb {
  const char* name;
  const char* takes;  // its arguments, as ParsePressArgs reads them
  bool (Simulator::*run)(const ScriptPress&, bool lastTry);
  const char* words;  // the words its word argument may be; null: any
  int control;        // the button a button's verb presses
  Then then;
};

const Simulator::Verb* Simulator::Verbs(std::size_t* count) {
  // verb, arguments (i integer, o optional integer, f number, w word, n
  // integers, t rest of the line, r a picture's rules, k a key chord), what it does, the
  // words it takes, the button it presses, what it waits for then
  static const Verb kVerbs[] = {
      {"preview", "", &Simulator::PressButton, nullptr, IDC_MAIN_PREVIEW, Then::kHostPart},
      {"scan", "", &Simulator::PressButton, nullptr, IDC_MAIN_SCAN, Then::kHostPart},
      {"zoom", "", &Simulator::PressButton, nullptr, IDC_TOOL_ZOOM_SCAN, Then::kHostPart},
      {"close", "", &Simulator::PressButton, nullptr, IDC_MAIN_EXIT, Then::kPanelGone},
      {"click", "i", &Simulator::Click<ClickLog::kLetGo>, nullptr, 0, Then::kGoOn},
      {"click-preview", "i", &Simulator::Click<ClickLog::kLetGo>, nullptr, 0, Then::kHostPart},
      {"mouse-click", "i", &Simulator::Click<ClickLog::kMouse>, nullptr, 0, Then::kGoOn},
      {"check", "i", &Simulator::Check, nullptr, 0, Then::kGoOn},
      {"answer", "i", &Simulator::Answer, nullptr, 0, Then::kGoOn},
      {"calibrate", "", &Simulator::Calibrate, nullptr, 0, Then::kGoOn},
      {"pick", "iiwt", &Simulator::PickItem, "key mouse look", 0, Then::kGoOn},
      {"tab", "ii", &Simulator::Tab, nullptr, 0, Then::kGoOn},
      {"point", "iff", &Simulator::Point, nullptr, 0, Then::kGoOn},
      {"drag", "iiiii", &Simulator::Drag, nullptr, 0, Then::kGoOn},
      {"pointer", "iii", &Simulator::Pointer, nullptr, 0, Then::kGoOn},
      {"keys-down", "ii", &Simulator::Keys<VK_DOWN>, nullptr, 0, Then::kGoOn},
      {"keys-up", "ii", &Simulator::Keys<VK_UP>, nullptr, 0, Then::kGoOn},
      {"keys", "ik", &Simulator::Chord, nullptr, 0, Then::kGoOn},
      {"type", "it", &Simulator::Type, nullptr, 0, Then::kGoOn},
      {"file-dialog", "wt", &Simulator::FileDialog, "ok cancel", 0, Then::kGoOn},
      {"force-close", "", &Simulator::ForceClose, nullptr, 0, Then::kPanelGone},
      {"restore", "", &Simulator::Restore, nullptr, 0, Then::kGoOn},
      {"wizard-notify", "", &Simulator::WizardNotify, nullptr, 0, Then::kGoOn},
      {"foreign-done", "", &Simulator::Foreign<panel::EN_SCAN_DONE>, nullptr, 0, Then::kGoOn},
      {"foreign-close", "", &Simulator::Foreign<panel::EN_CLOSE>, nullptr, 0, Then::kGoOn},
      {"status", "", &Simulator::LogStatus, nullptr, 0, Then::kGoOn},
      {"status-pane", "it", &Simulator::StatusPane, nullptr, 0, Then::kGoOn},
      {"enabled", "", &Simulator::LogEnabled, nullptr, 0, Then::kGoOn},
      {"iconic", "i", &Simulator::Iconic, nullptr, 0, Then::kGoOn},
      {"toolbar", "t", &Simulator::Toolbar, nullptr, 0, Then::kGoOn},
      {"list", "i", &Simulator::List, nullptr, 0, Then::kGoOn},
      {"await-preview", "o", &Simulator::AwaitPreview, nullptr, 0, Then::kGoOn},
      {"shot", "wr", &Simulator::Shot, nullptr, 0, Then::kGoOn},
      {"dialog-shot", "wn", &Simulator::DialogShot, nullptr, 0, Then::kGoOn},
      {"textless", "i", &Simulator::Textless, nullptr, 0, Then::kGoOn},
      {"hide", "i", &Simulator::Hide, nullptr, 0, Then::kGoOn},
      {"wait", "i", &Simulator::Wait, nullptr, 0, Then::kGoOn},
  };
  *count = std::size(kVerbs);
  return kVerbs;
}

bool Simulator::ReadPress(const std::string& line, ScriptPress* press, std::string* error) {
  const std::size_t end = std::min(line.find(' '), line.size());
  const std::string name = line.substr(0, end);
  std::size_t count = 0;
  const Verb* verbs = Verbs(&count);
  for (std::size_t row = 0; row < count; ++row) {
    if (name != verbs[row].name) continue;
    press->verb = row;
    press->line = line;
    if (!ParsePressArgs(line, end, verbs[row].takes, &press->args, error)) return false;
    const char* words = verbs[row].words;
    if (words != nullptr && (" " + std::string(words) + " ").find(" " + press->args.word + " ") == std::string::npos) {
      *error = "\"" + press->args.word + "\" is none of " + words;
      return false;
    }
    return true;
  }
  *error = "no verb \"" + name + "\"";
  return false;
}

bool Simulator::Press(const ScriptPress& press, bool first, bool lastTry) {
  if (first) {
    Log("press %s", press.line.c_str());
    calibrationsAtPress_ = calibrations_;
    LetGo();
  }
  busySince_ = GetTickCount();
  std::size_t count = 0;
  const Verb& verb = Verbs(&count)[press.verb];
  const HWND panel = panel_;
  if (!(this->*verb.run)(press, lastTry)) return false;
  // Only a press that was made waits for what it leads to.
  if (pressMade_ && verb.then == Then::kHostPart) busy_ = true;
  if (pressMade_ && verb.then == Then::kPanelGone) {
    closing_ = panel;
    closingSince_ = GetTickCount();
  }
  pressMade_ = false;
  return true;
}

namespace {

struct ControlSearch {
  int id;
  bool hiddenToo;
  HWND found = nullptr;
};

BOOL CALLBACK FindChild(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<ControlSearch*>(data);
  if (GetDlgCtrlID(window) == search.id && (search.hiddenToo || IsWindowVisible(window))) search.found = window;
  return search.found == nullptr;
}

BOOL CALLBACK FindInTopWindow(HWND window, LPARAM data) {
  if (reinterpret_cast<ControlSearch*>(data)->hiddenToo || IsWindowVisible(window))
    EnumChildWindows(window, FindChild, data);
  return reinterpret_cast<ControlSearch*>(data)->found == nullptr;
}

struct TopSearch {
  HWND panel;
  const char* className;
  std::vector<HWND> found;
};

BOOL CALLBACK FindTop(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<TopSearch*>(data);
  char name[32] = {};
  GetClassNameA(window, name, sizeof(name));
  if (window != search.panel && IsWindowVisible(window) && std::string(name) == search.className)
    search.found.push_back(window);
  return TRUE;
}

// The visible top-level windows of a class on the panel's thread.
std::vector<HWND> PanelTops(HWND panel, const char* className) {
  TopSearch search = {panel, className, {}};
  EnumThreadWindows(GetWindowThreadProcessId(panel, nullptr), FindTop, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A refusal the next tries may see end: a window disabled or shown over
// the panel for a while (a preview, a closing dialog). A disabled control
// itself is taken as it is.
bool TryAgain(const std::string& why, bool lastTry) { return !lastTry && why != "disabled"; }

// A hand's refusal in the log's words: "missing" and "disabled" (the
// control itself) as they are, any other "refused: <why>".
std::string Logged(const std::string& refusal) {
  if (refusal.empty() || refusal == "missing" || refusal == "disabled") return refusal;
  return "refused: " + refusal;
}

// A mouse message at a screen point to `window`, in its client coordinates:
// posted as the mouse's messages are (what the click opens runs a modal
// loop of its own), or sent and waited for (a check box's state read
// after).
void MouseMessage(HWND window, UINT message, WPARAM keys, POINT screen, bool wait = false) {
  ScreenToClient(window, &screen);
  const LPARAM point = MAKELPARAM(screen.x, screen.y);
  if (!wait) {
    PostMessageA(window, message, keys, point);
    return;
  }
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, message, keys, point, SMTO_NORMAL, 5000, &ignored);
}

bool IsButton(HWND window) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof(name));
  return lstrcmpiA(name, "Button") == 0;
}

// The window holding the mouse on `window`'s thread, or null.
HWND CaptureOf(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndCapture : nullptr;
}

// A button shows the mouse's button held down over it: pushed, and holding
// the mouse.
bool HeldDown(HWND button) {
  return (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0 && CaptureOf(button) == button;
}

testsupport::HandPoint HandOn(HWND control, const POINT* at) {
  return at != nullptr ? testsupport::MouseAt(control, *at) : testsupport::MouseAtMiddle(control);
}

}  // namespace

Simulator::Hand Simulator::PressAndRelease(HWND control, const POINT* at, bool wait, bool lastTry, std::string* why) {
  if (holding_ == control && HeldDown(control)) {
    // Let go where it was pressed: over the button that holds the press.
    holding_ = nullptr;
    MouseMessage(control, WM_LBUTTONUP, 0, heldAt_, wait);
    return Hand::kReleased;
  }
  // Not held (yet): the press may still wait in the panel's queue; one
  // taken away is made again after a while.
  constexpr DWORD kPressAgainMs = 250;
  if (!lastTry && holding_ == control && GetTickCount() - pressedAt_ < kPressAgainMs) return Hand::kHeld;
  LetGo();
  const testsupport::HandPoint hand = HandOn(control, at);
  if (!hand.refusal.empty()) {
    movedFor_ = nullptr;
    *why = Logged(hand.refusal);
    return Hand::kRefused;
  }
  if (lastTry) return Hand::kNotHeld;
  // The mouse comes there first: a window that held it (a button the
  // pointer passed over) lets it go; one that keeps it (a dropped list)
  // takes the press, as it takes the hand's.
  HWND holder = CaptureOf(control);
  if (holder != nullptr && holder != hand.target && movedFor_ != control) {
    movedFor_ = control;
    MouseMessage(holder, WM_MOUSEMOVE, 0, hand.screen);
    return Hand::kHeld;
  }
  movedFor_ = nullptr;
  HWND to = holder != nullptr ? holder : hand.target;
  if (!IsButton(control)) {
    // Nothing shows it held.
    MouseMessage(to, WM_LBUTTONDOWN, MK_LBUTTON, hand.screen, wait);
    MouseMessage(to, WM_LBUTTONUP, 0, hand.screen, wait);
    return Hand::kReleased;
  }
  MouseMessage(to, WM_LBUTTONDOWN, MK_LBUTTON, hand.screen);
  holding_ = control;
  heldAt_ = hand.screen;
  pressedAt_ = GetTickCount();
  return Hand::kHeld;
}

void Simulator::LetGo() {
  // Released away from the button: it lets the mouse go without a click.
  if (holding_ != nullptr) PostMessageA(holding_, WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
  holding_ = nullptr;
}

HWND Simulator::ModalWindow() { return panel_ != nullptr ? testsupport::OtherModal(panel_) : nullptr; }

HWND Simulator::ModalDialog() {
  HWND modal = ModalWindow();
  char name[16] = {};
  if (modal != nullptr) GetClassNameA(modal, name, sizeof(name));
  return std::string(name) == "#32770" ? modal : nullptr;
}

HWND Simulator::PanelMessageBox() {
  return panel_ != nullptr ? testsupport::MessageBoxOf(GetWindowThreadProcessId(panel_, nullptr)) : nullptr;
}

HWND Simulator::PanelControl(int id, bool hiddenToo) {
  ControlSearch search = {id, hiddenToo};
  // What shows in the modal window is what the user sees first.
  if (HWND modal = ModalWindow()) EnumChildWindows(modal, FindChild, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr)
    EnumThreadWindows(GetWindowThreadProcessId(panel_, nullptr), FindInTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string Simulator::Refusal(HWND window) {
  const std::string refusal = testsupport::Unreachable(window);
  if (refusal == "disabled") return "refused: " + testsupport::WindowName(window) + " disabled";
  return Logged(refusal);
}

HWND Simulator::Reachable(int id, std::string* why) {
  // A control that does not show is named hidden, as the window tests'
  // presses name it (itself, or the window it lies in); "missing" is for
  // one the panel does not have.
  HWND control = PanelControl(id);
  if (control == nullptr) control = PanelControl(id, true);
  *why = Logged(control != nullptr ? testsupport::Unreachable(control) : "missing");
  return why->empty() ? control : nullptr;
}

// What the log says of a press that ended (`hand`, `why` for one refused).
std::string Simulator::Pressed(Hand hand, const std::string& why, const char* done) {
  return hand == Hand::kReleased ? done : hand == Hand::kNotHeld ? "not held down" : why;
}

bool Simulator::PressButton(const ScriptPress& p, bool lastTry) {
  std::size_t count = 0;
  const Verb& verb = Verbs(&count)[p.verb];
  std::string why;
  HWND button = Reachable(verb.control, &why);
  const Hand hand = button != nullptr ? PressAndRelease(button, nullptr, false, lastTry, &why) : Hand::kRefused;
  if (hand == Hand::kHeld || (hand == Hand::kRefused && TryAgain(why, lastTry))) return false;
  pressMade_ = hand == Hand::kReleased;
  Log("%s %s", verb.name, Pressed(hand, why, kLetGoHeld).c_str());
  return true;
}

template <Simulator::ClickLog kLog>
bool Simulator::Click(const ScriptPress& p, bool lastTry) {
  // `click`, `click-preview` (its outcome a preview) and `mouse-click`:
  // the mouse pressed and released at the middle of a shown button.
  const int id = static_cast<int>(p.args.numbers[0]);
  std::string why;
  HWND button = Reachable(id, &why);
  const Hand hand = button != nullptr ? PressAndRelease(button, nullptr, false, lastTry, &why) : Hand::kRefused;
  if (hand == Hand::kHeld || (hand == Hand::kRefused && TryAgain(why, lastTry))) return false;
  pressMade_ = hand == Hand::kReleased;
  const bool mouse = kLog == ClickLog::kMouse;
  Log("%s %d %s", mouse ? "mouse-click" : "click", id, Pressed(hand, why, mouse ? "done" : kLetGoHeld).c_str());
  return true;
}

bool Simulator::Check(const ScriptPress& p, bool lastTry) {
  // A check box or radio button clicked; its state changes before its
  // parent hears of the click, and is read once the click is handled.
  const int id = static_cast<int>(p.args.numbers[0]);
  std::string why;
  HWND button = Reachable(id, &why);
  const Hand hand = button != nullptr ? PressAndRelease(button, nullptr, true, lastTry, &why) : Hand::kRefused;
  if (hand == Hand::kHeld || (hand == Hand::kRefused && TryAgain(why, lastTry))) return false;
  const char* state = hand == Hand::kReleased && SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED ? "on" : "off";
  Log("check %d %s", id, Pressed(hand, why, state).c_str());
  return true;
}

bool Simulator::Answer(const ScriptPress& p, bool lastTry) {
  // The message box the panel shows, its question read and its button
  // `id` clicked as any other; the press ends once the box is gone (the
  // panel takes input again).
  const int id = static_cast<int>(p.args.numbers[0]);
  if (answered_ != nullptr) {
    if (IsWindow(answered_) && !lastTry) return false;
    answered_ = nullptr;
    Log("answer %d %s: %s", id, kLetGoHeld, question_.c_str());
    return true;
  }
  const HWND box = PanelMessageBox();
  HWND button = box != nullptr ? GetDlgItem(box, id) : nullptr;
  std::string why = box == nullptr ? "no message box" : button == nullptr ? "missing" : "";
  question_ = box != nullptr ? testsupport::MessageBoxQuestion(box) : std::string();
  std::replace(question_.begin(), question_.end(), '\n', ' ');
  const Hand hand = button != nullptr ? PressAndRelease(button, nullptr, false, lastTry, &why) : Hand::kRefused;
  if (hand == Hand::kHeld || (hand == Hand::kRefused && TryAgain(why, lastTry))) return false;
  if (hand == Hand::kReleased && !lastTry) {
    answered_ = box;
    return false;
  }
  Log("answer %d %s: %s", id, Pressed(hand, why, kLetGoHeld).c_str(), question_.c_str());
  return true;
}

bool Simulator::Calibrate(const ScriptPress&, bool lastTry) {
  // Calibration from the Special menu, by key; the press ends once the
  // host was asked to calibrate.
  if (!Pick(IDC_MAIN_SPECIAL, ID_SPECIAL_CALIBRATION, "key", std::string(), lastTry)) return false;
  busy_ = calibrations_ == calibrationsAtPress_;
  return true;
}

bool Simulator::Tab(const ScriptPress& p, bool lastTry) {
  // A mouse click on a tab of a shown tab strip.
  const int id = static_cast<int>(p.args.numbers[0]), index = static_cast<int>(p.args.numbers[1]);
  std::string why;
  HWND strip = Reachable(id, &why);
  RECT item = {};
  if (strip != nullptr && !SendMessageA(strip, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item))) {
    strip = nullptr;
    why = "missing";
  }
  const POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  const Hand hand = strip != nullptr ? PressAndRelease(strip, &at, false, lastTry, &why) : Hand::kRefused;
  if (hand == Hand::kHeld || (hand == Hand::kRefused && TryAgain(why, lastTry))) return false;
  Log("tab %d %d %s", id, index, Pressed(hand, why, kDownUp).c_str());
  return true;
}

bool Simulator::Point(const ScriptPress& p, bool lastTry) {
  // A click at a point of a shown control given as parts of its width and
  // height. Pictures are static controls: the mouse over one reaches its
  // parent.
  const int id = static_cast<int>(p.args.numbers[0]);
  std::string why;
  HWND control = Reachable(id, &why);
  POINT at = {};
  if (control != nullptr) {
    RECT r;
    GetClientRect(control, &r);
    at = {static_cast<LONG>(r.right * p.args.fractions[0]), static_cast<LONG>(r.bottom * p.args.fractions[1])};
  }
  const Hand hand = control != nullptr ? PressAndRelease(control, &at, false, lastTry, &why) : Hand::kRefused;
  if (hand == Hand::kHeld || (hand == Hand::kRefused && TryAgain(why, lastTry))) return false;
  Log("point %d %s", id, Pressed(hand, why, kDownUp).c_str());
  return true;
}

bool Simulator::Drag(const ScriptPress& p, bool lastTry) {
  // Pressed, moved half way and to the end, released: client points of a
  // shown control, the press where a hand could make it.
  const int id = static_cast<int>(p.args.numbers[0]);
  const POINT from = {p.args.numbers[1], p.args.numbers[2]}, to = {p.args.numbers[3], p.args.numbers[4]};
  std::string why;
  HWND control = Reachable(id, &why);
  testsupport::HandPoint hand;
  if (control != nullptr) {
    hand = testsupport::MouseAt(control, from);
    why = Logged(hand.refusal);
  }
  if (!why.empty() && TryAgain(why, lastTry)) return false;
  if (why.empty()) {
    const POINT half = {(from.x + to.x) / 2, (from.y + to.y) / 2};
    POINT path[2] = {half, to};
    for (POINT& point : path) ClientToScreen(control, &point);
    MouseMessage(hand.target, WM_LBUTTONDOWN, MK_LBUTTON, hand.screen);
    MouseMessage(hand.target, WM_MOUSEMOVE, MK_LBUTTON, path[0]);
    MouseMessage(hand.target, WM_MOUSEMOVE, MK_LBUTTON, path[1]);
    MouseMessage(hand.target, WM_LBUTTONUP, 0, path[1]);
  }
  Log("drag %d %s", id, why.empty() ? "done" : why.c_str());
  return true;
}

bool Simulator::Pointer(const ScriptPress& p, bool lastTry) {
  // The pointer put over a client point of a shown control; the window
  // sets its cursor as it does when the pointer moves there.
  const int id = static_cast<int>(p.args.numbers[0]);
  HWND control = PanelControl(id);
  if (control == nullptr && !lastTry) return false;
  if (control != nullptr) {
    POINT screen = {p.args.numbers[1], p.args.numbers[2]};
    ClientToScreen(control, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
  Log("pointer %d %s", id, control ? "placed" : "missing");
  return true;
}

bool Simulator::GiveFocus(HWND control, bool lastTry, std::string* why) {
  *why = Logged(testsupport::KeysRefusal(control));
  DWORD_PTR dropped = 0;
  if (why->empty() && !SendMessageTimeoutA(control, CB_GETDROPPEDSTATE, 0, 0, SMTO_ABORTIFHUNG, 1000, &dropped))
    dropped = 0;
  if (why->empty() && dropped == 0) return true;
  if (dropped != 0) *why = "refused: its list dropped";
  if ((dropped == 0 && why->find("refused: the focus") != 0) || lastTry) {
    LetGo();
    return false;
  }
  // As a hand gives it: a click on the control; a drop-down list the
  // click dropped is closed by a second, which leaves its choice as it was.
  if (holding_ != nullptr || (focusClickAt_ != 0 && GetTickCount() - focusClickAt_ < 250)) return false;
  std::string refused;
  if (PressAndRelease(control, nullptr, false, false, &refused) == Hand::kReleased) focusClickAt_ = GetTickCount();
  if (!refused.empty()) *why = refused;
  return false;
}

template <WPARAM kKey>
bool Simulator::Keys(const ScriptPress& p, bool lastTry) {
  // The Down (Up) arrow pressed n times on a shown control (a closed list
  // steps to its next (former) item each time), which the focus is given
  // first.
  const int id = static_cast<int>(p.args.numbers[0]);
  std::string why;
  HWND control = Reachable(id, &why);
  const bool focused = control != nullptr && GiveFocus(control, lastTry, &why);
  if (!focused && !lastTry && (control != nullptr || TryAgain(why, lastTry))) return false;
  focusClickAt_ = 0;
  // The keyboard's messages go to the window that has the focus.
  for (long i = 0; focused && i < p.args.numbers[1]; ++i) {
    PostMessageA(testsupport::FocusOf(control), WM_KEYDOWN, kKey, 1);
    PostMessageA(testsupport::FocusOf(control), WM_KEYUP, kKey, 0xC0000001);
  }
  Log("keys-%s %d %s", kKey == VK_DOWN ? "down" : "up", id, focused ? "pressed" : why.c_str());
  return true;
}

bool Simulator::Chord(const ScriptPress& p, bool lastTry) {
  // A chord typed on the keyboard (Shift+Alt+D, which the panel's loop
  // translates as its accelerator, reading the keys held), once the shown
  // control holds the focus, given it first as a hand gives it.
  const int id = static_cast<int>(p.args.numbers[0]);
  std::string why;
  HWND control = Reachable(id, &why);
  const bool focused = control != nullptr && GiveFocus(control, lastTry, &why);
  if (!focused && !lastTry && (control != nullptr || TryAgain(why, lastTry))) return false;
  if (focused) {
    why = Logged(testsupport::TypeChord(control, std::vector<WORD>(p.args.keys.begin(), p.args.keys.end())));
    if (!why.empty() && !lastTry) return false;
  }
  focusClickAt_ = 0;
  Log("keys %d %s", id, why.empty() ? "pressed" : why.c_str());
  return true;
}

bool Simulator::Type(const ScriptPress& p, bool lastTry) {
  // Keys typed over the whole text of a shown edit, clicked into first
  // where it lacks the focus.
  const int id = static_cast<int>(p.args.numbers[0]);
  std::string why;
  HWND edit = Reachable(id, &why);
  const bool focused = edit != nullptr && GiveFocus(edit, lastTry, &why);
  if (!focused && !lastTry && (edit != nullptr || TryAgain(why, lastTry))) return false;
  focusClickAt_ = 0;
  char shown[160] = {};
  if (focused) {
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (char c : p.args.text) SendMessageA(testsupport::FocusOf(edit), WM_CHAR, static_cast<unsigned char>(c), 1);
    GetWindowTextA(edit, shown, sizeof(shown));
  }
  Log("type %d %s", id, focused ? shown : why.c_str());
  return true;
}

bool Simulator::FileDialog(const ScriptPress& p, bool lastTry) {
  // `ok <path>` or `cancel <path>`: the path typed into the file name field
  // of the file dialog the panel shows (an edit inside a combo box), then
  // its OK or Cancel button pressed.
  constexpr int kFileNameField = 1148;
  const bool ok = p.args.word == "ok";
  HWND dialog = ModalDialog();
  HWND field = nullptr;
  if (dialog != nullptr) {
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
          char name[16] = {};
          GetClassNameA(child, name, sizeof(name));
          if (GetDlgCtrlID(child) != kFileNameField || lstrcmpiA(name, "Edit") != 0) return TRUE;
          *reinterpret_cast<HWND*>(data) = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&field));
  }
  if (field == nullptr && !lastTry) return false;
  HWND button = field != nullptr ? GetDlgItem(dialog, ok ? IDOK : IDCANCEL) : nullptr;
  const std::string why = button != nullptr ? Refusal(button) : "missing";
  if (!why.empty()) {
    if (TryAgain(why, lastTry)) return false;
    Log("file-dialog %s %s", p.args.word.c_str(), why.c_str());
    return true;
  }
  char shown[MAX_PATH] = {};
  if (holding_ != button && !typed_) {
    // Typed once, into the field holding the focus (clicked into where it
    // lacks it), before the button goes down.
    std::string focusWhy;
    if (!GiveFocus(field, lastTry, &focusWhy)) {
      if (!lastTry) return false;
      Log("file-dialog %s %s", p.args.word.c_str(), focusWhy.c_str());
      return true;
    }
    SendMessageA(field, EM_SETSEL, 0, -1);
    for (char c : p.args.text) SendMessageA(testsupport::FocusOf(field), WM_CHAR, static_cast<unsigned char>(c), 1);
    typed_ = true;
  }
  GetWindowTextA(field, shown, sizeof(shown));
  std::string refused;
  const Hand hand = PressAndRelease(button, nullptr, false, lastTry, &refused);
  if (hand == Hand::kHeld || (hand == Hand::kRefused && TryAgain(refused, lastTry))) return false;
  typed_ = false;
  focusClickAt_ = 0;
  Log("file-dialog %s %s", p.args.word.c_str(), Pressed(hand, refused, shown).c_str());
  return true;
}

bool Simulator::ForceClose(const ScriptPress&, bool) {
  // What the system's close sends (the taskbar's, Alt+F4): no control of
  // the panel's is pressed, so it reaches a panel that takes no input.
  PostMessageA(panel_, WM_CLOSE, 0, 0);
  pressMade_ = true;
  return true;
}

bool Simulator::Restore(const ScriptPress&, bool) {
  // What the taskbar sends a minimised window clicked there.
  PostMessageA(panel_, WM_SYSCOMMAND, SC_RESTORE, 0);
  return true;
}

bool Simulator::WizardNotify(const ScriptPress&, bool) {
  Log("wizard-notify answer %ld", static_cast<long>(Notify(panel::EN_WIZARD_NOTIFY, 0)));
  return true;
}

template <panel::EngineNotify kNotify>
bool Simulator::Foreign(const ScriptPress&, bool) {
  // A notification from a window that is not the host's.
  COPYDATASTRUCT copy = {kNotify, 0, nullptr};
  const LRESULT answer =
      SendMessageA(panel_, WM_COPYDATA, reinterpret_cast<WPARAM>(intruder_), reinterpret_cast<LPARAM>(&copy));
  Log("foreign %lu answer %ld", static_cast<unsigned long>(copy.dwData), static_cast<long>(answer));
  return true;
}

bool Simulator::LogStatus(const ScriptPress&, bool) {
  char text[160] = {};
  GetDlgItemTextA(panel_, IDC_PREVIEW, text, sizeof(text));
  Log("status %s", text);
  return true;
}

bool Simulator::StatusPane(const ScriptPress& p, bool lastTry) {
  // With a text, waits until the pane shows it (what the presses before
  // lead to once handled).
  const int pane = static_cast<int>(p.args.numbers[0]);
  char text[160] = {};
  HWND bar = GetDlgItem(panel_, IDC_MAIN_STATUS_BAR);
  if (bar) SendMessageA(bar, SB_GETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
  if (p.args.hasText && p.args.text != text && !lastTry) return false;
  Log("pane %d %s", pane, text);
  return true;
}

bool Simulator::LogEnabled(const ScriptPress&, bool) {
  Log("enabled %d", IsWindowEnabled(panel_) ? 1 : 0);
  return true;
}

bool Simulator::Iconic(const ScriptPress& p, bool lastTry) {
  // Waits for the panel to be minimised (1) or not (0), as the press
  // before leaves it once handled.
  const int iconic = IsIconic(panel_) ? 1 : 0;
  if (iconic != p.args.numbers[0] && !lastTry) return false;
  Log("iconic %d", iconic);
  return true;
}

bool Simulator::Toolbar(const ScriptPress& p, bool lastTry) {
  // The preview toolbar's disabled buttons; with ids (or "none"), once
  // they are those (what the presses before lead to once handled).
  std::string off;
  for (int id = IDC_TOOL_SELECT; id <= IDC_TOOL_HELP; ++id) {
    HWND button = PanelControl(id);
    if (button == nullptr) off += " " + std::to_string(id) + "?";
    else if (!IsWindowEnabled(button)) off += " " + std::to_string(id);
  }
  if (off.empty()) off = " none";
  if (!p.args.text.empty() && off.substr(1) != p.args.text && !lastTry) return false;
  Log("toolbar off%s", off.c_str());
  return true;
}

bool Simulator::List(const ScriptPress& p, bool lastTry) {
  // The entries of a shown list (a combo box) as the user reads them, the
  // selected one marked.
  const int id = static_cast<int>(p.args.numbers[0]);
  HWND list = PanelControl(id);
  if (list == nullptr && !lastTry) return false;
  std::string entries;
  const LRESULT count = list ? SendMessageA(list, CB_GETCOUNT, 0, 0) : 0;
  const LRESULT selected = list ? SendMessageA(list, CB_GETCURSEL, 0, 0) : CB_ERR;
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    std::string text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
    if (length > 0) SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(std::strlen(text.c_str()));
    entries += (i == selected ? " *[" : " [") + text + "]";
  }
  Log("list %d%s", id, list == nullptr ? " missing" : entries.empty() ? " empty" : entries.c_str());
  return true;
}

bool Simulator::AwaitPreview(const ScriptPress& p, bool lastTry) {
  // The n-th preview (1 by default) since the panel opened, which the
  // panel may start by itself (its rows then arrive before the next press).
  const long n = p.args.numbers.empty() ? 1 : p.args.numbers[0];
  if (previews_ - previewsAtOpen_ < n && !lastTry) return false;
  Log("await-preview %s", previews_ - previewsAtOpen_ >= n ? "arrived" : "none");
  return true;
}

bool Simulator::Wait(const ScriptPress& p, bool) {
  Sleep(static_cast<DWORD>(p.args.numbers[0]));
  return true;
}

namespace {

HMENU MenuOf(HWND menuWindow) {
  return reinterpret_cast<HMENU>(SendMessageA(menuWindow, 0x01E1 /* MN_GETHMENU */, 0, 0));
}

int PositionOf(HMENU menu, int id) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (GetMenuItemID(menu, i) == static_cast<UINT>(id)) return i;
  return -1;
}

// Where the walk goes next in an open menu: the item itself, or the item
// whose submenu holds it; -1 for neither.
int StepTowards(HMENU menu, int id, bool* holder) {
  *holder = false;
  const int at = PositionOf(menu, id);
  if (at >= 0) return at;
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (HMENU sub = GetSubMenu(menu, i); sub && PositionOf(sub, id) >= 0) {
      *holder = true;
      return i;
    }
  return -1;
}

}  // namespace

bool Simulator::PickItem(const ScriptPress& p, bool lastTry) {
  return Pick(static_cast<int>(p.args.numbers[0]), static_cast<int>(p.args.numbers[1]), p.args.word, p.args.text,
              lastTry);
}

bool Simulator::Pick(int button, int id, const std::string& how, const std::string& path, bool lastTry) {
  const std::vector<HWND> menus = PanelTops(panel_, "#32768");
  if (pickStep_ == 2) {
    // Picked or closed: the press ends with the menu.
    if (!menus.empty() && !lastTry) return false;
    pickStep_ = 0;
    return true;
  }
  if (menus.empty()) {
    // A press that a late focus change took from the button (it let the
    // mouse go without a click) opens nothing: once the button has stood
    // let go a while with no menu, it is pressed again, as a hand would.
    constexpr DWORD kMenuLateMs = 1000;
    if (pickStep_ == 1 && !lastTry && GetTickCount() - pickAskedAt_ > kMenuLateMs) {
      HWND opener = PanelControl(button);
      GUITHREADINFO info = {};
      info.cbSize = sizeof(info);
      const bool letGo = opener != nullptr && (SendMessageA(opener, BM_GETSTATE, 0, 0) & BST_PUSHED) == 0 &&
                         GetGUIThreadInfo(GetWindowThreadProcessId(opener, nullptr), &info) &&
                         info.hwndCapture != opener;
      if (letGo) pickStep_ = 0;
    }
    if (pickStep_ == 0) {
      // The menu's button clicked as any other.
      std::string why;
      HWND opener = Reachable(button, &why);
      if (opener == nullptr) {
        if (TryAgain(why, lastTry)) return false;
        Log("pick %d %s", id, why.c_str());
        return true;
      }
      const Hand hand = PressAndRelease(opener, nullptr, false, lastTry, &why);
      if (hand == Hand::kHeld || (hand == Hand::kRefused && TryAgain(why, lastTry))) return false;
      if (hand != Hand::kReleased) {
        Log("pick %d %s", id, Pressed(hand, why, "").c_str());
        return true;
      }
      pickStep_ = 1;
      pickAskedAt_ = GetTickCount();
      pickLit_ = kNoneLit;
    }
    if (!lastTry) return false;
    Log("pick %d no menu", id);
    pickStep_ = 0;
    return true;
  }
  // The innermost open menu on the way to the item (a submenu opened shows
  // above its parent).
  HWND menuWindow = nullptr;
  HMENU menu = nullptr;
  bool holder = false;
  int at = -1;
  for (HWND m : menus) {
    bool h = false;
    const int found = StepTowards(MenuOf(m), id, &h);
    if (found >= 0 && (menuWindow == nullptr || !h)) menuWindow = m, menu = MenuOf(m), holder = h, at = found;
  }
  const bool look = how == "look";
  if (look && !path.empty() && at >= 0 && !holder) {
    // Taken before the menu's window painted first, the picture holds what
    // lies under it.
    if (GetUpdateRect(menuWindow, nullptr, FALSE) && !lastTry) return false;
    // The picture of the open menu, its item's check mark required drawn
    // (only a checked item draws there).
    Screenshot(path, menuWindow, panel_test::MenuRules(menuWindow, {static_cast<UINT>(id)}));
  }
  if (look || at < 0 || lastTry) {
    UINT found = static_cast<UINT>(-1);
    for (HWND m : menus)
      if ((found = GetMenuState(MenuOf(m), id, MF_BYCOMMAND)) != static_cast<UINT>(-1)) break;
    if (found == static_cast<UINT>(-1)) Log("menu-item %d missing", id);
    else
      Log("menu-item %d %s %s", id, found & MF_CHECKED ? "checked" : "unchecked",
          found & (MF_GRAYED | MF_DISABLED) ? "disabled" : "enabled");
    if (!look) Log("pick %d %s", id, at < 0 ? "not in the menu" : "not reached");
    for (std::size_t i = 0; i < menus.size(); ++i) PostMessageA(panel_, WM_KEYDOWN, VK_ESCAPE, 0);
    pickStep_ = 2;
    return false;
  }
  if (how == "mouse") {
    RECT r;
    if (!GetMenuItemRect(menuWindow, menu, static_cast<UINT>(at), &r)) return false;
    const LPARAM point = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);  // screen points
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageA(menuWindow, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageA(menuWindow, WM_LBUTTONUP, 0, point);
    if (holder) return false;  // the submenu opens; its item is clicked next
    Log("pick %d by mouse", id);
    pickStep_ = 2;
    return false;
  }
  // Keys: Down until the item is lit, then Enter (Right into its submenu).
  int lit = -1;
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) lit = i;
  if (lit != at) {
    // One key at a time: the next once the menu moved on the last one.
    if (lit != pickLit_) PostMessageA(panel_, WM_KEYDOWN, VK_DOWN, 0);
    pickLit_ = lit;
    return false;
  }
  PostMessageA(panel_, WM_KEYDOWN, holder ? VK_RIGHT : VK_RETURN, 0);
  pickLit_ = kNoneLit;
  if (holder) return false;
  Log("pick %d by key", id);
  pickStep_ = 2;
  return false;
}

}  // namespace scanhost
