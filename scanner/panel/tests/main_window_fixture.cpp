// The main window test's folders, application object and step runner.
#include "scanner/panel/tests/main_window_fixture.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/testsupport/hand_press.h"
#include "platform/testsupport/message_boxes.h"
#include "platform/testsupport/screenshot.h"
#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/host_records.h"
#include "scanner/panel/shell/ole_stream_files.h"
#include "shared/ui/app.h"
#include "scanner/targetapp/core/catalog.h"
#include "scanner/targetapp/shell/ole_files.h"
#include "scanner/targetapp/shell/windows_sources.h"
#include "tools/panelgen/panelgen.h"
#include "tools/targetgen/targetgen.h"

namespace panel::shell {
namespace {

PanelApp* gApp = nullptr;

std::string ExeFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\'));
}

struct Script {
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  bool running = false;
  int waited = 0;
  qui::Dialog* dialog = nullptr;
  HWND window = nullptr;
  UINT_PTR timer = 0;
  // Where the run was asked for, when it began and how long it may last;
  // once past that (or once a step crashed) it ends, its window closed.
  std::string where;
  DWORD started = 0, limitMs = 0;
  bool ended = false;
  // An exception a step met in this program's own code, which the
  // dispatch of its timer tick swallows: the step never returns.
  DWORD crash = 0;
  const void* crashAt = nullptr;
  Script* outer = nullptr;
};
Script* gScript = nullptr;

// What the fixtures' presses did last, for a run that passes its limit.
std::string gLastPress = "none";

// The answers of the message boxes this thread shows now, or null.
MessageBoxAnswers* gAnswers = nullptr;

// Ticks a step waits at most for a modal dialog to show (5 s).
constexpr int kShowWaitTicks = 20;

BOOL CALLBACK FindHiddenModal(HWND window, LPARAM found) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  const HWND owner = GetWindow(window, GW_OWNER);
  if (std::strcmp(cls, "#32770") != 0 || IsWindowVisible(window) || owner == nullptr || IsWindowEnabled(owner))
    return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  return FALSE;
}

