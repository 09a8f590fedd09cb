// The device library's simulator fixture.
#include "printer/devlib/tests/sim_fixture.h"

#include <cstring>

#include "platform/printersim/core/sim_replies.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/shell/device_io.h"
#include "shared/clock.h"

namespace lmtest {
namespace {

// The message ids of the script's lines that start with `what`; waits up
// to 5 s for at least `atLeast` of them.
std::vector<std::uint32_t> ScriptLines(const std::string& what, std::size_t atLeast) {
  std::vector<std::uint32_t> ids;
  // Real ticks rather than the shared clock, which SetUp switches to virtual time.
  const DWORD start = GetTickCount();
  for (;;) {
    // Every pass reads the whole log again, so the ids of the pass before must go or they would
    // count twice.
    ids.clear();
    for (const std::string& line : langmon::msgdlg::ScriptLog())
      if (line.rfind(what, 0) == 0)
        ids.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(what.size()), nullptr, 16)));
    // The unsigned difference stays right when the tick count wraps. A timeout returns the ids
    // found so far, so callers must check the number: "show 0x50000" yields 0x50000.
    if (ids.size() >= atLeast || GetTickCount() - start > 5000) return ids;
    Sleep(10);
  }
}

}  // namespace

std::vector<std::uint32_t> DialogsShown(std::size_t atLeast) { return ScriptLines("show ", atLeast); }

bool DialogsEnded(std::size_t count) { return ScriptLines("delete ", count).size() >= count; }

void SimTest::SetUp() {
  ASSERT_TRUE(spooladmin::Reset());
  clk::UseVirtualTime(true);
  langmon::msgdlg::UseScript("");
  // The process id keeps test programs that run at the same time off each other's pipe.
  pipe = L"lmtest-" + std::to_wstring(GetCurrentProcessId());
}

void SimTest::TearDown() {
  // The simulator stops first, while the script and the virtual clock are still in place.
  sim.Stop();
  langmon::msgdlg::ClearScript();
  clk::UseVirtualTime(false);
  spooladmin::Reset();
}

// The symbolic link and the server options must name the same pipe, as that is how the library's
// open reaches the simulator. Printer and interface are registered before the server starts. A
// null monitor keeps the default of PrinterSetup.
void SimTest::StartDevice(const std::string& script, const wchar_t* port, DWORD devicePort, const wchar_t* monitor) {
  spooladmin::PrinterSetup printer;
  printer.name = kPrinter;
  printer.port = port;
  if (monitor != nullptr) printer.monitor = monitor;
  printer.attributes = printerAttributes;
  printer.devmode = printerDevmode;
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

// Keeps the printer and interface registered by StartDevice, so the pipe and the name "sim" have
// to match those used there.
void SimTest::RestartDevice(const std::string& script) {
  sim.Stop();
  psim::ServerOptions options;
  options.pipe = pipe;
  options.deviceInterface = L"sim";
  options.script = script;
  std::string error;
  ASSERT_TRUE(sim.Start(options, &error)) << error;
}

// A failed ASSERT leaves only this helper; the calling test goes on unless it checks for fatal
// failures.
void SimTest::Sim(const std::string& line) {
  const psim::Device::Result r = sim.Command(line);
  ASSERT_TRUE(r.ok) << line << ": " << r.text;
}

bool SimTest::Open(DVDATAREC* record) {
  std::memset(record, 0, sizeof *record);
  return langmon::InitDataRecord(record, kPrinter, nullptr) != FALSE;
}

// The counter is chosen by member pointer and copied inside With(), so the device is not touched
// after the callback ends.
std::uint64_t SimTest::Counter(std::uint64_t psim::Counters::*member) {
  std::uint64_t v = 0;
  sim.With([&](const psim::Device& d) { v = d.counters().*member; });
  return v;
}

void SimTest::ExpectAlignmentStored(int a, int b, int c, int d) {
  // The packet may arrive after the library call has returned, so this waits up to 30 seconds for
  // the first one before comparing.
  ASSERT_TRUE(sim.WaitFor([](const psim::Device& dev) { return dev.counters().alignmentPackets >= 1; }, 30000));
  const psim::AlignStore expected = psim::EncodeAlignment(a, b, c, d, false);
  sim.With([&](const psim::Device& dev) {
    EXPECT_EQ(dev.alignment().form, expected.form);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dev.alignment().bytes[i], expected.bytes[i]) << i;
  });
}

}  // namespace lmtest
