// Print jobs that the printer's state stops at their start, through
// langmon.dll under the despooling host and the printer simulator: the
// message each one shows as a window, pictured and answered with its
// button, and what becomes of the job (the stops' runner,
// stop_wait_fixture.h); and the job status window of a job. Virtual time:
// the library's fixed waits (and its end-of-document pause) take no real
// time, while the windows wait for the test's clicks.
#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/devlib/tests/host_fixture.h"
#include "printer/devlib/tests/window_user.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/tests/monitor_fixture.h"
#include "printer/langmon/tests/stop_wait_fixture.h"

namespace lmtest {
namespace {

constexpr const char* kUnsupportedBox = "This type of cartridge is not supported";

// A job refused at its start (the line says why; the shared job record's
// status looked at where given, the job then ended unprinted), and one
// printed once the user goes on.
Row Refused(const char* name, const char* state, std::vector<Step> steps, const char* line, std::uint32_t status = 0,
            PortRefuses refuses = PortRefuses::kNothing) {
  Row row = {name, Job::kPrint, state, std::move(steps), false, {}, status, status != 0, 1, line};
  row.refuses = refuses;
  return row;
}
Row GoesOn(const char* name, const char* state, std::vector<Step> steps) {
  return {name, Job::kPrint, state, std::move(steps), true, {}, 0, false};
}
// A message box, its text beginning with `text`.
Step Box(const char* title, const char* button, const char* text) {
  Step step = {title, button, 0, button};
  step.box = text;
  return step;
}
Step Pictured(Step step) {
  step.pictured = true;
  return step;
}

// What the printer's cartridges and state refuse as a job starts: each
// message met is answered, and the job is printed only where the user goes
// on. (What stops the paper, at the start or as the job prints, is
// stop_wait_flow_test.cpp's table.)
//
// name, printer's state | windows met (title, a button, picture, click, at the printer) | why | status | what the
// port refuses
const Row kStartRows[] = {
    Refused("unsupported", "unsupported", {Box("Error", "OK", kUnsupportedBox)},
            "CheckCartridge: Non-supported cartridge installed\n"),
    Refused("no_cartridge_cancel", "set cartridges 0 0", {{"No Cartridge Installed", "Cancel", 0xb0000, "Cancel"}},
            "CheckCartridge: No cartridge installed\n"),
    Refused("no_cartridge_install", "set cartridges 0 0",
            {{"No Cartridge Installed", "Install Cartridge", 0xb0000, "Install Cartridge"},
             {"Install Cartridge", "OK", 0x150000, "", "set cartridges 4 2"},
             Pictured({"Align Print Head", "No", 0x1f0000, "No"})},
            "WaitForDialog: IsDialogAbort\n"),
    Refused("cartridge_fault", "left-fault", {{"Cartridge Check Wizard", "OK", 0xf0000, "OK"}},
            "CheckCartridge: CheckPenFault fail\n"),
    Refused("ink_out", "left-out", {{"Ink Out", "No", 0x120000, "No"}}, "CheckCartridge: CheckInkOut fail\n"),
    Refused("ink_low_stop", "right-low", {{"Ink Low", "No", 8, "No"}}, "CheckCartridge: CheckInkOut fail\n"),
    GoesOn("ink_low_go_on", "right-low", {{"Ink Low", "Yes", 8, "Yes"}}),
    // A printer error found by the last check before the job prints.
    Refused("printer_error", "error-2 quiet", {{"Data Error", "OK", 0x60000, "OK"}},
            "ProcessPrinterStatus: CheckAbortStatus fail\n", 0x60000),
    // A transfer that is neither flow control nor a packet as the paper
    // loads (whichever reads it, the ready check or the job's status
    // thread): the link is not to be trusted, the printer off-line.
    Refused("noise_at_the_paper_load", "at page=1 fault noise count 1", {kOfflineOk}, "", 0x20000),
    // The port monitor refusing the document or its time-outs: the printer
    // cannot be reached.
    Refused("port_refuses_the_document", "", {kOfflineOk}, "CPort::StartDoc: StartDocPort fail, error code = 31\n",
            0x20000, PortRefuses::kStartDoc),
    Refused("port_refuses_its_time_outs", "", {kOfflineOk},
            "CPort::StartDoc: SetPortTimeOuts fail, error code = 31\n", 0x20000, PortRefuses::kSetTimeOuts),
    // The printer's own Cancel while the message waits for a cartridge:
    // the message closes and the job ends.
    Refused("cancelled_at_the_printer_while_waiting", "set cartridges 0 0",
            {{"No Cartridge Installed", "Install Cartridge", 0xb0000, "Install Cartridge"},
             {"Install Cartridge", "OK", 0x150000, "", "cancel"}},
            "IsDialogAbort: Fail due to alert\n"),
};

class JobStartRefusals : public Stops {
 protected:
  JobStartRefusals() : Stops("langmon_jobstart_") {}
};

TEST_P(JobStartRefusals, AsTheUserMeetsThem) { RunRow(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, JobStartRefusals, ::testing::ValuesIn(kStartRows), RowName);

class JobStart : public AnsweredAsWindows {
 protected:
  // The pages the device printed.
  std::size_t PrintedPages() {
    std::size_t printed = 0;
    sim.With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages()) printed += p.printed;
    });
    return printed;
  }
};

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
  const DWORD id = SubmitJob(PrintJob(), L"Quarterly Report");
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
