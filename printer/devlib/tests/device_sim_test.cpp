// Device records against the printer simulator: the printer information
// of each opening, Write2Prn, the port monitor's path, write pieces, short
// replies, failures and unplugging that take the record off-line.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/usb_path.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/devlib/tests/sim_fixture.h"
#include "shared/clock.h"
#include "shared/command_packet.h"
#include "shared/page_info.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using lmtest::kPrinter;

// `count` packets ESC '3' (cartridge home): print-stream bytes the
// simulator takes as they are.
Bytes HomePackets(std::size_t count) {
  Bytes bytes;
  const cmdpkt::CommandPacket home = cmdpkt::MakePacket(cmdpkt::CMD_CARTRIDGE_HOME);
  for (std::size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), home.bytes, home.bytes + 8);
  return bytes;
}

// Reads blocks until the one with first bytes 1B 81 `kind`.
bool ReadReply(DVDATAREC* record, std::uint8_t kind, std::uint8_t* block) {
  for (int i = 0; i < 50; ++i) {
    if (!langmon::ReadIn(record, block, 56)) return false;
    if (block[0] == 0x1B && block[1] == 0x81 && block[2] == kind) return true;
  }
  return false;
}

class DeviceSim : public lmtest::SimTest {};

TEST_F(DeviceSim, EachOpeningAsksTheDeviceWhoItIs) {
  StartDevice();
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
  // script, model word, capability words, read delay mode and ms, box
  const struct {
    const char* script;
    std::uint16_t model;
    std::uint32_t caps[3];
    bool delayOn;
    std::uint32_t delay;
    const char* box;
  } cases[] = {
      {"set serial 15\nset speed 0x31", 0x20, {1, 1, 0}, true, 3, nullptr},
      {"", 0x40, {1, 1, 1}, false, 0, nullptr},
      {"set serial 0\nset variant 2", 0x40, {1, 1, 1}, false, 0, nullptr},
      {"set serial 10\nset speed 0x11", 0x10, {0, 0, 0}, true, 1, nullptr},
      {"set model Robin", 0x10, {0, 0, 0}, false, 0,
       "MessageBox: Unknown model Robin0. Assume this device to be Finch-I.\n"},
      {"set serial 13", 0x10, {0, 0, 0}, false, 0,
       "MessageBox: Unknown Finch model, model serial is 13. Assume this device to be Finch-I.\n"},
  };
  for (const auto& c : cases) {
    Sim("set model Finch\nset variant 0\nset serial 2\nset speed 2");
    Sim(c.script);
    capture.Clear();
    DVDATAREC record;
    ASSERT_TRUE(Open(&record)) << c.script << "\n" << capture.Text();
    EXPECT_EQ(record.wTransport, dvrec::PT_DEVICE);
    EXPECT_EQ(record.wModel, c.model) << c.script;
    EXPECT_EQ(std::vector<std::uint32_t>(record.dwCaps, record.dwCaps + 3),
              std::vector<std::uint32_t>(c.caps, c.caps + 3))
        << c.script;
    EXPECT_EQ(record.dwReadDelayOn, c.delayOn ? 1u : 0u) << c.script;
    EXPECT_EQ(record.dwReadDelay, c.delay) << c.script;
    if (c.box) {
      EXPECT_TRUE(capture.Has(c.box)) << c.script << "\n" << capture.Text();
    }
    langmon::CloseDataRecord(&record);
    EXPECT_EQ(record.hRead, INVALID_HANDLE_VALUE);
    EXPECT_EQ(record.hNoAlertEvent, INVALID_HANDLE_VALUE);
  }
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  sim.With([&](const psim::Device& d) { EXPECT_EQ(d.counters().queries[1], std::size(cases)); });
  EXPECT_TRUE(lmtest::DialogsShown().empty());
}

// A port monitor below the record, over the simulator's pipe: writes take
// at most `g_most` bytes, and fail after them when `g_failAfter` is set.
HANDLE g_pipe = INVALID_HANDLE_VALUE;
std::uint32_t g_most = 0xFFFFFFFF;
bool g_failAfter = false;
std::vector<std::uint32_t> g_writes;

