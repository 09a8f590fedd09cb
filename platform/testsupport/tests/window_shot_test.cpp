// The checked picture of a window: taken once every child has painted, and
// failing where a child shows nothing of its own (its paint held back, or
// validated without drawing, on this thread or another), where a picture
// control shows one colour, where a child is cut off, where an area that
// must carry a drawing shows only its frame (or a grid without the curve
// it must show), where a text is not drawn (the ink of a check box over it
// or of a pane's icon is not its own), where a control that must be
// visible is not, where the window reaches past the screen and where the
// picture states nothing it must show.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/window_shot.h"

namespace {

constexpr COLORREF kFace = RGB(173, 207, 247);

// How a test child answers WM_PAINT.
enum Paint : LONG_PTR {
  kDraws,      // a border and a cross on white
  kHeldBack,   // leaves its update region as it is
  kValidates,  // validates without drawing (and erases nothing)
  kFrameOnly,  // a border on white, nothing inside
};

// The round trips the frames answered with nothing left to paint in them
// or their child 5: the one after the painting, and one before each retake
// of a picture of a window of another thread. (Those made while they still
// paint follow the machine's speed.)
volatile LONG g_idleRoundTrips = 0;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NULL && !GetUpdateRect(window, nullptr, FALSE) &&
      !GetUpdateRect(GetDlgItem(window, 5), nullptr, FALSE))
    InterlockedIncrement(&g_idleRoundTrips);
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(window, &r);
    HBRUSH face = CreateSolidBrush(kFace);
    FillRect(reinterpret_cast<HDC>(wParam), &r, face);
    DeleteObject(face);
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto paint = static_cast<Paint>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_ERASEBKGND && paint != kDraws) return 1;
  if (message == WM_PAINT) {
    if (paint == kHeldBack) return 0;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (paint == kDraws || paint == kFrameOnly) {
      RECT r;
      GetClientRect(window, &r);
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      if (paint == kDraws) {
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, r.right, r.bottom);
      }
    }
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  WNDCLASSW frame = {};
  frame.lpfnWndProc = FrameProc;
  frame.hInstance = GetModuleHandleW(nullptr);
  frame.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  frame.lpszClassName = L"ShotTestFrame";
  RegisterClassW(&frame);
  WNDCLASSW child = frame;
  child.lpfnWndProc = ChildProc;
  child.lpszClassName = L"ShotTestChild";
  RegisterClassW(&child);
  done = true;
}