// A modal dialog of this thread made but not shown yet: its loop shows it
// when it first finds no message waiting, or after a timer message it
// found first, whose tick would run the next step with the dialog hidden.
bool ModalNotShownYet() {
  bool found = false;
  EnumThreadWindows(GetCurrentThreadId(), &FindHiddenModal, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Whether the next step or act waits: for a modal dialog made but not
// shown yet, or for a message box that MessageBoxAnswers is to answer.
bool ModalPending() {
  return ModalNotShownYet() || (gAnswers != nullptr && testsupport::MessageBoxOf(GetCurrentThreadId()) != nullptr);
}

bool InThisProgram(const void* address) {
  const auto* image = reinterpret_cast<const std::uint8_t*>(GetModuleHandleA(nullptr));
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      image + reinterpret_cast<const IMAGE_DOS_HEADER*>(image)->e_lfanew);
  const auto* at = static_cast<const std::uint8_t*>(address);
  return at >= image && at < image + headers->OptionalHeader.SizeOfImage;
}

LONG CALLBACK NoteCrash(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  const bool fault = code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_ILLEGAL_INSTRUCTION ||
                     code == EXCEPTION_INT_DIVIDE_BY_ZERO || code == EXCEPTION_STACK_OVERFLOW;
  Script* s = gScript;
  if (fault && s != nullptr && s->running && s->crash == 0 && InThisProgram(info->ExceptionRecord->ExceptionAddress)) {
    s->crash = code;
    s->crashAt = info->ExceptionRecord->ExceptionAddress;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// The modal windows of this thread over the run's window, innermost first.
std::vector<HWND> ModalsOver(HWND window) {
  std::vector<HWND> found;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  std::vector<HWND> modals;
  for (HWND w : found) {
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    const HWND owner = GetWindow(w, GW_OWNER);
    if (w != window && std::strcmp(cls, "#32770") == 0 && IsWindowVisible(w) && owner != nullptr &&
        !IsWindowEnabled(owner))
      modals.push_back(w);
  }
  std::stable_sort(modals.begin(), modals.end(), [](HWND a, HWND b) { return IsWindowEnabled(a) > IsWindowEnabled(b); });
  return modals;
}

void EndModal(HWND window) {
  if (auto* dialog = dynamic_cast<qui::Dialog*>(qui::Window::FromHandle(window))) dialog->EndDialog(IDCANCEL);
  else EndDialog(window, IDCANCEL);
}

// A run past its limit, or whose step crashed: the case fails naming the
// step it waited at, and every modal loop the step opened ends with the
// run's window, so that the program goes on to its next case.
void EndRun(Script& s, const std::string& why) {
  if (!s.ended) {
    std::string up;
    for (HWND w : ModalsOver(s.window)) up += " " + testsupport::WindowName(w);
    if (FindWindowA("#32768", nullptr) != nullptr) up += " a menu";
    ADD_FAILURE() << "the window run at " << s.where << " " << why << " at step " << s.next << " of "
                  << s.steps.size() << (s.running ? " (the step had not returned)" : "") << "; last press: "
                  << gLastPress << (up.empty() ? "" : "; up:" + up);
    s.ended = true;
  }
  EndMenu();
  for (HWND w : ModalsOver(s.window)) EndModal(w);
  if (s.window != nullptr && IsWindow(s.window)) s.dialog->EndDialog(IDCANCEL);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  Script& s = *gScript;
  // The window's handle is known once the first tick runs.
  if (s.window == nullptr) s.window = s.dialog->Handle();
  if (s.ended || GetTickCount() - s.started > s.limitMs) {
    EndRun(s, "passed its limit of " + std::to_string(s.limitMs / 1000) + " s");
    return;
  }
  if (s.running && s.crash != 0) {
    char what[64];
    std::snprintf(what, sizeof what, "crashed (exception %08lX at %p)", static_cast<unsigned long>(s.crash), s.crashAt);
    EndRun(s, what);
    return;
  }
  if (s.running) return;
  if (ModalPending() && ++s.waited <= kShowWaitTicks) return;
  s.waited = 0;
  s.running = true;
  if (s.next < s.steps.size()) {
    s.steps[s.next++]();
  } else if (s.window && IsWindow(s.window)) {
    PostMessageA(s.window, WM_CLOSE, 0, 0);
  }
  s.running = false;
  s.crash = 0;
}

}  // namespace

PanelApp* TheApp() { return gApp; }

std::string MainWindowTest::install_, MainWindowTest::data_;

void MainWindowTest::SetUpTestSuite() {
  CoInitialize(nullptr);
  WindowsFacts facts;
  install_ = InstallFolder(facts);
  data_ = DataFolder(facts, install_);
  for (std::size_t at = install_.find('\\', 3); at != std::string::npos; at = install_.find('\\', at + 1))
    CreateDirectoryA(install_.substr(0, at).c_str(), nullptr);
  CreateDirectoryA(install_.c_str(), nullptr);
  CreateDirectoryA(data_.substr(0, data_.rfind('\\')).c_str(), nullptr);
  CreateDirectoryA(data_.c_str(), nullptr);
  for (const char* dll : {"ToneGrid.dll", "PixCoreS.dll", "TargetApp.dll"})
    ASSERT_TRUE(CopyFileA((ExeFolder() + "\\" + dll).c_str(), (install_ + "\\" + dll).c_str(), FALSE)) << dll;
  OleStreamFiles files;
  std::string error;
  ASSERT_TRUE(panelgen::WriteInstall(files, install_, data_, &error)) << error;
  // Message boxes show as a user sees them; a test answers them by clicks
  // (MessageBoxAnswers).
  SetEnvironmentVariableA("QTEST_HTMLHELP", "1");
  SetEnvironmentVariableA("QTEST_LAUNCH", "1");
}

void MainWindowTest::SetUp() {
  // The pointer starts away from every window: hints and hover colours
  // depend on where it is.
  SetCursorPos(0, 0);
  // Each test opens over the files it writes: no jobs or preview of another.
  for (const char* file : {"\\classic.csf", "\\wizard.csf", "\\PrevImgC.dat", "\\PrevImgW.dat", "\\PrevImgT.dat",
                           "\\ZoomSav.dat"})
    DeleteFileA((data_ + file).c_str());
  env_ = ProcessEnvironment();
  env_.facts = &facts_;
}

PanelApp& MainWindowTest::App() {
  if (app_) {
    qui::DllDetach(*app_);
    gApp = nullptr;
  }
  app_.reset(new PanelApp(&env_));
  EXPECT_TRUE(qui::DllAttach(*app_, GetModuleHandleA(nullptr)));
  gApp = app_.get();
  panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  launch.device.calibration = 1;
  EXPECT_TRUE(app_->Context()->LoadDeviceInfo(&launch));
  return *app_;
}

void MainWindowTest::TearDown() {
  if (app_) qui::DllDetach(*app_);
  gApp = nullptr;
  app_.reset();
}

INT_PTR MainWindowTest::Run(TestWindow& window, std::vector<std::function<void()>> steps, const char* file,
                            int line) {
  return RunModal(window, std::move(steps), nullptr, file, line);
}

INT_PTR MainWindowTest::RunModal(qui::Dialog& window, std::vector<std::function<void()>> steps, HWND owner,
                                 const char* file, int line) {
  Script script;
  script.steps = std::move(steps);
  script.dialog = &window;
  const std::string path(file);
  script.where = path.substr(path.find_last_of("/\\") + 1) + ":" + std::to_string(line);
  script.started = GetTickCount();
  script.limitMs = runLimitMs_;
  script.outer = gScript;
  gScript = &script;
  gLastPress = "none";
  void* handler = AddVectoredExceptionHandler(1, NoteCrash);
  script.timer = SetTimer(nullptr, 0, 250, Tick);
  const INT_PTR result = window.DoModal(owner);
  KillTimer(nullptr, script.timer);
  if (handler != nullptr) RemoveVectoredExceptionHandler(handler);
  gScript = script.outer;
  return result;
}

std::string MainWindowTest::Screenshot(HWND window, const std::string& name, const testsupport::ShotRules& rules) {
  return CheckedScreenshot(window, name, rules);
}

std::string CheckedScreenshot(HWND window, const std::string& name, const testsupport::ShotRules& rules) {
  const std::string path = testsupport::ScreenshotPath(name);
  testsupport::ShotRules all = rules;
  StatePanelControls(window, &all);
  EXPECT_EQ(testsupport::CheckedShot(window, path, all), std::vector<std::string>()) << name;
  EXPECT_EQ(ChildrenOutside(window), std::vector<std::string>()) << name;
  return path;
}

bool ReadShot(const std::string& path, ShotPicture* picture) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BITMAPFILEHEADER head;
  BITMAPINFOHEADER info;
  if (file.size() < sizeof(head) + sizeof(info)) return false;
  std::memcpy(&head, file.data(), sizeof(head));
  std::memcpy(&info, file.data() + sizeof(head), sizeof(info));
  if (info.biBitCount != 24 || info.biWidth <= 0 || info.biHeight == 0) return false;
  const int w = info.biWidth, h = info.biHeight < 0 ? -info.biHeight : info.biHeight;
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
  if (head.bfOffBits + stride * h > file.size()) return false;
  picture->width = w;
  picture->height = h;
  picture->pixels.assign(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = file.data() + head.bfOffBits + stride * (info.biHeight > 0 ? h - 1 - y : y);
    for (int x = 0; x < w; ++x) picture->pixels[static_cast<std::size_t>(y) * w + x] = RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  }
  return true;
}

std::vector<std::string> PreviewShows(const std::string& path, HWND window, HWND preview,
                                      const std::vector<std::pair<POINT, COLORREF>>& points) {
  ShotPicture picture;
  if (!ReadShot(path, &picture)) return {"no picture at " + path};
  RECT frame;
  GetWindowRect(window, &frame);
  std::vector<std::string> wrong;
  for (const auto& [point, colour] : points) {
    POINT at = point;
    ClientToScreen(preview, &at);
    const int x = at.x - frame.left, y = at.y - frame.top;
    const COLORREF shown = x >= 0 && y >= 0 && x < picture.width && y < picture.height ? picture.At(x, y) : CLR_INVALID;
    if (shown == colour) continue;
    char line[96];
    std::snprintf(line, sizeof(line), "(%ld,%ld) shows RGB(%d,%d,%d), not RGB(%d,%d,%d)", static_cast<long>(point.x),
                  static_cast<long>(point.y), GetRValue(shown), GetGValue(shown), GetBValue(shown), GetRValue(colour),
                  GetGValue(colour), GetBValue(colour));
    wrong.push_back(line);
  }
  return wrong;
}

bool WriteInstalledCatalog(const std::string& path) {
  DeleteFileA(path.c_str());
  targetapp::shell::OleFiles files;
  targetapp::shell::WindowsSources sources;
  targetapp::AppCatalog catalog(files, sources);
  return targetgen::WriteFixtureCatalog(catalog, path) == 0;
}

COLORREF WindowPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

void FitFrame(HWND frame, HWND page) {
  RECT r;
  GetWindowRect(page, &r);
  MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
  RECT want = {0, 0, r.right, r.bottom};
  AdjustWindowRectEx(&want, static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(frame, GWL_EXSTYLE)));
  SetWindowPos(frame, nullptr, 0, 0, want.right - want.left, want.bottom - want.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<std::string> ChildrenOutside(HWND window) {
  std::vector<std::string> outside;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        // Owned windows (the toolbar, tooltips) float; only children must fit.
        HWND parent = GetParent(child);
        if (!IsWindowVisible(child) || parent == nullptr || !(GetWindowLongA(child, GWL_STYLE) & WS_CHILD)) return TRUE;
        RECT client = {}, r = {};
        GetClientRect(parent, &client);
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
        GetWindowRect(child, &r);
        // A mirrored parent gives its client rectangle right to left.
        if (client.left > client.right) std::swap(client.left, client.right);
        if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom) {
          char name[64] = {}, line[200] = {};
          GetClassNameA(child, name, sizeof(name));
          std::snprintf(line, sizeof(line), "%d %s (%d,%d)-(%d,%d) in (%d,%d)-(%d,%d)", GetDlgCtrlID(child), name,
                        static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                        static_cast<int>(r.bottom), static_cast<int>(client.left), static_cast<int>(client.top),
                        static_cast<int>(client.right), static_cast<int>(client.bottom));
          reinterpret_cast<std::vector<std::string>*>(data)->push_back(line);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&outside));
  return outside;
}

