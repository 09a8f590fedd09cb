// The entry points' test fixture.
#include "printer/langmon/tests/monitor_fixture.h"

#include <gtest/gtest.h>

#include "platform/winspool/host/usb_port.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "shared/command_packet.h"
#include "tools/patterngen/patterngen.h"

namespace lmtest {
namespace {

MonitorTest* g_test = nullptr;

// The count goes up before the call is passed on, so a start that the port monitor refuses is
// counted too.
BOOL WINAPI RecordStartDoc(HANDLE port, LPWSTR printer, DWORD job, DWORD level, LPBYTE info) {
  ++Recorded().startDocs;
  return qhost::UsbPortMonitor()->pfnStartDocPort(port, printer, job, level, info);
}

BOOL WINAPI RecordEndDoc(HANDLE port) {
  ++Recorded().endDocs;
  return qhost::UsbPortMonitor()->pfnEndDocPort(port);
}

BOOL WINAPI RecordTimeOuts(HANDLE port, LPCOMMTIMEOUTS timeouts, DWORD reserved) {
  Recorded().timeouts.push_back(*timeouts);
  return qhost::UsbPortMonitor()->pfnSetPortTimeOuts(port, timeouts, reserved);
}

// Reads of the device that start on another thread while the test's
// thread says it reads (the status thread's, which the port's own reads
// must never meet: one of them would take the other's reply).
volatile LONG g_testReads = 0;
volatile LONG g_readsBeside = 0;
DWORD g_testThread = 0;

BOOL WINAPI RecordRead(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD read) {
  // Checked only as a read begins: one already under way when the flag goes up is not counted.
  if (g_testReads != 0 && GetCurrentThreadId() != g_testThread) InterlockedIncrement(&g_readsBeside);
  return qhost::UsbPortMonitor()->pfnReadPort(port, buffer, size, read);
}

}  // namespace

void AnsweredAsWindows::SetUp() {
  ThroughHost::SetUp();
  SetEnvironmentVariableW(L"QTEST_MSGDLG_SCRIPT", nullptr);
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  ASSERT_TRUE(InstallLingua(L"Lingua.dll"));
  ASSERT_NE(langmon::CreateJobDataMapping(), nullptr);
}

void AnsweredAsWindows::TearDown() {
  ThroughHost::TearDown();
  const std::wstring library = SystemFile(L"langmon.dll");
  bool released = false;
  // Polls for about 20 s at most. GetModuleHandleW takes no reference, so the polling itself does
  // not keep the library loaded.
  for (int round = 0; round < 2000 && !released; ++round, Sleep(10))
    released = GetModuleHandleW(library.c_str()) == nullptr;
  EXPECT_TRUE(released) << "a thread still holds langmon.dll";
  RemoveLingua();
}

void TestThreadReads(bool reading) {
  // The thread id is stored before the flag goes up, so that the test's own reads are not counted
  // against an older id.
  g_testThread = GetCurrentThreadId();
  InterlockedExchange(&g_testReads, reading ? 1 : 0);
}

// Exchanging 0 for 0 leaves the count as it is: this is an atomic read.
long ReadsBesideTheTestThread() { return InterlockedCompareExchange(&g_readsBeside, 0, 0); }

PortCalls& Recorded() {
  static PortCalls calls;
  return calls;
}

MONITOR* RecordingPortMonitor() {
  // Built once, on a copy: the host's own table keeps its entries, so the Record functions that
  // forward through it do not call themselves. Entries not replaced here go straight to the host's
  // monitor.
  static MONITOR table = [] {
    MONITOR t = *qhost::UsbPortMonitor();
    t.pfnStartDocPort = RecordStartDoc;
    t.pfnEndDocPort = RecordEndDoc;
    t.pfnSetPortTimeOuts = RecordTimeOuts;
    t.pfnReadPort = RecordRead;
    return t;
  }();
  return &table;
}

void MonitorTest::SetUp() {
  SpoolTest::SetUp();
  g_test = this;
  // The record is a static that outlives each test, so it starts empty here.
  Recorded() = PortCalls();
  TestThreadReads(false);
  InterlockedExchange(&g_readsBeside, 0);
  langmon::SetParseBufferStandIn(&MonitorTest::Parse);
}

void MonitorTest::TearDown() {
  for (HANDLE port : openPorts) {
    // A test may have closed a port itself; its handle is still in openPorts.
    if (langmon::ValidatePort(port)) langmon::VantorMonClosePort(port);
  }
  langmon::SetParseBufferStandIn(nullptr);
  g_test = nullptr;
  SpoolTest::TearDown();
}

HANDLE MonitorTest::OpenPort(const wchar_t* name) {
  HANDLE port = nullptr;
  if (!langmon::VantorMonOpenPortEx(const_cast<wchar_t*>(name), const_cast<wchar_t*>(kPrinter), &port,
                                    RecordingPortMonitor()))
    return nullptr;
  openPorts.push_back(port);
  return port;
}

BOOL MonitorTest::StartJob(HANDLE port, DWORD job, const wchar_t* document) {
  DOC_INFO_1W doc = {const_cast<wchar_t*>(document), nullptr, const_cast<wchar_t*>(L"RAW")};
  return langmon::VantorMonStartDocPort(port, const_cast<wchar_t*>(kPrinter), job, 1, reinterpret_cast<LPBYTE>(&doc));
}

int DV_STDCALL MonitorTest::Parse(::CPort* port, const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken,
                                  std::uint32_t bufNum) {
  MonitorTest* t = g_test;
  t->parsed.push_back(Parsed{bufNum, std::vector<std::uint8_t>(data, data + length)});
  // The call is already recorded, so the size is its number counted from 1. With failParseAt 2 the
  // first call passes and the second returns 0, its bytes kept in parsed but not added to *taken.
  // 0 never matches.
  if (t->failParseAt == static_cast<int>(t->parsed.size())) return 0;
  if (t->parseWritesToPort && !static_cast<langmon::CPort*>(port)->Write(data, length)) return 0;
  *taken += length;
  return 1;
}

std::vector<std::uint8_t> PatternPage(std::uint32_t pattern) {
  std::string error;
  const std::vector<std::uint8_t> stream = patterngen::MakePattern(pattern, patterngen::Heads::kColourBlack, &error);
  EXPECT_FALSE(stream.empty()) << error;
  // The stream's size stands for "no paper load seen yet".
  std::size_t load = stream.size();
  for (std::size_t at = 0; at + 8 <= stream.size();) {
    const std::uint32_t length = cmdpkt::CommandLength(stream.data() + at);
    // A length of 0 would keep the walk at the same place for ever.
    if (length == 0) break;
    if (stream[at + 1] == cmdpkt::CMD_PAPER_LOAD && load == stream.size()) load = at;
    // An eject before any load is passed over, since the size is never below `at`. With the load
    // at 40 and an 8-byte eject at 100, the page is bytes 40 to 107.
    if (stream[at + 1] == cmdpkt::CMD_PAPER_EJECT && load < at)
      return std::vector<std::uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(load),
                                       stream.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  // Not fatal: the caller goes on with an empty page.
  ADD_FAILURE() << "pattern " << pattern << " has no page";
  return {};
}

}  // namespace lmtest
