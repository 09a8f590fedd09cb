// GetStatus over scripted replies: prefixed replies, stray reads, alerts on
// the way, the cover rule and the bound on flow control; the query loop of
// the alignment and dot-counter exchanges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/job_checks.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/status_protocol.h"
#include "printer/devlib/tests/fake_host.h"
#include "shared/clock.h"

namespace {

using lmtest::Block;
using lmtest::Flow;
using lmtest::Status;

const Block kStatusQuery = {0x1B, 0x80, 0x02, 0, 0, 0, 0, 0x82};

class Protocol : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    record.wTransport = dvrec::PT_DEVICE;
    record.wModel = 0x40;
    langmon::msgdlg::UseScript("0x50000 2");
  }
  void TearDown() override {
    langmon::msgdlg::ClearScript();
    clk::UseVirtualTime(false);
  }
  bool Get() {
    std::memset(out, 0xEE, sizeof out);
    return langmon::proto::GetStatus(&record, out, sizeof out, &alertHandled, host);
  }

  DVDATAREC record = {};
  lmtest::FakeHost host;
  std::uint8_t out[56];
  bool alertHandled = false;
  testsupport::DebugCapture capture;
};

TEST_F(Protocol, StatusRepliesDirectAndBehindFlowControl) {
  host.replies = {Flow(), Status(0x01, 0x0C, 0x01, 0x3F)};
  ASSERT_TRUE(Get());
  EXPECT_TRUE(alertHandled);
  EXPECT_EQ(host.writes, (std::vector<Block>{kStatusQuery}));
  EXPECT_EQ(out[9], 0x08);
  EXPECT_EQ(out[12], 0x32) << "no left cartridge: no left bits";
  ASSERT_EQ(host.statusSeen.size(), 1u);
  EXPECT_EQ(host.statusSeen[0], Block(out, out + 56));

  // The same reply behind an 8-byte flow packet, stale bytes after it.
  Block prefixed = Flow();
  const Block reply = Status(0x01, 0x0C, 0x01, 0x3F);
  std::copy(reply.begin(), reply.begin() + 48, prefixed.begin() + 8);
  std::fill(prefixed.begin() + 48, prefixed.end(), 0xFF);
  host = lmtest::FakeHost();
  host.replies = {prefixed};
  ASSERT_TRUE(Get());
  EXPECT_EQ(Block(out, out + 48), Block(host.statusSeen.at(0).begin(), host.statusSeen[0].begin() + 48));
  EXPECT_EQ(Block(out + 48, out + 56), Block(8, 0));
  EXPECT_EQ(out[9], 0x08);
  EXPECT_EQ(out[12], 0x32);
}

TEST_F(Protocol, StrayReadsFail) {
  Block prefixedDots = Flow();
  prefixedDots[8] = 0x1B, prefixedDots[9] = 0x81, prefixedDots[10] = 0x03;
  for (const Block& stray : {lmtest::MakeBlock({0x1B, 0x81, 0x03}), lmtest::MakeBlock({0x1B, 0x81, 0x04}),
                             prefixedDots, lmtest::MakeBlock({0x42})}) {
    capture.Clear();
    host.replies = {stray};
    EXPECT_FALSE(Get());
    EXPECT_TRUE(capture.Has("GetStatus: Unknown Read from device\n"));
    EXPECT_EQ(lmtest::CountPrefix(capture.Lines(), "GetStatus: ReadBuf[56] = ["), 1) << capture.Text();
  }
  capture.Clear();
  host.replies = {lmtest::MakeBlock({0x1B, 0x81, 0x03})};
  EXPECT_FALSE(Get());
  EXPECT_TRUE(capture.Has("GetStatus: ReadBuf[56] = [1B 81 03 00 00 00 00 00 ][00 00 00 00 00 00 00 00 ]"
                          "[00 00 00 00 00 00 00 00 ][00 00 00 00 00 00 00 00 ][00 00 00 00 00 00 00 00 ]"
                          "[00 00 00 00 00 00 00 00 ][00 00 00 00 00 00 00 00 ]\n"))
      << capture.Text();

  std::uint8_t small[55];
  EXPECT_FALSE(langmon::proto::GetStatus(&record, small, sizeof small, &alertHandled, host));
  EXPECT_TRUE(capture.Has("GetStatus: Buffer too small\n"));
  host.failWrite = true;
  EXPECT_FALSE(Get());
  EXPECT_TRUE(capture.Has("GetStatus: WriteOut fail\n"));
}

TEST_F(Protocol, AnAlertOnTheWayAsksOnceMore) {
  // Paper out; Resume (the script's 2) while the device sends flow control,
  // then the alert that says ready, the pending reply, the new reply.
  host.replies = {Status(0x04, 0, 0x42, 0, true), Flow(), Status(0x01, 0, 0x42, 0, true),
                  Status(0x04), Status(0x01, 0, 0x42, 0x10)};
  ASSERT_TRUE(Get());
  EXPECT_TRUE(alertHandled);
  EXPECT_EQ(out[12], 0x10) << "the reply after the second query";
  const Block resume = {0x1B, 0x90, 0x11, 0, 0, 0, 0, 0xA1};
  EXPECT_EQ(host.writes, (std::vector<Block>{kStatusQuery, resume, kStatusQuery}));
  EXPECT_TRUE(host.replies.empty());
}