namespace {
std::function<void()> gModalAct;
void CALLBACK ModalActTick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  std::function<void()> act = std::move(gModalAct);
  gModalAct = nullptr;
  if (act) act();
}
}  // namespace

bool WithModal(const std::function<void()>& modal, std::function<void()> act) {
  gModalAct = std::move(act);
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, ModalActTick);
  modal();
  if (gModalAct == nullptr) return true;
  // No modal loop ran the act: it must not run later on other windows.
  KillTimer(nullptr, timer);
  gModalAct = nullptr;
  ADD_FAILURE() << "no modal loop ran after the press: " << gLastPress;
  return false;
}

namespace {
struct ModalActs {
  std::vector<std::function<void()>> acts;
  std::size_t next = 0;
  int waited = 0;
};
ModalActs* gModalActs = nullptr;
void CALLBACK ModalActsTick(HWND, UINT, UINT_PTR id, DWORD) {
  ModalActs* run = gModalActs;
  if (run == nullptr || run->next >= run->acts.size()) {
    KillTimer(nullptr, id);
    return;
  }
  // An act waits for a modal dialog the last one opened to show, and for
  // a message box to be answered, as a step of a run does.
  if (ModalPending() && ++run->waited <= kShowWaitTicks) return;
  run->waited = 0;
  const std::size_t at = run->next++;
  if (run->next == run->acts.size()) KillTimer(nullptr, id);
  run->acts[at]();
}
}  // namespace

