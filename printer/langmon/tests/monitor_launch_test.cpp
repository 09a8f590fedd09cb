// The job status window's start at a job's first page: jobwatch.EXE from
// the driver folder, an earlier window closed first, none for a job from
// another computer, and none while an earlier window will not close.
#include "printer/langmon/tests/monitor_fixture.h"

#include "platform/winspool/admin/spooladmin.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "shared/clock.h"

namespace lmtest {
namespace {

// Asks the window's own thread to destroy it, since DestroyWindow works only on the thread that
// created the window. Unlike WM_CLOSE, it also ends a stubborn window.
constexpr UINT kDestroy = WM_APP + 1;

// A window of the job status window's title on a thread of this process;
// `stubborn` ignores WM_CLOSE.
class OldWindow {
 public:
  // Returns once the window's thread has signalled that the window exists with its title, or after
  // 5 s, so a test can look for the window at once.
  explicit OldWindow(bool stubborn) : stubborn_(stubborn) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    WaitForSingleObject(ready_, 5000);
  }
  // The thread uses this object through `self`, so its end is awaited, for up to 5 s, before the
  // handles are closed.
  ~OldWindow() {
    if (Alive()) PostMessageW(window_, kDestroy, 0, 0);
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }
  // The thread lasts as long as its message loop, which WM_DESTROY ends through PostQuitMessage; a
  // zero wait that times out therefore means the window has not been destroyed.
  bool Alive() const { return WaitForSingleObject(thread_, 0) == WAIT_TIMEOUT; }
  bool closeSeen = false;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for the messages sent during CreateWindowW, because Run stores the pointer only
    // afterwards; those get the default handling.
    auto* self = reinterpret_cast<OldWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_CLOSE && self != nullptr) {
      self->closeSeen = true;
      // Returning here keeps WM_CLOSE from DefWindowProcW, which would destroy the window.
      if (self->stubborn_) return 0;
    }
    if (message == kDestroy) DestroyWindow(window);
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  static DWORD WINAPI Run(void* arg) {
    auto* self = static_cast<OldWindow*>(arg);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LangmonOldJobWindow";
    // The result is not checked: for a second OldWindow in the same process the class is already
    // registered, and CreateWindowW finds it by name.
    RegisterClassW(&wc);
    self->window_ = CreateWindowW(wc.lpszClassName, langmon::kJobWindowTitle, WS_OVERLAPPED, 0, 0, 100, 50, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    // Set before the event, so that a WM_CLOSE sent after the constructor's wait finds `self` and
    // is recorded.
    SetWindowLongPtrW(self->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    SetEvent(self->ready_);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
  }
  bool stubborn_;
  HANDLE ready_ = nullptr;
  HANDLE thread_ = nullptr;
  HWND window_ = nullptr;
};

// Windows of the title, and how many belong to other processes.
int TitledWindows(int* foreign) {
  struct Count {
    int all = 0, foreign = 0;
  } count;
  EnumWindows(
      [](HWND window, LPARAM arg) -> BOOL {
        wchar_t title[128];
        if (GetWindowTextW(window, title, 128) > 0 && lstrcmpW(title, langmon::kJobWindowTitle) == 0) {
          auto* c = reinterpret_cast<Count*>(arg);
          DWORD pid = 0;
          GetWindowThreadProcessId(window, &pid);
          ++c->all;
          if (pid != GetCurrentProcessId()) ++c->foreign;
        }
        // TRUE keeps the enumeration going, so that windows beyond the first match are counted
        // too.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  *foreign = count.foreign;
  return count.all;
}

// Each test starts with a job begun but no page written, and calls LaunchControlPrg itself.
class Launch : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    program = DriverFolder() + L"jobwatch.EXE";
    ASSERT_TRUE(CopyFileW((BinFolder() + L"langmon_jobwatch_standin.exe").c_str(), program.c_str(), FALSE));
    StartDevice();
    port = OpenPort();
    job = NewJob();
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(StartJob(port, job)) << capture.Text();
  }
  void TearDown() override {
    // The stand-in program's windows, closed before it is deleted.
    for (int round = 0; round < 100; ++round) {
      // Looked up anew each round, as a posted WM_CLOSE takes effect later and several windows may
      // bear the title; gives up after 100 rounds of 50 ms, about 5 s.
      HWND window = FindWindowW(nullptr, langmon::kJobWindowTitle);
      if (window == nullptr) break;
      PostMessageW(window, WM_CLOSE, 0, 0);
      Sleep(50);
    }
    // Windows refuses to delete a program file while it still runs, so the deletion is retried for
    // up to 5 s.
    for (int round = 0; round < 50 && !DeleteFileW(program.c_str()); ++round) Sleep(100);
    MonitorTest::TearDown();
  }
  std::wstring program;
  HANDLE port = nullptr;
  DWORD job = 0;
};

TEST_F(Launch, StartsTheProgramAfterClosingAnOldWindow) {
  OldWindow old(false);
  int foreign = 0;
  ASSERT_EQ(TitledWindows(&foreign), 1);
  EXPECT_TRUE(JobOf(port)->LaunchControlPrg()) << capture.Text();
  EXPECT_TRUE(old.closeSeen);
  EXPECT_FALSE(old.Alive());
  EXPECT_EQ(TitledWindows(&foreign), 1);
  // One window in all and one foreign: the old one is gone and the one left belongs to another
  // process.
  EXPECT_EQ(foreign, 1);
}

TEST_F(Launch, NothingForAJobFromAnotherComputer) {
  ASSERT_TRUE(spooladmin::SetJobMachine(job, L"\\\\FARAWAY"));
  EXPECT_FALSE(JobOf(port)->LaunchControlPrg());
  // Gives a program started by mistake time to show its window before the count.
  Sleep(1000);
  int foreign = 0;
  EXPECT_EQ(TitledWindows(&foreign), 0);
}

TEST_F(Launch, AWindowThatStaysStopsTheLaunch) {
  OldWindow old(true);
  const std::uint64_t slept = clk::SleptMs();
  EXPECT_FALSE(JobOf(port)->LaunchControlPrg());
  // 60 waits of 500 ms, 30,000 ms in all, before the launch is given up; the difference leaves out
  // sleeps counted earlier.
  EXPECT_EQ(clk::SleptMs() - slept, 60u * 500u);
  EXPECT_TRUE(old.closeSeen);
  EXPECT_TRUE(capture.Has("LaunchControlPrg: There exists a progress bar already\n")) << capture.Text();
  Sleep(1000);
  int foreign = 0;
  EXPECT_EQ(TitledWindows(&foreign), 1);
  // The only window left is the stubborn one of this process, so no program was started beside it.
  EXPECT_EQ(foreign, 0);
  // Printing goes on: the job still takes data.
  BYTE data[16] = {};
  DWORD written = 0;
  EXPECT_TRUE(langmon::VantorMonWritePort(port, data, sizeof data, &written));
  EXPECT_EQ(written, sizeof data);
}

}  // namespace
}  // namespace lmtest