HWND Frame() {
  RegisterClasses();
  return CreateWindowExW(0, L"ShotTestFrame", L"Shot", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 320, 240, nullptr,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

HWND Child(HWND parent, int id, Paint paint, int x, int y, int w = 80, int h = 50) {
  HWND child = CreateWindowExW(0, L"ShotTestChild", L"", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(child, GWLP_USERDATA, paint);
  return child;
}

// A standard control of the frame.
HWND Control(HWND parent, const wchar_t* cls, const wchar_t* text, int id, DWORD style, DWORD exStyle, int x, int y,
             int w, int h) {
  return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

// A status bar of two panes with their texts.
HWND StatusBar(HWND parent, int id) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
  InitCommonControlsEx(&classes);
  HWND bar = Control(parent, STATUSCLASSNAMEW, L"", id, 0, 0, 0, 0, 0, 0);
  const int edges[2] = {120, -1};
  SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  SendMessageW(bar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"Ready"));
  SendMessageW(bar, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(L"300 dpi"));
  return bar;
}

// A control whose painting keeps its background and frame but leaves out
// its text: an edit's or a static's client area filled, a status bar's
// panes drawn as empty sunken boxes.
LRESULT CALLBACK Textless(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    char cls[32] = {};
    GetClassNameA(window, cls, sizeof cls);
    const bool edit = lstrcmpiA(cls, "Edit") == 0;
    FillRect(dc, &r, GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
    if (lstrcmpiA(cls, STATUSCLASSNAMEA) == 0) {
      for (int i = 0; i < 2; ++i) {
        RECT pane;
        SendMessageW(window, SB_GETRECT, i, reinterpret_cast<LPARAM>(&pane));
        DrawEdge(dc, &pane, BDR_SUNKENOUTER, BF_RECT);
        // Its icon, the bar's own or one its owner paints, at the pane's start.
        HICON icon = reinterpret_cast<HICON>(SendMessageW(window, SB_GETICON, i, 0));
        if (icon == nullptr) icon = static_cast<HICON>(GetPropW(window, L"OwnerIcon"));
        if (icon != nullptr) DrawIconEx(dc, pane.left + 2, pane.top + 1, icon, 16, 16, 0, nullptr, DI_NORMAL);
      }
    }
    EndPaint(window, &ps);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return CallWindowProcW(reinterpret_cast<WNDPROC>(GetPropW(window, L"TextlessProc")), window, message, wParam, lParam);
}

HWND LeaveTextless(HWND control) {
  SetPropW(control, L"TextlessProc", reinterpret_cast<HANDLE>(GetWindowLongPtrW(control, GWLP_WNDPROC)));
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Textless));
  return control;
}

// A text static put behind a check box that lies over part of it (and
// that its painting leaves alone).
HWND TextBehindCheckBox(HWND parent, int id) {
  HWND text = Control(parent, L"STATIC", L"Print a nozzle check pattern and look at it closely.", id,
                      WS_CLIPSIBLINGS, 0, 10, 10, 150, 60);
  Control(parent, L"BUTTON", L"Cleaning", id + 1, BS_AUTOCHECKBOX, 0, 10, 40, 100, 20);
  SetWindowPos(text, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return text;
}

// A status bar whose first pane has an icon: the bar's own, or with
// `owner` one its owner paints there (stated in `rules`).
HWND StatusBarWithIcon(HWND parent, int id, bool owner, testsupport::ShotRules* rules) {
  HWND bar = StatusBar(parent, id);
  HICON icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_WARNING));
  if (!owner) {
    SendMessageW(bar, SB_SETICON, 0, reinterpret_cast<LPARAM>(icon));
    return bar;
  }
  SetPropW(bar, L"OwnerIcon", icon);
  rules->paneIcons = {{id, 0, 18}};
  return bar;
}

// A plot's grid in grey and, unless `gridOnly`, its curve in black.
LRESULT CALLBACK PlotProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ old = SelectObject(dc, grey);
  for (int x = 10; x < r.right; x += 20) {
    MoveToEx(dc, x, 0, nullptr);
    LineTo(dc, x, r.bottom);
  }
  for (int y = 10; y < r.bottom; y += 20) {
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, r.right, y);
  }
  SelectObject(dc, GetStockObject(BLACK_PEN));
  if (GetWindowLongPtrW(window, GWLP_USERDATA) == 0) {
    MoveToEx(dc, 0, r.bottom - 1, nullptr);
    LineTo(dc, r.right, 0);
  }
  SelectObject(dc, old);
  DeleteObject(grey);
  EndPaint(window, &ps);
  return 0;
}