int DV_STDCALL PortWrite(void* port, std::uint8_t* data, std::uint32_t count, std::uint32_t* written) {
  g_writes.push_back(count);
  DWORD n = 0;
  const BOOL ok = WriteFile(port, data, count < g_most ? count : g_most, &n, nullptr);
  *written = n;
  if (g_failAfter && count > g_most) return SetLastError(ERROR_GEN_FAILURE), FALSE;
  return ok;
}

int DV_STDCALL PortRead(void* port, std::uint8_t* buffer, std::uint32_t count, std::uint32_t* read) {
  DWORD n = 0;
  const BOOL ok = ReadFile(port, buffer, count, &n, nullptr);
  *read = n;
  return ok;
}

class PortObject : public CPort {
 public:
  explicit PortObject(std::uint32_t flags) {
    dwSignature = cport::kSignature;
    std::memset(&monitor, 0, sizeof monitor);
    monitor.pfnWritePort = PortWrite;
    monitor.pfnReadPort = PortRead;
    hPort = g_pipe;
    dwFlags = flags;
  }
};

TEST_F(DeviceSim, ThroughThePortMonitorAndInWrite2PrnMode) {
  StartDevice("set serial 15");
  // Write2Prn: a record without device traffic, model word 0.
  PortObject file(cport::PH_WRITE2PRN);
  DVDATAREC record = {};
  ASSERT_TRUE(langmon::InitDataRecord(&record, kPrinter, &file));
  EXPECT_EQ(record.wTransport, dvrec::PT_PRNFILE);
  EXPECT_EQ(record.wModel, 0);
  EXPECT_EQ(record.pPort, &file);
  langmon::CloseDataRecord(&record);
  sim.With([](const psim::Device& d) { EXPECT_EQ(d.counters().received, 0u); });

  // The port monitor's read and write functions with the port handle.
  g_pipe = CreateFileW(sim.DevicePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(g_pipe, INVALID_HANDLE_VALUE);
  PortObject port(0);
  ASSERT_TRUE(langmon::InitDataRecord(&record, kPrinter, &port));
  EXPECT_EQ(record.wTransport, dvrec::PT_PORTMON);
  EXPECT_EQ(record.wModel, 0x20);

  // Partial writes: every byte arrives once, in order.
  clk::UseVirtualTime(true);
  const Bytes data = HomePackets(1250);
  g_most = 1000;
  g_writes.clear();
  EXPECT_TRUE(langmon::WriteOut(&record, data.data(), static_cast<DWORD>(data.size())));
  g_failAfter = true;
  EXPECT_TRUE(langmon::WriteOut(&record, data.data(), static_cast<DWORD>(data.size())));
  g_most = 0xFFFFFFFF;
  g_failAfter = false;
  EXPECT_EQ(g_writes.front(), 4096u);
  EXPECT_EQ(clk::SleepCount(), 9u) << "each failed piece waits once";
  ASSERT_TRUE(sim.WaitFor([](const psim::Device& d) { return d.counters().printBytes == 20000; }, 5000));
  Bytes twice = data;
  twice.insert(twice.end(), data.begin(), data.end());
  EXPECT_EQ(sim.PrintStream(), twice);
  langmon::CloseDataRecord(&record);
  EXPECT_EQ(record.pPort, nullptr);
  CloseHandle(g_pipe);
  g_pipe = INVALID_HANDLE_VALUE;
}

TEST_F(DeviceSim, WritesInPiecesOf4096AndShortRepliesCompleted) {
  StartDevice();
  DVDATAREC record;
  ASSERT_TRUE(Open(&record));
  const Bytes data = HomePackets(1250);
  EXPECT_TRUE(langmon::WriteOut(&record, data.data(), static_cast<DWORD>(data.size())));
  ASSERT_TRUE(sim.WaitFor([](const psim::Device& d) { return d.counters().printBytes == 10000; }, 5000));
  sim.With([](const psim::Device& d) {
    const std::vector<std::uint32_t>& sizes = d.writeSizes();
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(sizes.end() - 3, sizes.end()), (std::vector<std::uint32_t>{4096, 4096, 1808}));
  });
  EXPECT_EQ(sim.PrintStream(), data);

  // A reply sent in two parts is read whole.
  Sim("fault short 8");
  const cmdpkt::CommandPacket query = cmdpkt::MakePacket(cmdpkt::CMD_DEVICE_QUERY, 0x02);
  ASSERT_TRUE(langmon::WriteOut(&record, query.bytes, 8));
  std::uint8_t block[56] = {};
  ASSERT_TRUE(ReadReply(&record, 0x02, block));
  EXPECT_EQ(block[8], 0x01);
  EXPECT_EQ(block[11], 0x42) << "byte 11 came in the second part";
  EXPECT_EQ(record.dwOffline, 0u);
  langmon::CloseDataRecord(&record);
  EXPECT_TRUE(lmtest::DialogsShown().empty());
}

