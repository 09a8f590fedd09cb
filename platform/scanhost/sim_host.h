// The simulated scanner host program: its files, its command window, its
// answers to the panel's commands and the presses it makes in the panel.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/scanhost/core/press_args.h"
#include "platform/scanhost/core/sim_script.h"
#include "platform/scanhost/line_log.h"
#include "platform/testsupport/window_shot.h"
#include "scanner/panel/core/host_records.h"
#include "shared/app_base_info.h"

namespace scanhost {

// A press of the script: its verb (a row of the verb table) and its
// arguments, read once.
struct ScriptPress {
  std::size_t verb = 0;
  std::string line;
  PressArgs args;
};

// Writes a whole file; false when it could not be written.
bool WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

class Simulator {
 public:
  Simulator(const Script& script, const std::string& installFolder, const std::string& dataFolder);
  ~Simulator();

  // Why the script's actions cannot be pressed (an action not
  // understood, logged); "" when they all can.
  const std::string& ScriptFault() const { return scriptFault_; }
  // The files the host writes before the panel opens; false when one fails.
  bool WriteHostFiles(Record record);
  bool CreateCommandWindow();
  // Host mode: calls ScanPanel on a thread of its own (as often as the
  // script says); the loop ends when it returned and the presses are done.
  bool StartPanelThread();
  // Runs the message loop until the end; the program's exit code.
  int Run();

  void Log(const char* format, ...);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static DWORD WINAPI PanelThread(void* self);
  static void CALLBACK DriveTimer(HWND, UINT, UINT_PTR, DWORD);

  LRESULT OnCommand(HWND sender, const COPYDATASTRUCT& copy);
  void Drive();
  // Ends the run where it waits (`at`), logged with `why` ("timeout at
  // ..."), the panel closed first.
  void Stop(const std::string& at, const std::string& why);
  void ClosePanel();
  // One press of the script (`first`: its first try); false while it waits
  // for what it needs (a control to show, the panel to take presses
  // again), unless `lastTry`.
  bool Press(const ScriptPress& press, bool first, bool lastTry);
  void DeliverPreview();
  void DeliverScan();
  // Scans job `index` of the request and writes it to its file (`path`).
  bool ScanOneJob(const std::uint8_t* block, std::uint32_t size, int index, std::string* path);

  // The script's verbs: a row each, with what it takes and does.
  struct Verb;
  static const Verb* Verbs(std::size_t* count);
  // Reads an action's line into its verb and arguments; false with the
  // reason when it is not understood.
  static bool ReadPress(const std::string& line, ScriptPress* press, std::string* error);

  // The verbs of the script (sim_presses.cpp): each takes its arguments as
  // read once from its line; false while it waits, unless `lastTry`. Verbs
  // that share a handler give it what sets them apart as its template
  // argument in their row.
  bool PressButton(const ScriptPress& p, bool lastTry);
  bool Calibrate(const ScriptPress& p, bool lastTry);
  bool ForceClose(const ScriptPress& p, bool lastTry);
  bool WizardNotify(const ScriptPress& p, bool lastTry);
  bool LogStatus(const ScriptPress& p, bool lastTry);
  bool LogEnabled(const ScriptPress& p, bool lastTry);
  bool Shot(const ScriptPress& p, bool lastTry);
  bool DialogShot(const ScriptPress& p, bool lastTry);
  bool Toolbar(const ScriptPress& p, bool lastTry);
  bool PickItem(const ScriptPress& p, bool lastTry);
  // `mouse-click` logs its press as done, `click` as let go where it was held.
  enum class ClickLog { kLetGo, kMouse };
  template <ClickLog kLog>
  bool Click(const ScriptPress& p, bool lastTry);
  bool Check(const ScriptPress& p, bool lastTry);
  bool Answer(const ScriptPress& p, bool lastTry);
  bool AwaitPreview(const ScriptPress& p, bool lastTry);
  template <WPARAM kKey>
  bool Keys(const ScriptPress& p, bool lastTry);
  bool List(const ScriptPress& p, bool lastTry);
  bool Iconic(const ScriptPress& p, bool lastTry);
  bool Restore(const ScriptPress& p, bool lastTry);
  template <panel::EngineNotify kNotify>
  bool Foreign(const ScriptPress& p, bool lastTry);
  bool Chord(const ScriptPress& p, bool lastTry);
  bool Type(const ScriptPress& p, bool lastTry);
  bool FileDialog(const ScriptPress& p, bool lastTry);
  bool Textless(const ScriptPress& p, bool lastTry);
  bool Hide(const ScriptPress& p, bool lastTry);
  bool Drag(const ScriptPress& p, bool lastTry);
  bool Pointer(const ScriptPress& p, bool lastTry);
  bool StatusPane(const ScriptPress& p, bool lastTry);
  bool Point(const ScriptPress& p, bool lastTry);
  bool Tab(const ScriptPress& p, bool lastTry);
  bool Wait(const ScriptPress& p, bool lastTry);