bool WithModalActs(const std::function<void()>& modal, std::vector<std::function<void()>> acts) {
  ModalActs run;
  run.acts = std::move(acts);
  ModalActs* outer = gModalActs;
  gModalActs = &run;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, ModalActsTick);
  modal();
  KillTimer(nullptr, timer);
  gModalActs = outer;
  if (run.next == run.acts.size()) return true;
  ADD_FAILURE() << "the modal loop ended before its act " << run.next + 1 << " of " << run.acts.size()
                << "; the last press: " << gLastPress;
  return false;
}

std::string AnswerMessageBox(int answer) {
  const HWND box = testsupport::MessageBoxOf(GetCurrentThreadId());
  if (box == nullptr) return "(none)";
  const std::string question = testsupport::MessageBoxQuestion(box);
  if (HWND button = GetDlgItem(box, answer)) {
    Click(button);
    return question;
  }
  // A box without that answer is closed all the same, as a hand would, so
  // that the test fails on its words instead of waiting for ever.
  for (int other : {IDCANCEL, IDNO, IDOK})
    if (HWND button = GetDlgItem(box, other)) {
      Click(button);
      break;
    }
  return question + " (no button " + std::to_string(answer) + ")";
}

MessageBoxAnswers::MessageBoxAnswers(int answer) : answer_(answer) {
  EXPECT_EQ(gAnswers, nullptr) << "message boxes answered twice at once";
  gAnswers = this;
  timer_ = SetTimer(nullptr, 0, 100, &MessageBoxAnswers::Tick);
}

