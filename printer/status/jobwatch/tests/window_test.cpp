// The job status window under Wine, with the mapping made as langmon makes it
// and jobs in the stand-in spooler: when it ends at once, where and how it
// opens, how it follows the record tick by tick, the cancel button, the keys
// it ignores and its end; then jobwatch.exe started as langmon starts it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/process_start.h"
#include "platform/testsupport/user_value.h"
#include "platform/testsupport/window_shot.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/dialogs/dialog_layout.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/status/jobwatch/shell/jobwatch_ids.h"
#include "printer/status/jobwatch/tests/window_fixture.h"
#include "shared/clock.h"

namespace jwtest {
namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr DWORD kShowsWithin = 10000;

class JobWatch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(spooladmin::Reset());
    spooladmin::PrinterSetup setup;
    setup.name = kPrinter;
    setup.port = kPort;
    ASSERT_TRUE(spooladmin::AddPrinter(setup));
    // A user who may not administer printers: the window still reads the job.
    qspool::Faults faults;
    faults.deny_admin = true;
    ASSERT_TRUE(spooladmin::SetFaults(kPrinter, faults));
    ASSERT_TRUE(lmtest::InstallLingua(L"devlib_lingua_standin.dll"));
    lmtest::SetLangID(0x0409);
  }
  static void TearDownTestSuite() {
    // The windows of this process loaded the stand-in: a loaded library
    // cannot be deleted, and a stand-in left in the driver folder would
    // translate for every later test.
    langmon::FreeMlgModule();
    EXPECT_TRUE(lmtest::RemoveLingua()) << GetLastError();
  }

  // Starts the record for `job` and the window on it; the window's handle
  // once it carries its title (after the first tick).
  HWND Open(const SpoolJob& job, RunningWindow& window) {
    StartRecord(kPrinter, job.Id(), 2);
    if (!window.Start()) return nullptr;
    return WaitForWindow(kTitle, kShowsWithin);
  }

  // langmon's way of closing an earlier window: WM_CLOSE, which ends the
  // dialog as a cancel. The DoModal result.
  static int CloseByTitle(RunningWindow& window, const wchar_t* title = kTitle) {
    HWND found = FindWindowW(nullptr, title);
    if (found != nullptr) SendNotifyMessageW(found, WM_CLOSE, 0, 0);
    return window.Join(5000);
  }
};

// Virtual time while it lives: a wait of the window is counted, not slept,
// so "ends at once" holds however slow the machine is.
struct CountedWaits {
  CountedWaits() { clk::UseVirtualTime(true); }
  ~CountedWaits() { clk::UseVirtualTime(false); }
  CountedWaits(const CountedWaits&) = delete;
  CountedWaits& operator=(const CountedWaits&) = delete;
};

// Runs first: no test has made the mapping yet.
TEST_F(JobWatch, EndsAtOnceWithoutTheMapping) {
  HANDLE existing = OpenFileMappingW(FILE_MAP_READ, FALSE, pageinfo::kMappingNameW);
  ASSERT_EQ(nullptr, existing) << "must run before the record is made";
  testsupport::DebugCapture capture;
  WatchedDialog dialog;
  const CountedWaits waits;
  EXPECT_EQ(0, dialog.DoModal());
  EXPECT_EQ(0u, clk::SleptMs());
  EXPECT_TRUE(capture.Has("OnInitDialog: OpenFileMapping fail\n")) << capture.Text();
}

