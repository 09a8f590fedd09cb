// The status monitor's forms of the protocol: its panel packets, cartridge
// types, status masks for faulty cartridges and its SkipDialog rule.
#include <gtest/gtest.h>

#include <memory>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/alerts.h"
#include "printer/devlib/core/library.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/sm_checks.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/core/status_protocol.h"
#include "printer/devlib/tests/fake_host.h"
#include "shared/clock.h"

namespace {

using lmtest::Block;
using lmtest::Status;

// The status monitor's kind of the library while it lives.
class StatusMonitorHost : public lmtest::FakeHost {
 public:
  // SetUpLibrary sets the kind for the library as a whole, not for this host, so the host's
  // lifetime decides which rules apply. The destructor sets kMonitorLibrary without having saved
  // the kind before it. Two of these must therefore not overlap: the first one destroyed would
  // switch the other back to langmon's rules.
  StatusMonitorHost() { langmon::SetUpLibrary(langmon::kStatusMonitorLibrary); }
  ~StatusMonitorHost() override { langmon::SetUpLibrary(langmon::kMonitorLibrary); }
  int linkChecks = 0;
  int linkFailsAt = -1;  // the check that finds the device path gone
  // The counter is raised before the comparison, so linkFailsAt counts from 1 and its default of
  // -1 matches no check. With 3, the first two checks pass and the third fails.
  bool DevicePathResolves(const DVDATAREC*) override { return ++linkChecks != linkFailsAt; }
};

TEST(StatusMonitorProtocol, PanelPackets) {
  const struct {
    // The last byte is the low eight bits of the sum of bytes 1 to 6, the leading 0x1B left out:
    // 0x90 + 0x11 = 0xA1, 0x90 + 0x70 = 0x100 gives 0x00, and 0x90 + 0x80 = 0x110 gives 0x10.
    std::uint32_t kind;
    Block packet;
  } cases[] = {
      {1, {0x1B, 0x90, 0x11, 0, 0, 0, 0, 0xA1}},  // resume: the alerts' packet
      {2, {0x1B, 0x90, 0x70, 0, 0, 0, 0, 0x00}},
      {3, {0x1B, 0x90, 0x80, 0, 0, 0, 0, 0x10}},
  };
  DVDATAREC record = {};
  for (const auto& c : cases) {
    StatusMonitorHost host;
    EXPECT_TRUE(langmon::proto::sm::PanelCommand(&record, c.kind, host));
    EXPECT_EQ(host.writes, std::vector<Block>{c.packet}) << c.kind;
  }
  testsupport::DebugCapture capture;
  StatusMonitorHost host;
  // An unknown kind has to be refused before anything is written, which the empty write list
  // shows.
  EXPECT_FALSE(langmon::proto::sm::PanelCommand(&record, 4, host));
  EXPECT_TRUE(host.writes.empty());
  EXPECT_TRUE(capture.Has("PanelCommand: Unknown commandType 4\n"));
  host.failWrite = true;
  EXPECT_FALSE(langmon::proto::sm::PanelCommand(&record, 1, host));
  EXPECT_TRUE(capture.Has("PanelCommand: WriteOut fail for Panel_ResumeCmd\n"));
}

TEST(StatusMonitorProtocol, CartridgeTypesWithoutFaultMarking) {
  // byte 11, byte 9; left, right, known
  const struct {
    std::uint8_t b11, b9;
    // The high half of byte 11 codes the left cartridge and the low half the right. 0x46 gives 4,
    // type 5, on the left and 6, type 6, on the right. A code without a type becomes 10 and makes
    // the call return false, yet the other side is still decoded: 0x72 gives 10 and 4. A zero half
    // is type 0 and counts as known.
    std::uint8_t left, right;
    bool ok;
  } cases[] = {
      {0x31, 0x04, 3, 1, true},  // a faulty cartridge keeps its type
      {0x72, 0x00, 10, 4, false}, {0x46, 0x00, 5, 6, true}, {0x05, 0x00, 0, 2, true}, {0x39, 0x00, 3, 10, false},
  };
  for (const auto& c : cases) {
    const Block s = Status(0x01, c.b9, c.b11);
    langmon::status::CartTypes t;
    EXPECT_EQ(langmon::status::GetCartTypeStrict(s.data(), &t), c.ok) << int(c.b11);
    EXPECT_EQ(t.left, c.left) << int(c.b11);
    EXPECT_EQ(t.right, c.right) << int(c.b11);
  }
}

TEST(StatusMonitorProtocol, FaultyCartridgesLoseTheirInkBits) {
  clk::UseVirtualTime(true);
  // byte 9, byte 12 sent; byte 12 read by the status monitor and by langmon
  const struct {
    // In the status monitor, fault bit 0x04 clears 0x0D in byte 12 (0xFF to 0xF2) and 0x08 clears
    // 0x32 (0xFF to 0xCD). Both together clear 0x3F, which leaves the top two bits, 0xC0.
    std::uint8_t b9, sent, monitor, langmon;
  } cases[] = {{0x04, 0xFF, 0xF2, 0xFF}, {0x08, 0xFF, 0xCD, 0xFF}, {0x0C, 0xFF, 0xC0, 0xFF}, {0x00, 0x3F, 0x3F, 0x3F}};
  for (const auto& c : cases) {
    for (bool monitor : {true, false}) {
      // The host is made anew in each pass because its lifetime switches the library: the status
      // monitor's host must be gone before the plain FakeHost runs, or langmon's pass would get
      // the masked byte.
      std::unique_ptr<lmtest::FakeHost> kind =
          monitor ? std::make_unique<StatusMonitorHost>() : std::make_unique<lmtest::FakeHost>();
      lmtest::FakeHost& host = *kind;
      host.replies = {Status(0x01, c.b9, 0x42, c.sent)};
      DVDATAREC record = {};
      std::uint8_t s[56] = {};
      bool handled = true;
      ASSERT_TRUE(langmon::proto::GetStatus(&record, s, sizeof s, &handled, host));
      EXPECT_EQ(s[12], monitor ? c.monitor : c.langmon) << int(c.b9) << " monitor " << monitor;
    }
  }
  clk::UseVirtualTime(false);
}

TEST(StatusMonitorProtocol, SkipDialogForgetsTheJointWarningWhenEitherInkRecovers) {
  const Block blackLow = Status(0x01, 0, 0x42, 0x10);
  // 0x1C is 0x04, 0x08 and the joint warning 0x10. Only black is low in the reply, so 0x04 goes
  // and 0x08 stays. The status monitor drops 0x10 as well, leaving 0x08, while langmon ends at
  // 0x18.
  EXPECT_EQ(langmon::status::NextSkipDialog(0x1C, blackLow.data(), true), 0x08u);
  EXPECT_EQ(langmon::status::NextSkipDialog(0x1C, blackLow.data(), false), 0x18u) << "langmon keeps it";
  const Block noCartridges = Status(0x01, 0, 0x00, 0x14);
  EXPECT_EQ(langmon::status::NextSkipDialog(0x1F, noCartridges.data(), true), 0x1Fu);
}

TEST(StatusMonitorProtocol, TheAlignmentValuesDialogWatchesTheDevicePathInsteadOfReading) {
  clk::UseVirtualTime(true);
  ASSERT_TRUE(langmon::msgdlg::UseScript("0x250000 never"));
  testsupport::DebugCapture capture;
  StatusMonitorHost host;
  host.linkFailsAt = 3;
  DVDATAREC record = {};
  EXPECT_EQ(langmon::proto::WaitForDialog(0x250000, &record, 0xFFFFFFFF, host), 1);
  EXPECT_EQ(host.linkChecks, 3);
  EXPECT_EQ(record.dwOffline, 1u);
  EXPECT_TRUE(capture.Has("WaitForDialog: GetSymbolicLink fail\n"));
  // The third check fails after two sleeps, 1000 ms of virtual time: the first check comes before
  // a sleep, and none follows the failing one.
  EXPECT_EQ(clk::SleptMs(), 2u * 500) << "a check every 500 ms";
  EXPECT_FALSE(capture.Has("WaitForDialog: ReadIn fail\n")) << "the device is not read";

  // 0x310000 never ends by itself in this build (langmon's knows no such id).
  capture.Clear();
  std::int32_t answer = 0;
  EXPECT_FALSE(langmon::proto::IsDialogAbort(&record, 0x310000, &answer, host));
  EXPECT_TRUE(capture.Lines().empty());
  // The script and the virtual clock outlive the test body, so both are put back for the tests
  // that run after it.
  langmon::msgdlg::ClearScript();
  clk::UseVirtualTime(false);
}

}  // namespace