HWND Plot(HWND parent, int id, bool gridOnly, testsupport::ShotRules* rules) {
  WNDCLASSW plot = {};
  plot.lpfnWndProc = PlotProc;
  plot.hInstance = GetModuleHandleW(nullptr);
  plot.lpszClassName = L"ShotTestPlot";
  RegisterClassW(&plot);
  HWND w = CreateWindowExW(0, L"ShotTestPlot", L"", WS_CHILD | WS_VISIBLE, 10, 10, 120, 100, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(w, GWLP_USERDATA, gridOnly ? 1 : 0);
  rules->drawnAreas.push_back({w, {0, 0, 120, 100}, "the curve", true, RGB(0, 0, 0)});
  return w;
}

std::string Path(const char* name) { return testsupport::ScreenshotPath(std::string("testsupport_") + name + ".bmp"); }

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST(WindowShot, PaintedChildrenPassAndTheirPictureIsWritten) {
  HWND frame = Frame();
  Child(frame, 101, kDraws, 10, 10);
  HWND page = Child(frame, 102, kDraws, 100, 10, 180, 150);
  Child(page, 201, kDraws, 20, 20, 60, 40);
  // A text control without text draws nothing and is no fault.
  CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 100, 60, 20, frame, nullptr, nullptr, nullptr);
  // Texts drawn: a number in a sunken edit, a framed label, a status bar's.
  Control(frame, L"EDIT", L"30", 103, ES_RIGHT, WS_EX_CLIENTEDGE, 10, 65, 50, 22);
  Control(frame, L"STATIC", L"Gamma", 104, SS_SUNKEN, 0, 10, 125, 60, 18);
  Control(frame, L"EDIT", L"   ", 105, 0, WS_EX_CLIENTEDGE, 10, 150, 50, 22);  // blanks show nothing
  testsupport::ShotRules rules;
  StatusBarWithIcon(frame, 106, true, &rules);
  SendMessageW(GetDlgItem(frame, 106), SB_SETICON, 1, reinterpret_cast<LPARAM>(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_WARNING))));
  const std::string path = Path("painted");
  DeleteFileA(path.c_str());
  rules.detailed = {201};
  rules.drawn = {101, 201};
  rules.drawnAreas = {{page, {20, 70, 170, 140}}};  // the cross below the inner child
  rules.shown = {103, 106};
  EXPECT_EQ(testsupport::CheckedShot(frame, path, rules), std::vector<std::string>());
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  testsupport::ShotRules bar;
  bar.drawn = {106};
  bar.paneIcons = rules.paneIcons;
  EXPECT_EQ(testsupport::CheckedShot(GetDlgItem(frame, 106), Path("status_alone"), bar), std::vector<std::string>());
  testsupport::ShotRules alone;
  alone.drawn = {101};
  EXPECT_EQ(testsupport::CheckedShot(GetDlgItem(frame, 101), Path("drawn_alone"), alone), std::vector<std::string>());
  DestroyWindow(frame);

  // A text behind a check box shows outside it; a curve over its grid.
  frame = Frame();
  testsupport::ShotRules behind;
  TextBehindCheckBox(frame, 21);
  Plot(frame, 23, false, &behind);
  SetWindowPos(GetDlgItem(frame, 23), nullptr, 170, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  behind.shown = {21, 22};
  EXPECT_EQ(testsupport::CheckedShot(frame, Path("text_behind"), behind), std::vector<std::string>());
  DestroyWindow(frame);
}