  // A visible control of the panel's windows (the top-level windows of its
  // thread and their descendants, the modal window's first), or with
  // `hiddenToo` one that does not show; null when there is none.
  HWND PanelControl(int id, bool hiddenToo = false);
  // The control `id`, the visible one first, as far as a hand can reach it
  // now (testsupport/hand_press.h); null with `*why` set when it cannot:
  // "missing" (the panel has none), "disabled" (itself), or "refused: ..."
  // (it or a window above it hidden or disabled, another modal window or a
  // menu up).
  HWND Reachable(int id, std::string* why);
  // Why a hand cannot press inside `window` now ("" when it can), in the
  // words of Reachable's refusals.
  std::string Refusal(HWND window);
  // The modal window the panel shows now (a dialog whose owner it
  // disabled, or an open menu), or null.
  HWND ModalWindow();
  // The modal window when it is a dialog (not a menu), or null.
  HWND ModalDialog();
  // The message box the panel shows (with its owner disabled, or with none
  // when it disabled every window of the panel's thread), or null.
  HWND PanelMessageBox();
  // Presses a control as a hand does, over ticks, at client point `at` (the
  // middle of what shows of it when null), only where the window manager
  // finds the control there: the mouse comes there first (a window that
  // held it lets it go; one that keeps it, a dropped list, takes the
  // press), its button goes down there, through the window the mouse's
  // messages reach (the control, or its parent under a picture), and is
  // held until the button shows it held (pushed, holding the mouse), the
  // panel's thread having taken what else it had waiting in between (under
  // Wine the focus changes of windows shown and hidden before, which take
  // a held button's press away); then it is released there: posted (what
  // the click opens runs a modal loop of its own), or sent and waited for
  // (`wait`: a check box's state read after). A press taken away is made
  // again. kHeld while the press goes on (at the next tick), kReleased
  // once released, kNotHeld when the button never held it (`lastTry`),
  // kRefused with `*why` when no hand could press there now. A control
  // that is no button is released at once.
  enum class Hand { kHeld, kReleased, kNotHeld, kRefused };
  Hand PressAndRelease(HWND control, const POINT* at, bool wait, bool lastTry, std::string* why);
  // Lets go of a button held down, away from it: no click.
  void LetGo();
  // What the log says of a press ended as `hand`: `done` when released.
  static std::string Pressed(Hand hand, const std::string& why, const char* done);
  // Gives `control` the keyboard's focus as a hand does, over ticks: a
  // click on it (a drop-down list it dropped closed by a second); true
  // once it holds the focus, else false with `*why` (at `lastTry`, why it
  // never came).
  bool GiveFocus(HWND control, bool lastTry, std::string* why);
  // The target the panel committed for job 0, with its extra data; false
  // when the catalog cannot be read.
  bool Job0Target(AppBaseInfo* record, std::vector<std::uint8_t>* extra);
  std::string TargetPath(int index, const char* extension);
  // Sets a delivered image as the desktop's wallpaper with the style the
  // wallpaper target's options give.
  void SetWallpaper(const std::string& path);
  LRESULT Notify(std::uint32_t code, std::uint32_t size);
  // A picture of `window` checked by `rules`.
  void Screenshot(const std::string& path, HWND window, const testsupport::ShotRules& rules);
  // Opens a menu of the panel by a click on its button `button` and picks
  // item `id` with the keys ("key": arrows, Right into a submenu, Enter) or
  // the mouse ("mouse"), or reads only its state and closes it again
  // ("look", with a picture of it at `path` where one is given); false
  // while the menu is being opened and walked.
  bool Pick(int button, int id, const std::string& how, const std::string& path, bool lastTry);
  // Keeps a copy of a block the panel sent, beside the log.
  void SaveBlock(const char* suffix, const std::uint8_t* bytes, std::uint32_t size);
  bool WriteTargetRecord();
  void WriteOrgType();

  Script script_;
  std::vector<ScriptPress> presses_;  // the script's actions as read
  std::string scriptFault_;           // why an action was not understood
  std::string install_, data_;
  LineLog log_;
  HWND host_ = nullptr;
  HWND intruder_ = nullptr;
  HWND panel_ = nullptr;
  std::size_t next_ = 0;    // the next action
  bool busy_ = false;       // a press waits for the host's part
  HWND closing_ = nullptr;  // the panel a close press ended, until its window is gone
  DWORD closingSince_ = 0;
  DWORD doneSince_ = 0;  // the last press and all it waits for ended
  DWORD busySince_ = 0;
  bool retrying_ = false;  // the next press waits for its control
  bool pressMade_ = false;  // the press in hand reached the panel
  HWND holding_ = nullptr;  // the button the mouse holds down
  POINT heldAt_ = {};       // ... at this point of the screen
  DWORD pressedAt_ = 0;     // ... since
  HWND movedFor_ = nullptr;  // the mouse came over the control first for its press
  DWORD focusClickAt_ = 0;   // when a click last gave the focus
  bool typed_ = false;       // the file dialog's path is typed
  HWND answered_ = nullptr;  // the message box answered, until it is gone
  std::string question_;     // ... and its question
  DWORD pressSince_ = 0;
  bool panelDone_ = false;  // host mode: the panel thread ended
  volatile bool stopping_ = false;  // the run ends: no more presses or calls of the panel
  DWORD stoppingSince_ = 0;
  DWORD closeAskedAt_ = 0;
  bool refusedAnswer_ = false;  // the host answered the press in hand with a refusal
  DWORD started_ = 0;
  int opened_ = 0;
  int previews_ = 0;         // preview requests received
  int previewsAtOpen_ = 0;  // ... when the panel last opened
  int calibrations_ = 0;       // calibration commands received
  int calibrationsAtPress_ = 0;  // ... when the press began
  static constexpr int kNoneLit = -2;
  int pickLit_ = kNoneLit;  // the lit item when the last Down was pressed
  int pickStep_ = 0;  // 0 the menu not asked for yet, 1 asked for, 2 picked or closed
  DWORD pickAskedAt_ = 0;  // when the menu's button was let go (step 1)
  panel::PreviewRequestBlock preview_ = {};
  // The engine options the host passed, then the ones it took (host mode).
  panel::EngineOptionBlock engine_ = {};
  std::uint8_t engineFlag_ = 0;
  bool launched_ = false;
};

}  // namespace scanhost