MessageBoxAnswers::~MessageBoxAnswers() {
  KillTimer(nullptr, timer_);
  gAnswers = nullptr;
}

int MessageBoxAnswers::Count(const std::string& text) const {
  return static_cast<int>(
      std::count_if(asked_.begin(), asked_.end(), [&](const std::string& q) { return q.find(text) != std::string::npos; }));
}

void CALLBACK MessageBoxAnswers::Tick(HWND, UINT, UINT_PTR, DWORD) {
  MessageBoxAnswers* answers = gAnswers;
  if (answers == nullptr) return;
  const std::string asked = AnswerMessageBox(answers->answer_);
  if (asked != "(none)") answers->asked_.push_back(asked);
}

namespace {

// A press no hand could make fails the test with the reason, and nothing
// reaches the control.
bool Refused(const std::string& press, const std::string& why) {
  if (why.empty()) return false;
  ADD_FAILURE() << press << " refused: " << why;
  return true;
}

// A mouse message as the mouse sends it at a screen point: to the window
// holding the mouse, else to the one under it.
void SendMouse(HWND under, UINT message, WPARAM keys, POINT screen) {
  HWND to = GetCapture() != nullptr ? GetCapture() : under;
  POINT at = screen;
  ScreenToClient(to, &at);
  SendMessageA(to, message, keys, MAKELPARAM(at.x, at.y));
}

// What the window system did after the earlier presses taken in first, as it
// is before a hand's next press. Under Wine the X server's focus events (a
// click that activated the floating toolbar, then one back in the window)
// reach this thread only when it waits for its messages or asks after them,
// and a step that follows a long one runs with no wait between: a menu the
// next press opens would read the stale focus loss as the user leaving and
// close. Moving the pointer waits for the X server's answer, which comes
// after those events; asking after the queue then takes them in.
void Settle() {
  POINT at = {};
  GetCursorPos(&at);
  SetCursorPos(at.x, at.y);
  GetQueueStatus(QS_ALLINPUT);
}

bool Press(HWND control, const testsupport::HandPoint& hand) {
  gLastPress = "click " + testsupport::WindowName(control);
  if (Refused(gLastPress, hand.refusal)) return false;
  SetCursorPos(hand.screen.x, hand.screen.y);
  SendMouse(hand.target, WM_MOUSEMOVE, 0, hand.screen);
  SendMouse(hand.target, WM_LBUTTONDOWN, MK_LBUTTON, hand.screen);
  SendMouse(hand.target, WM_LBUTTONUP, 0, hand.screen);
  return true;
}

}  // namespace

bool ClickAt(HWND control, POINT at) {
  Settle();
  return Press(control, testsupport::MouseAt(control, at));
}

bool Click(HWND control) {
  Settle();
  return Press(control, testsupport::MouseAtMiddle(control));
}

bool MouseDown(HWND control, POINT at, WPARAM keys) {
  Settle();
  const testsupport::HandPoint hand = testsupport::MouseAt(control, at);
  gLastPress = "mouse down on " + testsupport::WindowName(control);
  if (Refused(gLastPress, hand.refusal)) return false;
  SetCursorPos(hand.screen.x, hand.screen.y);
  SendMouse(hand.target, WM_MOUSEMOVE, keys, hand.screen);
  SendMouse(hand.target, WM_LBUTTONDOWN, MK_LBUTTON | keys, hand.screen);
  return true;
}