TEST_F(JobWatch, EndsAtOnceWithoutAnActiveJobOrItsSpoolerJob) {
  SpoolJob job(L"Report.doc");
  ASSERT_NE(0u, job.Id());
  // printer, active, job id known to the spooler: lines expected
  const struct {
    const wchar_t* printer;
    bool active;
    bool knownJob;
    std::vector<std::string> lines;
  } cases[] = {
      {kPrinter, false, true, {}},
      {kPrinter, true, false, {"GetJobInfo: GetJob returned an invalid buffer size\n", "OnInitDialog: GetJobInfo fail\n"}},
      {L"No Such Printer",
       true,
       true,
       {"OnInitDialog: OpenPrinter fail\n", "GetJobInfo: GetJob fail, maybe the printer handle is invalid\n",
        "OnInitDialog: GetJobInfo fail\n"}},
  };
  for (const auto& c : cases) {
    StartRecord(c.printer, c.knownJob ? job.Id() : job.Id() + 1000, 1);
    if (!c.active) langmon::ClearPageInfoFlags(Record(), pageinfo::PI_ACTIVE);
    testsupport::DebugCapture capture;
    WatchedDialog dialog;
    const CountedWaits waits;
    EXPECT_EQ(0, dialog.DoModal());
    EXPECT_EQ(0u, clk::SleptMs()) << "no 2 s wait";
    for (const std::string& line : c.lines) EXPECT_TRUE(capture.Has(line)) << line << capture.Text();
    if (c.lines.empty()) {
      EXPECT_FALSE(capture.Contains("GetJob")) << capture.Text();
    }
  }
}

TEST_F(JobWatch, OpensAtTheBottomRightScaledWithTheJobsNames) {
  SpoolJob job(L"Report.doc");
  RunningWindow window;
  HWND dialog = Open(job, window);
  ASSERT_NE(nullptr, dialog);

  const lmdlg::Scale scale = lmdlg::GetScaleFactors();
  RECT frame;
  GetWindowRect(dialog, &frame);
  EXPECT_EQ(static_cast<int>(scale.x * 350), frame.right - frame.left);
  EXPECT_EQ(static_cast<int>(scale.y * lmdlg::WindowHeight(200, lmdlg::GetOsVersionCode())), frame.bottom - frame.top);
  // In the work area's bottom-right corner, 5 pixels in from its right edge.
  const RECT work = WorkArea();
  EXPECT_EQ(work.right - 5, frame.right);
  EXPECT_EQ(work.bottom, frame.bottom);
  EXPECT_GE(frame.left, work.left);
  EXPECT_GE(frame.top, work.top);
  EXPECT_EQ(FrameEdgeFaults(dialog), std::vector<std::string>()) << "the whole frame on the screen";

  // id, x, y, width, height at 96 dpi
  const lmdlg::ControlPlace places[] = {
      {IDC_DOCUMENT, 18, 15, 314, 20}, {IDC_PAGE, 18, 35, 314, 20},      {IDC_COPY, 18, 55, 314, 20},
      {IDC_STATUS, 18, 75, 314, 20},   {IDC_PROGRESS, 18, 105, 314, 21}, {IDC_SEPARATOR, 8, 139, 334, 2},
      {IDC_ABORT, 192, 148, 150, 23},
  };
  for (const auto& p : places) {
    const lmdlg::Placement want = lmdlg::ScalePlacement({p.x, p.y, p.width, p.height}, scale);
    const RECT got = PlaceInParent(GetDlgItem(dialog, p.id));
    EXPECT_EQ(want.x, got.left) << p.id;
    EXPECT_EQ(want.y, got.top) << p.id;
    EXPECT_EQ(want.width, got.right) << p.id;
    EXPECT_EQ(want.height, got.bottom) << p.id;
  }
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_ABORT)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_PRINTER_PORT)));

  HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(dialog, IDC_DOCUMENT), WM_GETFONT, 0, 0));
  LOGFONTW record = {};
  ASSERT_EQ(static_cast<int>(sizeof record), GetObjectW(font, sizeof record, &record));
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(qui::PointFontHeight(GetDeviceCaps(screen, LOGPIXELSY), 100), record.lfHeight) << "10 points";
  ReleaseDC(nullptr, screen);

  EXPECT_EQ(L"[0409] Document Name: [0409] Report.doc", ItemText(dialog, IDC_DOCUMENT));
  EXPECT_EQ(std::wstring(kPrinter).substr(0, 36) + L"... - USB001", ItemText(dialog, IDC_PRINTER_PORT));
  EXPECT_EQ(L"[0409] Cancel Printing", ItemText(dialog, IDC_ABORT));
  EXPECT_EQ(IDCANCEL, CloseByTitle(window)) << "langmon closes an earlier window by its title";
}

