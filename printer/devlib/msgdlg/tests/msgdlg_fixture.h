// Test helper: the message dialog windows over the real interface with
// fake services (translation, Status and Setting values, SkipDialog, the
// alignment store), and readers and drivers of the dialog windows.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "printer/devlib/core/msg_content.h"
#include "printer/devlib/core/msg_interface.h"
#include "printer/devlib/msgdlg/tests/dialog_shots.h"
#include "printer/devlib/msgdlg/window_presenter.h"

namespace msgdlgtest {

// What the fake services hold and saw; reset by each test.
struct FakeState {
  std::map<std::wstring, std::wstring> french;  // translations; others stay English
  bool haveLangId = false;
  WORD langId = 0x0409;
  std::map<std::wstring, BYTE> statusBytes = {{L"LHeadIDType", 1}, {L"RHeadIDType", 1}};
  bool haveJobType = false;
  DWORD jobType = 0;
  std::uint32_t skipMask = 0;
  dvrec::AlignValues stored = {5, 6, 20, 9};
  // The alignment store: calls, the values, and whether it has finished
  // (it takes `setDelayMs`).
  std::atomic<int> setCalls{0};
  std::atomic<bool> setFinished{false};
  dvrec::AlignValues setValues = {};
  DWORD setDelayMs = 0;
  bool setFails = false;
};
FakeState& Fake();

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  int Show(std::uint32_t id, DVDATAREC* record = nullptr) { return dialogs_->Show(id, record); }
  int Peek(std::uint32_t id, std::int32_t* answer) { return dialogs_->Peek(id, answer); }
  int Delete(std::uint32_t id) { return dialogs_->Delete(id); }
  // Polls for an answer up to `ms`; -1 when none came.
  std::int32_t WaitAnswer(std::uint32_t id, DWORD ms = 3000);

  langmon::msgwin::WindowPresenter presenter_;
  std::unique_ptr<langmon::msgdlg::MessageDialogs> dialogs_;
};

// The visible dialog windows of this process, newest last; waits up to
// `ms` for `count` of them (fewer when they do not come).
std::vector<HWND> WaitDialogs(std::size_t count, DWORD ms = 5000);
HWND WaitDialog(DWORD ms = 5000);
// Waits until no dialog window of this process is visible.
bool WaitNoDialog(DWORD ms = 5000);
// Waits until `window` is gone.
bool WaitGone(HWND window, DWORD ms = 5000);

std::wstring Text(HWND window);
std::wstring ItemText(HWND dialog, int id);
bool Visible(HWND dialog, int id);
bool Enabled(HWND dialog, int id);
// A control's place in its dialog's client area.
RECT PlaceOf(HWND dialog, int id);
// The window's outer size.
SIZE SizeOf(HWND window);

// Drivers: a posted click, and a key posted to the dialog thread's focus.
void Click(HWND dialog, int id);
void PressKey(HWND dialog, UINT key);
// The user's Alt+F4, posted as the keyboard gives it to the focus.
void PressAltF4(HWND dialog);
HWND FocusOf(HWND dialog);
// Lets the dialog's thread handle what was posted.
void Settle(HWND dialog);

std::wstring Wide(const std::string& ascii);
// "<caption> - Vantor TX6200 Series".
std::wstring TitleOf(const std::string& caption);
// The dialog's checked picture, msgdlg_`name`.bmp; `rules` state what it
// must show (dialog_shots.h).
void Screenshot(HWND window, const std::string& name, const testsupport::ShotRules& rules);

}  // namespace msgdlgtest