void MouseMove(HWND control, POINT at, WPARAM keys) {
  POINT screen = at;
  ClientToScreen(control, &screen);
  SetCursorPos(screen.x, screen.y);
  SendMouse(control, WM_MOUSEMOVE, keys, screen);
}

void MouseUp(HWND control, POINT at, WPARAM keys) {
  POINT screen = at;
  ClientToScreen(control, &screen);
  SetCursorPos(screen.x, screen.y);
  SendMouse(control, WM_LBUTTONUP, keys, screen);
}

bool PostClick(HWND control) {
  Settle();
  const testsupport::HandPoint hand = testsupport::MouseAtMiddle(control);
  gLastPress = "posted click " + testsupport::WindowName(control);
  if (Refused(gLastPress, hand.refusal)) return false;
  SetCursorPos(hand.screen.x, hand.screen.y);
  PostMessageA(hand.target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hand.at.x, hand.at.y));
  PostMessageA(hand.target, WM_LBUTTONUP, 0, MAKELPARAM(hand.at.x, hand.at.y));
  return true;
}

bool Drag(HWND control, const std::vector<POINT>& path, WPARAM keys) {
  if (path.empty() || !MouseDown(control, path.front(), keys)) return false;
  for (std::size_t i = 1; i < path.size(); ++i) MouseMove(control, path[i], MK_LBUTTON | keys);
  MouseUp(control, path.back(), keys);
  return true;
}

void PickFromList(HWND combo, int entry) {
  if (!Click(combo)) return;
  COMBOBOXINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetComboBoxInfo(combo, &info) || info.hwndList == nullptr || !IsWindowVisible(info.hwndList)) {
    ADD_FAILURE() << "the list did not drop";
    return;
  }
  // An entry below the list's window is scrolled to first, as with the
  // list's scroll bar.
  RECT item = {}, client = {};
  GetClientRect(info.hwndList, &client);
  SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(&item));
  if (item.bottom > client.bottom || item.top < 0) {
    SendMessageA(info.hwndList, LB_SETTOPINDEX, static_cast<WPARAM>(entry), 0);
    SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(&item));
  }
  ClickAt(info.hwndList, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
}

bool PressKey(HWND control, WPARAM key, char typed, bool ctrl) {
  gLastPress = "key " + std::to_string(key) + " on " + testsupport::WindowName(control);
  if (Refused(gLastPress, testsupport::KeysRefusal(control))) return false;
  // The keyboard's messages go to the window that has the focus.
  const HWND focus = GetFocus();
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  const BYTE before = keys[VK_CONTROL];
  if (ctrl) {
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageA(focus, WM_KEYDOWN, VK_CONTROL, 1);
  }
  SendMessageA(focus, WM_KEYDOWN, key, 1);
  if (typed != 0) SendMessageA(focus, WM_CHAR, static_cast<unsigned char>(typed), 1);
  SendMessageA(focus, WM_KEYUP, key, 0xC0000001);
  if (ctrl) {
    SendMessageA(focus, WM_KEYUP, VK_CONTROL, 0xC0000001);
    keys[VK_CONTROL] = before;
    SetKeyboardState(keys);
  }
  return true;
}

bool PressChord(HWND control, const std::vector<WORD>& keys) {
  gLastPress = "keys";
  for (WORD key : keys) gLastPress += " " + std::to_string(key);
  gLastPress += " on " + testsupport::WindowName(control);
  return !Refused(gLastPress, testsupport::TypeChord(control, keys));
}

