// Print jobs that the printer's state stops at their start, through
// langmon.dll under the despooling host and the printer simulator: the
// message each one shows as a window, pictured and answered with its
// button, and what becomes of the job. Virtual time: the library's fixed
// waits (and its end-of-document pause) take no real time, while the
// windows wait for the test's clicks.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/winspool/host/usb_port.h"
#include "printer/devlib/core/msg_content.h"
#include "printer/devlib/msgdlg/tests/dialog_shots.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/devlib/tests/host_fixture.h"
#include "printer/devlib/tests/window_user.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/tests/monitor_fixture.h"
#include "printer/langmon/tests/parser_fake.h"
#include "shared/command_packet.h"
#include "shared/page_info.h"
#include "tools/patterngen/patterngen.h"

namespace lmtest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A one-page print job for the colorpipe stand-in: a paper load, one band
// of swath data and an eject reach the printer.
Bytes OnePageJob() {
  using parsetest::Record;
  Bytes s = Record(tagstream::TAG_JOB, parsetest::U32(2));
  for (const Bytes& r : {Record(tagstream::TAG_DVMD, parsetest::Settings(1, 0)), Record(tagstream::TAG_CDTS, {}),
                         Record(tagstream::TAG_STPG, {}), parsetest::RawBand(100, 2, 0x10),
                         Record(tagstream::TAG_ENPG, {}), Record(tagstream::TAG_CDNE, {})})
    s.insert(s.end(), r.begin(), r.end());
  return s;
}

BOOL CALLBACK AddShown(HWND window, LPARAM shown) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(window))
    reinterpret_cast<std::vector<std::string>*>(shown)->push_back(TextOf(window));
  return TRUE;
}

// The titles of this process's windows on the screen.
std::vector<std::string> ShownTitles() {
  std::vector<std::string> shown;
  EnumWindows(&AddShown, reinterpret_cast<LPARAM>(&shown));
  return shown;
}

class JobStart : public AnsweredAsWindows {
 protected:
  // A fresh device on the printer's pipe (nothing of an earlier case left
  // in it, no alert pending), in `state`.
  void Restart(const std::string& state) {
    sim.Stop();
    if (fresh != nullptr) fresh->Stop();
    fresh = std::make_unique<psim::Server>();
    psim::ServerOptions options;
    options.pipe = pipe;
    options.deviceInterface = L"sim";
    options.script = state;
    std::string error;
    ASSERT_TRUE(fresh->Start(options, &error)) << error;
  }
  // The bytes of each page the device (the fresh one where there is one)
  // printed, paper load to eject.
  std::vector<std::size_t> PrintedPageBytes() {
    std::vector<std::size_t> printed;
    (fresh != nullptr ? *fresh : sim).With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages())
        if (p.printed) printed.push_back(p.bytes);
    });
    return printed;
  }
  // The pages the device (the fresh one where there is one) printed.
  std::size_t PrintedPages() {
    std::size_t printed = 0;
    (fresh != nullptr ? *fresh : sim).With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages()) printed += p.printed;
    });
    return printed;
  }
  // The device of the case: the fresh one where there is one.
  psim::Server& Printer() { return fresh != nullptr ? *fresh : sim; }
  // The pages the device printed are, in order, those of `patterns`: each
  // page's bytes, paper load to eject, as the pattern's file for the
  // device's cartridges plays them, found in what the device received.
  void ExpectPatternPages(const std::vector<std::uint32_t>& patterns);
  std::unique_ptr<psim::Server> fresh;
};

void JobStart::ExpectPatternPages(const std::vector<std::uint32_t>& patterns) {
  EXPECT_EQ(PrintedPages(), patterns.size());
  const Bytes received = Printer().PrintStream();
  auto from = received.begin();
  for (std::uint32_t pattern : patterns) {
    const Bytes page = PatternPage(pattern);
    const auto at = std::search(from, received.end(), page.begin(), page.end());
    if (at == received.end()) {
      ADD_FAILURE() << "pattern " << pattern << " is not the next page the printer received";
      return;
    }
    from = at + static_cast<std::ptrdiff_t>(page.size());
  }
}

// One step of what the user meets: the window (title and a button it
// has), the picture's rules (a message dialog's id; 0 a message box, whose
// text begins with `box`), the button pressed (empty: none) and the
// simulator's lines that put the printer right meanwhile, or do what the
// user does at the printer (empty: none; the window then closes by
// itself).
struct Step {
  const char* title;
  const char* has;
  std::uint32_t msgId;
  const char* press;
  const char* fix;
  const char* box = nullptr;
};

