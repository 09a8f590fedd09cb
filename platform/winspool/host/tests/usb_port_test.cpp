// The USB port monitor's stand-in against the printer simulator, and
// spoolhost.exe running a job through the test monitor into it.
#include "platform/testsupport/process_start.h"
#include "platform/winspool/host/tests/host_fixture.h"

#include <winspool.h>

#include <string>

#include "platform/printersim/server/sim_server.h"
#include "platform/winspool/admin/spooladmin.h"
#include "platform/winspool/host/usb_port.h"

namespace hosttest {
namespace {

// Each test gets a registered USB interface with port number 1 whose device path is the named pipe
// of a simulator running in the test process. Most tests call the port monitor's table directly:
// Open opens the port and starts a document, which looks up that path and connects to the pipe.
// The last test leaves the port closed and lets spoolhost.exe make the same journey from a spooled
// job. Both ways end in comparing what the simulator received.
class UsbPortTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    spooladmin::DeviceInterface device;
    device.name = L"hostsim";
    device.port_number = 1;
    // The port monitor passes this link to CreateFileW when a document starts, which is how it
    // reaches the simulator.
    device.symbolic_link = L"\\\\.\\pipe\\" + pipe;
    ASSERT_TRUE(spooladmin::AddDeviceInterface(device));
    psim::ServerOptions options;
    options.pipe = pipe;
    options.deviceInterface = device.name;
    std::string error;
    ASSERT_TRUE(sim.Start(options, &error)) << error;
  }
  void TearDown() override {
    // Closing the port also closes its device handle, so a test that stopped in mid-document needs
    // no clean-up of its own. The port is null when a test never called Open.
    if (port) m.pfnClosePort(port);
    sim.Stop();
    HostTest::TearDown();
  }
  void Open(const wchar_t* name = L"USB001") {
    ASSERT_TRUE(m.pfnOpenPort(const_cast<wchar_t*>(name), &port));
    ASSERT_TRUE(m.pfnStartDocPort(port, const_cast<wchar_t*>(kPrinter), 1, 1, nullptr)) << GetLastError();
  }
  void Sim(const std::string& line) { ASSERT_TRUE(sim.Command(line).ok) << line; }

  const MONITOR& m = *qhost::UsbPortMonitor();
  // The process id keeps test processes that run at the same time on separate pipes.
  std::wstring pipe = L"hosttest-" + std::to_wstring(GetCurrentProcessId());
  psim::Server sim;
  HANDLE port = nullptr;
};

TEST_F(UsbPortTest, WritesArriveInOrderAndReadsGetTheDevicesBlocks) {
  Open();
  const Bytes bytes = Pattern(10000);
  for (std::size_t at = 0; at < bytes.size(); at += 4000) {
    DWORD written = 0;
    // The 10000 bytes go out as 4000, 4000 and 2000.
    const DWORD n = static_cast<DWORD>(bytes.size() - at < 4000 ? bytes.size() - at : 4000);
    ASSERT_TRUE(m.pfnWritePort(port, const_cast<std::uint8_t*>(bytes.data()) + at, n, &written)) << GetLastError();
    EXPECT_EQ(written, n);
  }
  // A finished write does not mean the simulator has handled the bytes yet, so wait before
  // comparing.
  ASSERT_TRUE(sim.WaitFor([&](const psim::Device&) { return sim.Received().size() >= bytes.size(); }, 5000));
  EXPECT_EQ(sim.Received(), bytes);
  // Nothing asked: the device answers with flow control, a block a read.
  std::uint8_t block[64] = {};
  DWORD read = 0;
  ASSERT_TRUE(m.pfnReadPort(port, block, sizeof block, &read)) << GetLastError();
  // The buffer has room for 64 bytes, but a read ends with the device's block and does not wait to
  // fill the rest.
  EXPECT_EQ(read, 56u);
  EXPECT_EQ(block[0], 0xAA);
  ASSERT_TRUE(m.pfnEndDocPort(port));
}

TEST_F(UsbPortTest, ASilentDeviceEndsAReadAtTheTimeOut) {
  Open();
  // The third field is the read constant and the second its multiplier per byte, so a read of 56
  // bytes gets 0 * 56 + 400 = 400 ms.
  COMMTIMEOUTS timeouts = {0, 0, 400, 0, 5000};
  ASSERT_TRUE(m.pfnSetPortTimeOuts(port, &timeouts, 0));
  Sim("fault silent");
  std::uint8_t block[56];
  // Starts at a value the call must overwrite, so the final check for 0 proves that the count was
  // set on failure.
  DWORD read = 99;
  const DWORD start = GetTickCount();
  EXPECT_FALSE(m.pfnReadPort(port, block, sizeof block, &read));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_SEM_TIMEOUT});
  const DWORD took = GetTickCount() - start;
  // The lower bound leaves room for the coarse steps of GetTickCount. The upper one is far below
  // the port's default of 15500 ms, so it shows that the new time-out was used.
  EXPECT_GE(took, 350u);
  EXPECT_LT(took, 3000u);
  EXPECT_EQ(read, 0u);
}

