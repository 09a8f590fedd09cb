// Test helper: fake services and window readers for the dialog tests.
#include "printer/devlib/msgdlg/tests/msgdlg_fixture.h"

#include <vector>

#include "platform/testsupport/window_shot.h"
#include "printer/devlib/dialogs/dialog_services.h"
#include "printer/devlib/msgdlg/services.h"

namespace msgdlgtest {
namespace {

// Made anew by each SetUp and kept after TearDown until the next one. It is null before the first
// SetUp, so Fake() may be used only from then on.
FakeState* g_fake = nullptr;

// The returned text lives until the same thread's next call. The copy is per thread because each
// dialog translates in its own thread and must not overwrite another's text.
const wchar_t* Translate(const wchar_t* text) {
  static thread_local std::wstring copy;
  auto it = Fake().french.find(text);
  copy = it != Fake().french.end() ? it->second : std::wstring(text);
  return copy.c_str();
}

// The id is written even when the call reports failure, so a caller must go by the result.
BOOL ReadLangId(WORD* langId) {
  *langId = Fake().langId;
  return Fake().haveLangId;
}

// A name missing from the map makes the read fail and leaves the value untouched.
BOOL ReadStatusByte(const wchar_t* name, BYTE* value) {
  auto it = Fake().statusBytes.find(name);
  if (it == Fake().statusBytes.end()) return FALSE;
  *value = it->second;
  return TRUE;
}

BOOL ReadSettingDword(const wchar_t* name, DWORD* value) {
  if (std::wstring(name) != L"MaintainJobType" || !Fake().haveJobType) return FALSE;
  *value = Fake().jobType;
  return TRUE;
}

// Bits add up during a test, and ReadSkipMask hands the same mask back to the interface.
void AddSkipDialog(DWORD msgId) { Fake().skipMask |= msgId; }

BOOL QueryAlignment(DVDATAREC*, dvrec::AlignValues* values) {
  *values = Fake().stored;
  return TRUE;
}

// Runs in the dialog's thread. The call is counted first and setFinished is set last, so a test
// can tell a store that has begun from one that has ended. The values are recorded even when
// setFails makes the result FALSE.
BOOL SetAlignment(DVDATAREC*, const dvrec::AlignValues& values) {
  FakeState& f = Fake();
  ++f.setCalls;
  // Not atomic, unlike the count and the finished flag, so a test should read it only once the
  // store has finished.
  f.setValues = values;
  Sleep(f.setDelayMs);
  f.setFinished = true;
  return f.setFails ? FALSE : TRUE;
}

bool ReadSkipMask(std::uint32_t* mask) {
  *mask = Fake().skipMask;
  return true;
}

struct Found {
  std::vector<HWND> windows;
};

// Keeps visible windows of this process with the class #32770, which Windows uses for dialogs and
// message boxes alike. It returns TRUE for each window so that the listing goes on.
BOOL CALLBACK Collect(HWND window, LPARAM data) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t cls[32] = {};
  GetClassNameW(window, cls, 32);
  if (pid == GetCurrentProcessId() && IsWindowVisible(window) && std::wstring(cls) == L"#32770")
    reinterpret_cast<Found*>(data)->windows.push_back(window);
  return TRUE;
}

std::vector<HWND> Dialogs() {
  Found found;
  EnumWindows(&Collect, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

}  // namespace

FakeState& Fake() { return *g_fake; }

// The new state comes first because each fake service reads it through Fake(). The interface is
// made last and holds a pointer to presenter_, which must outlive it.
void DialogTest::SetUp() {
  delete g_fake;
  g_fake = new FakeState;
  lmdlg::DialogServices shared;
  shared.translate = &Translate;
  shared.readLangId = &ReadLangId;
  shared.readStatusByte = &ReadStatusByte;
  lmdlg::SetDialogServices(shared);
  langmon::msgwin::MessageDialogServices own;
  own.readSettingDword = &ReadSettingDword;
  own.addSkipDialog = &AddSkipDialog;
  own.queryAlignment = &QueryAlignment;
  own.setAlignment = &SetAlignment;
  langmon::msgwin::SetMessageDialogServices(own);
  dialogs_ = std::make_unique<langmon::msgdlg::MessageDialogs>(&presenter_, &ReadSkipMask);
}

void DialogTest::TearDown() {
  // Delete acts on an id's class, so these few ids also close dialogs that were shown under other
  // ids.
  for (std::uint32_t id : {1u, 0x1a0000u, 0x1b0000u, 0x250000u}) dialogs_->Delete(id);
  // A dialog still parked here would run on into the next test and use its fake state.
  EXPECT_EQ(dialogs_->FreeEndedParked(), 0u);
  EXPECT_TRUE(WaitNoDialog()) << "a dialog window outlived its test";
  dialogs_.reset();
}

// Peeks at least once, even for 0 ms. The time is counted in sleeps of 20 ms, so a busy machine
// can wait longer than asked.
std::int32_t DialogTest::WaitAnswer(std::uint32_t id, DWORD ms) {
  for (DWORD waited = 0; waited <= ms; waited += 20) {
    std::int32_t answer = -1;
    if (Peek(id, &answer)) return answer;
    Sleep(20);
  }
  return -1;
}

// Stops early only when enough windows are there. A count above the expected one therefore turns
// the call into a check that no more appear.
std::vector<HWND> WaitDialogs(std::size_t count, DWORD ms) {
  std::vector<HWND> windows;
  for (DWORD waited = 0; waited <= ms; waited += 20) {
    windows = Dialogs();
    if (windows.size() >= count) break;
    Sleep(20);
  }
  return windows;
}

HWND WaitDialog(DWORD ms) {
  const std::vector<HWND> windows = WaitDialogs(1, ms);
  return windows.empty() ? nullptr : windows.front();
}

bool WaitNoDialog(DWORD ms) {
  for (DWORD waited = 0; waited <= ms; waited += 20) {
    if (Dialogs().empty()) return true;
    Sleep(20);
  }
  return false;
}

// A hidden window counts as gone, as well as a destroyed one.
bool WaitGone(HWND window, DWORD ms) {
  for (DWORD waited = 0; waited <= ms; waited += 20) {
    if (!IsWindow(window) || !IsWindowVisible(window)) return true;
    Sleep(20);
  }
  return false;
}

std::wstring Text(HWND window) {
  wchar_t text[2048] = {};
  // The time limit keeps a busy dialog from blocking the test. The buffer starts zeroed, so a
  // timeout gives an empty text.
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000, nullptr);
  return text;
}

std::wstring ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

RECT PlaceOf(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  // Both corners are mapped from the screen to the dialog's client area before the far one is
  // turned into a size.
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
  r.right -= r.left;
  r.bottom -= r.top;
  return r;  // left, top, width, height
}

SIZE SizeOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Posted, so the call returns at once even if the handler opens a modal question or sleeps in the
// store. The caller must wait for the effect itself.
void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

HWND FocusOf(HWND dialog) {
  // A thread has a focus window only while one of its windows is active.
  // Other tests' windows on the same display can take the activation, so a
  // dialog found without one is brought to the front again (a few times).
  for (int tries = 0;; ++tries) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    // After 20 tries, each with a Settle of at least 200 ms, the result may still be null.
    // PressKey and PressAltF4 then post to the dialog itself.
    if (info.hwndFocus != nullptr || tries == 20) return info.hwndFocus;
    SetForegroundWindow(dialog);
    Settle(dialog);
  }
}

