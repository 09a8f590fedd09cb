// Where a hand's press lands: a control shown and enabled is pressed where
// the window manager finds it; one disabled, inside a hidden or disabled
// window, under a sibling or another window, past its parent's edge or
// under another modal window (of two over one owner, the one shown first)
// is refused by name, also in a window of another thread; a picture lets
// the mouse through to its parent; keys want the focus.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/hand_press.h"

namespace {

using testsupport::HandPoint;

HWND Make(const char* cls, DWORD style, int id, int x, int y, int w, int h, HWND parent, const char* text = "") {
  return CreateWindowExA(0, cls, text, style, x, y, w, h, parent,
                         parent != nullptr && (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id))
                                                                 : nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;

class HandPressTest : public testing::Test {
 protected:
  void SetUp() override {
    frame_ = Make("#32770", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 100, 100, 400, 260, nullptr, "Frame");
    ASSERT_NE(frame_, nullptr);
    open_ = Make("BUTTON", kShown | BS_PUSHBUTTON, 1, 10, 10, 80, 24, frame_, "Open");
    covered_ = Make("BUTTON", kShown | BS_PUSHBUTTON, 2, 10, 50, 80, 24, frame_, "Covered");
    cover_ = Make("STATIC", kShown | SS_NOTIFY | SS_BLACKRECT, 3, 0, 40, 120, 44, frame_);
    SetWindowPos(cover_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    disabled_ = Make("BUTTON", kShown | WS_DISABLED | BS_PUSHBUTTON, 4, 10, 90, 80, 24, frame_, "Off");
    panel_ = Make("STATIC", kShown | SS_NOTIFY, 5, 150, 10, 100, 60, frame_);
    // Half of it lies past the panel's right edge.
    cut_ = Make("BUTTON", kShown | BS_PUSHBUTTON, 6, 60, 10, 80, 24, panel_, "Cut");
    picture_ = Make("STATIC", kShown | SS_BLACKRECT, 7, 150, 90, 60, 40, frame_);
    hiddenPanel_ = Make("STATIC", WS_CHILD | SS_NOTIFY, 8, 260, 90, 100, 60, frame_);
    inHidden_ = Make("BUTTON", kShown | BS_PUSHBUTTON, 9, 5, 5, 60, 24, hiddenPanel_, "Inside");
    aside_ = Make("BUTTON", kShown | BS_PUSHBUTTON, 10, 10, 130, 80, 24, frame_, "Aside");
    UpdateWindow(frame_);
  }
  void TearDown() override {
    if (over_ != nullptr) DestroyWindow(over_);
    if (modal_ != nullptr) DestroyWindow(modal_);
    DestroyWindow(frame_);
  }

  HWND frame_ = nullptr, open_ = nullptr, covered_ = nullptr, cover_ = nullptr, disabled_ = nullptr;
  HWND panel_ = nullptr, cut_ = nullptr, picture_ = nullptr, hiddenPanel_ = nullptr, inHidden_ = nullptr;
  HWND aside_ = nullptr, over_ = nullptr, modal_ = nullptr;
};

TEST_F(HandPressTest, APressLandsOnlyWhereAHandsWould) {
  // Another top-level window over the "Aside" button.
  RECT r;
  GetWindowRect(aside_, &r);
  over_ = Make("#32770", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, r.left - 5, r.top - 5, 100, 40, nullptr, "Over");
  ASSERT_NE(over_, nullptr);
  // control, where it is pressed (its middle when none), the window the
  // mouse reaches (null: refused), the reason's start
  const struct {
    const char* what;
    HWND control;
    bool atMiddle;
    POINT at;
    HWND target;
    std::string why;
  } rows[] = {
      {"shown and enabled", open_, true, {}, open_, ""},
      {"under a sibling", covered_, true, {}, nullptr, "under 3 Static"},
      {"disabled", disabled_, true, {}, nullptr, "disabled"},
      {"past its parent's edge", cut_, false, {60, 12}, nullptr, "outside the visible area of 5 Static"},
      {"its middle inside its parent", cut_, true, {}, cut_, ""},
      {"a picture: the mouse goes through", picture_, true, {}, frame_, ""},
      {"in a hidden window", inHidden_, true, {}, nullptr, "8 Static hidden"},
      {"under another window", aside_, true, {}, nullptr, "under #32770 \"Over\""},
      {"missing", nullptr, true, {}, nullptr, "missing"},
  };
  for (const auto& row : rows) {
    const HandPoint hand = row.atMiddle ? testsupport::MouseAtMiddle(row.control)
                                        : testsupport::MouseAt(row.control, row.at);
    EXPECT_EQ(hand.refusal.substr(0, row.why.size()), row.why) << row.what << ": " << hand.refusal;
    EXPECT_EQ(hand.refusal.empty(), row.why.empty()) << row.what << ": " << hand.refusal;
    if (row.target != nullptr) {
      EXPECT_EQ(hand.target, row.target) << row.what;
    }
  }
  // The point the press reaches lies in the target's client coordinates.
  const HandPoint picture = testsupport::MouseAtMiddle(picture_);
  EXPECT_EQ(picture.at.x, 150 + 30);
  EXPECT_EQ(picture.at.y, 90 + 20);
}

TEST_F(HandPressTest, AnotherModalWindowOrADisabledOwnerRefusesThePress) {
  // A tool window beside the frame, and a dialog the frame runs modally
  // (its owner disabled).
  over_ = Make("#32770", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 600, 100, 120, 60, nullptr, "Tools");
  HWND tool = Make("BUTTON", kShown | BS_PUSHBUTTON, 11, 10, 10, 80, 24, over_, "Tool");
  modal_ = Make("#32770", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 600, 300, 200, 100, frame_, "Question");
  HWND yes = Make("BUTTON", kShown | BS_PUSHBUTTON, IDYES, 10, 10, 80, 24, modal_, "Yes");
  HWND list = Make("COMBOBOX", kShown | CBS_DROPDOWNLIST | WS_VSCROLL, 12, 100, 10, 80, 120, modal_);
  for (const char* entry : {"one", "two", "three"}) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  EnableWindow(frame_, FALSE);
  EXPECT_EQ(testsupport::MouseAtMiddle(open_).refusal, "#32770 \"Frame\" disabled");
  EXPECT_EQ(testsupport::MouseAtMiddle(tool).refusal, "#32770 \"Question\" up");
  EXPECT_EQ(testsupport::MouseAtMiddle(yes).refusal, "");
  EXPECT_EQ(testsupport::OtherModal(yes), nullptr);
  // The dropped list of the dialog's combo box is the dialog's own.
  SendMessageA(list, CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(list, &info));
  ASSERT_TRUE(IsWindowVisible(info.hwndList));
  EXPECT_EQ(testsupport::MouseAtMiddle(info.hwndList).refusal, "");
  SendMessageA(list, CB_SHOWDROPDOWN, FALSE, 0);
  // A second dialog the frame runs from inside the first one's loop: both
  // are enabled, the last shown takes input and the first is under it.
  HWND options = Make("#32770", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 850, 300, 200, 100, frame_, "Options");
  HWND cancel = Make("BUTTON", kShown | BS_PUSHBUTTON, IDCANCEL, 10, 10, 80, 24, options, "Cancel");
  EXPECT_EQ(testsupport::MouseAtMiddle(cancel).refusal, "");
  EXPECT_EQ(testsupport::MouseAtMiddle(yes).refusal, "#32770 \"Options\" up");
  EXPECT_EQ(testsupport::MouseAtMiddle(tool).refusal, "#32770 \"Options\" up");
  DestroyWindow(options);
  EXPECT_EQ(testsupport::MouseAtMiddle(yes).refusal, "");
  EnableWindow(frame_, TRUE);
  EXPECT_EQ(testsupport::OtherModal(tool), nullptr);
}

// Windows of another thread, as the scanner host's presses meet the panel's
// and a printer stop message's test meets the message's: the window manager
// answers only with their top-level window, and the search inside it is
// the press's own (its hit test asked of that thread).
class OtherThreadFrame {
 public:
  OtherThreadFrame() {
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &OtherThreadFrame::Main, this, 0, &id_);
    if (thread_ != nullptr) WaitForSingleObject(ready_, 10000);
  }
  ~OtherThreadFrame() {
    if (thread_ != nullptr) {
      PostThreadMessageA(id_, WM_QUIT, 0, 0);
      WaitForSingleObject(thread_, 10000);
      CloseHandle(thread_);
    }
    CloseHandle(ready_);
  }

  HWND frame = nullptr, open = nullptr, covered = nullptr, cover = nullptr, disabled = nullptr, hidden = nullptr;
  HWND underHidden = nullptr, panel = nullptr, inPanel = nullptr, picture = nullptr, aside = nullptr, over = nullptr;

 private:
  static DWORD WINAPI Main(void* self) {
    auto& f = *static_cast<OtherThreadFrame*>(self);
    f.frame = Make("#32770", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 560, 100, 400, 260, nullptr, "Other");
    f.open = Make("BUTTON", kShown | BS_PUSHBUTTON, 1, 10, 10, 80, 24, f.frame, "Open");
    f.covered = Make("BUTTON", kShown | BS_PUSHBUTTON, 2, 10, 50, 80, 24, f.frame, "Covered");
    f.cover = Make("STATIC", kShown | SS_NOTIFY | SS_BLACKRECT, 3, 0, 40, 120, 44, f.frame);
    SetWindowPos(f.cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    f.disabled = Make("BUTTON", kShown | WS_DISABLED | BS_PUSHBUTTON, 4, 10, 90, 80, 24, f.frame, "Off");
    f.hidden = Make("BUTTON", WS_CHILD | BS_PUSHBUTTON, 5, 10, 130, 80, 24, f.frame, "Hidden");
    // A hidden sibling over a shown button covers nothing.
    f.underHidden = Make("BUTTON", kShown | BS_PUSHBUTTON, 6, 150, 130, 80, 24, f.frame, "Under");
    HWND ghost = Make("STATIC", WS_CHILD | SS_NOTIFY | SS_BLACKRECT, 7, 140, 120, 100, 44, f.frame);
    SetWindowPos(ghost, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    f.panel = Make("STATIC", kShown | SS_NOTIFY, 8, 150, 10, 120, 60, f.frame);
    f.inPanel = Make("BUTTON", kShown | BS_PUSHBUTTON, 9, 10, 10, 80, 24, f.panel, "Inside");
    f.picture = Make("STATIC", kShown | SS_BLACKRECT, 10, 150, 80, 60, 30, f.frame);
    f.aside = Make("BUTTON", kShown | BS_PUSHBUTTON, 11, 10, 180, 80, 24, f.frame, "Aside");
    RECT r;
    GetWindowRect(f.aside, &r);
    f.over = Make("#32770", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, r.left - 5, r.top - 5, 100, 40, nullptr, "Over");
    UpdateWindow(f.frame);
    SetEvent(f.ready_);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    DestroyWindow(f.over);
    DestroyWindow(f.frame);
    return 0;
  }

  HANDLE ready_ = nullptr, thread_ = nullptr;
  DWORD id_ = 0;
};

TEST(HandPressOtherThread, APressLandsOnlyWhereAHandsWould) {
  OtherThreadFrame f;
  ASSERT_NE(f.frame, nullptr);
  ASSERT_NE(GetWindowThreadProcessId(f.frame, nullptr), GetCurrentThreadId());
  // control, the window the mouse reaches (null: refused), the reason's start
  const struct {
    const char* what;
    HWND control;
    HWND target;
    std::string why;
  } rows[] = {
      {"shown and enabled", f.open, f.open, ""},
      {"under a sibling", f.covered, nullptr, "under 3 Static"},
      {"under another window of its thread", f.aside, nullptr, "under #32770 \"Over\""},
      {"a hidden sibling over it", f.underHidden, f.underHidden, ""},
      {"inside a panel", f.inPanel, f.inPanel, ""},
      {"a picture: the mouse goes through", f.picture, f.frame, ""},
      {"disabled", f.disabled, nullptr, "disabled"},
      {"hidden", f.hidden, nullptr, "5 Button hidden"},
  };
  for (const auto& row : rows) {
    const HandPoint hand = testsupport::MouseAtMiddle(row.control);
    EXPECT_EQ(hand.refusal, row.why) << row.what;
    EXPECT_EQ(hand.target, row.target) << row.what;
  }
}

TEST_F(HandPressTest, KeysWantTheFocus) {
  SetActiveWindow(frame_);
  SetFocus(open_);
  ASSERT_EQ(GetFocus(), open_);
  EXPECT_EQ(testsupport::KeysRefusal(open_), "");
  EXPECT_EQ(testsupport::KeysRefusal(aside_), "the focus is on 1 Button");
  EXPECT_EQ(testsupport::KeysRefusal(disabled_), "disabled");
}

}  // namespace