TEST_F(UsbPortTest, AnUnplugFailsReadsAndWrites) {
  Open();
  Sim("unplug");
  std::uint8_t data[56] = {1};
  DWORD done = 99;
  EXPECT_FALSE(m.pfnWritePort(port, data, sizeof data, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_FALSE(m.pfnReadPort(port, data, sizeof data, &done));
  EXPECT_EQ(done, 0u);
  // The document must end first: with the device handle still open, the next start would be
  // refused as busy and would say nothing about the link.
  ASSERT_TRUE(m.pfnEndDocPort(port));
  // Unplugged: the entry is no longer linked, so no document starts.
  EXPECT_FALSE(m.pfnStartDocPort(port, const_cast<wchar_t*>(kPrinter), 2, 1, nullptr));
}

TEST_F(UsbPortTest, OnlyUsbPortsOpenAndOnlyLinkedOnesStartADocument) {
  HANDLE other = nullptr;
  EXPECT_FALSE(m.pfnOpenPort(const_cast<wchar_t*>(L"LPT1:"), &other));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_UNKNOWN_PORT});
  // Opening only parses the name, so USB002 opens although no interface has that number. The
  // lookup, and so the failure, comes with the document.
  ASSERT_TRUE(m.pfnOpenPort(const_cast<wchar_t*>(L"USB002"), &other));
  EXPECT_FALSE(m.pfnStartDocPort(other, const_cast<wchar_t*>(kPrinter), 1, 1, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DEV_NOT_EXIST});
  EXPECT_TRUE(m.pfnClosePort(other));
  EXPECT_FALSE(m.pfnClosePort(other));  // a stale handle is refused, not followed
}

// spoolhost.exe as the demo runs it: a job through the test monitor
// and the port monitor's stand-in into the simulator, then idle and gone.
TEST_F(UsbPortTest, SpoolhostRunsAJobAndStops) {
  // Without this the test monitor would keep the bytes to itself and the simulator would receive
  // none.
  SetMonitor(L"PassThrough", 1);
  const Bytes bytes = Pattern(70000);
  const DWORD id = WriteJob(bytes);
  ASSERT_NE(id, 0u);
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exe(self, n);
  // Expects spoolhost.exe in the same folder as the test program.
  exe = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"spoolhost.exe";
  std::wstring command = L"\"" + exe + L"\" --idle-ms 1000 --piece 16384 --call-log \"" + folder +
                         L"\\host.txt\" --debug-log \"" + folder + L"\\debug.txt\"";
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  const DWORD start = GetTickCount();
  ASSERT_TRUE(
      testsupport::StartProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      << GetLastError();
  const DWORD waited = WaitForSingleObject(pi.hProcess, 20000);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  // A host that hangs is ended and its handles are closed before the assertion, which would leave
  // the test at once.
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 3);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  ASSERT_EQ(waited, DWORD{WAIT_OBJECT_0});
  EXPECT_EQ(code, 0u);
  EXPECT_LT(GetTickCount() - start, 10000u);
  EXPECT_EQ(sim.Received(), bytes);
  // The job gets this status from the last-page-ejected call in the test monitor's EndDocPort.
  EXPECT_EQ(Status(id), DWORD{JOB_STATUS_PRINTED});
  const std::vector<std::string> log = ReadLines(folder + L"\\host.txt");
  // Guards the fixed indexes below, which go up to 8.
  ASSERT_GE(log.size(), 9u);
  EXPECT_EQ(log[1], "OpenPortEx(USB001, \"TX6200 Host\") -> 1");
  EXPECT_EQ(log[2], "StartDocPort(USB001, \"TX6200 Host\", " + std::to_string(id) + ", 1, {\"Doc\", RAW}) -> 1");
  EXPECT_EQ(log[3], "WritePort(USB001, 16384) -> 1, 16384 written");
  // 70000 bytes in pieces of 16384 make four full writes, 65536 bytes, and a fifth of 4464; they
  // fill log entries 3 to 7.
  EXPECT_EQ(log[7], "WritePort(USB001, 4464) -> 1, 4464 written");
  EXPECT_EQ(log[8], "EndDocPort(USB001) -> 1");
  EXPECT_EQ(log.back(), "ClosePort(USB001) -> 1");
}

}  // namespace
}  // namespace hosttest
