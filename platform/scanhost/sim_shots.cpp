// The simulated host's pictures of the panel and its dialogs, checked as
// the tests' own pictures are, and the plants those checks must catch.
#include <string>
#include <vector>

#include "platform/scanhost/core/synthetic.h"
#include "platform/scanhost/sim_host.h"
#include "platform/testsupport/screenshot.h"
#include "scanner/panel/tests/panel_shot_rules.h"

namespace scanhost {
namespace {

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
LRESULT CALLBACK TextlessProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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

bool Simulator::Shot(const ScriptPress& p, bool) {
  // Checked as the tests' pictures of the main window are: its preview,
  // rulers and status bar, what the pages that show must show (the job
  // page's size and scale, the Curve page's curve), its texts drawn; and
  // what the script names besides.
  testsupport::ShotRules rules = panel_test::MainWindowRules(panel_);
  rules.shown.insert(rules.shown.end(), p.args.shown.begin(), p.args.shown.end());
  rules.drawn.insert(rules.drawn.end(), p.args.drawn.begin(), p.args.drawn.end());
  Screenshot(p.args.word, panel_, rules);
  return true;
}

bool Simulator::DialogShot(const ScriptPress& p, bool lastTry) {
  // The dialog the panel shows: its texts drawn, its OK button and the
  // controls named after the path shown.
  HWND dialog = ModalDialog();
  if (dialog == nullptr && !lastTry) return false;
  testsupport::ShotRules rules;
  rules.shown = {IDOK};
  for (long id : p.args.numbers) rules.shown.push_back(static_cast<int>(id));
  if (dialog) Screenshot(p.args.word, dialog, rules);
  else Log("shot %s 0 (no dialog)", p.args.word.c_str());
  return true;
}

bool Simulator::Textless(const ScriptPress& p, bool lastTry) {
  const int id = static_cast<int>(p.args.numbers[0]);
  HWND control = PanelControl(id);
  if (control == nullptr && !lastTry) return false;
  if (control != nullptr && GetPropW(control, L"TextlessProc") == nullptr) {
    SetPropW(control, L"TextlessProc", reinterpret_cast<HANDLE>(GetWindowLongPtrW(control, GWLP_WNDPROC)));
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextlessProc));
  }
  Log("textless %d %s", id, control == nullptr ? "missing" : "set");
  return true;
}

bool Simulator::Hide(const ScriptPress& p, bool lastTry) {
  const int id = static_cast<int>(p.args.numbers[0]);
  HWND control = PanelControl(id);
  if (control == nullptr && !lastTry) return false;
  if (control != nullptr) ShowWindow(control, SW_HIDE);
  Log("hide %d %s", id, control == nullptr ? "missing" : "done");
  return true;
}

}  // namespace scanhost
