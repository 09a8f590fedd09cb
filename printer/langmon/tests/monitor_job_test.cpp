// The job object inside StartDocPort and EndDocPort: the new-cartridge
// question and the maintenance it runs, Write2Prn's output file, the status
// thread's end when the job closes in an alert, and its reads only while
// the port's thread leaves the device to it.
#include "printer/langmon/tests/monitor_fixture.h"

#include "platform/winspool/admin/spooladmin.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/pattern_table.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "shared/clock.h"
#include "shared/page_info.h"

namespace lmtest {
namespace {

using MonitorJob = MonitorTest;

TEST_F(MonitorJob, NewCartridgeAnswers) {
  StartDevice();
  HANDLE port = OpenPort();
  struct Case {
    const char* answer;
    bool prints, resets;
    std::vector<std::uint32_t> dialogs;
  };
  // dialog answer -> document prints, alignment reset, dialogs (the
  // alignment's question answered 1 ends the maintenance)
  const Case cases[] = {
      {"1", true, false, {0x1f0000}},
      {"9", true, true, {0x1f0000}},
      {"8", false, true, {0x1f0000, 0x200000}},
      {"2", false, false, {0x1f0000, 0x200000}},
  };
  for (const Case& c : cases) {
    langmon::msgdlg::UseScript(std::string("0x1f0000 ") + c.answer);
    Sim("raise left-new");
    std::uint64_t packets = 0;
    sim.With([&](const psim::Device& d) { packets = d.counters().alignmentPackets; });
    const DWORD job = NewJob();
    ASSERT_NE(job, 0u);
    EXPECT_EQ(StartJob(port, job), c.prints ? TRUE : FALSE) << c.answer;
    EXPECT_EQ(DialogsShown(c.dialogs.size()), c.dialogs) << c.answer;
    // ResetAlignment writes the device's reset values back as a packet (the
    // simulator takes it on its own thread).
    std::uint64_t after = 0;
    for (int round = 0; round < (c.resets ? 200 : 1); ++round) {
      sim.With([&](const psim::Device& d) { after = d.counters().alignmentPackets; });
      if (after > packets) break;
      Sleep(10);
    }
    EXPECT_EQ(after > packets, c.resets) << c.answer;
    EXPECT_EQ((JobStatus(job) & JOB_STATUS_DELETING) != 0, !c.prints) << c.answer;
    if (c.prints) {
      EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
    } else {
      EXPECT_EQ(JobOf(port), nullptr);
    }
    EXPECT_TRUE(LockFreeForOthers()) << c.answer;
  }
}

TEST_F(MonitorJob, MaintenanceDocumentsAndWrite2PrnNeverAsk) {
  StartDevice("raise left-new");
  HANDLE port = OpenPort();
  for (const wchar_t* document : {L"Alignment", L"Clean Nozzles", L"Print Test Pattern"}) {
    langmon::msgdlg::UseScript("");
    ASSERT_TRUE(StartJob(port, NewJob(document), document));
    EXPECT_TRUE(DialogsShown().empty());
    EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
  }
  ASSERT_TRUE(spooladmin::SetPrinterDword(kPrinter, L"Write2Prn", 1));
  langmon::msgdlg::UseScript("");
  ASSERT_TRUE(StartJob(port, NewJob()));
  EXPECT_TRUE(DialogsShown().empty());
  EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
}

std::vector<std::uint8_t> FileBytes(const wchar_t* path) {
  std::vector<std::uint8_t> bytes;
  HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return bytes;
  std::uint8_t chunk[4096];
  DWORD got = 0;
  while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  CloseHandle(h);
  return bytes;
}

TEST_F(MonitorJob, Write2PrnReplacesTheFileWithoutDeviceTraffic) {
  StartDevice();
  ASSERT_TRUE(spooladmin::SetPrinterDword(kPrinter, L"Write2Prn", 1));
  HANDLE old = CreateFileW(langmon::kPrnFilePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(old, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(old, "an older and longer job's bytes", 31, &n, nullptr);
  CloseHandle(old);
  const std::string received = SimReportLine("received ");
  ASSERT_FALSE(received.empty());

  HANDLE port = OpenPort();
  parseWritesToPort = true;
  ASSERT_TRUE(StartJob(port, NewJob())) << capture.Text();
  BYTE data[5000];
  for (std::size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<BYTE>(i * 7);
  DWORD written = 0;
  EXPECT_TRUE(langmon::VantorMonWritePort(port, data, sizeof data, &written));
  EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
  EXPECT_EQ(FileBytes(langmon::kPrnFilePath), std::vector<std::uint8_t>(data, data + sizeof data));
  EXPECT_EQ(Recorded().startDocs, 0);
  EXPECT_EQ(SimReportLine("received "), received);

  // A file that cannot be deleted fails the start cleanly.
  HANDLE held = CreateFileW(langmon::kPrnFilePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const DWORD job = NewJob();
  ASSERT_NE(job, 0u);
  EXPECT_FALSE(StartJob(port, job));
  CloseHandle(held);
  EXPECT_TRUE(capture.Contains("CPort::StartDoc: DeleteFile fail, error ")) << capture.Text();
  EXPECT_TRUE(JobStatus(job) & JOB_STATUS_DELETING);
  EXPECT_TRUE(LockFreeForOthers());
  DeleteFileW(langmon::kPrnFilePath);
}

TEST_F(MonitorJob, ClosingInAnAlertWaitsForTheStatusThread) {
  StartDevice();
  langmon::msgdlg::UseScript("* never");
  HANDLE port = OpenPort();
  ASSERT_TRUE(StartJob(port, NewJob()));
  langmon::COneJob* job = JobOf(port);
  HANDLE thread = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), job->StatusThread(), GetCurrentProcess(), &thread, SYNCHRONIZE,
                              FALSE, 0));
  Sim("raise paper-out");
  job->UpdateStatusFlag(0, langmon::JBSF_USTATUS_REQUEST);
  EXPECT_EQ(DialogsShown(1), (std::vector<std::uint32_t>{0x50000}));
  EXPECT_TRUE(job->StatusFlags() & langmon::JBSF_USTATUS_BUSY);
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
  EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(thread);
  EXPECT_TRUE(capture.Has("HandleAlert: Job is closing\n")) << capture.Text();
  EXPECT_TRUE(LockFreeForOthers());
}

// The port's thread asks the status thread for a read with each command it
// writes and withdraws the request once written; from then on it reads the
// device itself (a ready check, a query) and the status thread must not:
// either could take the other's reply, and the one left waiting goes
// off-line. They meet where a withdrawal falls just as the status thread
// takes the request, which no test can force: the rounds withdraw at each
// moment of the status thread's wake-up, several times over. Most rounds
// have the status thread read the device (a few switches between threads
// each, which a loaded machine makes milliseconds): their number is what
// the test's time follows.
TEST_F(MonitorJob, AWithdrawnStatusRequestIsNeverReadBesideThePort) {
  HANDLE port = nullptr;
  langmon::COneJob* oneJob = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartOneJob(&port, &oneJob));
  constexpr int kRounds = 8000;
  int taken = 0;
  for (int round = 0; round < kRounds; ++round) {
    oneJob->UpdateStatusFlag(0, langmon::JBSF_USTATUS_REQUEST);
    for (volatile int spin = round % 1000 * 4; spin > 0; --spin) {
    }
    oneJob->UpdateStatusFlag(langmon::JBSF_USTATUS_REQUEST, 0);
    while (oneJob->StatusFlags() & langmon::JBSF_USTATUS_BUSY) SwitchToThread();
    taken += (oneJob->StatusFlags() & langmon::JBSF_USTATUS_DONE) != 0;
    oneJob->UpdateStatusFlag(langmon::JBSF_USTATUS_DONE, 0);
    TestThreadReads(true);
    Sleep(0);
    for (volatile int spin = 2000; spin > 0; --spin) {
    }
    TestThreadReads(false);
  }
  EXPECT_EQ(ReadsBesideTheTestThread(), 0) << "of " << kRounds << " withdrawn requests, " << taken << " read";
  EXPECT_FALSE(oneJob->StatusFlags() & langmon::JBSF_USTATUS_FALSE) << capture.Text();
  EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
}

// A pattern page fed into a running job checks the printer from the
// maintenance's thread: it waits while the job's status thread reads (the
// test's thread stands in for it).
TEST_F(MonitorJob, APatternPageInAJobNeverReadsBesideTheStatusThread) {
  HANDLE port = nullptr;
  langmon::COneJob* oneJob = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartOneJob(&port, &oneJob));
  oneJob->UpdateStatusFlag(0, langmon::JBSF_USTATUS_BUSY);
  TestThreadReads(true);
  struct Insert {
    langmon::COneJob* job;
    BOOL result = FALSE;
  } insert{oneJob};
  HANDLE worker = CreateThread(
      nullptr, 0,
      [](void* p) -> DWORD {
        auto* in = static_cast<Insert*>(p);
        in->result = langmon::InsertPatternPageInJob(in->job, langmon::pattern::kNozzleCheck);
        return 0;
      },
      &insert, 0, nullptr);
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(WaitForSingleObject(worker, 1000), static_cast<DWORD>(WAIT_TIMEOUT)) << "it waits for the status thread";
  TestThreadReads(false);
  oneJob->UpdateStatusFlag(langmon::JBSF_USTATUS_BUSY, 0);
  ASSERT_EQ(WaitForSingleObject(worker, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(worker);
  EXPECT_TRUE(insert.result);
  EXPECT_EQ(ReadsBesideTheTestThread(), 0);
  EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
}

// A device that sends only flow control is given up after the ready
// check's reads limit (the port's thread waits for a ready printer); the
// job's shared record says off-line at once, as for any other loss of its
// device, so that whoever waits for the job tells the user that and nothing
// else.
TEST_F(MonitorJob, AReadyCheckThatGivesUpOnTheDeviceSaysOffLineInTheSharedJobRecord) {
  HANDLE port = nullptr;
  langmon::COneJob* oneJob = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartOneJob(&port, &oneJob));
  PageInfo info = {};
  info.dwStatus = pageinfo::kStatusNoError;
  PageInfo* const shared = oneJob->DataRec.pPageInfo;
  oneJob->DataRec.pPageInfo = &info;
  Sim("fault mute");
  clk::UseVirtualTime(true);
  EXPECT_FALSE(oneJob->WaitDeviceReady());
  clk::UseVirtualTime(false);
  EXPECT_TRUE(capture.Has("GetStatus: No reply after 600 reads, off-line\n")) << capture.Text();
  EXPECT_EQ(oneJob->DataRec.dwOffline, 1u);
  EXPECT_EQ(info.dwStatus, 0x20000u);
  EXPECT_NE(info.dwFlags & pageinfo::PI_ERROR, 0u);
  oneJob->DataRec.pPageInfo = shared;
  langmon::VantorMonEndDocPort(port);
  EXPECT_EQ(DialogsShown(1), (std::vector<std::uint32_t>{0x20000}));
}

}  // namespace
}  // namespace lmtest