// What the USB port monitor refuses as the job starts.
enum class PortRefuses { kNothing, kStartDoc, kSetTimeOuts };

struct StartCase {
  const char* name;
  const char* state;     // the simulator's lines before the job
  Step steps[3];         // up to three windows, in order ({} ends them)
  bool printed;          // else cancelled and deleted
  const char* line;      // the debug line that tells why
  std::uint32_t status;  // the shared job record's status code after it (0: not checked)
  PortRefuses port = PortRefuses::kNothing;
};

constexpr const char* kUnsupportedBox = "This type of cartridge is not supported";

// What the printer's cartridges and state refuse as a job starts: each
// message met is answered, and the job is printed only where the user goes
// on. (What stops the paper, at the start or as the job prints, is
// stop_wait_flow_test.cpp's table.)
//
// name, printer's state | windows met: title, a button, picture, pressed, fix, box's text | printed | why | status
//   | what the port refuses
const StartCase kStartCases[] = {
    {"unsupported", "unsupported",
     {{"Error", "OK", 0, "OK", "", kUnsupportedBox}},
     false, "CheckCartridge: Non-supported cartridge installed\n", 0},
    {"no_cartridge_cancel", "set cartridges 0 0",
     {{"No Cartridge Installed", "Cancel", 0xb0000, "Cancel", ""}},
     false, "CheckCartridge: No cartridge installed\n", 0},
    {"no_cartridge_install", "set cartridges 0 0",
     {{"No Cartridge Installed", "Install Cartridge", 0xb0000, "Install Cartridge", ""},
      {"Install Cartridge", "OK", 0x150000, "", "set cartridges 4 2"},
      {"Align Print Head", "No", 0x1f0000, "No", ""}},
     false, "WaitForDialog: IsDialogAbort\n", 0},
    {"cartridge_fault", "left-fault",
     {{"Cartridge Check Wizard", "OK", 0xf0000, "OK", ""}},
     false, "CheckCartridge: CheckPenFault fail\n", 0},
    {"ink_out", "left-out",
     {{"Ink Out", "No", 0x120000, "No", ""}},
     false, "CheckCartridge: CheckInkOut fail\n", 0},
    {"ink_low_stop", "right-low",
     {{"Ink Low", "No", 8, "No", ""}},
     false, "CheckCartridge: CheckInkOut fail\n", 0},
    {"ink_low_go_on", "right-low",
     {{"Ink Low", "Yes", 8, "Yes", ""}},
     true, "", 0},
    // A printer error found by the last check before the job prints.
    {"printer_error", "error-2 quiet",
     {{"Data Error", "OK", 0x60000, "OK", ""}},
     false, "ProcessPrinterStatus: CheckAbortStatus fail\n", 0x60000},
    // A transfer that is neither flow control nor a packet as the paper
    // loads (whichever reads it, the ready check or the job's status
    // thread): the link is not to be trusted, the printer off-line.
    {"noise_at_the_paper_load", "at page=1 fault noise count 1",
     {{"System Off-line", "OK", 0x20000, "OK", ""}},
     false, "", 0x20000},
    // The port monitor refusing the document or its time-outs: the printer
    // cannot be reached.
    {"port_refuses_the_document", "",
     {{"System Off-line", "OK", 0x20000, "OK", ""}},
     false, "CPort::StartDoc: StartDocPort fail, error code = 31\n", 0x20000, PortRefuses::kStartDoc},
    {"port_refuses_its_time_outs", "",
     {{"System Off-line", "OK", 0x20000, "OK", ""}},
     false, "CPort::StartDoc: SetPortTimeOuts fail, error code = 31\n", 0x20000, PortRefuses::kSetTimeOuts},
    // The printer's own Cancel while the message waits for a cartridge:
    // the message closes and the job ends.
    {"cancelled_at_the_printer_while_waiting", "set cartridges 0 0",
     {{"No Cartridge Installed", "Install Cartridge", 0xb0000, "Install Cartridge", ""},
      {"Install Cartridge", "OK", 0x150000, "", "cancel"}},
     false, "IsDialogAbort: Fail due to alert\n", 0},
};

// The port monitor's refusal for a case, for as long as the object lives.
class PortRefusal {
 public:
  explicit PortRefusal(PortRefuses what) : what_(what) { Set(ERROR_GEN_FAILURE); }
  ~PortRefusal() { Set(0); }
  PortRefusal(const PortRefusal&) = delete;
  PortRefusal& operator=(const PortRefusal&) = delete;