TEST_F(JobWatch, FollowsTheRecordTickByTick) {
  SpoolJob job(L"Report.doc");
  RunningWindow window;
  HWND dialog = Open(job, window);
  ASSERT_NE(nullptr, dialog);
  PageInfo* record = Record();
  auto textIs = [&](int id, const std::wstring& text) {
    return WaitUntil([&] { return ItemText(dialog, id) == text; }, 3000);
  };

  // The first page starts: total unknown, the bar still.
  SetCounters(1, 1, 0);
  EXPECT_TRUE(textIs(IDC_PAGE, L"[0409] Pages: 1")) << ItemText(dialog, IDC_PAGE);
  EXPECT_TRUE(textIs(IDC_COPY, L"[0409] Copies: 1 - 2 "));
  SetCounters(1, 1, 100);
  EXPECT_TRUE(textIs(IDC_STATUS, L"[0409] Printing Status: [0409] Printing"));
  EXPECT_EQ(0, BarPosition(dialog));

  // Third page, first copy, half its rows: 75 %, reached step by step.
  SetTotal(3);
  SetCounters(3, 1, kPageRows / 2);
  EXPECT_TRUE(textIs(IDC_PAGE, L"[0409] Pages: 3 - 3 "));
  EXPECT_TRUE(BarClimbsTo(dialog, 75)) << BarPosition(dialog);
  Sleep(300);
  EXPECT_EQ(75, BarPosition(dialog)) << "never beyond the record";
  EXPECT_EQ(testsupport::CheckedShot(dialog, testsupport::ScreenshotPath("jobwatch_printing.bmp"), WindowShot()),
            std::vector<std::string>());

  // Rows beyond the page are clamped in the record itself.
  SetCounters(3, 1, kPageRows * 2);
  EXPECT_TRUE(WaitUntil([&] { return record->dwRowsDone == kPageRows; }, 3000)) << record->dwRowsDone;

  // An error: its title in the status line, and the bar stays while the
  // record goes on.
  EXPECT_TRUE(BarClimbsTo(dialog, 83)) << BarPosition(dialog);
  EXPECT_EQ(83, BarPosition(dialog));
  DVDATAREC device = {};
  device.pPageInfo = record;
  langmon::UpdateErrorString(&device, 0x50000);
  EXPECT_TRUE(textIs(IDC_STATUS, L"[0409] Printing Status: [0409] Out of Paper")) << ItemText(dialog, IDC_STATUS);
  SetCounters(3, 2, kPageRows / 2);
  Sleep(500);
  EXPECT_EQ(83, BarPosition(dialog));
  EXPECT_EQ(testsupport::CheckedShot(dialog, testsupport::ScreenshotPath("jobwatch_error.bmp"), WindowShot()),
            std::vector<std::string>());
  // The value went on behind the held bar (91 by now): once the error is
  // answered the bar moves with the next progress.
  langmon::UpdateErrorString(&device, pageinfo::kStatusNoError);
  SetCounters(3, 2, kPageRows * 3 / 4);
  EXPECT_TRUE(BarClimbsTo(dialog, 95)) << BarPosition(dialog);
  EXPECT_EQ(95, BarPosition(dialog));

  // While langmon updates the record the window leaves it alone.
  langmon::SetPageInfoFlags(record, pageinfo::PI_UPDATING);
  record->dwCurPage = 2;
  Sleep(500);
  EXPECT_EQ(L"[0409] Pages: 3 - 3 ", ItemText(dialog, IDC_PAGE));
  langmon::ClearPageInfoFlags(record, pageinfo::PI_UPDATING);
  EXPECT_TRUE(textIs(IDC_PAGE, L"[0409] Pages: 2 - 3 "));
  EXPECT_EQ(IDCANCEL, CloseByTitle(window));
}

