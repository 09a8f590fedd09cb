// langmon.dll as the spooler loads it: the despooling host runs its monitor
// table over the USB port stand-in and the printer simulator.
#include "printer/langmon/tests/monitor_fixture.h"

#include <fstream>
#include <memory>

#include "platform/winspool/admin/spooladmin.h"
#include "platform/winspool/host/host.h"
#include "printer/langmon/shell/port_object.h"
#include "printer/langmon/tests/devlib_fixture.h"
#include "shared/command_packet.h"

namespace lmtest {
namespace {

DWORD WINAPI RunHost(void* arg) { return static_cast<DWORD>(static_cast<qhost::Host*>(arg)->Run()); }

std::wstring SystemFile(const wchar_t* name) {
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system, n) + L"\\" + name;
}

std::vector<std::string> Lines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::ifstream in(path.c_str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines)
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

class ThroughHost : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    ASSERT_TRUE(CopyFileW((BinFolder() + L"langmon.dll").c_str(), SystemFile(L"langmon.dll").c_str(), FALSE));
    folder = BinFolder() + L"langmon_host_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const wchar_t* f : {L"\\calls.txt", L"\\dialogs.txt", L"\\script.txt"}) DeleteFileW((folder + f).c_str());
    std::ofstream((folder + L"\\script.txt").c_str()) << "* 1\n";
    // The library's own clock and dialogs follow the test program.
    SetEnvironmentVariableW(L"QTEST_VIRTUAL_TIME", L"1");
    SetEnvironmentVariableW(L"QTEST_MSGDLG_SCRIPT", (folder + L"\\script.txt").c_str());
    SetEnvironmentVariableW(L"QTEST_MSGDLG_LOG", (folder + L"\\dialogs.txt").c_str());
    DeleteFileW(langmon::kPrnFilePath);
  }
  void TearDown() override {
    StopHost();
    for (const wchar_t* v : {L"QTEST_VIRTUAL_TIME", L"QTEST_MSGDLG_SCRIPT", L"QTEST_MSGDLG_LOG"})
      SetEnvironmentVariableW(v, nullptr);
    DeleteFileW(SystemFile(L"langmon.dll").c_str());
    DeleteFileW(langmon::kPrnFilePath);
    MonitorTest::TearDown();
  }

  void StartHost() {
    qhost::HostOptions options;
    options.callLog = folder + L"\\calls.txt";
    host = std::make_unique<qhost::Host>(options);
    thread = CreateThread(nullptr, 0, RunHost, host.get(), 0, nullptr);
  }
  void StopHost() {
    if (!host) return;
    host->Stop();
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    host.reset();
  }
  // A whole RAW job of kPrinter.
  DWORD SubmitJob(const std::vector<std::uint8_t>& bytes) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &h, nullptr)) return 0;
    DOC_INFO_1W doc = {const_cast<wchar_t*>(L"Report"), nullptr, const_cast<wchar_t*>(L"RAW")};
    const DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    DWORD written = 0;
    const bool ok = id && StartPagePrinter(h) &&
                    WritePrinter(h, const_cast<std::uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                 &written) &&
                    EndPagePrinter(h) && EndDocPrinter(h);
    ClosePrinter(h);
    return ok ? id : 0;
  }
  // Waits until the job has left the queue or is printed or in error.
  bool WaitDone(DWORD job) {
    for (int round = 0; round < 1500; ++round) {
      const DWORD status = JobStatus(job);
      if (status == ~DWORD{0} || ((status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR)) && !(status & JOB_STATUS_PRINTING)))
        return true;
      Sleep(20);
    }
    return false;
  }
  std::vector<std::string> Calls() { return Lines(folder + L"\\calls.txt"); }
  std::vector<std::string> Dialogs() { return Lines(folder + L"\\dialogs.txt"); }

  std::wstring folder;
  std::unique_ptr<qhost::Host> host;
  HANDLE thread = nullptr;
};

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
      {L"USB001", false, nullptr, {"show 0x20000"}},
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
    std::vector<std::string> shown;
    for (const std::string& l : Dialogs())
      if (l.rfind("show ", 0) == 0) shown.push_back(l);
    EXPECT_EQ(shown, c.dialogs);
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
