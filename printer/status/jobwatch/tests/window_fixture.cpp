// Helpers of the job status window's tests under Wine.
#include "printer/status/jobwatch/tests/window_fixture.h"

#include <commctrl.h>
#include <winspool.h>

#include <vector>

#include "platform/testsupport/window_shot.h"
#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/status/jobwatch/shell/jobwatch_ids.h"

namespace jwtest {

// Plays the parts of langmon and the spooler for a real status window and reads back what it
// shows. A SpoolJob comes first, because StartRecord needs its id and the window closes at once
// unless the record is active and the spooler knows the job, an alignment job excepted.
// RunningWindow then runs the dialog on its own thread, where the timer picks up what SetCounters
// and SetTotal write to the shared record. The remaining helpers poll and measure from the test's
// thread.
testsupport::ShotRules WindowShot() {
  testsupport::ShotRules rules;
  rules.drawn = {IDC_PROGRESS};
  rules.shown = {IDC_DOCUMENT, IDC_PAGE, IDC_COPY, IDC_STATUS, IDC_PROGRESS, IDC_SEPARATOR, IDC_ABORT};
  return rules;
}

PageInfo* Record() { return langmon::CreateJobDataMapping(); }

void StartRecord(const wchar_t* printer, DWORD jobId, std::uint32_t copies, bool alignment) {
  // Static storage starts out zeroed, so InitPageInfo reads no undefined fields; later calls pass
  // the same object again.
  static DVDATAREC device;
  langmon::JobStart start;
  start.printerName = printer;
  start.portName = kPort;
  start.jobId = jobId;
  start.copies = static_cast<std::int32_t>(copies);
  start.paperLength = 2700;
  start.alignmentJob = alignment;
  langmon::InitPageInfo(Record(), &device, start);
}

void SetCounters(std::uint32_t page, std::uint32_t copy, std::uint32_t rows) {
  PageInfo* record = Record();
  // The window reads on another thread and skips a tick while this flag is set. Without it, a tick
  // could pair the new page with the old page's full row count and show a sheet too many.
  langmon::SetPageInfoFlags(record, pageinfo::PI_UPDATING);
  record->dwCurPage = page;
  record->dwCurCopy = copy;
  record->dwRowsDone = rows;
  langmon::ClearPageInfoFlags(record, pageinfo::PI_UPDATING);
}

void SetTotal(std::uint32_t pages) {
  // The total goes in before the flag, so a tick in between does not take an old total as known.
  Record()->dwTotalPages = pages;
  langmon::SetPageInfoFlags(Record(), pageinfo::PI_TOTAL_KNOWN);
}

SpoolJob::SpoolJob(const wchar_t* document) {
  // On failure the id stays 0. On success the document stays open until the destructor, which ends
  // it only if StartDocPrinterW gave an id.
  if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer_, nullptr)) return;
  DOC_INFO_1W doc = {const_cast<wchar_t*>(document), nullptr, const_cast<wchar_t*>(L"RAW")};
  id_ = StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&doc));
}

SpoolJob::~SpoolJob() {
  if (printer_ == nullptr) return;
  if (id_ != 0) EndDocPrinter(printer_);
  ClosePrinter(printer_);
}

bool RunningWindow::Start() {
  return thread_.Start([this] { return static_cast<int>(dialog_.DoModal()); });
}

int RunningWindow::Join(DWORD milliseconds) {
  if (!thread_.Join(milliseconds)) return -2;
  DWORD code = 0;
  // Asked only after the thread has ended, since a running thread would report STILL_ACTIVE (259).
  // The cast turns an exit code of 0xFFFFFFFF back into -1.
  GetExitCodeThread(thread_.Handle(), &code);
  return static_cast<int>(code);
}

// Runs on the window's thread between the full bar and EndDialog, so a test should read the
// recorded fields only after Join.
void WatchedDialog::HoldEnd() {
  // Read from the bar's own drawing, which the screen shows once Wine has
  // passed it on to the X server.
  HWND bar = GetDlgItem(Handle(), IDC_PROGRESS);
  RECT client;
  GetClientRect(bar, &client);
  HDC dc = GetDC(bar);
  endBarLeft = GetPixel(dc, client.left + 2, client.bottom / 2);
  endBarRight = GetPixel(dc, client.right - 3, client.bottom / 2);
  ReleaseDC(bar, dc);
  endFaults = testsupport::CheckedShot(Handle(), testsupport::ScreenshotPath("jobwatch_end.bmp"), WindowShot());
  CPrnStatDlg::HoldEnd();
}

bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    // Unsigned subtraction keeps the elapsed time right when GetTickCount wraps to 0.
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(20);
  }
  return true;
}

HWND WaitForWindow(const wchar_t* title, DWORD milliseconds) {
  HWND window = nullptr;
  WaitUntil([&] { return (window = FindWindowW(nullptr, title)) != nullptr; }, milliseconds);
  return window;
}

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[512] = {};
  GetDlgItemTextW(dialog, id, text, 512);
  return text;
}

int BarPosition(HWND dialog) {
  return static_cast<int>(SendMessageW(GetDlgItem(dialog, IDC_PROGRESS), PBM_GETPOS, 0, 0));
}

bool BarClimbsTo(HWND dialog, int value, DWORD stallMs) {
  // Only standing still is timed. A climb to 75 at two a tick needs 38 ticks, about 3.8 s, which a
  // fixed limit of 3 s for the whole climb would fail.
  int last = BarPosition(dialog);
  DWORD moved = GetTickCount();
  while (last < value) {
    Sleep(20);
    const int now = BarPosition(dialog);
    if (now != last) {
      last = now;
      moved = GetTickCount();
    } else if (GetTickCount() - moved > stallMs) {
      return false;
    }
  }
  return true;
}

RECT PlaceInParent(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  // The RECT is mapped as two points from screen to client coordinates. At 96 dpi the bar's
  // corners 18, 105 and 332, 126 then give 18, 105, 314, 21.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

RECT WorkArea() {
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

std::vector<std::string> FrameEdgeFaults(HWND window) {
  testsupport::Picture picture;
  // Below three pixels nothing would be left of an edge once both corners are taken off.
  if (!testsupport::CaptureScreen(window, &picture) || picture.width < 3 || picture.height < 3)
    return {"no picture of the window"};
  const int w = picture.width, h = picture.height;
  // edge, its line in the picture (the corners left out: the light and the
  // shadow edges of a raised frame meet there)
  const struct {
    const char* name;
    RECT line;
  } edges[] = {
      {"top", {1, 0, w - 1, 1}},
      {"bottom", {1, h - 1, w - 1, h}},
      {"left", {0, 1, 1, h - 1}},
      {"right", {w - 1, 1, w, h - 1}},
  };
  std::vector<std::string> faults;
  for (const auto& e : edges) {
    const std::size_t colours = picture.ColoursIn(e.line);
    const std::uint32_t first = picture.At(e.line.left, e.line.top);
    // An edge of one colour still fails if that colour is black.
    if (colours != 1 || first == 0)
      faults.push_back(std::string(e.name) + " edge: " + std::to_string(colours) + " colours, first " +
                       std::to_string(first));
  }
  return faults;
}

}  // namespace jwtest
