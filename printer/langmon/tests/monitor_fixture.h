// The entry points' tests: the printer simulator on USB001 (lmtest::SimTest),
// the port monitor stand-in of the despooling host under a recording table,
// colorpipe's stand-in in the driver folder, spooler jobs left open so that
// SetJob and GetJob reach them, and the parser's and maintenance's places
// answered by the test.
#pragma once

#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printer/langmon/shell/monitor.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/port_object.h"
#include "printer/devlib/tests/sim_fixture.h"

namespace lmtest {

// What the recording port monitor saw.
struct PortCalls {
  std::vector<COMMTIMEOUTS> timeouts;
  int startDocs = 0;
  int endDocs = 0;
};
PortCalls& Recorded();
// The port monitor table (the despooling host's USB port stand-in, recorded).
MONITOR* RecordingPortMonitor();

// What the parser's stand-in took: (buffer number, bytes).
struct Parsed {
  std::uint32_t buffer;
  std::vector<std::uint8_t> bytes;
};

class MonitorTest : public SimTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The colorpipe stand-in as the driver folder's colorpipe.dll (null: none).
  void InstallColorpipe(const wchar_t* standIn);
  // A spooler job of kPrinter with one page, left open until the next one.
  DWORD NewJob(const wchar_t* document = L"Report");
  DWORD JobStatus(DWORD job);
  HANDLE OpenPort(const wchar_t* name = L"USB001");
  BOOL StartJob(HANDLE port, DWORD job, const wchar_t* document = L"Report");
  langmon::COneJob* JobOf(HANDLE port) { return static_cast<langmon::CPort*>(port)->Job(); }
  // The simulator's report (state and counters), and one line of it.
  std::string SimReport();
  std::string SimReportLine(const std::string& start);
  // Whether another process gets the device lock within 100 ms.
  static bool LockFreeForOthers();

  std::vector<Parsed> parsed;
  int failParseAt = 0;           // the n-th call fails (0: none)
  bool parseWritesToPort = false;  // the bytes go on through CPort::Write
  std::vector<HANDLE> openPorts;

 private:
  static int DV_STDCALL Parse(::CPort* port, const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken,
                              std::uint32_t bufNum);
  HANDLE printer_ = nullptr;
  bool docOpen_ = false;
};

}  // namespace lmtest
