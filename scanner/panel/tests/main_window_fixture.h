// The main window in this process under Wine: the install and data folders
// with the libraries and shipped files, an application object over a
// process environment whose program and language a test chooses, and a
// runner that drives the modal window from timer steps.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testsupport/window_shot.h"
#include "scanner/panel/tests/panel_shot_rules.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {

// The Windows facts with the program's name and the language replaced.
class ChosenFacts : public WindowsFacts {
 public:
  std::string ProcessFileName() override { return insideHost ? "C:\\Scanner\\corvina.exe" : "C:\\Apps\\photo.exe"; }
  std::uint16_t DefaultLanguage() override { return language; }
  bool insideHost = false;
  std::uint16_t language = 0x0409;
};

// A main window whose file dialog answers with a chosen path, or shows
// itself for the test to answer (`realDialogs`).
class TestWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  std::string chosen;
  bool realDialogs = false;

 protected:
  bool ChooseFile(bool save, std::string* path) override {
    if (realDialogs) return MainWindow::ChooseFile(save, path);
    if (chosen.empty()) return false;
    *path = chosen;
    return true;
  }
};

class MainWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs `window` modally; each step runs from a timer tick of this thread
  // (inside any modal loop then running); after the last the window is
  // closed if it is still open. The window's result. A run has a limit of
  // its own (`runLimitMs_`): past it, or once a step crashed, the test
  // fails naming the run (where it was asked for), the step it waited at
  // and the last press, every modal window the step opened is ended with
  // the run's window, and the test goes on.
  INT_PTR Run(TestWindow& window, std::vector<std::function<void()>> steps, const char* file = __builtin_FILE(),
              int line = __builtin_LINE());
  // The same for any modal dialog over `owner`.
  INT_PTR RunModal(qui::Dialog& dialog, std::vector<std::function<void()>> steps, HWND owner = nullptr,
                   const char* file = __builtin_FILE(), int line = __builtin_LINE());
  DWORD runLimitMs_ = 60000;

  // A fresh application object over the chosen facts, its device record read.
  PanelApp& App();
  // Saves a picture of `window` as it shows on the screen once it and its
  // children have painted, and checks what every picture must show (see
  // CheckedScreenshot). The file's path.
  std::string Screenshot(HWND window, const std::string& name, const testsupport::ShotRules& rules);

  static std::string install_, data_;
  ChosenFacts facts_;
  PanelEnvironment env_;
  std::unique_ptr<PanelApp> app_;
};

// Saves a picture of `window` under `name`, taken once the window and its
// children have painted, and checks what every picture must show: more
// than one colour, each visible child window inside its parent's client
// area, however deep, and drawn (not of one colour), what the panel's
// controls that show in it must show (StatePanelControls: no picture leaves
// them out) and what `rules` add (testsupport::CheckedShot); the file's
// path.
std::string CheckedScreenshot(HWND window, const std::string& name, const testsupport::ShotRules& rules);

using panel_test::MainWindowRules;
using panel_test::MenuRules;
using panel_test::StatePanelControls;
using panel_test::StatusBarRules;

// A screenshot file read back: its pixels top-down.
struct ShotPicture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
bool ReadShot(const std::string& path, ShotPicture* picture);

// The points of `preview` (client coordinates) where the screenshot at
// `path`, taken of `window`, does not show the colour given with them: the
// preview's picture must be on the screen, not only in its window.
std::vector<std::string> PreviewShows(const std::string& path, HWND window, HWND preview,
                                      const std::vector<std::pair<POINT, COLORREF>>& points);

// A pixel of the window's own picture, as drawn so far (the screen shows
// it once the window's thread is idle again).
COLORREF WindowPixel(HWND window, int x, int y);

// Writes the fixture catalog of installed targets (tools/targetgen) to
// `path`, in place of any file there: what the host program leaves as
// InTargetApp.dat. False when it could not be written.
bool WriteInstalledCatalog(const std::string& path);

// Sizes a test's frame window so that its client area holds `page`.
void FitFrame(HWND frame, HWND page);

// The visible child windows of `window`, however deep, that reach past
// their parent's client area: id, class and screen rectangle of each.
std::vector<std::string> ChildrenOutside(HWND window);

// Runs `act` once from a timer tick inside the modal loop `modal` starts;
// false, and the test failed, when no modal loop ran it.
bool WithModal(const std::function<void()>& modal, std::function<void()> act);
// The same with `acts` run from one tick each inside that loop, in their
// order: what a press leaves in the queue (keys typed on the keyboard
// itself) the loop takes in before the next act, and a modal dialog it
// opened shows first; false, and the test failed, when the loop ended
// before the last of them ran.
bool WithModalActs(const std::function<void()>& modal, std::vector<std::function<void()>> acts);

