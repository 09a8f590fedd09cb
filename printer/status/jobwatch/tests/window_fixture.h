// Helpers of the job status window's tests under Wine: the shared job record
// as langmon writes it, a job in the stand-in spooler, the window run in a
// thread of its own, and what the tests read back from windows and screen.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/testsupport/window_shot.h"
#include "printer/status/jobwatch/shell/prn_stat_dlg.h"
#include "shared/page_info.h"
#include "shared/ui/ui_thread.h"

namespace jwtest {

// What every picture of the window must show: the bar draws itself (its
// percentage at 0 % too), and the job's lines, the bar, the separator and
// the Abort Job button are in view.
testsupport::ShotRules WindowShot();

// The stand-in printer (40 characters: the printer line cuts it) and its port.
constexpr const wchar_t* kPrinter = L"TX6200 Series Multifunction on 2nd Floor";
constexpr const wchar_t* kPort = L"USB001";
// The window's title as the stand-in Lingua translates it (language 0x0409).
constexpr const wchar_t* kTitle = L"[0409] Vantor TX6200 Series Multifunction - USB port";
constexpr std::uint32_t kPageRows = 12756;  // 2700 tenths of a millimetre

// The mapping TX6200_JOBDATA, made as langmon makes it (kept for the
// process's life).
PageInfo* Record();
// Starts the record as langmon does at a job's start: active, `jobId`,
// `copies` copies, an A4 page, page and copy 0, total unknown.
void StartRecord(const wchar_t* printer, DWORD jobId, std::uint32_t copies, bool alignment = false);
// Changes counters as langmon's writer does: under the updating flag.
void SetCounters(std::uint32_t page, std::uint32_t copy, std::uint32_t rows);
void SetTotal(std::uint32_t pages);

// A printing job of the stand-in spooler: StartDocPrinter of `document`.
class SpoolJob {
 public:
  explicit SpoolJob(const wchar_t* document);
  ~SpoolJob();
  DWORD Id() const { return id_; }

 private:
  HANDLE printer_ = nullptr;
  DWORD id_ = 0;
};

// The window, with its beeps counted and what its end shows recorded,
// run modally in a thread of its own.
class WatchedDialog : public jobwatch::CPrnStatDlg {
 public:
  std::atomic<int> beeps{0};
  // The bar's colour near its left and right ends, and the faults of the
  // screenshot written, as the window held its end (the bar already full).
  COLORREF endBarLeft = CLR_INVALID;
  COLORREF endBarRight = CLR_INVALID;
  std::vector<std::string> endFaults;

 protected:
  void Beep() override { ++beeps; }
  void HoldEnd() override;
};

class RunningWindow {
 public:
  bool Start();
  // Waits for the dialog to end; its DoModal result, or -2 at the time-out.
  int Join(DWORD milliseconds);
  WatchedDialog& Dialog() { return dialog_; }

 private:
  WatchedDialog dialog_;
  qui::UiThread thread_;
};

// Polls `condition` every 20 ms; false when it is still false after
// `milliseconds`.
bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds);
// A top-level window of the title, waited for.
HWND WaitForWindow(const wchar_t* title, DWORD milliseconds);
std::wstring ItemText(HWND dialog, int id);
int BarPosition(HWND dialog);
// Waits while the bar climbs (two or three a tick) until it stands at
// `value` or beyond: false when it stalls below for `stallMs`, however long
// the climb takes on a busy machine.
bool BarClimbsTo(HWND dialog, int value, DWORD stallMs = 3000);
// A control's place in its parent's client area: left, top, width, height.
RECT PlaceInParent(HWND control);

// The primary monitor's work area (the screen less the taskbar).
RECT WorkArea();
// What the screen shows of the window's frame: each outermost row and
// column of its picture one colour and not black (which is what a part past
// the screen shows); a line per edge that is not so.
std::vector<std::string> FrameEdgeFaults(HWND window);

}  // namespace jwtest