 private:
  void Set(DWORD error) {
    if (what_ == PortRefuses::kStartDoc) qhost::RefuseUsbPortStep(qhost::UsbPortStep::kStartDoc, error);
    if (what_ == PortRefuses::kSetTimeOuts) qhost::RefuseUsbPortStep(qhost::UsbPortStep::kSetTimeOuts, error);
  }
  PortRefuses what_;
};

TEST_F(JobStart, RefusedAtItsStart) {
  StartDevice("", L"USB001", 1, L"langmon");
  const Bytes job = OnePageJob();
  PageInfo* info = langmon::CreateJobDataMapping();
  ASSERT_NE(info, nullptr);
  for (const StartCase& c : kStartCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Restart(c.state));
    capture.Clear();
    const PortRefusal refusal(c.port);
    const DWORD id = SubmitJob(job);
    ASSERT_NE(id, 0u);
    StartHost();
    for (const Step& step : c.steps) {
      if (step.title == nullptr) break;
      HWND window = WaitWindow(GetCurrentProcessId(), step.title, step.has, 30000);
      ASSERT_NE(window, nullptr) << capture.Text();
      const std::string shot = std::string("langmon_jobstart_") + c.name + "_" + std::to_string(&step - c.steps);
      if (step.msgId != 0) {
        Screenshot(window, shot, msgdlgtest::MessageShot(step.msgId));
      } else {
        EXPECT_EQ(ItemText(window, 0xFFFF).rfind(step.box, 0), 0u) << ItemText(window, 0xFFFF);
        Screenshot(window, shot, msgdlgtest::MessageBoxShot());
      }
      if (*step.fix != 0) {
        EXPECT_TRUE(fresh->Command(step.fix).ok);
      }
      if (*step.press != 0) {
        ASSERT_TRUE(Press(window, step.press));
      }
      EXPECT_TRUE(WaitGone(window, 20000));
    }
    EXPECT_TRUE(WaitDone(id));
    StopHost();
    EXPECT_EQ(JobStatus(id), c.printed ? static_cast<DWORD>(JOB_STATUS_PRINTED) : ~DWORD{0}) << capture.Text();
    // The page whole: its paper load, its one swath packet and its eject.
    const std::size_t whole = 8 + 8 + tagstream::MidbRowBytes(100) * 2 + 8;
    EXPECT_EQ(PrintedPageBytes(), c.printed ? std::vector<std::size_t>{whole} : std::vector<std::size_t>{});
    if (*c.line != 0) {
      EXPECT_TRUE(capture.Has(c.line)) << capture.Text();
    }
    if (c.status != 0) {
      EXPECT_EQ(info->dwStatus, c.status) << std::hex << info->dwStatus;
      EXPECT_EQ((info->dwFlags & pageinfo::PI_ENDED) != 0, !c.printed) << std::hex << info->dwFlags;
    }
    EXPECT_EQ(ShownTitles(), std::vector<std::string>{});
  }
  EXPECT_TRUE(LockFreeForOthers());
}

// A new cartridge found at a job's start, and the maintenance run inside
// the job: the alignment sheet (its values entered by hand), then the test
// page the alignment's end offers, judged as wanting cleaning, and the
// cleaning pattern, each fed into the running job and printed; the
// document itself is not printed.
TEST_F(JobStart, NewCartridgeMaintenanceInsideTheJob) {
  const std::wstring wide = DriverFolder();
  std::string error;
  ASSERT_EQ(patterngen::WriteAll(std::string(wide.begin(), wide.end()), true, &error), patterngen::kFileCount) << error;
  StartDevice("left-new\nat eject=1 chart", L"USB001", 1, L"langmon");
  const DWORD id = SubmitJob(OnePageJob());
  ASSERT_NE(id, 0u);
  StartHost();
  const DWORD pid = GetCurrentProcessId();
  HWND ask = WaitWindow(pid, "Align Print Head", "Yes", 30000);
  ASSERT_NE(ask, nullptr) << capture.Text();
  Screenshot(ask, "langmon_jobstart_new_cartridge", msgdlgtest::MessageShot(0x1f0000));
  ASSERT_TRUE(Press(ask, "Yes"));
  HWND sheet = WaitWindow(pid, "Align Print Head", "Print");
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(Press(sheet, "Print"));
  HWND placed = WaitWindow(pid, "Align Print Head", "Manual Alignment");
  ASSERT_NE(placed, nullptr);
  ASSERT_TRUE(Press(placed, "Manual Alignment"));
  HWND values = WaitWindow(pid, "Align Print Head", "OK");
  ASSERT_NE(values, nullptr);
  ASSERT_TRUE(Press(values, "OK"));
  HWND aligned = WaitWindow(pid, "Align Print Head", "Finish");
  ASSERT_NE(aligned, nullptr);
  ASSERT_TRUE(Press(aligned, "Print"));

  HWND look = WaitWindow(pid, "Check Print Quality", "Next");
  ASSERT_NE(look, nullptr) << capture.Text();
  EXPECT_EQ(PrintedPages(), 2u) << "the alignment sheet and the test page";
  PressItem(look, langmon::msgdlg::ctl::kMntClean);
  Settle(look);
  Screenshot(look, "langmon_jobstart_test_page_in_job", msgdlgtest::MessageShot(0x1c0000));
  ASSERT_TRUE(Press(look, "Next"));
  HWND cleaned = WaitWindow(pid, "Clean Print Head", "Finish");
  ASSERT_NE(cleaned, nullptr) << capture.Text();
  EXPECT_EQ(PrintedPages(), 3u) << "the cleaning pattern";
  Screenshot(cleaned, "langmon_jobstart_cleaned_in_job", msgdlgtest::MessageShot(0x1e0000));
  ASSERT_TRUE(Press(cleaned, "Finish"));

  EXPECT_TRUE(WaitDone(id));
  StopHost();
  EXPECT_EQ(JobStatus(id), ~DWORD{0}) << "deleted\n" << capture.Text();
  EXPECT_EQ(PrintedPages(), 3u) << "the document is not printed";
  ExpectPatternPages({3, 1, 2});
  sim.With([&](const psim::Device& d) {
    for (const psim::PageRecord& p : d.pages()) EXPECT_TRUE(p.errors.empty()) << p.number << " " << p.errors[0];
  });
  EXPECT_EQ(DocumentsNamed("Report"), 1);
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 0) << "no pattern job of its own";
  EXPECT_EQ(ShownTitles(), std::vector<std::string>{});
  EXPECT_TRUE(LockFreeForOthers());
}

