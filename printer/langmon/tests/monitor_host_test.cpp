// langmon.dll as the spooler loads it: the despooling host runs its monitor
// table over the USB port stand-in and the printer simulator.
#include "printer/devlib/tests/host_fixture.h"

#include "platform/winspool/admin/spooladmin.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/command_packet.h"

namespace lmtest {
namespace {

// A print job without a document: the JOB record and the begin-job and
// end-job packets, which the parser writes to the port.
const std::vector<std::uint8_t> kBytes = [] {
  std::vector<std::uint8_t> b = {'J', 'O', 'B', 0, 4, 0, 0, 0, 2, 0, 0, 0};
  for (std::uint8_t cmd : {std::uint8_t{'a'}, std::uint8_t{'b'}}) {
    const cmdpkt::CommandPacket p = cmdpkt::MakePacket(cmd);
    b.insert(b.end(), p.bytes, p.bytes + 8);
  }
  return b;
}();

TEST_F(ThroughHost, JobStartsAndEnds) {
  StartDevice("", L"USB001", 1, L"langmon");
  const DWORD job = SubmitJob(kBytes);
  ASSERT_NE(job, 0u);
  StartHost();
  ASSERT_TRUE(WaitDone(job)) << JobStatus(job);
  StopHost();
  EXPECT_EQ(JobStatus(job), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  const std::vector<std::string> calls = Calls();
  EXPECT_TRUE(HasLine(calls, "StartDocPort(USB001, \"TX6200 Sim\", " + std::to_string(job) + ", 1, {\"Report\", RAW}) -> 1"))
      << calls.size();
  EXPECT_TRUE(HasLine(calls, "EndDocPort(USB001) -> 1"));
  EXPECT_FALSE(capture.Contains("SendToParseBuffer")) << capture.Text();
  const std::string queries = SimReportLine("queries ");
  EXPECT_EQ(queries.find(" status 0 "), std::string::npos) << queries;
}

// Waits up to 20 s until no thread holds langmon.dll any more: the host has
// unloaded it, and a dialog shown from a thread of its own (which keeps the
// library loaded until it ends) has been answered and closed.
bool LibraryReleased() {
  const std::wstring path = SystemFile(L"langmon.dll");
  for (int round = 0; round < 2000; ++round, Sleep(10))
    if (GetModuleHandleW(path.c_str()) == nullptr) return true;
  return false;
}

TEST_F(ThroughHost, WrongPortAndNoDevice) {
  struct Case {
    const wchar_t* port;
    bool device;
    const char* line;
    std::vector<std::string> dialogs;
  };
  // printer's port, device attached on USB001 -> message box line, dialogs
  const Case cases[] = {
      {L"USB002", true, "MessageBox: Set the printer port to USB001 and try to print again.", {}},
      {L"USB001", false, nullptr, {"0x20000"}},
  };
  for (const Case& c : cases) {
    capture.Clear();
    if (c.device) {
      StartDevice("", c.port, 1, L"langmon");
    } else {
      spooladmin::PrinterSetup printer;
      printer.name = kPrinter;
      printer.port = c.port;
      printer.monitor = L"langmon";
      ASSERT_TRUE(spooladmin::AddPrinter(printer));
    }
    const DWORD job = SubmitJob(kBytes);
    ASSERT_NE(job, 0u);
    StartHost();
    EXPECT_TRUE(WaitDone(job));
    StopHost();
    EXPECT_EQ(JobStatus(job), ~DWORD{0}) << "deleted and removed";
    if (c.line != nullptr) {
      EXPECT_TRUE(capture.Has(c.line)) << capture.Text();
    }
    // The off-line dialog shows from a thread of its own, which may still be
    // starting when the job has gone.
    EXPECT_TRUE(LibraryReleased());
    EXPECT_EQ(Shown(), c.dialogs);
    sim.Stop();
    spooladmin::Reset();
  }
}

TEST_F(ThroughHost, Write2PrnMakesTheFileWithoutDeviceTraffic) {
  StartDevice("", L"USB001", 1, L"langmon");
  ASSERT_TRUE(spooladmin::SetPrinterDword(kPrinter, L"Write2Prn", 1));
  const std::string received = SimReportLine("received ");
  const DWORD job = SubmitJob(kBytes);
  ASSERT_NE(job, 0u);
  StartHost();
  ASSERT_TRUE(WaitDone(job));
  StopHost();
  EXPECT_EQ(JobStatus(job), static_cast<DWORD>(JOB_STATUS_PRINTED));
  EXPECT_NE(GetFileAttributesW(langmon::kPrnFilePath), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(SimReportLine("received "), received);
}

}  // namespace
}  // namespace lmtest
