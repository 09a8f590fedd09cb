// The presses the simulated host makes in the panel: its buttons, the
// buttons and tabs of its pages and toolbar, notifications from a foreign
// window, and screenshots.
#include "platform/scanhost/sim_host.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scanhost/core/synthetic.h"
#include "platform/testsupport/screenshot.h"
#include "platform/testsupport/window_shot.h"
#include "scanner/panel/core/menu_template.h"

namespace scanhost {
namespace {

constexpr int kStatusBar = 0xE801;  // the panel's status bar

constexpr int kPreviewWindow = 733;

struct ShotRequest {
  HWND window;
  std::string path;
  bool written = false;
  testsupport::Picture picture = {};  // what was written, for its check
};

// The capture runs on a thread of its own: the simulator goes on when the
// screen cannot be read in time.
DWORD WINAPI CaptureWindow(void* data) {
  ShotRequest& shot = *static_cast<ShotRequest*>(data);
  if (!testsupport::CaptureScreen(shot.window, &shot.picture)) return 0;
  const testsupport::Picture& picture = shot.picture;
  ScannedImage image;
  image.width = static_cast<std::uint32_t>(picture.width);
  image.height = static_cast<std::uint32_t>(picture.height);
  image.samples.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      for (int c = 0; c < 3; ++c)
        image.samples[(static_cast<std::size_t>(y) * picture.width + x) * 3 + c] =
            static_cast<std::uint8_t>(picture.At(x, y) >> (16 - 8 * c));
  shot.written = WriteWholeFile(shot.path, BmpFile(image));
  return 0;
}

// A control whose painting keeps its background and leaves out its text
// (what a picture's check must catch).
LRESULT CALLBACK Textless(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(window, &paint);
    return 0;
  }
  return CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropW(window, L"TextlessProc")), window, message, wParam, lParam);
}

// The status panes beside which the panel paints an icon (the job count,
// the image size, the free space), at the pane's start.
constexpr int kIconPanes[] = {3, 4, 5};
constexpr int kIconWidth = 18;

// What a picture of the panel must show: its preview and status bar always
// (the icons beside the panes' texts not taken for them), and the controls
// the script names after the picture's path ("shown <id>...", "drawn
// <id>...": the job page's edits, a colour page's bars). A word that is
// neither, or an id before either, is named in `error`.
testsupport::ShotRules PanelRules(const std::string& stated, std::string* error) {
  testsupport::ShotRules rules;
  rules.shown = {kPreviewWindow, kStatusBar};
  for (int pane : kIconPanes) rules.paneIcons.push_back({kStatusBar, pane, kIconWidth});
  std::vector<int>* list = nullptr;
  std::size_t at = 0;
  while (at < stated.size()) {
    const std::size_t end = std::min(stated.find(' ', at), stated.size());
    const std::string word = stated.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (word == "shown" || word == "drawn") {
      list = word == "shown" ? &rules.shown : &rules.drawn;
      continue;
    }
    char* rest = nullptr;
    const long id = std::strtol(word.c_str(), &rest, 10);
    if (list == nullptr || *rest != '\0' || id <= 0 || id > 0xFFFF) {
      *error = word;
      break;
    }
    list->push_back(static_cast<int>(id));
  }
  return rules;
}

}  // namespace