bool TabTo(HWND control) {
  gLastPress = "Tab to " + testsupport::WindowName(control);
  const std::string why = testsupport::Unreachable(control);
  if (Refused(gLastPress, why)) return false;
  // Tab as the dialog's loop takes it: the dialog manager of the window
  // the focus is in moves the focus to the next control that takes it.
  for (int i = 0; i < 64 && GetFocus() != control && !IsChild(control, GetFocus()); ++i) {
    const HWND focus = GetFocus();
    if (focus == nullptr || GetAncestor(focus, GA_ROOT) != GetAncestor(control, GA_ROOT)) break;
    MSG tab = {focus, WM_KEYDOWN, VK_TAB, 0x000F0001, GetTickCount(), {}};
    if (!IsDialogMessageA(GetAncestor(focus, GA_ROOT), &tab)) break;
  }
  return !Refused(gLastPress, testsupport::KeysRefusal(control));
}

bool KeyOn(HWND control, WPARAM key) {
  if (testsupport::KeysRefusal(control).find("the focus") == 0 && !TabTo(control)) return false;
  return PressKey(control, key);
}

void TypeText(HWND edit, const std::string& text) {
  // A hand clicks into the field first.
  if (GetFocus() != edit && !Click(edit)) return;
  SendMessageA(edit, EM_SETSEL, 0, -1);
  for (char c : text)
    if (!PressKey(edit, LOBYTE(VkKeyScanA(c)), c)) return;
}

void Hover(HWND control, POINT at) {
  POINT screen = at;
  ClientToScreen(control, &screen);
  SetCursorPos(screen.x, screen.y);
  SendMessageA(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  SendMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
}

// An edit inside the file name box (1148), or the box itself (1152).
HWND FileNameField(HWND box) {
  HWND found = nullptr;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        char name[16] = {};
        GetClassNameA(child, name, sizeof(name));
        const int id = GetDlgCtrlID(child);
        if (lstrcmpiA(name, "Edit") != 0 || (id != 1148 && id != 1152 && GetDlgCtrlID(GetParent(child)) != 1148))
          return TRUE;
        *reinterpret_cast<HWND*>(data) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND FileDialogShown() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        char name[16] = {};
        GetClassNameA(window, name, sizeof(name));
        if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window) || FileNameField(window) == nullptr)
          return TRUE;
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void AnswerFileDialog(HWND box, const std::string& name, bool ok) {
  TypeText(FileNameField(box), name);
  Click(GetDlgItem(box, ok ? IDOK : IDCANCEL));
}

namespace {
struct FileAnswer {
  std::string name, caption = "(none)";
  bool ok = false;
};
FileAnswer* gFileAnswer = nullptr;
void CALLBACK AnswerWhenShown(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = FileDialogShown();
  if (box == nullptr || gFileAnswer == nullptr) return;
  KillTimer(nullptr, id);
  char caption[64] = {};
  GetWindowTextA(box, caption, sizeof(caption));
  gFileAnswer->caption = caption;
  AnswerFileDialog(box, gFileAnswer->name, gFileAnswer->ok);
}
}  // namespace

std::string WithFileDialog(const std::function<void()>& open, const std::string& name, bool ok) {
  FileAnswer answer;
  answer.name = name;
  answer.ok = ok;
  gFileAnswer = &answer;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, &AnswerWhenShown);
  open();
  KillTimer(nullptr, timer);
  gFileAnswer = nullptr;
  return answer.caption;
}

void DispatchWaiting() {
  MSG msg;
  for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool CopyText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool done = memory != nullptr;
  if (done) {
    std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    done = SetClipboardData(CF_TEXT, memory) != nullptr;
  }
  CloseClipboard();
  return done;
}

std::vector<std::uint32_t> RequestedResolutions(ScanContext& ctx) {
  std::vector<std::uint32_t> asked;
  const std::uint8_t* block = ctx.requestBlock.View();
  if (block == nullptr || ctx.requestBlock.size < sizeof(ScanRequestHeader)) return asked;
  ScanRequestHeader header;
  std::memcpy(&header, block, sizeof(header));
  for (std::size_t i = 0; i < header.entryCount; ++i) {
    const std::size_t at = sizeof(header) + i * sizeof(ScanJobEntry);
    if (at + sizeof(ScanJobEntry) > ctx.requestBlock.size) break;
    ScanJobEntry entry;
    std::memcpy(&entry, block + at, sizeof(entry));
    asked.push_back(entry.job.resolutionX | static_cast<std::uint32_t>(entry.job.resolutionY) << 16);
  }
  return asked;
}

}  // namespace panel::shell