TEST_F(DeviceSim, ThreeEmptyReadsGoOffLineAndClosingAsksForTheOffLineDialog) {
  StartDevice();
  DVDATAREC record;
  ASSERT_TRUE(Open(&record));
  Sim("fault empty");
  clk::UseVirtualTime(true);
  std::uint8_t block[56];
  EXPECT_FALSE(langmon::ReadIn(&record, block, 56));
  EXPECT_EQ(record.dwOffline, 1u);
  // Counted by length: the waits for the device's replies take virtual
  // steps as the machine's speed has them.
  EXPECT_EQ(clk::SleepsOf(1000), 2u) << "two pauses of 1000 ms, the device still linked";
  EXPECT_TRUE(capture.Has("ReadIn: Link broken or retry too much times\n")) << capture.Text();
  EXPECT_FALSE(langmon::WriteOut(&record, block, 8));
  EXPECT_TRUE(capture.Has("WriteOut: Offline flag is set\n"));
  langmon::CloseDataRecord(&record);
  EXPECT_EQ(lmtest::DialogsShown(1), (std::vector<std::uint32_t>{0x20000}));
}

// A device that stops answering outside a job: each read waits 15.5 s at
// most and is cancelled, the third such failure takes the record off-line,
// and the next reads fail at once.
TEST_F(DeviceSim, ASilentDeviceIsGivenUpAfterBoundedReads) {
  StartDevice();
  DVDATAREC record;
  ASSERT_TRUE(Open(&record));
  Sim("fault silent");
  clk::UseVirtualTime(true);
  capture.Clear();
  std::uint8_t block[56];
  EXPECT_FALSE(langmon::ReadIn(&record, block, 56));
  EXPECT_EQ(record.dwOffline, 1u);
  EXPECT_EQ(lmtest::CountLines(capture.Lines(), "ReadIn: GetOverlappedResult fail", true), 3) << capture.Text();
  EXPECT_GE(clk::SleptMs(), 3u * 15500 + 2u * 1000);
  EXPECT_TRUE(capture.Has("ReadIn: Link broken or retry too much times\n"));
  const std::uint64_t slept = clk::SleptMs();
  EXPECT_FALSE(langmon::ReadIn(&record, block, 56));
  EXPECT_EQ(clk::SleptMs(), slept);
  langmon::CloseDataRecord(&record);
  EXPECT_EQ(lmtest::DialogsShown(1), (std::vector<std::uint32_t>{0x20000}));
}