TEST_F(JobWatch, ButtonCancelsOnlyAnActiveJobKeysNeverCloseAndTheEndShowsFull) {
  SpoolJob job(L"Report.doc");
  RunningWindow window;
  HWND dialog = Open(job, window);
  ASSERT_NE(nullptr, dialog);
  PageInfo* record = Record();
  SetTotal(3);
  SetCounters(2, 1, kPageRows / 2);
  HWND button = GetDlgItem(dialog, IDC_ABORT);

  for (HWND target : {button, dialog}) {
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
      PostMessageW(target, WM_KEYDOWN, key, 0x00010001);
      PostMessageW(target, WM_KEYUP, key, 0xC0010001);
    }
  }
  Sleep(500);
  EXPECT_TRUE(IsWindow(dialog)) << "Enter and Esc do not close the window";

  SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_EQ(1u, record->dwCancel);
  EXPECT_EQ(1, window.Dialog().beeps.load());
  EXPECT_TRUE(WaitUntil([&] { return ItemText(dialog, IDC_STATUS) == L"[0409] Printing Status: [0409] Cancel Printing"; },
                        3000));

  // The job ends: a click now does nothing, the bar shows 100 and the window
  // ends 2 s later.
  record->dwCancel = 0;
  const DWORD ended = GetTickCount();
  langmon::ClearPageInfoFlags(record, pageinfo::PI_ACTIVE);
  SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_EQ(0u, record->dwCancel);
  EXPECT_EQ(1, window.Dialog().beeps.load());
  // Ends after its 2 s; Join's bound stands for "not much later".
  EXPECT_EQ(0, window.Join(5000));
  EXPECT_GE(GetTickCount() - ended, 2000u);
  // What the window showed as it held its end: the bar full to both ends.
  EXPECT_EQ(kBlue, window.Dialog().endBarLeft);
  EXPECT_EQ(kBlue, window.Dialog().endBarRight) << "the bar is full";
  EXPECT_EQ(window.Dialog().endFaults, std::vector<std::string>());
}

TEST_F(JobWatch, AlignmentJobIsNamedWithoutTheSpooler) {
  StartRecord(kPrinter, 0, 1, true);
  RunningWindow window;
  ASSERT_TRUE(window.Start());
  HWND dialog = WaitForWindow(kTitle, kShowsWithin);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(L"[0409] Document Name: [0409] Alignment", ItemText(dialog, IDC_DOCUMENT));
  EXPECT_EQ(IDCANCEL, CloseByTitle(window));
}

TEST_F(JobWatch, MirroredOnlyInARightToLeftLanguage) {
  SpoolJob job(L"Report.doc");
  // language, title: mirrored
  const struct {
    WORD language;
    const wchar_t* title;
    bool mirrored;
  } cases[] = {
      {0x0401, L"[0401] Vantor TX6200 Series Multifunction - USB port", true},
      {0x040D, L"[040d] Vantor TX6200 Series Multifunction - USB port", true},
      {0x0409, kTitle, false},
  };
  for (const auto& c : cases) {
    lmtest::SetLangID(c.language);
    StartRecord(kPrinter, job.Id(), 1);
    SetCounters(1, 1, 100);
    RunningWindow window;
    ASSERT_TRUE(window.Start());
    HWND dialog = WaitForWindow(c.title, kShowsWithin);
    ASSERT_NE(nullptr, dialog) << std::hex << c.language;
    const LONG_PTR style = GetWindowLongPtrW(dialog, GWL_EXSTYLE);
    EXPECT_EQ(c.mirrored, (style & WS_EX_LAYOUTRTL) != 0) << std::hex << c.language;
    if (c.mirrored) {
      EXPECT_EQ(0, style & WS_EX_NOINHERITLAYOUT);
    }
    if (c.language == 0x0401) {
      EXPECT_TRUE(WaitUntil(
          [&] { return ItemText(dialog, IDC_STATUS) == L"[0401] Printing Status: [0401] Printing"; }, 3000))
          << ItemText(dialog, IDC_STATUS);
      EXPECT_EQ(testsupport::CheckedShot(dialog, testsupport::ScreenshotPath("jobwatch_rtl.bmp"), WindowShot()),
                std::vector<std::string>());
    }
    EXPECT_EQ(IDCANCEL, CloseByTitle(window, c.title));
  }
  lmtest::SetLangID(0x0409);
}

