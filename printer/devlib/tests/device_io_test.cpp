// The device library's read and write rules over a scripted transport:
// pieces, partial transfers, retries, the off-line record, the USB port
// number of a port name.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/device_io.h"
#include "printer/devlib/core/usb_port.h"
#include "shared/clock.h"

namespace {

using langmon::devio::Attempt;
using langmon::devio::Path;
using Bytes = std::vector<std::uint8_t>;

// A transport that answers each call from a script: ok, at most `bytes`
// moved (-1: all asked), the error. The data written is kept; reads give
// consecutive bytes 0, 1, 2, ...
class ScriptedTransport : public langmon::devio::Transport {
 public:
  // Result and bytes are independent: {false, 100, 31} fails after 100 bytes have gone through,
  // and {true, 0, 0} succeeds without moving one.
  struct Step {
    bool ok;
    int bytes;
    std::uint32_t error;
  };
  // Taken from the front, one per call; once it is empty, calls succeed in full.
  std::deque<Step> steps;
  bool link = true;
  // The count requested by each call, in order, so its size is also the number of transport calls.
  std::vector<std::uint32_t> asked;
  Bytes written;
  // Runs on from one read to the next, so a byte lost or read twice between two pieces shows in
  // the block.
  std::uint8_t next = 0;

  Attempt Read(std::uint8_t* buffer, std::uint32_t count) override {
    const Attempt a = Next(count);
    // Also bounded by `count`: a step that claims 57 of 56 bytes must not write past the buffer,
    // yet the returned attempt still says 57.
    for (std::uint32_t i = 0; i < a.done && i < count; ++i) buffer[i] = next++;
    return a;
  }
  Attempt Write(const std::uint8_t* data, std::uint32_t count) override {
    const Attempt a = Next(count);
    written.insert(written.end(), data, data + (a.done < count ? a.done : count));
    return a;
  }
  bool LinkPresent() override { return link; }

 private:
  Attempt Next(std::uint32_t count) {
    asked.push_back(count);
    Step s = {true, -1, 0};
    if (!steps.empty()) s = steps.front(), steps.pop_front();
    return Attempt{s.ok, s.bytes < 0 ? count : static_cast<std::uint32_t>(s.bytes), s.error};
  }
};

class DeviceIo : public ::testing::Test {
 protected:
  void SetUp() override {
    // With virtual time the pauses are added up rather than waited for, so tests can check them
    // exactly. TearDown switches back for the tests that follow.
    clk::UseVirtualTime(true);
    // All zero means not off-line and no read delay.
    std::memset(&record, 0, sizeof record);
  }
  void TearDown() override { clk::UseVirtualTime(false); }

  bool Write(const Bytes& data) {
    return langmon::devio::WriteOut(&record, &port, Path::kDevice, data.data(), static_cast<std::uint32_t>(data.size()));
  }
  bool Read(Bytes* into) {
    return langmon::devio::ReadIn(&record, &port, Path::kPortMonitor, into->data(),
                                  static_cast<std::uint32_t>(into->size()));
  }