TEST(WindowShot, FailsWhereAChildShowsNothingOfItsOwn) {
  // children's paint (ids 1.. in place), rules, fault the check must name
  const struct {
    const char* name;
    Paint paint[3];
    testsupport::ShotRules rules;
    const char* fault;
  } cases[] = {
      {"held_back", {kDraws, kHeldBack, kDraws}, {}, "2 ShotTestChild \"\" did not paint"},
      {"validated", {kDraws, kDraws, kValidates}, {}, "3 ShotTestChild \"\" not drawn: all FFFFFF"},
      // The body of a page blank: the page itself is not a fault, its parts are.
      {"blank_body", {kValidates, kValidates, kValidates}, {{}, {1}}, "2 ShotTestChild \"\" not drawn"},
      {"plain_picture", {kDraws, kDraws, kValidates}, {{3}, {}}, "3 ShotTestChild \"\" shows one colour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND frame = Frame();
    HWND page = Child(frame, 1, c.paint[0], 10, 10, 290, 180);
    Child(page, 2, c.paint[1], 10, 10);
    Child(page, 3, c.paint[2], 120, 10);
    const std::string faults = Joined(testsupport::CheckedShot(frame, Path(c.name), c.rules));
    EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    DestroyWindow(frame);
  }
}

// What the window must show stated once, and every text that is there
// drawn: each case's window shows its frames and backgrounds (more than one
// colour each) but misses one thing.
TEST(WindowShot, FailsWhereADrawingATextOrAControlIsMissing) {
  using Rules = testsupport::ShotRules;
  // the window's make (on the frame, stating its rules), fault the check must name
  const struct {
    const char* name;
    void (*make)(HWND frame, Rules* rules);
    int alone;  // the id of the control whose picture is taken alone, 0: the frame's
    const char* fault;
  } cases[] = {
      {"frame_only",
       [](HWND f, Rules* r) {
         Child(f, 11, kFrameOnly, 10, 10, 120, 90);
         r->drawn = {11};
       },
       0, "11 ShotTestChild \"\" shows no drawing"},
      {"area_frame_only",
       [](HWND f, Rules* r) { r->drawnAreas = {{Child(f, 17, kFrameOnly, 10, 10, 120, 90), {5, 5, 115, 85}}}; },
       0, "area (5,5)-(115,85) of 17 ShotTestChild \"\" shows no drawing"},
      {"frame_only_alone",
       [](HWND f, Rules* r) {
         Child(f, 11, kFrameOnly, 10, 10, 120, 90);
         r->drawn = {11};
       },
       11, "11 ShotTestChild \"\" shows no drawing"},
      {"drawn_hidden",
       [](HWND f, Rules* r) {
         ShowWindow(Child(f, 11, kDraws, 10, 10), SW_HIDE);
         r->drawn = {11};
       },
       0, "no drawn area 11 shown"},
      {"edit_number",
       [](HWND f, Rules*) { LeaveTextless(Control(f, L"EDIT", L"1.50", 12, 0, WS_EX_CLIENTEDGE, 10, 10, 60, 22)); },
       0, "12 Edit \"\" text \"1.50\" not drawn"},
      {"edit_with_caret",
       [](HWND f, Rules*) {
         SetFocus(LeaveTextless(Control(f, L"EDIT", L"30", 12, 0, WS_EX_CLIENTEDGE, 10, 10, 60, 22)));
       },
       0, "12 Edit \"\" text \"30\" not drawn"},
      {"framed_label",
       [](HWND f, Rules*) { LeaveTextless(Control(f, L"STATIC", L"220", 13, SS_SUNKEN, 0, 10, 10, 60, 18)); },
       0, "13 Static \"220\" text \"220\" not drawn"},
      {"status_texts", [](HWND f, Rules*) { LeaveTextless(StatusBar(f, 14)); }, 0, "pane 1 \"300 dpi\" not drawn"},
      {"status_bar_alone", [](HWND f, Rules*) { LeaveTextless(StatusBar(f, 14)); }, 14, "pane 0 \"Ready\" not drawn"},
      // A text put behind a check box over part of it, undrawn: the check
      // box's ink is not the text's.
      {"text_behind_check_box", [](HWND f, Rules*) { LeaveTextless(TextBehindCheckBox(f, 21)); }, 0,
       "21 Static \"Print a nozzle check patte"},
      // A pane's icon is not its text, the bar's own or one its owner paints.
      {"status_icon", [](HWND f, Rules* r) { LeaveTextless(StatusBarWithIcon(f, 14, false, r)); }, 0,
       "pane 0 \"Ready\" not drawn"},
      {"status_owner_icon", [](HWND f, Rules* r) { LeaveTextless(StatusBarWithIcon(f, 14, true, r)); }, 0,
       "pane 0 \"Ready\" not drawn"},
      // A plot's grid is not its curve.
      {"grid_only", [](HWND f, Rules* r) { Plot(f, 18, true, r); }, 0,
       "the curve, area (0,0)-(120,100) of 18 ShotTestPlot \"\" shows no drawing"},
      {"no_rules", [](HWND, Rules*) {}, 0, "the picture states no rules"},
      {"hidden",
       [](HWND f, Rules* r) {
         ShowWindow(Control(f, L"EDIT", L"255", 15, 0, WS_EX_CLIENTEDGE, 10, 10, 60, 22), SW_HIDE);
         r->shown = {15};
       },
       0, "control 15 not shown"},
      {"outside",
       [](HWND f, Rules* r) {
         Control(f, L"EDIT", L"0", 16, 0, WS_EX_CLIENTEDGE, 400, 10, 60, 22);
         r->shown = {16};
       },
       0, "control 16 not shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND frame = Frame();
    Child(frame, 1, kDraws, 180, 10);  // the picture is never of one colour
    Rules rules;
    c.make(frame, &rules);
    HWND pictured = c.alone != 0 ? GetDlgItem(frame, c.alone) : frame;
    const std::string faults = Joined(testsupport::CheckedShot(pictured, Path(c.name), rules));
    EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    DestroyWindow(frame);
  }
}

TEST(WindowShot, FailsOnAChildCutOffByItsParentsEdge) {
  HWND frame = Frame();
  Child(frame, 7, kDraws, 250, 10);  // reaches past the right edge
  Child(frame, 8, kDraws, 400, 10);  // wholly outside: shows nothing
  const std::string faults = Joined(testsupport::CheckedShot(frame, Path("cut_off")));
  EXPECT_NE(faults.find("7 ShotTestChild \"\" cut off"), std::string::npos) << faults;
  EXPECT_EQ(faults.find("8 ShotTestChild"), std::string::npos) << faults;
  DestroyWindow(frame);
}

TEST(WindowShot, FailsOnAWindowReachingPastTheScreen) {
  HWND frame = Frame();
  Child(frame, 7, kDraws, 10, 10);
  const RECT screen = testsupport::ScreenArea();
  // screen edge passed, meant so: the window's fault
  const struct {
    const char* name;
    int x, y;
    bool pastScreen;
    bool fault;
  } cases[] = {
      {"inside", screen.right - 320, screen.bottom - 240, false, false},
      {"below the bottom", 30, screen.bottom - 232, false, true},
      {"past the right", screen.right - 300, 30, false, true},
      {"below the bottom, meant so", 30, screen.bottom - 232, true, false},
  };
  for (const auto& c : cases) {
    SetWindowPos(frame, nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    testsupport::ShotRules rules;
    rules.pastScreen = c.pastScreen;
    const std::string faults = Joined(testsupport::CheckedShot(frame, Path("past_screen"), rules));
    EXPECT_EQ(c.fault, faults.find("window \"Shot\" reaches past the screen") != std::string::npos)
        << c.name << "\n" << faults;
    // The child's drawing lies on the screen in every case.
    EXPECT_EQ(faults.find("7 ShotTestChild"), std::string::npos) << c.name << "\n" << faults;
  }
  DestroyWindow(frame);
}

// A window of another thread that stops handling messages once shown: its
// paint comes too late for the picture, which fails instead of showing it
// blank.
struct Busy {
  HANDLE shown = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HWND frame = nullptr;
  bool paint = false;  // the thread pumps its messages instead of blocking
  Paint child = kDraws;
};

DWORD WINAPI BusyThread(void* data) {
  auto* b = static_cast<Busy*>(data);
  b->frame = Frame();
  Child(b->frame, 5, b->child, 10, 10);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  SetEvent(b->shown);
  for (;;) {
    if (!b->paint) {
      WaitForSingleObject(b->release, INFINITE);
      break;
    }
    const DWORD woke = MsgWaitForMultipleObjects(1, &b->release, FALSE, INFINITE, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) break;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  DestroyWindow(b->frame);
  return 0;
}

// A window of another thread that shows what it lacks and paints no more is
// not taken again and again until the time given runs out: a fault costs
// its own picture, not every picture after it.
TEST(WindowShot, WindowsOfAnotherThreadAreWaitedFor) {
  // Columns: the picture's name, whether the thread pumps its messages, how
  // its child paints, the time given (ms), the fault expected (none: "").
  const struct {
    const char* name;
    bool pumps;
    Paint child;
    DWORD ms;
    const char* fault;
  } cases[] = {
      {"other_thread", true, kDraws, 1500, ""},
      {"other_thread_blocked", false, kDraws, 1500, "did not paint in time"},
      {"other_thread_lacking", true, kFrameOnly, 30000, "shows no drawing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Busy busy;
    busy.paint = c.pumps;
    busy.child = c.child;
    HANDLE thread = CreateThread(nullptr, 0, BusyThread, &busy, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(busy.shown, 10000), WAIT_OBJECT_0);
    testsupport::ShotRules rules;
    rules.drawn = {5};
    InterlockedExchange(&g_idleRoundTrips, 0);
    const std::vector<std::string> faults = testsupport::CheckedShot(busy.frame, Path(c.name), rules, c.ms);
    const LONG idleRoundTrips = InterlockedCompareExchange(&g_idleRoundTrips, 0, 0);
    SetEvent(busy.release);
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    CloseHandle(busy.shown);
    CloseHandle(busy.release);
    if (*c.fault == '\0') {
      EXPECT_EQ(faults, std::vector<std::string>());
    } else {
      EXPECT_NE(Joined(faults).find(c.fault), std::string::npos) << Joined(faults);
    }
    if (c.pumps) {
      EXPECT_LE(idleRoundTrips, 3) << "pictures retaken while the window painted nothing new";
    }
  }
}

}  // namespace
