// The entry points' test fixture.
#include "printer/langmon/tests/monitor_fixture.h"

#include "platform/winspool/admin/spooladmin.h"
#include "platform/winspool/host/usb_port.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/devlib/tests/devlib_fixture.h"

namespace lmtest {
namespace {

MonitorTest* g_test = nullptr;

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

}  // namespace

PortCalls& Recorded() {
  static PortCalls calls;
  return calls;
}

MONITOR* RecordingPortMonitor() {
  static MONITOR table = [] {
    MONITOR t = *qhost::UsbPortMonitor();
    t.pfnStartDocPort = RecordStartDoc;
    t.pfnEndDocPort = RecordEndDoc;
    t.pfnSetPortTimeOuts = RecordTimeOuts;
    return t;
  }();
  return &table;
}

void MonitorTest::SetUp() {
  SimTest::SetUp();
  g_test = this;
  Recorded() = PortCalls();
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
  RemoveLingua();
  InstallColorpipe(L"langmon_colorpipe_standin.dll");
  langmon::SetParseBufferStandIn(&MonitorTest::Parse);
}

void MonitorTest::TearDown() {
  for (HANDLE port : openPorts) {
    if (langmon::ValidatePort(port)) langmon::VantorMonClosePort(port);
  }
  if (printer_ != nullptr) ClosePrinter(printer_);
  langmon::SetParseBufferStandIn(nullptr);
  InstallColorpipe(nullptr);
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  g_test = nullptr;
  SimTest::TearDown();
}

void MonitorTest::InstallColorpipe(const wchar_t* standIn) {
  const std::wstring installed = DriverFolder() + L"colorpipe.dll";
  DeleteFileW(installed.c_str());
  if (standIn != nullptr) {
    ASSERT_TRUE(CopyFileW((BinFolder() + standIn).c_str(), installed.c_str(), FALSE));
  }
}

DWORD MonitorTest::NewJob(const wchar_t* document) {
  if (printer_ == nullptr && !OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer_, nullptr)) return 0;
  // One document per handle: the last test job ends here.
  if (docOpen_) EndDocPrinter(printer_);
  docOpen_ = false;
  DOC_INFO_1W doc = {const_cast<wchar_t*>(document), nullptr, const_cast<wchar_t*>(L"RAW")};
  const DWORD id = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  std::uint8_t byte = 0;
  DWORD written = 0;
  docOpen_ = id != 0;
  if (id == 0 || !StartPagePrinter(printer_) || !WritePrinter(printer_, &byte, 1, &written) || !EndPagePrinter(printer_))
    return 0;
  return id;
}

DWORD MonitorTest::JobStatus(DWORD job) {
  qspool::Job record;
  return spooladmin::GetJob(job, &record) ? record.status : ~DWORD{0};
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

std::string MonitorTest::SimReport() {
  std::string report;
  sim.With([&](const psim::Device& device) { report = device.Report(); });
  return report;
}

std::string MonitorTest::SimReportLine(const std::string& start) {
  const std::string report = "\n" + SimReport();
  const std::size_t at = report.find("\n" + start);
  if (at == std::string::npos) return std::string();
  return report.substr(at + 1, report.find('\n', at + 1) - at - 1);
}

bool MonitorTest::LockFreeForOthers() {
  const std::wstring exe = BinFolder() + L"devlib_lock_holder.exe";
  std::wstring command = L"\"" + exe + L"\" --try";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, 20000);
  DWORD code = 99;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code == 0;
}

int DV_STDCALL MonitorTest::Parse(::CPort* port, const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken,
                                  std::uint32_t bufNum) {
  MonitorTest* t = g_test;
  t->parsed.push_back(Parsed{bufNum, std::vector<std::uint8_t>(data, data + length)});
  if (t->failParseAt == static_cast<int>(t->parsed.size())) return 0;
  if (t->parseWritesToPort && !static_cast<langmon::CPort*>(port)->Write(data, length)) return 0;
  *taken += length;
  return 1;
}

}  // namespace lmtest