  DVDATAREC record;
  ScriptedTransport port;
  testsupport::DebugCapture capture;
};

Bytes Pattern(std::size_t n) {
  Bytes b(n);
  // Wraps at 256. As 7 is odd, 256 neighbouring bytes all differ, so data shifted by less than
  // that cannot compare equal.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7);
  return b;
}

TEST_F(DeviceIo, WritesGoOutInPiecesOf4096) {
  const Bytes data = Pattern(10000);
  EXPECT_TRUE(Write(data));
  // 4096 + 4096 + 1808 = 10000.
  EXPECT_EQ(port.asked, (std::vector<std::uint32_t>{4096, 4096, 1808}));
  EXPECT_EQ(port.written, data);
  EXPECT_EQ(clk::SleepCount(), 0u);
}

TEST_F(DeviceIo, PartialTransfersGoOnWithTheRestOnly) {
  // A piece taken in part: the next piece starts where it stopped; a
  // failure after part of a piece: the rest after the pause. Every byte
  // arrives once.
  port.steps = {{true, 1000, 0}, {true, -1, 0}, {false, 100, 31}, {true, -1, 0}, {true, -1, 0}};
  const Bytes data = Pattern(6000);
  EXPECT_TRUE(Write(data));
  // 6000 bytes: the first call moves 1000 of 4096 and leaves 5000, the second moves 4096 and
  // leaves 904, the third fails after 100 and leaves 804. The fourth finishes, so the fifth step
  // is not used.
  EXPECT_EQ(port.asked, (std::vector<std::uint32_t>{4096, 4096, 904, 804}));
  EXPECT_EQ(port.written, data);
  // One pause, for the failure; a short success goes on without one.
  EXPECT_EQ(clk::SleptMs(), 1000u);
  EXPECT_TRUE(capture.Has("WriteOut: WriteFile fail, BytesToWrite 904, BytesWritten 100, error 31\n"))
      << capture.Text();

  // A read that comes short is completed by the next.
  port.steps = {{true, 20, 0}, {true, -1, 0}};
  port.asked.clear();
  Bytes block(56);
  EXPECT_TRUE(Read(&block));
  EXPECT_EQ(port.asked, (std::vector<std::uint32_t>{56, 36}));
  // The writes above do not advance the counter, so the block starts at 0; it would break at 20 if
  // the second read began at the wrong place.
  for (int i = 0; i < 56; ++i) EXPECT_EQ(block[i], i);
}

// Only failures that move nothing add up, and the third in a row gives up. A failure with the link
// gone, or a count above the one asked for, ends the transfer at once.
TEST_F(DeviceIo, TheThirdFailureInARowOrAGoneDeviceGoesOffLine) {
  // steps, link present, result, transport calls, pauses, off-line
  const struct {
    const char* name;
    std::deque<ScriptedTransport::Step> steps;
    bool link;
    bool result;
    std::size_t calls;
    std::uint64_t slept;
  } cases[] = {
      {"two failures, then success", {{false, 0, 31}, {false, 0, 31}, {true, -1, 0}}, true, true, 3, 2000},
      {"three failures", {{false, 0, 31}, {false, 0, 31}, {false, 0, 31}}, true, false, 3, 2000},
      {"successes without bytes count as failures", {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}}, true, false, 3, 2000},
      {"a success ends the run of failures",
       {{false, 0, 31}, {false, 0, 31}, {true, 10, 0}, {false, 0, 31}, {false, 0, 31}, {true, -1, 0}}, true, true, 6,
       4000},
      {"failures that move bytes keep going",
       {{false, 10, 31}, {false, 10, 31}, {false, 10, 31}, {false, 10, 31}, {true, -1, 0}}, true, true, 5, 4000},
      {"the device is gone", {{false, 0, 1167}}, false, false, 1, 0},
      {"more than asked", {{true, 57, 0}}, true, false, 1, 0},
      {"a failure that still moved everything", {{false, 56, 31}}, true, true, 1, 0},
  };
  for (const auto& c : cases) {
    std::memset(&record, 0, sizeof record);
    // A fresh transport, so no steps, requests or byte counter carry over from the case before.
    port = ScriptedTransport();
    port.steps = c.steps;
    port.link = c.link;
    // The expected pauses are per case, so their total has to start again here.
    clk::UseVirtualTime(true);
    capture.Clear();
    Bytes block(56);
    EXPECT_EQ(Read(&block), c.result) << c.name;
    EXPECT_EQ(port.asked.size(), c.calls) << c.name;
    // A pause of 1000 ms follows each failure after which the transfer goes on. Three failures in
    // a row therefore give 2000, since the third gives up without one, and four failures of 10
    // bytes each give 4000 before the fifth call fetches the last 16.
    EXPECT_EQ(clk::SleptMs(), c.slept) << c.name;
    // The flag goes up exactly when the read fails, whatever the reason.
    EXPECT_EQ(record.dwOffline, c.result ? 0u : 1u) << c.name;
    if (!c.result) {
      // Only the case that reports 57 bytes for a block of 56 takes the other message.
      const bool untrusted = c.steps.front().bytes > 56;
      EXPECT_TRUE(capture.Has(untrusted ? "ReadIn: BytesRead can not be trust, BytesRead 57, dwBytesToRead 56\n"
                                        : "ReadIn: Link broken or retry too much times\n"))
          << c.name << "\n" << capture.Text();
    }
  }
}

