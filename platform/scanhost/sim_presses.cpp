// The presses the simulated host makes in the panel: its buttons, the
// buttons and tabs of its pages and toolbar, notifications from a foreign
// window, and screenshots.
#include "platform/scanhost/sim_host.h"

#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/scanhost/core/synthetic.h"
#include "platform/testsupport/screenshot.h"
#include "platform/testsupport/window_shot.h"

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
  RECT r;
  GetWindowRect(shot.window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    ScannedImage image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.samples.resize(static_cast<std::size_t>(w) * h * 3);
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    shot.picture.width = w;
    shot.picture.height = h;
    shot.picture.pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c) {
          const std::uint8_t v = static_cast<const std::uint8_t*>(bits)[y * stride + 3 * x + 2 - c];
          image.samples[(static_cast<std::size_t>(y) * w + x) * 3 + c] = v;
          rgb = rgb << 8 | v;
        }
        shot.picture.pixels[static_cast<std::size_t>(y) * w + x] = rgb;
      }
    shot.written = WriteWholeFile(shot.path, BmpFile(image));
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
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

}  // namespace

void Simulator::Screenshot(const std::string& path) {
  // The panel paints anew, every window of it, and its picture goes to the
  // screen before the screen is read; a picture of a panel that did not
  // paint is not written.
  const std::vector<std::string> unpainted = testsupport::PaintNow(panel_, 3000);
  for (const std::string& window : unpainted) Log("shot unpainted %s", window.c_str());
  if (!unpainted.empty()) {
    Log("shot %s 0", path.c_str());
    return;
  }
  // Left to the thread when it runs late (the process's end takes it).
  ShotRequest* shot = new ShotRequest{panel_, path};
  HANDLE thread = CreateThread(nullptr, 0, CaptureWindow, shot, 0, nullptr);
  if (thread == nullptr) {
    delete shot;
    return;
  }
  const bool done = WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
  CloseHandle(thread);
  // The picture is checked as the tests' own are: the panel's texts drawn
  // (its status panes, its edits) and its preview and status bar shown.
  std::vector<std::string> faults;
  if (done && shot->written) {
    testsupport::ShotRules rules;
    rules.shown = {kPreviewWindow, kStatusBar};
    faults = testsupport::PictureFaults(panel_, shot->picture, rules);
  }
  for (const std::string& fault : faults) Log("shot fault %s", fault.c_str());
  Log("shot %s %d", path.c_str(), done && shot->written && faults.empty() ? 1 : 0);
  if (done) delete shot;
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
    Screenshot(action.substr(5));
  } else if (action == "foreign-done" || action == "foreign-close") {
    COPYDATASTRUCT copy = {action == "foreign-done" ? panel::EN_SCAN_DONE : panel::EN_CLOSE, 0, nullptr};
    const LRESULT answer =
        SendMessageA(panel_, WM_COPYDATA, reinterpret_cast<WPARAM>(intruder_), reinterpret_cast<LPARAM>(&copy));
    Log("foreign %lu answer %ld", static_cast<unsigned long>(copy.dwData), static_cast<long>(answer));
  } else if (action.rfind("click ", 0) == 0) {
    return ClickButton(std::atoi(action.c_str() + 6), lastTry);
  } else if (action.rfind("click-preview ", 0) == 0) {
    // A click whose outcome is a preview: the press ends once it arrived.
    if (!ClickButton(std::atoi(action.c_str() + 14), lastTry)) return false;
    busy_ = true;
  } else if (action.rfind("menu ", 0) == 0) {
    // What a chosen item of the panel's menus sends its window.
    const int id = std::atoi(action.c_str() + 5);
    PostMessageA(panel_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Log("menu %d", id);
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
    const int pane = std::atoi(action.c_str() + 12);
    char text[160] = {};
    HWND bar = GetDlgItem(panel_, kStatusBar);
    if (bar) SendMessageA(bar, SB_GETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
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

}  // namespace scanhost