void PressKey(HWND dialog, UINT key) {
  HWND focus = FocusOf(dialog);
  if (focus == nullptr) focus = dialog;
  PostMessageW(focus, WM_KEYDOWN, key, 1);
  // Repeat count 1 with the two top bits set, which mark a key that was down and is now released.
  PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
}

void PressAltF4(HWND dialog) {
  HWND focus = FocusOf(dialog);
  if (focus == nullptr) focus = dialog;
  // Bit 29 says that Alt is held, as in a real Alt+F4.
  constexpr LPARAM kAltDown = 1 << 29;
  PostMessageW(focus, WM_SYSKEYDOWN, VK_F4, kAltDown | 1);
  PostMessageW(focus, WM_SYSKEYUP, VK_F4, kAltDown | 0xC0000001);
}

void Settle(HWND dialog) {
  // Sent messages overtake posted ones: give the posted ones time first.
  Sleep(200);
  DWORD_PTR result = 0;
  // The empty message returns only when the dialog's thread has handled it, or after 2 s if that
  // thread is busy.
  SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &result);
}

// Widens character by character, which is right for ASCII only.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring TitleOf(const std::string& caption) { return Wide(caption) + L" - Vantor TX6200 Series"; }

void Screenshot(HWND window, const std::string& name, const testsupport::ShotRules& rules) {
  // CheckedShot returns a list of strings, and an empty one means the picture met its rules.
  EXPECT_EQ(testsupport::CheckedShot(window, testsupport::ScreenshotPath("msgdlg_" + name + ".bmp"), rules),
            std::vector<std::string>())
      << name;
}

}  // namespace msgdlgtest