// The job status window (jobwatch.exe from the driver folder) that langmon
// starts at the job's first page, while an out-of-paper alert holds the
// job: it names the document and page and says what stops the printer; it
// closes by itself once the job, resumed, has printed.
TEST_F(JobStart, TheJobStatusWindowShowsTheJob) {
  const std::wstring program = DriverFolder() + L"jobwatch.EXE";
  ASSERT_TRUE(CopyFileW((BinFolder() + L"jobwatch.exe").c_str(), program.c_str(), FALSE));
  // The stand-in spooler's client library, found beside the program as
  // Windows' own is in the system folder.
  const std::wstring spooler = DriverFolder() + L"winspool.drv";
  ASSERT_TRUE(CopyFileW((BinFolder() + L"winspool.drv").c_str(), spooler.c_str(), FALSE));
  StartDevice("at page=1 paper-out", L"USB001", 1, L"langmon");
  const DWORD id = SubmitJob(OnePageJob(), L"Quarterly Report");
  ASSERT_NE(id, 0u);
  StartHost();
  HWND alert = WaitWindow(GetCurrentProcessId(), "Out of Paper", "Resume", 30000);
  ASSERT_NE(alert, nullptr) << capture.Text();
  HWND status = nullptr;
  for (int round = 0; round < 1000 && status == nullptr; ++round, Sleep(20))
    status = FindWindowW(nullptr, langmon::kJobWindowTitle);
  ASSERT_NE(status, nullptr) << capture.Text();
  DWORD owner = 0;
  GetWindowThreadProcessId(status, &owner);
  EXPECT_NE(owner, GetCurrentProcessId()) << "a program of its own";
  const std::string line = "Printing Status: Out of Paper";
  for (int round = 0; round < 500 && ItemText(status, 1005) != line; ++round) Sleep(20);
  EXPECT_EQ(ItemText(status, 1005), line);
  EXPECT_EQ(ItemText(status, 1001), "Document Name: Quarterly Report");
  EXPECT_EQ(ItemText(status, 1002).rfind("Pages: 1", 0), 0u) << ItemText(status, 1002);
  // The window's document, page and status lines (ids 1001, 1002, 1005).
  testsupport::ShotRules rules;
  rules.shown = {1001, 1002, 1005};
  Screenshot(status, "langmon_jobwatch_out_of_paper", rules);
  ASSERT_TRUE(Press(alert, "Resume"));
  EXPECT_TRUE(WaitDone(id));
  EXPECT_TRUE(WaitGone(status, 20000)) << "the window outlives its job";
  StopHost();
  EXPECT_EQ(JobStatus(id), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  EXPECT_EQ(PrintedPages(), 1u);
  for (const std::wstring& file : {program, spooler})
    for (int round = 0; round < 50 && !DeleteFileW(file.c_str()); ++round) Sleep(100);
}

}  // namespace
}  // namespace lmtest
