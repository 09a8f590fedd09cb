// The device library's simulator fixture.
#include "printer/langmon/tests/sim_fixture.h"

#include <cstring>

#include "printer/langmon/core/alert_hooks.h"
#include "printer/langmon/shell/device_io.h"
#include "shared/clock.h"

namespace lmtest {
namespace {

// Surrounds a test with a reset spooler, virtual time and a simulated printer on a named pipe.
// SetUp chooses the pipe name that StartDevice then gives to both the device interface and the
// simulator, so that the two meet. The hooks refuse every alert and answer each dialog with 1,
// noting its id in the list that DialogsAsked returns and SetUp empties.
bool NoAlertHandling(DVDATAREC*, std::uint8_t*, std::uint32_t* discarded) {
  *discarded = 0;
  return false;
}

std::uint32_t RecordDialog(std::uint32_t msgId, DVDATAREC*, std::uint32_t) {
  DialogsAsked().push_back(msgId);
  return 1;
}

const langmon::hooks::AlertHooks kHooks = {NoAlertHandling, RecordDialog};

}  // namespace

std::vector<std::uint32_t>& DialogsAsked() {
  static std::vector<std::uint32_t> asked;
  return asked;
}

void SimTest::SetUp() {
  ASSERT_TRUE(spooladmin::Reset());
  clk::UseVirtualTime(true);
  DialogsAsked().clear();
  langmon::hooks::SetAlertHooks(&kHooks);
  // The process id keeps test processes running side by side on different pipes.
  pipe = L"lmtest-" + std::to_wstring(GetCurrentProcessId());
}

void SimTest::TearDown() {
  sim.Stop();
  langmon::hooks::SetAlertHooks(nullptr);
  clk::UseVirtualTime(false);
  spooladmin::Reset();
}

void SimTest::StartDevice(const std::string& script, const wchar_t* port, DWORD devicePort) {
  spooladmin::PrinterSetup printer;
  printer.name = kPrinter;
  printer.port = port;
  ASSERT_TRUE(spooladmin::AddPrinter(printer));
  spooladmin::DeviceInterface device;
  device.name = L"sim";
  device.port_number = devicePort;
  device.symbolic_link = L"\\\\.\\pipe\\" + pipe;
  ASSERT_TRUE(spooladmin::AddDeviceInterface(device));
  psim::ServerOptions options;
  options.pipe = pipe;
  options.deviceInterface = device.name;
  options.script = script;
  std::string error;
  ASSERT_TRUE(sim.Start(options, &error)) << error;
}

void SimTest::Sim(const std::string& line) {
  // Runs one simulator command; a refused one fails the test with the simulator's own text.
  const psim::Device::Result r = sim.Command(line);
  ASSERT_TRUE(r.ok) << line << ": " << r.text;
}

bool SimTest::Open(DVDATAREC* record) {
  // Zeroed first, so nothing from an earlier use of the record reaches InitDataRecord.
  std::memset(record, 0, sizeof *record);
  return langmon::InitDataRecord(record, kPrinter, nullptr) != FALSE;
}

}  // namespace lmtest