void Simulator::Screenshot(const std::string& path, HWND window, const testsupport::ShotRules& rules) {
  // The panel's thread goes on while the picture is taken and checked (a
  // pane's text set before its paint): a picture that lacks something is
  // taken again, and what it still lacks in kShotMs is a fault.
  constexpr DWORD kShotMs = 5000;
  const DWORD start = GetTickCount();
  std::vector<std::string> faults;
  bool written = false;
  do {
    // The panel paints anew, every window of it, and its picture goes to
    // the screen before the screen is read; a picture of a panel that did
    // not paint is not written.
    const std::vector<std::string> unpainted = testsupport::PaintNow(window, 3000);
    for (const std::string& window : unpainted) Log("shot unpainted %s", window.c_str());
    if (!unpainted.empty()) {
      Log("shot %s 0", path.c_str());
      return;
    }
    // Left to the thread when it runs late (the process's end takes it).
    ShotRequest* shot = new ShotRequest{window, path};
    HANDLE thread = CreateThread(nullptr, 0, CaptureWindow, shot, 0, nullptr);
    if (thread == nullptr) {
      delete shot;
      break;
    }
    const bool done = WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (!done) break;
    written = shot->written;
    faults = written ? testsupport::PictureFaults(window, shot->picture, rules) : std::vector<std::string>();
    delete shot;
  } while (written && !faults.empty() && GetTickCount() - start < kShotMs);
  for (const std::string& fault : faults) Log("shot fault %s", fault.c_str());
  Log("shot %s %d", path.c_str(), written && faults.empty() ? 1 : 0);
}

