// Window layer under Wine: modal and modeless dialogs, handler dispatch, the
// pre-translation hook, creation order, nested modal dialogs and user-interface
// threads. Built twice, wide and ANSI, from this one source.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "shared/ui/tests/script_dialog.h"
#include "shared/ui/ui_thread.h"

namespace {

using quitest::ScriptDialog;

// Each test scripts a dialog through callbacks for its creation, initialisation, timer and WM_APP
// message, runs it, and then compares what the callbacks recorded. Since DoModal blocks, the work
// has to be started from inside: the init callback sets a timer or posts messages, and the modal
// loop delivers them. The modeless test pumps messages itself instead. The thread tests run their
// dialogs on a second thread and use an event to learn that the dialog is up before they ask it to
// close.
qui::tstring Text(HWND window) {
  TCHAR text[256] = {};
  GetWindowText(window, text, 256);
  return text;
}

TEST(Dialog, ModalDialogDispatchesToItsHandlers) {
  ScriptDialog d;
  int clicks = 0, changes = 0;
  LRESULT power = 0;
  d.HandleCommand(IDC_GO, BN_CLICKED, [&] { ++clicks; });
  d.HandleCommand(IDC_EDIT, EN_CHANGE, [&] { ++changes; });
  // The timer moves the real work out of the initialisation and into the running modal loop.
  d.init = [](ScriptDialog& s) { SetTimer(s.Handle(), 1, 10, nullptr); };
  d.timer = [&](ScriptDialog& s) {
    // Stopped first, so that a second tick cannot raise the count of timers above the 1 expected
    // below.
    KillTimer(s.Handle(), 1);
    // Setting the text of an edit control makes it send EN_CHANGE to its parent, which accounts
    // for the one change counted.
    SetWindowText(s.Item(IDC_EDIT), TEXT("typed"));
    SendMessage(s.Item(IDC_GO), BM_CLICK, 0, 0);
    // RDW_UPDATENOW has the window painted before the call returns, so a paint is certain before
    // the dialog ends.
    RedrawWindow(s.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The sender must get the handler's own answer back, which a dialog does not pass on by a
    // plain return from its dialog procedure for most messages.
    power = SendMessage(s.Handle(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0);
    s.EndDialog(7);
  };
  EXPECT_EQ(7, d.DoModal());
  EXPECT_EQ(1, d.creates);
  EXPECT_FALSE(d.childrenAtCreate) << "WM_CREATE must come before the controls exist";
  EXPECT_EQ(1, d.inits);
  EXPECT_EQ(1, d.timers);
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(1, changes);
  EXPECT_GE(d.paints, 1);
  EXPECT_EQ(1, d.powers);
  EXPECT_EQ(0x5A5A, power);
  EXPECT_EQ(1, d.destroys);
  EXPECT_EQ(nullptr, d.Handle());
}

TEST(Dialog, HookSwallowsOrPassesKeysOfTheFocusedControl) {
  ScriptDialog d;
  std::vector<WPARAM> seen;
  d.init = [](ScriptDialog& s) {
    HWND edit = s.Item(IDC_EDIT);
    SetFocus(edit);
    // Posted rather than sent: only messages taken from the queue pass the pre-translation hook.
    PostMessage(edit, WM_CHAR, 'a', 1);
    PostMessage(edit, WM_CHAR, 'b', 1);
    PostMessage(edit, WM_KEYDOWN, VK_ESCAPE, 1);
    // Queued behind the keys, so the text is read only after all three have been through the hook.
    PostMessage(s.Handle(), WM_APP, 0, 0);
  };
  d.pre = [&](MSG* m) {
    if (m->hwnd != d.Item(IDC_EDIT)) return false;
    if (m->message == WM_CHAR || m->message == WM_KEYDOWN) seen.push_back(m->wParam);
    return (m->message == WM_CHAR && m->wParam == 'b') || (m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE);
  };
  qui::tstring text;
  d.app = [&](ScriptDialog& s) {
    text = Text(s.Item(IDC_EDIT));
    s.EndDialog(5);
  };
  EXPECT_EQ(5, d.DoModal()) << "Escape was swallowed: the dialog must not be cancelled";
  // Only 'a' reached the edit box; 'b' was seen by the hook but used up there.
  EXPECT_EQ(qui::tstring(TEXT("a")), text);
  EXPECT_EQ((std::vector<WPARAM>{'a', 'b', VK_ESCAPE}), seen);

  // Passed on, Escape reaches the dialog processing and cancels.
  ScriptDialog plain;
  plain.init = [](ScriptDialog& s) {
    SetFocus(s.Item(IDC_EDIT));
    PostMessage(s.Item(IDC_EDIT), WM_KEYDOWN, VK_ESCAPE, 1);
  };
  EXPECT_EQ(IDCANCEL, plain.DoModal());
}

TEST(Dialog, ModelessDialogRunsInTheCallersLoop) {
  ScriptDialog d;
  int clicks = 0;
  d.HandleCommand(IDC_GO, BN_CLICKED, [&] { ++clicks; });
  d.init = [](ScriptDialog& s) { PostMessage(s.Handle(), WM_APP, 0, 0); };
  d.app = [](ScriptDialog& s) {
    SendMessage(s.Item(IDC_GO), BM_CLICK, 0, 0);
    SetFocus(s.Item(IDC_EDIT));
    PostMessage(s.Item(IDC_EDIT), WM_KEYDOWN, VK_ESCAPE, 1);
  };
  ASSERT_TRUE(d.Create());
  // Kept apart because the dialog forgets its handle once the window is destroyed, and the wait
  // below needs it.
  HWND window = d.Handle();
  EXPECT_FALSE(d.IsModal());
  EXPECT_TRUE(quitest::PumpUntil([&] { return !IsWindow(window); }));
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(1, d.destroys) << "Escape through IsDialogMessage ends a modeless dialog by destroying it";
  EXPECT_EQ(nullptr, d.Handle());
}

// A dialog run over a control of another dialog disables that dialog, the
// top-level window the control lies in, and gives it its input back at the
// end.
TEST(Dialog, ModalDialogOverAControlDisablesTheWindowItLiesIn) {
  ScriptDialog outer;
  HWND innerOwner = nullptr, outerWindow = nullptr;
  // These start as the opposite of what is expected, so a callback that never ran fails the test.
  BOOL outerEnabledDuring = TRUE, outerEnabledAfter = FALSE;
  outer.init = [](ScriptDialog& s) { SetTimer(s.Handle(), 1, 10, nullptr); };
  outer.timer = [&](ScriptDialog& s) {
    KillTimer(s.Handle(), 1);
    outerWindow = s.Handle();
    ScriptDialog inner;
    inner.init = [&](ScriptDialog& i) {
      innerOwner = GetWindow(i.Handle(), GW_OWNER);
      outerEnabledDuring = IsWindowEnabled(s.Handle());
      i.EndDialog(3);
    };
    // Runs a nested modal loop inside the outer dialog's timer handler; the owner given is a
    // button, yet the outer dialog itself must become the owner.
    EXPECT_EQ(3, inner.DoModal(s.Item(IDC_GO)));
    outerEnabledAfter = IsWindowEnabled(s.Handle());
    s.EndDialog(4);
  };
  EXPECT_EQ(4, outer.DoModal());
  EXPECT_EQ(outerWindow, innerOwner);
  EXPECT_FALSE(outerEnabledDuring);
  EXPECT_TRUE(outerEnabledAfter);
}

// Ending the inner dialog gives the outer one its input back and takes the
// inner one off the screen at once, while its window lasts until its loop
// ends, as Windows' EndDialog does.
TEST(Dialog, ModalDialogWithoutOwnerDisablesTheDialogItsThreadShows) {
  ScriptDialog outer;
  HWND innerOwner = nullptr;
  BOOL outerEnabledDuring = TRUE, outerEnabledAfter = FALSE;
  BOOL innerExistsAtEnd = FALSE, innerVisibleAtEnd = TRUE, outerEnabledAtEnd = FALSE;
  outer.init = [](ScriptDialog& s) { SetTimer(s.Handle(), 1, 10, nullptr); };
  outer.timer = [&](ScriptDialog& s) {
    KillTimer(s.Handle(), 1);
    ScriptDialog inner;
    inner.init = [&](ScriptDialog& i) {
      innerOwner = GetWindow(i.Handle(), GW_OWNER);
      outerEnabledDuring = IsWindowEnabled(s.Handle());
      // Ends the inner dialog from its loop instead of from its initialisation, so that the checks
      // see a dialog that was already running.
      PostMessage(i.Handle(), WM_APP, 0, 0);
    };
    inner.app = [&](ScriptDialog& i) {
      i.EndDialog(3);
      innerExistsAtEnd = IsWindow(i.Handle());
      innerVisibleAtEnd = IsWindowVisible(i.Handle());
      outerEnabledAtEnd = IsWindowEnabled(s.Handle());
    };
    EXPECT_EQ(3, inner.DoModal());
    outerEnabledAfter = IsWindowEnabled(s.Handle());
    s.EndDialog(4);
  };
  EXPECT_EQ(4, outer.DoModal());
  EXPECT_NE(nullptr, innerOwner);
  EXPECT_FALSE(outerEnabledDuring);
  EXPECT_TRUE(innerExistsAtEnd);
  EXPECT_FALSE(innerVisibleAtEnd);
  EXPECT_TRUE(outerEnabledAtEnd);
  EXPECT_TRUE(outerEnabledAfter);
}

TEST(Dialog, LayoutSetOnCreateReachesTheControls) {
  ScriptDialog d;
  d.create = [](ScriptDialog& s) {
    LONG_PTR style = GetWindowLongPtr(s.Handle(), GWL_EXSTYLE);
    // WS_EX_NOINHERITLAYOUT has to go as well, since it would keep the mirrored layout from
    // passing to the child windows.
    SetWindowLongPtr(s.Handle(), GWL_EXSTYLE, (style & ~WS_EX_NOINHERITLAYOUT) | WS_EX_LAYOUTRTL);
  };
  LONG_PTR editStyle = 0;
  RECT edit = {}, client = {};
  d.init = [&](ScriptDialog& s) {
    editStyle = GetWindowLongPtr(s.Item(IDC_EDIT), GWL_EXSTYLE);
    GetWindowRect(s.Item(IDC_EDIT), &edit);
    // Both rectangles are in screen coordinates, which mirroring does not turn round, so the left
    // and right margins can be compared directly.
    GetWindowRect(s.Handle(), &client);
    s.EndDialog(1);
  };
  EXPECT_EQ(1, d.DoModal());
  EXPECT_NE(0, editStyle & WS_EX_LAYOUTRTL);
  // The edit box sits at the left in the template: mirrored, it is at the right.
  EXPECT_GT(edit.left - client.left, client.right - edit.right);
}

TEST(UiThread, ClosesOnRequestAndIsJoined) {
  HANDLE shown = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  qui::UiThread thread;
  ASSERT_TRUE(thread.Start([shown] {
    ScriptDialog d;
    d.init = [shown](ScriptDialog&) { SetEvent(shown); };
    return static_cast<int>(d.DoModal());
  }));
  // Waits until the dialog exists, so this half tests closing an open dialog; the second half
  // covers the request that comes first.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(shown, 5000));
  thread.RequestClose();
  EXPECT_TRUE(thread.Join(5000));
  DWORD code = 0;
  GetExitCodeThread(thread.Handle(), &code);
  EXPECT_EQ(static_cast<DWORD>(IDCANCEL), code) << "WM_CLOSE ends the dialog as Cancel does";
  EXPECT_FALSE(thread.Running());
  CloseHandle(shown);

  // Asked before its dialog exists, the thread closes it as soon as it is made.
  qui::UiThread early;
  ASSERT_TRUE(early.Start([] {
    // The delay gives RequestClose time to arrive while the thread has no window yet.
    Sleep(100);
    ScriptDialog d;
    return static_cast<int>(d.DoModal());
  }));
  early.RequestClose();
  EXPECT_TRUE(early.Join(5000));
  GetExitCodeThread(early.Handle(), &code);
  EXPECT_EQ(static_cast<DWORD>(IDCANCEL), code);
}

TEST(UiThread, ThreadThatDoesNotEndIsReportedAtTheTimeOut) {
  HANDLE shown = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HWND window = nullptr;
  qui::UiThread thread;
  ASSERT_TRUE(thread.Start([shown, &window] {
    ScriptDialog d;
    // Makes the dialog outlast the close request, so that Join runs into its time-out; WM_APP
    // remains as the way to end it.
    d.keepOpen = [] { return true; };
    d.init = [&](ScriptDialog& s) {
      // Stored before the event is set, so the test thread reads a finished value after its wait.
      window = s.Handle();
      SetEvent(shown);
    };
    d.app = [](ScriptDialog& s) { s.EndDialog(9); };
    return static_cast<int>(d.DoModal());
  }));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(shown, 5000));
  // Set up before Join, whose time-out message it has to catch.
  testsupport::DebugCapture capture;
  thread.RequestClose();
  EXPECT_FALSE(thread.Join(300));
  EXPECT_TRUE(capture.Has("UiThread::Join: thread still runs after 300 ms\n")) << capture.Text();
  EXPECT_TRUE(thread.Running());
  // Posted to the window so that EndDialog runs on the thread that owns the dialog; its 9 then
  // becomes the thread's exit code.
  PostMessage(window, WM_APP, 0, 0);
  EXPECT_TRUE(thread.Join(5000));
  DWORD code = 0;
  GetExitCodeThread(thread.Handle(), &code);
  EXPECT_EQ(9u, code);
  CloseHandle(shown);
}

}  // namespace