// A job's record (the port monitor's) that loses its device says so in the
// shared job record at once, for whoever waits for the job; a record of the
// device path (the status monitor's polling, a maintenance) leaves it alone.
TEST_F(DeviceSim, AJobsRecordThatLosesItsDeviceSaysSoInTheSharedJobRecord) {
  StartDevice();
  g_pipe = CreateFileW(sim.DevicePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(g_pipe, INVALID_HANDLE_VALUE);
  PortObject port(0);
  DVDATAREC job = {};
  ASSERT_TRUE(langmon::InitDataRecord(&job, kPrinter, &port));
  PageInfo info = {};
  info.dwStatus = pageinfo::kStatusNoError;
  job.pPageInfo = &info;
  Sim("unplug");
  clk::UseVirtualTime(true);
  std::uint8_t block[56];
  EXPECT_FALSE(langmon::ReadIn(&job, block, 56));
  EXPECT_EQ(job.dwOffline, 1u);
  EXPECT_EQ(info.dwStatus, 0x20000u);
  EXPECT_NE(info.dwFlags & pageinfo::PI_ERROR, 0u);
  job.pPageInfo = nullptr;
  langmon::CloseDataRecord(&job);
  CloseHandle(g_pipe);
  g_pipe = INVALID_HANDLE_VALUE;
  EXPECT_TRUE(lmtest::DialogsEnded(1));

  Sim("replug");
  DVDATAREC direct;
  ASSERT_TRUE(Open(&direct));
  PageInfo other = {};
  other.dwStatus = pageinfo::kStatusNoError;
  direct.pPageInfo = &other;
  Sim("unplug");
  EXPECT_FALSE(langmon::ReadIn(&direct, block, 56));
  EXPECT_EQ(direct.dwOffline, 1u);
  EXPECT_EQ(other.dwStatus, pageinfo::kStatusNoError);
  direct.pPageInfo = nullptr;
  langmon::CloseDataRecord(&direct);
  EXPECT_TRUE(lmtest::DialogsEnded(2));
  EXPECT_EQ(lmtest::DialogsShown(), (std::vector<std::uint32_t>{0x20000, 0x20000})) << "each record's off-line dialog";
}

TEST_F(DeviceSim, AnUnplugGoesOffLineAtTheFirstFailure) {
  StartDevice();
  DVDATAREC record;
  ASSERT_TRUE(Open(&record));
  Sim("unplug");
  clk::UseVirtualTime(true);
  std::uint8_t block[56];
  EXPECT_FALSE(langmon::ReadIn(&record, block, 56));
  EXPECT_EQ(record.dwOffline, 1u);
  EXPECT_EQ(clk::SleepCount(), 0u);
  EXPECT_FALSE(langmon::GetSymbolicLink(kPrinter, nullptr));
  langmon::CloseDataRecord(&record);
  EXPECT_EQ(lmtest::DialogsShown(1), (std::vector<std::uint32_t>{0x20000}));

  DVDATAREC again;
  EXPECT_FALSE(Open(&again));
  EXPECT_TRUE(capture.Has("InitDataRecord: GetSymbolicLink fail\n"));
  EXPECT_EQ(again.hPortFreeEvent, INVALID_HANDLE_VALUE) << "a record that never opened keeps no event";
  Sim("replug");
  EXPECT_TRUE(Open(&again));
  langmon::CloseDataRecord(&again);
}

TEST_F(DeviceSim, OpeningsThatFail) {
  // The printer on USB002, the device on USB001.
  StartDevice("", L"USB002", 1);
  DVDATAREC record;
  EXPECT_FALSE(Open(&record));
  EXPECT_TRUE(capture.Has("InitDataRecord: GetSymbolicLink fail\n"));
  sim.Stop();
  // Linked, but nobody serves the path.
  spooladmin::PrinterSetup printer;
  printer.name = kPrinter;
  ASSERT_TRUE(spooladmin::AddPrinter(printer));
  ASSERT_TRUE(spooladmin::SetDeviceLinked(L"sim", true));
  EXPECT_FALSE(Open(&record));
  EXPECT_TRUE(capture.Has("InitDataRecord: GetRWHandle fail\n"));
  EXPECT_TRUE(lmtest::DialogsShown().empty());
}

TEST_F(DeviceSim, ADeviceThatNeverAnswersIsGivenUp) {
  StartDevice("fault mute");
  DVDATAREC record;
  EXPECT_FALSE(Open(&record));
  EXPECT_TRUE(capture.Has("ProcessPrinterInfo: No reply after 600 reads, off-line\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("QVP_StartJob: StartLoader fail\n"));
  EXPECT_EQ(lmtest::DialogsShown(1), (std::vector<std::uint32_t>{0x20000}));
}

}  // namespace