// A query asked while another one waits for its reply (inside that one's
// alert: the cartridge wizard reads the status) asks again for a reply a
// dialog's wait dropped meanwhile; the query outside it must not ask for
// that one once more, or a reply is left for the next reader.
TEST_F(Protocol, AReplyDroppedInsideANestedQueryIsAskedForOnce) {
  langmon::msgdlg::UseScript("* 2");
  // The alert of both cartridges faulty; the wizard's first two dialogs
  // each read a flow block; its own query meets a printer error, whose
  // dialog drops the first reply; then the replies to the queries in turn.
  const Block reply = Status(0x01);
  host.replies = {Status(0x01, 0x0C, 0x42, 0, true), Flow(), Flow(), Status(0x20, 0, 0x42, 0, true),
                  reply, reply, Flow(), reply, Status(0x01, 0, 0x42, 0x10)};
  ASSERT_TRUE(Get()) << capture.Text();
  EXPECT_EQ(out[12], 0x10) << "the reply to the last query";
  EXPECT_TRUE(host.replies.empty()) << "a reply left for the next reader";
  EXPECT_EQ(std::count(host.writes.begin(), host.writes.end(), kStatusQuery), 4);
}

TEST_F(Protocol, TheCoverOpenLeavesRegistryValuesAlone) {
  host.replies = {Status(0x02, 0, 0x00, 0)};
  ASSERT_TRUE(Get());
  EXPECT_TRUE(host.statusSeen.empty());
  EXPECT_EQ(out[8], 0x02);
}

TEST_F(Protocol, EndlessFlowControlGoesOffLine) {
  host.replies.assign(700, Flow());
  EXPECT_FALSE(Get());
  EXPECT_EQ(record.dwOffline, 1u);
  EXPECT_EQ(host.replies.size(), 100u);
  EXPECT_TRUE(capture.Has("GetStatus: No reply after 600 reads, off-line\n"));
  EXPECT_EQ(lmtest::CountPrefix(capture.Lines(), "GetStatus(): Get AA pattern 100 times\n"), 6);

  // The same bound for the other queries; the dot counter skips alerts.
  for (const char* name : {"MFP_QueryAlignment", "MFP_QueryDotCounts"}) {
    record.dwOffline = 0;
    host.replies.assign(700, Flow());
    dvrec::AlignValues v = {};
    langmon::values::DotCounts counts = {};
    const bool ok = std::string(name) == "MFP_QueryAlignment"
                        ? langmon::proto::MFP_QueryAlignment(&record, &v, host)
                        : langmon::proto::MFP_QueryDotCounts(&record, counts, false, host);
    EXPECT_FALSE(ok);
    EXPECT_EQ(record.dwOffline, 1u);
    EXPECT_TRUE(capture.Has(std::string(name) + ": No reply after 600 reads, off-line\n")) << name;
  }
}

TEST_F(Protocol, AlignmentAndDotCounterExchanges) {
  Block align = lmtest::MakeBlock({0x1B, 0x81, 0x04});
  align[8] = 0x0C, align[9] = 0x10, align[10] = 0x0E, align[16] = '4';
  Block dots = lmtest::MakeBlock({0x1B, 0x81, 0x03});
  dots[8] = 3, dots[20] = 7, dots[24] = 9;
  host.replies = {Flow(), Status(0x04, 0, 0x42, 0, true), dots};
  langmon::values::DotCounts counts = {};
  ASSERT_TRUE(langmon::proto::MFP_QueryDotCounts(&record, counts, true, host));
  EXPECT_EQ(counts[langmon::values::kYellow], 3u);
  EXPECT_EQ(counts[langmon::values::kBlack], 9u);
  EXPECT_TRUE(langmon::msgdlg::ScriptLog().empty()) << "the dot counter query skips alerts";

  host.replies = {align};
  dvrec::AlignValues v = {};
  ASSERT_TRUE(langmon::proto::MFP_QueryAlignment(&record, &v, host));
  EXPECT_TRUE(v.a == 8 && v.b == 8 && v.c == 16 && v.d == 8);

  // Set: the cartridge types first (10 refuses), then the packet.
  host.writes.clear();
  host.replies = {Status(0x01, 0, 0x45)};
  ASSERT_TRUE(langmon::proto::MFP_SetAlignment(&record, {8, 8, 16, 8}, host));
  EXPECT_EQ(host.writes.back(), (Block{0x1B, 0x34, 0x0C, 0x10, 0x0E, 0x00, 0x00, 0x5E}));
  EXPECT_EQ(record.bRightCart, 2);
  host.writes.clear();
  host.replies = {Status(0x01, 0, 0x47)};
  EXPECT_FALSE(langmon::proto::MFP_SetAlignment(&record, {8, 8, 16, 8}, host));
  EXPECT_EQ(host.writes.size(), 1u) << "only the status query";

  // Reset: the device's own bytes back in the installed form.
  host.writes.clear();
  host.replies = {align, Status(0x01, 0, 0x42)};
  ASSERT_TRUE(langmon::proto::MFP_ResetAlignment(&record, host));
  EXPECT_EQ(host.writes.back(), (Block{0x1B, 0x35, 0x0C, 0x10, 0x0E, 0x00, 0x00, 0x5F}));

  // Write2Prn: nothing asked, values unchanged.
  record.wTransport = dvrec::PT_PRNFILE;
  host.writes.clear();
  v = {1, 2, 3, 4};
  EXPECT_TRUE(langmon::proto::MFP_QueryAlignment(&record, &v, host));
  EXPECT_EQ(v.c, 3);
  EXPECT_TRUE(host.writes.empty());
}

}  // namespace
