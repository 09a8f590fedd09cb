// The entry points' tests: the spooler and the printer simulator
// (lmtest::SpoolTest), the port monitor stand-in of the despooling host under
// a recording table, and the parser's and maintenance's places answered by
// the test.
#pragma once

#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printer/devlib/tests/host_fixture.h"
#include "printer/langmon/shell/monitor.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/port_object.h"

namespace lmtest {

// The language monitor under the despooling host with its messages shown as
// windows that the test answers: Lingua is in the driver folder (it keeps
// the English texts without a message file, so no box needs the
// message-box switch) and the shared job record is made, as the spooler's
// language monitor made it long before. At the end langmon.dll must be let
// go: a message waiting for its answer keeps it (and Lingua) loaded on its
// thread until it has closed, and the next test puts new copies in place.
class AnsweredAsWindows : public ThroughHost {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// What the recording port monitor saw.
struct PortCalls {
  std::vector<COMMTIMEOUTS> timeouts;
  int startDocs = 0;
  int endDocs = 0;
};
PortCalls& Recorded();
// The port monitor table (the despooling host's USB port stand-in, recorded).
MONITOR* RecordingPortMonitor();
// Marks the test's thread as reading the device (as a port's own thread
// does) or done; reads through the table that other threads start
// meanwhile are counted.
void TestThreadReads(bool reading);
long ReadsBesideTheTestThread();

// What the parser's stand-in took: (buffer number, bytes).
struct Parsed {
  std::uint32_t buffer;
  std::vector<std::uint8_t> bytes;
};

class MonitorTest : public SpoolTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  HANDLE OpenPort(const wchar_t* name = L"USB001");
  BOOL StartJob(HANDLE port, DWORD job, const wchar_t* document = L"Report");
  langmon::COneJob* JobOf(HANDLE port) { return static_cast<langmon::CPort*>(port)->Job(); }
  // The simulator started and a spooler job begun on USB001: its port and
  // the monitor's job record (call under ASSERT_NO_FATAL_FAILURE).
  void StartOneJob(HANDLE* port, langmon::COneJob** job) {
    StartDevice();
    *port = OpenPort();
    const DWORD id = NewJob();
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(StartJob(*port, id));
    *job = JobOf(*port);
    ASSERT_NE(*job, nullptr);
  }

  std::vector<Parsed> parsed;
  int failParseAt = 0;           // the n-th call fails (0: none)
  bool parseWritesToPort = false;  // the bytes go on through CPort::Write
  std::vector<HANDLE> openPorts;

 private:
  static int DV_STDCALL Parse(::CPort* port, const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken,
                              std::uint32_t bufNum);
};

// The page of maintenance pattern `pattern`, paper load to eject, as the
// file for a colour and a black cartridge (the simulator's) plays it; empty,
// with a failure, when it has none.
std::vector<std::uint8_t> PatternPage(std::uint32_t pattern);

}  // namespace lmtest