// jobwatch.exe itself, from the driver folder with the stand-in spooler
// beside it, started without arguments as langmon starts it, at 120 dpi.
TEST_F(JobWatch, ProgramStartsFromTheDriverFolderAsLangmonStartsIt) {
  const std::wstring folder = spooladmin::DriverFolder();
  ASSERT_TRUE(spooladmin::InstallDriverFiles({lmtest::BinFolder() + L"jobwatch.exe", spooladmin::StandInPath()}));
  SpoolJob job(L"Report.doc");
  StartRecord(kPrinter, job.Id(), 2);
  SetTotal(3);
  SetCounters(2, 1, kPageRows / 2);

  PROCESS_INFORMATION process = {};
  HWND dialog = nullptr;
  {
    // A program reads the screen's pixels per inch when it starts.
    const DWORD pixels = 120;
    testsupport::ScopedUserValue dpi(L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &pixels, sizeof pixels);
    const std::wstring path = folder + L"\\jobwatch.EXE";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWDEFAULT;
    ASSERT_TRUE(testsupport::StartProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE,
                                           CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup,
                                           &process))
        << GetLastError();
    dialog = WaitForWindow(kTitle, 60000);
  }
  CloseHandle(process.hThread);
  EXPECT_NE(nullptr, dialog);
  if (dialog != nullptr) {
    const lmdlg::Scale scale = lmdlg::ScaleFromPixelsPerInch(120, 120);
    RECT frame;
    GetWindowRect(dialog, &frame);
    EXPECT_EQ(437, frame.right - frame.left);
    EXPECT_EQ(static_cast<int>(scale.y * lmdlg::WindowHeight(200, lmdlg::GetOsVersionCode())), frame.bottom - frame.top);
    // The work area's bottom-right corner at 120 dpi too.
    const RECT work = WorkArea();
    EXPECT_EQ(work.right - 5, frame.right);
    EXPECT_EQ(work.bottom, frame.bottom);
    const RECT document = PlaceInParent(GetDlgItem(dialog, IDC_DOCUMENT));
    EXPECT_EQ(22, document.left);
    EXPECT_EQ(18, document.top);
    EXPECT_EQ(392, document.right);
    EXPECT_EQ(25, document.bottom);
    EXPECT_EQ(L"[0409] Document Name: [0409] Report.doc", ItemText(dialog, IDC_DOCUMENT));
    EXPECT_TRUE(BarClimbsTo(dialog, 41)) << BarPosition(dialog);
    EXPECT_EQ(41, BarPosition(dialog));
    EXPECT_EQ(
        testsupport::CheckedShot(dialog, testsupport::ScreenshotPath("jobwatch_program_120dpi.bmp"), WindowShot()),
        std::vector<std::string>());
    EXPECT_EQ(FrameEdgeFaults(dialog), std::vector<std::string>());
    SendNotifyMessageW(dialog, WM_CLOSE, 0, 0);
  }
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, dialog != nullptr ? 5000 : 60000));
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(0u, code);
  if (code == STILL_ACTIVE) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hProcess);
  DeleteFileW((folder + L"\\jobwatch.exe").c_str());
  DeleteFileW((folder + L"\\winspool.drv").c_str());
}

}  // namespace
}  // namespace jwtest