TEST_F(DeviceIo, AnOffLineRecordOrNoPortFailsAtOnce) {
  record.dwOffline = 1;
  Bytes block(56);
  EXPECT_FALSE(Read(&block));
  EXPECT_FALSE(Write(block));
  // The flag is checked before the transport is used, so neither call reached it.
  EXPECT_TRUE(port.asked.empty());
  EXPECT_TRUE(capture.Has("ReadIn: Offline flag is set\n"));
  EXPECT_TRUE(capture.Has("WriteOut: Offline flag is set\n"));

  record.dwOffline = 0;
  EXPECT_FALSE(langmon::devio::ReadIn(&record, nullptr, Path::kDevice, block.data(), 56));
  EXPECT_FALSE(langmon::devio::WriteOut(&record, nullptr, Path::kDevice, block.data(), 56));
  EXPECT_TRUE(capture.Has("ReadIn: No port to use\n"));
  EXPECT_TRUE(capture.Has("WriteOut: No port to use\n"));
  // A read of no bytes is refused as well, without a transport call.
  EXPECT_FALSE(langmon::devio::ReadIn(&record, &port, Path::kDevice, block.data(), 0));
  EXPECT_TRUE(port.asked.empty());
  // Being refused for want of a port or a count says nothing about the device, so the record stays
  // on-line.
  EXPECT_EQ(record.dwOffline, 0u);
}

TEST_F(DeviceIo, ReadDelayModeSleepsBeforeEachRead) {
  // The delay needs both fields: this one switches it on, the next gives the milliseconds.
  record.dwReadDelayOn = 1;
  record.dwReadDelay = 3;
  Bytes block(56);
  EXPECT_TRUE(Read(&block));
  EXPECT_TRUE(Write(block));
  // The block arrives in one read, so the delay is taken once; the write in between adds nothing.
  EXPECT_EQ(clk::SleptMs(), 3u) << "writes take no read delay";
}

// The prefix matches in either case and a comma may end the number. No digits, a letter in their
// place, seven digits or a name shorter than the prefix make it no USB port.
TEST(UsbPortNumber, OnlyUsbPortsHaveOne) {
  // port name, is a USB port, number
  const struct {
    const char16_t* port;
    bool usb;
    std::uint32_t number;
  } cases[] = {{u"USB001", true, 1},  {u"usb003", true, 3},   {u"USB12,", true, 12}, {u"USB", false, 0},
               {u"LPT1:", false, 0},  {u"USBX1", false, 0},   {u"US", false, 0},     {u"USB1234567", false, 0},
               {u"FILE:", false, 0}};
  for (const auto& c : cases) {
    // Copied character by character, because the record's wide character need not be the same type
    // as char16_t.
    std::basic_string<dvrec::WideChar> port(c.port, c.port + std::char_traits<char16_t>::length(c.port));
    std::uint32_t number = 0;
    EXPECT_EQ(langmon::UsbPortNumber(port.c_str(), &number), c.usb) << static_cast<int>(c.number);
    // The number is compared only after success; what it holds after a refusal is left open.
    if (c.usb) {
      EXPECT_EQ(number, c.number);
    }
  }
}

}  // namespace