bool Simulator::Press(const std::string& action, bool first, bool lastTry) {
  if (first) Log("press %s", action.c_str());
  busySince_ = GetTickCount();
  if (action == "preview" || action == "scan" || action == "zoom" || action == "calibrate") busy_ = true;
  if (action == "preview") {
    PostMessageA(panel_, WM_COMMAND, MAKEWPARAM(8001, BN_CLICKED), 0);
  } else if (action == "scan") {
    PostMessageA(panel_, WM_COMMAND, MAKEWPARAM(8002, BN_CLICKED), 0);
  } else if (action == "zoom") {
    PostMessageA(panel_, WM_USER + 100, 19, 0);
  } else if (action == "calibrate") {
    PostMessageA(panel_, WM_COMMAND, MAKEWPARAM(32792, BN_CLICKED), 0);
  } else if (action == "close") {
    PostMessageA(panel_, WM_COMMAND, MAKEWPARAM(8003, BN_CLICKED), 0);
    closing_ = panel_;
  } else if (action == "force-close") {
    PostMessageA(panel_, WM_CLOSE, 0, 0);
    closing_ = panel_;
  } else if (action == "wizard-notify") {
    Log("wizard-notify answer %ld", static_cast<long>(Notify(panel::EN_WIZARD_NOTIFY, 0)));
  } else if (action == "status") {
    char text[160] = {};
    GetDlgItemTextA(panel_, kPreviewWindow, text, sizeof(text));
    Log("status %s", text);
  } else if (action == "enabled") {
    Log("enabled %d", IsWindowEnabled(panel_) ? 1 : 0);
  } else if (action.rfind("shot ", 0) == 0) {
    // The picture is checked as the tests' own are: the panel's texts drawn
    // (its status panes, its edits), its preview and status bar shown, and
    // what the script says it shows besides.
    const std::string request = action.substr(5);
    const std::size_t space = request.find(' ');
    const std::string path = request.substr(0, space);
    std::string error;
    const testsupport::ShotRules rules =
        PanelRules(space == std::string::npos ? std::string() : request.substr(space + 1), &error);
    if (!error.empty()) {
      Log("shot fault rules not understood at \"%s\"", error.c_str());
      Log("shot %s 0", path.c_str());
    } else {
      Screenshot(path, panel_, rules);
    }
  } else if (action.rfind("dialog-shot ", 0) == 0) {
    // The dialog the panel shows: its texts drawn, its OK button and the
    // controls named after the path shown.
    HWND dialog = PanelDialog();
    if (dialog == nullptr && !lastTry) return false;
    std::istringstream words(action.substr(12));
    std::string path;
    words >> path;
    testsupport::ShotRules rules;
    rules.shown = {IDOK};
    for (int id; words >> id;) rules.shown.push_back(id);
    if (dialog) Screenshot(path, dialog, rules);
    else Log("shot %s 0 (no dialog)", path.c_str());
  } else if (action.rfind("toolbar", 0) == 0) {
    // `toolbar [<ids>|none]`: with the ids, waits until those buttons
    // are the disabled ones (what the presses before lead to once handled).
    return LogToolbar(action.size() > 8 ? action.substr(8) : std::string(), lastTry);
  } else if (action.rfind("pick ", 0) == 0) {
    char* rest = nullptr;
    const long button = std::strtol(action.c_str() + 5, &rest, 10);
    const long id = std::strtol(rest, &rest, 10);
    while (*rest == ' ') ++rest;
    return Pick(static_cast<int>(button), static_cast<int>(id), rest, lastTry);
  } else if (action.rfind("mouse-click ", 0) == 0) {
    // The mouse pressed and released over a shown control's middle: a
    // check box changes as it does under a person's hand.
    const int id = std::atoi(action.c_str() + 12);
    HWND control = PanelControl(id);
    if (control == nullptr && !lastTry) return false;
    if (control != nullptr) {
      RECT r;
      GetClientRect(control, &r);
      const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
      PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessageA(control, WM_LBUTTONUP, 0, at);
    }
    Log("mouse-click %d %s", id, control ? "done" : "missing");
  } else if (action.rfind("await-preview", 0) == 0) {
    // `await-preview [<n>]`: the n-th preview (1 by default) since the
    // panel opened, which the panel may start by itself (its rows then
    // arrive before the next press).
    const int n = action.size() > 14 ? std::atoi(action.c_str() + 14) : 1;
    if (previews_ - previewsAtOpen_ < n && !lastTry) return false;
    Log("await-preview %s", previews_ - previewsAtOpen_ >= n ? "arrived" : "none");
  } else if (action.rfind("keys-down ", 0) == 0 || action.rfind("keys-up ", 0) == 0) {
    // The Down (Up) arrow pressed `n` times on a shown control (a closed
    // list steps to its next (former) item each time).
    const bool down = action[5] == 'd';
    char* rest = nullptr;
    const long id = std::strtol(action.c_str() + (down ? 10 : 8), &rest, 10);
    const long n = std::strtol(rest, nullptr, 10);
    HWND control = PanelControl(static_cast<int>(id));
    if (control == nullptr && !lastTry) return false;
    const WPARAM key = down ? VK_DOWN : VK_UP;
    for (long i = 0; control != nullptr && i < n; ++i) {
      PostMessageA(control, WM_KEYDOWN, key, 1);
      PostMessageA(control, WM_KEYUP, key, 0xC0000001);
    }
    Log("keys-%s %ld %s", down ? "down" : "up", id, control ? "pressed" : "missing");
  } else if (action.rfind("list ", 0) == 0) {
    // The entries of a shown list (a combo box) as the user reads them,
    // the selected one marked.
    const int id = std::atoi(action.c_str() + 5);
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
  } else if (action.rfind("iconic ", 0) == 0) {
    // Waits for the panel to be minimised (1) or not (0), as the press
    // before leaves it once handled.
    const int iconic = IsIconic(panel_) ? 1 : 0;
    if (iconic != std::atoi(action.c_str() + 7) && !lastTry) return false;
    Log("iconic %d", iconic);
  } else if (action == "restore") {
    // What the taskbar sends a minimised window clicked there.
    PostMessageA(panel_, WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (action == "foreign-done" || action == "foreign-close") {
    COPYDATASTRUCT copy = {action == "foreign-done" ? panel::EN_SCAN_DONE : panel::EN_CLOSE, 0, nullptr};
    const LRESULT answer =
        SendMessageA(panel_, WM_COPYDATA, reinterpret_cast<WPARAM>(intruder_), reinterpret_cast<LPARAM>(&copy));
    Log("foreign %lu answer %ld", static_cast<unsigned long>(copy.dwData), static_cast<long>(answer));
  } else if (action.rfind("click ", 0) == 0) {
    return ClickButton(std::atoi(action.c_str() + 6), lastTry);
  } else if (action.rfind("check ", 0) == 0) {
    return CheckButton(std::atoi(action.c_str() + 6), lastTry);
  } else if (action.rfind("click-preview ", 0) == 0) {
    // A click whose outcome is a preview: the press ends once it arrived.
    if (!ClickButton(std::atoi(action.c_str() + 14), lastTry)) return false;
    busy_ = true;
  } else if (action.rfind("menu ", 0) == 0) {
    // What a chosen item of the panel's menus sends its window.
    const int id = std::atoi(action.c_str() + 5);
    PostMessageA(panel_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Log("menu %d", id);
  } else if (action.rfind("file-dialog ", 0) == 0) {
    return AnswerFileDialog(action.substr(12), lastTry);
  } else if (action.rfind("type ", 0) == 0) {
    char* rest = nullptr;
    const long id = std::strtol(action.c_str() + 5, &rest, 10);
    return TypeInto(static_cast<int>(id), *rest == ' ' ? rest + 1 : rest, lastTry);
  } else if (action.rfind("textless ", 0) == 0) {
    const int id = std::atoi(action.c_str() + 9);
    HWND control = PanelControl(id);
    if (control == nullptr && !lastTry) return false;
    if (control != nullptr && GetPropW(control, L"TextlessProc") == nullptr) {
      SetPropW(control, L"TextlessProc", reinterpret_cast<HANDLE>(GetWindowLongPtrW(control, GWLP_WNDPROC)));
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Textless));
    }
    Log("textless %d %s", id, control == nullptr ? "missing" : "set");
  } else if (action.rfind("hide ", 0) == 0) {
    const int id = std::atoi(action.c_str() + 5);
    HWND control = PanelControl(id);
    if (control == nullptr && !lastTry) return false;
    if (control != nullptr) ShowWindow(control, SW_HIDE);
    Log("hide %d %s", id, control == nullptr ? "missing" : "done");
  } else if (action.rfind("drag ", 0) == 0) {
    char* rest = nullptr;
    const long id = std::strtol(action.c_str() + 5, &rest, 10);
    POINT from = {}, to = {};
    from.x = std::strtol(rest, &rest, 10);
    from.y = std::strtol(rest, &rest, 10);
    to.x = std::strtol(rest, &rest, 10);
    to.y = std::strtol(rest, &rest, 10);
    return Drag(static_cast<int>(id), from, to, lastTry);
  } else if (action.rfind("pointer ", 0) == 0) {
    char* rest = nullptr;
    const long id = std::strtol(action.c_str() + 8, &rest, 10);
    POINT at = {};
    at.x = std::strtol(rest, &rest, 10);
    at.y = std::strtol(rest, &rest, 10);
    return PointAt(static_cast<int>(id), at, lastTry);
  } else if (action.rfind("status-pane ", 0) == 0) {
    // `status-pane <n> [<text>]`: with a text, waits until the pane shows
    // it (what the presses before lead to once handled).
    char* rest = nullptr;
    const int pane = static_cast<int>(std::strtol(action.c_str() + 12, &rest, 10));
    char text[160] = {};
    HWND bar = GetDlgItem(panel_, kStatusBar);
    if (bar) SendMessageA(bar, SB_GETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
    if (*rest == ' ' && std::string(rest + 1) != text && !lastTry) return false;
    Log("pane %d %s", pane, text);
  } else if (action.rfind("point ", 0) == 0) {
    char* rest = nullptr;
    const long id = std::strtol(action.c_str() + 6, &rest, 10);
    const double fx = std::strtod(rest, &rest);
    return ClickAt(static_cast<int>(id), fx, std::strtod(rest, nullptr), lastTry);
  } else if (action.rfind("tab ", 0) == 0) {
    char* rest = nullptr;
    const long id = std::strtol(action.c_str() + 4, &rest, 10);
    return ClickTab(static_cast<int>(id), std::atoi(rest), lastTry);
  } else if (action.rfind("wait ", 0) == 0) {
    Sleep(static_cast<DWORD>(std::atoi(action.c_str() + 5)));
  }
  return true;
}

namespace {

struct ControlSearch {
  int id;
  HWND found = nullptr;
};

BOOL CALLBACK FindChild(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<ControlSearch*>(data);
  if (GetDlgCtrlID(window) == search.id && IsWindowVisible(window)) search.found = window;
  return search.found == nullptr;
}

BOOL CALLBACK FindInTopWindow(HWND window, LPARAM data) {
  if (IsWindowVisible(window)) EnumChildWindows(window, FindChild, data);
  return reinterpret_cast<ControlSearch*>(data)->found == nullptr;
}

}  // namespace

HWND Simulator::PanelControl(int id) {
  ControlSearch search = {id};
  EnumThreadWindows(GetWindowThreadProcessId(panel_, nullptr), FindInTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool Simulator::ClickButton(int id, bool lastTry) {
  HWND button = PanelControl(id);
  if (button == nullptr && !lastTry) return false;
  const bool enabled = button != nullptr && IsWindowEnabled(button);
  if (enabled)
    PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  Log("click %d %s", id, button == nullptr ? "missing" : enabled ? "clicked" : "disabled");
  return true;
}

bool Simulator::CheckButton(int id, bool lastTry) {
  HWND button = PanelControl(id);
  if (button == nullptr && !lastTry) return false;
  const bool enabled = button != nullptr && IsWindowEnabled(button);
  // The button's own press and release: a check box or radio button
  // changes its state before its parent hears of the click.
  if (enabled) SendMessageA(button, BM_CLICK, 0, 0);
  Log("check %d %s", id,
      button == nullptr ? "missing" : !enabled ? "disabled"
      : SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED ? "on" : "off");
  return true;
}

bool Simulator::TypeInto(int id, const std::string& text, bool lastTry) {
  HWND edit = PanelControl(id);
  if (edit == nullptr && !lastTry) return false;
  char shown[160] = {};
  if (edit != nullptr) {
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (char c : text) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    GetWindowTextA(edit, shown, sizeof(shown));
  }
  Log("type %d %s", id, edit ? shown : "missing");
  return true;
}

bool Simulator::AnswerFileDialog(const std::string& answer, bool lastTry) {
  // `ok <path>` or `cancel <path>`: the path typed into the file name field
  // of the file dialog the panel shows (an edit inside a combo box), then
  // the button pressed and released.
  const bool ok = answer.rfind("ok ", 0) == 0;
  const std::string path = answer.substr(answer.find(' ') + 1);
  HWND dialog = PanelDialog();
  HWND field = nullptr;
  if (dialog != nullptr) {
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
          char name[16] = {};
          GetClassNameA(child, name, sizeof(name));
          if (GetDlgCtrlID(child) != 1148 || lstrcmpiA(name, "Edit") != 0) return TRUE;
          *reinterpret_cast<HWND*>(data) = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&field));
  }
  if (field == nullptr && !lastTry) return false;
  char shown[MAX_PATH] = {};
  if (field != nullptr) {
    SendMessageA(field, EM_SETSEL, 0, -1);
    for (char c : path) SendMessageA(field, WM_CHAR, static_cast<unsigned char>(c), 1);
    GetWindowTextA(field, shown, sizeof(shown));
    HWND button = GetDlgItem(dialog, ok ? IDOK : IDCANCEL);
    RECT r;
    GetClientRect(button, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(button, WM_LBUTTONUP, 0, at);
  }
  Log("file-dialog %s %s", ok ? "ok" : "cancel", field ? shown : "missing");
  return true;
}

bool Simulator::Drag(int id, POINT from, POINT to, bool lastTry) {
  // Pressed, moved half way and to the end, released: client points.
  HWND control = PanelControl(id);
  if (control == nullptr && !lastTry) return false;
  if (control != nullptr) {
    const POINT half = {(from.x + to.x) / 2, (from.y + to.y) / 2};
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    PostMessageA(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(half.x, half.y));
    PostMessageA(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  }
  Log("drag %d %s", id, control ? "done" : "missing");
  return true;
}

bool Simulator::PointAt(int id, POINT at, bool lastTry) {
  // The pointer put over a client point; the window sets its cursor as it
  // does when the pointer moves there.
  HWND control = PanelControl(id);
  if (control == nullptr && !lastTry) return false;
  if (control != nullptr) {
    POINT screen = at;
    ClientToScreen(control, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
  Log("pointer %d %s", id, control ? "placed" : "missing");
  return true;
}

bool Simulator::ClickTab(int id, int index, bool lastTry) {
  HWND strip = PanelControl(id);
  RECT item = {};
  const bool found = strip != nullptr && SendMessageA(strip, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  if (!found && !lastTry) return false;
  if (found) {
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    PostMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(strip, WM_LBUTTONUP, 0, at);
  }
  Log("tab %d %d %s", id, index, found ? "clicked" : "missing");
  return true;
}

bool Simulator::ClickAt(int id, double fx, double fy, bool lastTry) {
  // Pictures are static controls: the mouse over one reaches its parent.
  HWND control = PanelControl(id);
  if (control == nullptr && !lastTry) return false;
  if (control != nullptr) {
    RECT r;
    GetWindowRect(control, &r);
    POINT at = {r.left + static_cast<LONG>((r.right - r.left) * fx), r.top + static_cast<LONG>((r.bottom - r.top) * fy)};
    ScreenToClient(GetParent(control), &at);
    PostMessageA(GetParent(control), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(GetParent(control), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  Log("point %d %s", id, control ? "clicked" : "missing");
  return true;
}

namespace {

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

HWND Simulator::PanelDialog() {
  for (HWND dialog : PanelTops(panel_, "#32770"))
    if (IsWindowEnabled(dialog)) return dialog;
  return nullptr;
}

bool Simulator::LogToolbar(const std::string& awaited, bool lastTry) {
  std::string off;
  for (int id = 9140; id <= 9156; ++id) {
    HWND button = PanelControl(id);
    if (button == nullptr) off += " " + std::to_string(id) + "?";
    else if (!IsWindowEnabled(button)) off += " " + std::to_string(id);
  }
  if (off.empty()) off = " none";
  if (!awaited.empty() && off.substr(1) != awaited && !lastTry) return false;
  Log("toolbar off%s", off.c_str());
  return true;
}

bool Simulator::Pick(int button, int id, const std::string& how, bool lastTry) {
  const std::vector<HWND> menus = PanelTops(panel_, "#32768");
  if (pickStep_ == 2) {
    // Picked or closed: the press ends with the menu.
    if (!menus.empty() && !lastTry) return false;
    pickStep_ = 0;
    return true;
  }
  if (menus.empty()) {
    if (pickStep_ == 0) {
      HWND opener = PanelControl(button);
      if (opener != nullptr) {
        PostMessageA(GetParent(opener), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(opener));
        pickStep_ = 1;
        pickLit_ = kNoneLit;
      }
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
    const int p = StepTowards(MenuOf(m), id, &h);
    if (p >= 0 && (menuWindow == nullptr || !h)) menuWindow = m, menu = MenuOf(m), holder = h, at = p;
  }
  const bool look = how.rfind("look", 0) == 0;
  if (look && how.size() > 5 && at >= 0 && !holder) {
    // Taken before the menu's window painted first, the picture holds what
    // lies under it.
    if (GetUpdateRect(menuWindow, nullptr, FALSE) && !lastTry) return false;
    // The picture of the open menu, its item's check box required drawn
    // (only a checked item draws there).
    RECT item;
    GetMenuItemRect(menuWindow, menu, static_cast<UINT>(at), &item);
    POINT corner = {item.left, item.top};
    ScreenToClient(menuWindow, &corner);
    const panel::MenuBox box = panel::MenuCheckBox(
        {corner.x, corner.y, corner.x + item.right - item.left, corner.y + item.bottom - item.top});
    testsupport::ShotRules rules;
    rules.drawnAreas = {{menuWindow, {box.left, box.top, box.right, box.bottom}}};
    Screenshot(how.substr(5), menuWindow, rules);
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