// The message box of this thread showing now, its question read (the text
// beside its icon) and its button `answer` clicked as a hand clicks it;
// "(none)" when no box with that button shows.
std::string AnswerMessageBox(int answer);
// While it lives, every message box this thread shows is answered so, by
// `answer`, from a timer tick inside the box's own loop, the questions read
// in their order; a run's next step and a modal loop's next act wait for
// the box to be answered. One at a time.
class MessageBoxAnswers {
 public:
  explicit MessageBoxAnswers(int answer = IDOK);
  ~MessageBoxAnswers();
  MessageBoxAnswers(const MessageBoxAnswers&) = delete;
  MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;
  const std::vector<std::string>& Asked() const { return asked_; }
  // How many of the questions hold `text`.
  int Count(const std::string& text) const;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  int answer_;
  UINT_PTR timer_ = 0;
  std::vector<std::string> asked_;
};

// The presses of a hand. Each is made only where a hand could make it
// (testsupport/hand_press.h: the control and every window it lies in shown
// and enabled, no other modal window or menu up, the window manager finding
// the control at the point, the keys' control holding the focus); a press
// refused fails the test with the reason and reaches nothing (false).
// A click as the mouse makes it: the pointer moved there, the left button
// pressed and released over `at` of `control` (client coordinates), or
// over the middle of what shows of it, the messages going where the
// mouse's go (the window under the point, or the one holding the mouse).
bool ClickAt(HWND control, POINT at);
bool Click(HWND control);
// The same click posted to the control's queue, for one whose outcome runs
// a modal loop of its own that the next step answers.
bool PostClick(HWND control);
// The left button pressed over `at` of `control` (a hand's press, as
// above), the mouse moved to another client point of `control` and the
// button released there, with `keys` (MK_SHIFT, MK_CONTROL) held: the
// messages of a move and of the release go to the window holding the
// mouse, else to `control`.
bool MouseDown(HWND control, POINT at, WPARAM keys = 0);
void MouseMove(HWND control, POINT at, WPARAM keys = MK_LBUTTON);
void MouseUp(HWND control, POINT at, WPARAM keys = 0);
// The left button pressed at the first point of `path`, moved through the
// others and released at the last.
bool Drag(HWND control, const std::vector<POINT>& path, WPARAM keys = 0);
// An entry of a drop-down list chosen with the mouse: the list dropped by a
// click on the box, the entry clicked in the list that shows.
void PickFromList(HWND combo, int entry);
// A key pressed and released on `control`, which must hold the focus, with
// the character it types (0 for none), Ctrl held down when `ctrl`: what the
// keyboard gives the window that has the focus.
bool PressKey(HWND control, WPARAM key, char typed = 0, bool ctrl = false);
// Tab pressed, as the dialog's loop takes it, until `control` holds the
// focus (the focus already inside `control`'s top-level window).
bool TabTo(HWND control);
// A key pressed and released on `control`, the focus given it by Tab first
// where it lacks it.
bool KeyOn(HWND control, WPARAM key);
// Keys typed on the keyboard itself (testsupport::TypeChord): `keys` (the
// modifiers first) held down in their order and let go, only where
// `control` holds the focus in the foreground window. This thread reads
// them, with the keys held as the keyboard's (an accelerator's Shift and
// Alt, Escape down), once the step returned.
bool PressChord(HWND control, const std::vector<WORD>& keys);
// `text` typed into `edit` as keys, over what it held (the field clicked
// into unless it holds the focus, then all of it selected, as a double
// click or Ctrl+A does).
void TypeText(HWND edit, const std::string& text);
// The pointer brought over `at` of `control`: where the cursor now is, the
// cursor asked of the control (and by it of its parents) and its move.
void Hover(HWND control, POINT at);
// The file dialog of this thread that shows now (its file name field),
// or null; the edit of its file name; and a name typed into that field as
// keys, then OK or Cancel clicked.
HWND FileDialogShown();
HWND FileNameField(HWND box);
void AnswerFileDialog(HWND box, const std::string& name, bool ok);
// Runs `open`, answering the file dialog it shows as above once it shows;
// the dialog's caption ("(none)" when none showed).
std::string WithFileDialog(const std::function<void()>& open, const std::string& name, bool ok);
// The messages waiting in this thread's queue handled (at most 100).
void DispatchWaiting();
// `text` put on the clipboard as the user copies it.
bool CopyText(HWND owner, const std::string& text);

// The resolutions of every job in the scan request the panel built last:
// x and y of each entry, y in the high 16 bits.
std::vector<std::uint32_t> RequestedResolutions(ScanContext& ctx);

}  // namespace panel::shell
