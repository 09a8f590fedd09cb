// The simulator's device model: replies, input splitting, blocks and their
// faults, conditions and alerts, the panel, scripts and triggers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/printersim/core/sim_device.h"
#include "platform/printersim/tests/sim_test_util.h"
#include "shared/command_packet.h"

namespace {

using psim::Block;
using psim::BlockKind;
using psim::Cond;
using psim::Device;
using simtest::Bytes;
using simtest::Packet;

// Drives the device model directly, with no pipes or threads, and checks the bytes it hands back.
// Most tests script a Device with Run, feed it host packets with Send and remove the next block
// with Take, while Pending looks at that block and leaves it there. A reply is 56 bytes: a
// three-byte head that ends in the kind asked for, then the state at fixed offsets, which alerts
// share. Time is a number passed in, so no test sleeps, and a block left untaken would be mistaken
// for the answer to the next step.
TEST(SimReplies, InformationReplyHoldsTheIdentity) {
  psim::Identity id;
  std::uint8_t r[56];
  psim::InfoReply(id, r);
  EXPECT_EQ(Bytes(r, r + 3), (Bytes{0x1B, 0x81, 0x01}));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r + 16), 5), "Finch");
  EXPECT_EQ(r[21], '0');
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r + 24), 3), "106");
  EXPECT_EQ(r[40], '2');
  EXPECT_EQ(r[41], 0);
  EXPECT_EQ(r[54], 0x02);
  EXPECT_EQ(r[55], 2);
}

TEST(SimReplies, AlignmentEncodesAsTheHostsPacketAndGivesBackD) {
  // A, B, C, D, photo, bytes 2..5 of the packet
  const struct {
    int a, b, c, d;
    bool photo;
    std::uint8_t bytes[4];
  } cases[] = {
      {8, 8, 16, 8, false, {0x0C, 0x08, 0x8A, 0x00}},
      {8, 8, 16, 8, true, {0x0C, 0x10, 0x0E, 0x00}},
      {8, 8, 16, 3, false, {0x0C, 0x08, 0x8A, 0x85}},
      {8, 8, 23, 8, true, {0x0C, 0x10, 0x80, 0x00}},
      {0, 17, 33, 0, false, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    // The first and fourth rows differ only in D, 8 against 3, and only the last byte changes,
    // from 0x00 to 0x85. AlignmentD has to get the 3 back from that.
    const psim::AlignStore s = psim::EncodeAlignment(c.a, c.b, c.c, c.d, c.photo);
    // The form is a character, not a number; the default alignment's '5' shows up again in byte 16
    // of the kind 4 reply.
    EXPECT_EQ(s.form, c.photo ? '4' : '5');
    EXPECT_EQ(Bytes(s.bytes, s.bytes + 4), Bytes(c.bytes, c.bytes + 4)) << c.a << " " << c.b << " " << c.c;
    // The row with D 0 encodes to four zero bytes, so no D is asked back from it.
    if (c.d >= 1) {
      EXPECT_EQ(psim::AlignmentD(s), c.d);
    }
  }
}

// Goes through the 51 temperatures from 0 to 50: a reading marked exact must look up to its own
// temperature, any other may be one degree off.
TEST(SimReplies, ThermalReadingGivesTheTemperatureByTheHostsLookUp) {
  int exact = 0;
  for (int t = 0; t <= 50; ++t) {
    const psim::ThermalReading r = psim::ReadingFor(t);
    const int got = psim::LookUpTemperature(r.k, r.x);
    if (r.exact) {
      EXPECT_EQ(got, t);
      ++exact;
    } else {
      EXPECT_LE(std::abs(got - t), 1) << t;
    }
  }
  EXPECT_TRUE(psim::ReadingFor(25).exact);
  // At least 41 of the 51 must be exact; otherwise a table that marks few readings exact would
  // pass on the tolerance alone.
  EXPECT_GT(exact, 40);
  std::uint8_t reply[56];
  psim::ThermalReply(psim::ReadingFor(25), reply);
  EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0x1B, 0xC1, 0x00}));
  EXPECT_EQ(reply[7], 0xF1);
}

TEST(SimInput, SplitsHostPacketsFromThePrintStreamAcrossAnyCut) {
  Bytes stream;
  simtest::Append(&stream, Packet(0x80, 0x02));   // status query
  simtest::Append(&stream, Packet(0x61, 1));      // begin job
  Bytes table = Packet(0x73, 0, 99, 2, 100, 150);
  // The 8-byte packet grows to 258 bytes, which leaves 250 of data behind its head.
  table.resize(258, 0x55);
  simtest::Append(&stream, table);                // thermal table, 250 data bytes
  // The last of these arguments, 5, is the count of data bytes that follow, so the splitter must
  // report 8 + 5 = 13 bytes as one print item.
  Bytes swath = Packet(0x43, 0x00, 0x00, 0x05);
  swath.insert(swath.end(), {1, 2, 3, 4, 5});
  simtest::Append(&stream, swath);                // 'C' with 5 data bytes
  stream.insert(stream.end(), {0x00, 0x11});       // stray
  simtest::Append(&stream, Packet(0x90, 0x11, 0, 0, 0, 0));
  simtest::Append(&stream, Packet(0x99));         // unknown command
  const std::vector<std::pair<psim::InputItem::Kind, std::size_t>> expected = {
      {psim::InputItem::kQuery, 8},  {psim::InputItem::kPrint, 8}, {psim::InputItem::kThermalTable, 258},
      {psim::InputItem::kPrint, 13}, {psim::InputItem::kStray, 2}, {psim::InputItem::kPanel, 8},
      {psim::InputItem::kStray, 8}};
  // The stream is 305 bytes long. Cuts run 1, 8, 15 and so on up to 302, so packets arrive byte by
  // byte at one end and nearly whole at the other.
  for (std::size_t cut = 1; cut <= stream.size(); cut += 7) {
    psim::InputSplitter splitter;
    std::vector<std::pair<psim::InputItem::Kind, std::size_t>> got;
    // A run of stray bytes is reported as it arrives, so pieces may cut it.
    auto sink = [&](const psim::InputItem& item) {
      // Joining stops at 8 bytes, the longest stray run expected (the unknown command). The 2-byte
      // run cannot merge with it, because the panel packet lies between them.
      if (item.kind == psim::InputItem::kStray && !got.empty() && got.back().first == item.kind &&
          got.back().second < 8)
        got.back().second += item.size;
      else
        got.emplace_back(item.kind, item.size);
    };
    for (std::size_t at = 0; at < stream.size(); at += cut)
      splitter.Feed(stream.data() + at, std::min(cut, stream.size() - at), sink);
    EXPECT_EQ(got, expected) << "pieces of " << cut;
    // The stream ends on a whole packet, so nothing may be left waiting for more bytes.
    EXPECT_EQ(splitter.Held(), 0u);
  }
}

TEST(SimBlocks, RepliesFollowQueriesAndFlowControlFillsTheGaps) {
  Device d;
  Block b = d.Pending();
  ASSERT_EQ(b.kind, BlockKind::kFlow);
  // With nothing to report the device still hands out a block, flow control; 0xAA is its value
  // while the receive buffer has room.
  EXPECT_EQ(b.bytes, simtest::Flow(0xAA));
  for (std::uint8_t kind : {1, 2, 3, 4}) {
    simtest::Send(&d, Packet(0x80, kind));
    b = simtest::Take(&d);
    ASSERT_EQ(b.kind, BlockKind::kReply);
    EXPECT_EQ(Bytes(b.bytes.begin(), b.bytes.begin() + 3), (Bytes{0x1B, 0x81, kind}));
  }
  // The defaults a Write2Prn job assumes: both cartridges, alignment 8 8 16 8.
  simtest::Send(&d, Packet(0x80, 0x02));
  b = simtest::Take(&d);
  EXPECT_EQ(b.bytes[8], 0x01);
  EXPECT_EQ(b.bytes[11], 0x42);
  simtest::Send(&d, Packet(0x80, 0x04));
  b = simtest::Take(&d);
  EXPECT_EQ(Bytes(b.bytes.begin() + 8, b.bytes.begin() + 12), (Bytes{0x0C, 0x08, 0x8A, 0x00}));
  EXPECT_EQ(b.bytes[16], '5');
  // A bad checksum is no query.
  Bytes bad = Packet(0x80, 0x02);
  // The last of the eight bytes is the checksum, so one flipped bit there spoils the packet and
  // leaves the command itself intact.
  bad[7] ^= 1;
  simtest::Send(&d, bad);
  EXPECT_EQ(d.Pending().kind, BlockKind::kFlow);
  EXPECT_EQ(d.counters().badChecksums, 1u);
}

TEST(SimBlocks, FaultsShapeTheReplies) {
  {  // short: two parts that make up the reply
    Device d;
    simtest::Run(&d, "fault short 20 count 1");
    simtest::Send(&d, Packet(0x80, 0x02));
    // The two are initialised in the order written, so `first` is the earlier block. Only the part
    // that completes the reply counts as kReply: 20 + 36 = 56 bytes.
    Block first = simtest::Take(&d), rest = simtest::Take(&d);
    EXPECT_EQ(first.kind, BlockKind::kPart);
    EXPECT_EQ(first.bytes.size(), 20u);
    EXPECT_EQ(rest.kind, BlockKind::kReply);
    EXPECT_EQ(rest.bytes.size(), 36u);
    simtest::Send(&d, Packet(0x80, 0x02));
    EXPECT_EQ(simtest::Take(&d).bytes.size(), 56u) << "the count was one";
  }
  {  // slow: flow control first
    Device d;
    simtest::Run(&d, "fault slow 3");
    simtest::Send(&d, Packet(0x80, 0x01));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(simtest::Take(&d).kind, BlockKind::kFlow);
    EXPECT_EQ(simtest::Take(&d).kind, BlockKind::kReply);
  }
  {  // wrong kind, prefixed
    Device d;
    // Both faults act on the same reply. The prefix puts eight bytes in front, so the head moves
    // from offset 0 to 8, and the wrong kind answers 3 where 2 was asked.
    simtest::Run(&d, "fault wrong count 1\nfault prefix count 1");
    simtest::Send(&d, Packet(0x80, 0x02));
    Block b = simtest::Take(&d);
    EXPECT_EQ(Bytes(b.bytes.begin(), b.bytes.begin() + 3), (Bytes{0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(Bytes(b.bytes.begin() + 8, b.bytes.begin() + 11), (Bytes{0x1B, 0x81, 0x03}));
  }
  {  // mute, empty, silent
    Device d;
    // A muted query is lost for good: its reply does not turn up once the faults are cleared at
    // the end of this block.
    simtest::Run(&d, "fault mute");
    simtest::Send(&d, Packet(0x80, 0x02));
    EXPECT_EQ(simtest::Take(&d).kind, BlockKind::kFlow);
    simtest::Run(&d, "fault empty");
    // An empty block is handed out but has no bytes; silent, below, means there is no block at
    // all.
    EXPECT_EQ(d.Pending().kind, BlockKind::kEmpty);
    EXPECT_TRUE(d.Pending().bytes.empty());
    simtest::Run(&d, "fault silent");
    EXPECT_EQ(d.Pending().kind, BlockKind::kNone);
    simtest::Run(&d, "fault clear");
    EXPECT_EQ(d.Pending().kind, BlockKind::kFlow);
  }
  {  // alerts first: an alert goes ahead of a reply not yet handed out
    Device d;
    // Raised quietly, so the one alert here comes from clearing the paper-out after the query. The
    // alert then shows ready, 0x01, while the reply keeps the 0x04 from when it was asked.
    simtest::Run(&d, "paper-out quiet\nfault alerts-first");
    simtest::Send(&d, Packet(0x80, 0x02));
    simtest::Run(&d, "clear paper-out");
    Block alert = simtest::Take(&d), reply = simtest::Take(&d);
    EXPECT_EQ(alert.kind, BlockKind::kAlert);
    EXPECT_EQ(alert.bytes[8], 0x01);
    EXPECT_EQ(reply.kind, BlockKind::kReply);
    EXPECT_EQ(reply.bytes[8], 0x04) << "the reply holds the state it was asked in";
  }
  {  // noise: blocks that begin nothing the protocol knows, then as before
    Device d;
    simtest::Run(&d, "fault noise count 2");
    simtest::Send(&d, Packet(0x80, 0x02));
    for (int i = 0; i < 2; ++i) {
      Block b = simtest::Take(&d);
      EXPECT_EQ(b.kind, BlockKind::kNoise);
      EXPECT_EQ(b.bytes, Bytes(56, 0x3F));
    }
    // Noise delays the reply and does not replace it.
    EXPECT_EQ(simtest::Take(&d).kind, BlockKind::kReply);
    EXPECT_EQ(d.counters().noiseBlocks, 2u);
  }
}

TEST(SimConditions, ShowInTheStatusAndAlertWhenTheyArise) {
  // script, status byte, bits expected there, alert, ready afterwards
  const struct {
    const char* script;
    int byte;
    // Compared with the whole byte, so it also proves that no other bit is set. For byte 11 it
    // shows what remains: both cartridges give 0x42, the left removed leaves 0x02, the right
    // removed leaves 0x40.
    std::uint8_t bits;
    bool alert;
    // Bit 0x01 of byte 8. It does not follow from `alert`: busy takes it away without an alert,
    // and a removed cartridge alerts while the printer stays ready.
    bool ready;
  } cases[] = {
      {"paper-out", 8, 0x04, true, false},      {"jam", 8, 0x08, true, false},
      {"cover-open", 8, 0x02, true, false},     {"wrong-size", 8, 0x40, true, false},
      {"raise error-code 0x42", 10, 0x42, true, false},
      {"error-2", 8, 0x20, true, false},        {"error-4", 9, 0x10, true, false},
      {"error-8", 9, 0x20, true, false},        {"left-fault", 9, 0x04, true, false},
      {"unsupported", 9, 0x40, false, true},    {"left-low", 12, 0x04, false, true},
      {"right-out", 12, 0x20, false, true},     {"right-new", 12, 0x02, false, true},
      {"left-removed", 11, 0x02, true, true},   {"right-removed", 11, 0x40, true, true},
      {"busy 0x08", 13, 0x08, false, false},    {"chart", 13, 0x04, false, true},
      {"set byte 16 0x14", 16, 0x14, false, true},
      {"set byte 20 2\nset byte 20 0", 20, 0, false, true},
      {"raise paper-out quiet", 8, 0x04, false, false},
      {"jam until clear quiet", 8, 0x08, false, false},
      {"wrong-size quiet\ncancel", 9, 0x80, true, false},
      {"wrong-size quiet\ncancel quiet", 9, 0x80, false, false},
  };
  for (const auto& c : cases) {
    Device d;
    simtest::Run(&d, c.script);
    std::uint8_t status[56];
    // Reads the status without a query, so an alert that waits is still there for the Take below.
    d.StatusBytes(status, false);
    EXPECT_EQ(status[c.byte], c.bits) << c.script;
    EXPECT_EQ(status[8] & 0x01, c.ready ? 1 : 0) << c.script;
    Block b = simtest::Take(&d);
    EXPECT_EQ(b.kind, c.alert ? BlockKind::kAlert : BlockKind::kFlow) << c.script;
    if (c.alert) {
      EXPECT_EQ(Bytes(b.bytes.begin(), b.bytes.begin() + 3), (Bytes{0x1B, 0x91, 0x02})) << c.script;
      // The alert has the status's layout, so the same offset holds the same bits.
      EXPECT_EQ(b.bytes[c.byte], c.bits) << c.script;
    }
  }
}

TEST(SimPanel, ResumeAndCancelAnswerWithAnAlert) {
  {  // resume with the paper loaded: the ready alert
    Device d;
    simtest::Run(&d, "paper-out");
    // Takes the paper-out alert away, so that the next block is the answer to the resume.
    simtest::Take(&d);
    simtest::Send(&d, Packet(0x90, 0x11, 0, 0, 0, 0));
    Block b = simtest::Take(&d);
    ASSERT_EQ(b.kind, BlockKind::kAlert);
    EXPECT_EQ(b.bytes[8], 0x01);
    EXPECT_FALSE(d.Active(Cond::kPaperOut));
  }
  {  // resume while the cover stays open: still not ready
    Device d;
    // A resume ends a paper-out, as above, but not an open cover, so its alert still shows 0x02.
    simtest::Run(&d, "cover-open");
    simtest::Take(&d);
    simtest::Send(&d, Packet(0x90, 0x11, 0, 0, 0, 0));
    Block b = simtest::Take(&d);
    ASSERT_EQ(b.kind, BlockKind::kAlert);
    EXPECT_EQ(b.bytes[8], 0x02);
  }
  {  // cancel: byte 9 0x80 without the ready bit, until the next job or the time is up
    Device d;
    simtest::Run(&d, "set cancel-ms 500\njam");
    simtest::Take(&d);
    simtest::Send(&d, Packet(0x90, 0x70));
    Block b = simtest::Take(&d);
    ASSERT_EQ(b.kind, BlockKind::kAlert);
    EXPECT_EQ(b.bytes[9], 0x80);
    EXPECT_EQ(b.bytes[8] & 0x01, 0);
    // With the jam gone only the cancel keeps the printer from being ready.
    simtest::Run(&d, "clear jam");
    // Advance takes the time on the device's clock, not a step: the cancel of 500 ms holds at 499
    // and is over at 500.
    d.Advance(499);
    EXPECT_FALSE(d.Ready()) << "still cancelling";
    d.Advance(500);
    EXPECT_TRUE(d.Ready());
  }
  {  // the device's own cancel button: as the host's, alerting unless quiet
    Device d;
    simtest::Run(&d, "set cancel-ms 500\njam quiet\ncancel quiet");
    EXPECT_EQ(simtest::Take(&d).kind, BlockKind::kFlow);
    EXPECT_FALSE(d.Ready());
    std::uint8_t status[56];
    d.StatusBytes(status, false);
    EXPECT_EQ(status[9], 0x80);
    simtest::Run(&d, "clear jam");
    d.Advance(500);
    EXPECT_TRUE(d.Ready());
    EXPECT_EQ(d.counters().panelCancel, 0u) << "not the host's command";
  }
  {  // a cancel that ends after its status replies, before its time
    Device d;
    // The clock stays at 0 here and the cancel would last ten minutes, so only the count of status
    // replies can end it: two report 0x80 and the third is ready.
    simtest::Run(&d, "set cancel-ms 600000\nset cancel-reads 2\ncancel quiet");
    for (int reply = 1; reply <= 2; ++reply) {
      simtest::Send(&d, Packet(0x80, 0x02));
      EXPECT_EQ(simtest::Take(&d).bytes[9], 0x80) << reply;
    }
    simtest::Send(&d, Packet(0x80, 0x02));
    EXPECT_EQ(simtest::Take(&d).bytes[8], 0x01) << "done after the second reply";
  }
  {  // that button pressed while idle: the cancel reported all the same
    Device d;
    // Unlike the host's cancel packet in the next block, which does nothing visible when idle, the
    // button's cancel is reported without a job.
    simtest::Run(&d, "set cancel-ms 500\ncancel quiet");
    EXPECT_EQ(simtest::Take(&d).kind, BlockKind::kFlow);
    EXPECT_FALSE(d.Ready());
    std::uint8_t status[56];
    d.StatusBytes(status, false);
    EXPECT_EQ(status[9], 0x80);
    d.Advance(500);
    EXPECT_TRUE(d.Ready());
  }
  {  // nothing to resume or cancel: no alert
    Device d;
    simtest::Send(&d, Packet(0x90, 0x11, 0, 0, 0, 0));
    simtest::Send(&d, Packet(0x90, 0x70));
    EXPECT_EQ(simtest::Take(&d).kind, BlockKind::kFlow);
    // The counters tell that the packets arrived, even though neither changed anything.
    EXPECT_EQ(d.counters().panelResume, 1u);
    EXPECT_EQ(d.counters().panelCancel, 1u);
  }
}

TEST(SimPanel, ScanStartRunsForItsStatusReadsThenLeavesItsResult) {
  // script, byte 14 after the scan
  const struct {
    const char* script;
    std::uint8_t result;
  } cases[] = {{"set scan ok 2", 0x00}, {"set scan failed 2", 0x01}, {"set scan cancelled 2", 0x02}};
  for (const auto& c : cases) {
    Device d;
    // The 2 is how many status replies report the scan as running, so of the three queries below
    // the third is the first to see it finished.
    simtest::Run(&d, std::string(c.script) + "\nchart");
    simtest::Send(&d, Packet(0x90, 0x80, 0, 0, 0, 0));
    EXPECT_FALSE(d.Active(Cond::kChart)) << "the scan takes the chart";
    std::vector<std::uint8_t> b13, b14;
    for (int i = 0; i < 3; ++i) {
      simtest::Send(&d, Packet(0x80, 0x02));
      Block b = simtest::Take(&d);
      b13.push_back(b.bytes[13]);
      b14.push_back(b.bytes[14]);
    }
    EXPECT_EQ(b13, (std::vector<std::uint8_t>{0x01, 0x01, 0x00})) << c.script;
    // Only the last reply is checked, since byte 14 holds the result once the scan is over.
    EXPECT_EQ(b14.back(), c.result) << c.script;
  }
  // The printer's own scan button scans as the host's command does, and a
  // failed scan's result is reported until cleared.
  {
    Device d;
    simtest::Run(&d, "set scan failed 1\nscan");
    EXPECT_EQ(d.counters().panelScan, 0u) << "not the host's command";
    simtest::Send(&d, Packet(0x80, 0x02));
    EXPECT_EQ(simtest::Take(&d).bytes[13], 0x01) << "scanning";
    simtest::Send(&d, Packet(0x80, 0x02));
    Block b = simtest::Take(&d);
    EXPECT_EQ(b.bytes[13], 0x00);
    EXPECT_EQ(b.bytes[14], 0x01);
    // The result outlives the scan and the replies that report it; this command sets byte 14 back
    // to 0.
    simtest::Run(&d, "clear scan");
    simtest::Send(&d, Packet(0x80, 0x02));
    EXPECT_EQ(simtest::Take(&d).bytes[14], 0x00);
  }
  // A panel cancel ends a running scan as cancelled.
  Device d;
  simtest::Send(&d, Packet(0x90, 0x80, 0, 0, 0, 0));
  simtest::Send(&d, Packet(0x90, 0x70));
  simtest::Send(&d, Packet(0x80, 0x02));
  Block b = simtest::Take(&d);
  EXPECT_EQ(b.kind, BlockKind::kReply) << "no alert outside a job";
  EXPECT_EQ(b.bytes[13], 0x00);
  // The same result the scripted "set scan cancelled" leaves.
  EXPECT_EQ(b.bytes[14], 0x02);
}

TEST(SimFlow, TheReceiveBufferFillsWithPrintBytesAndDrainsWhileReady) {
  Device d;
  // Room for 1000 bytes, drained at 1000 a second, or one each ms. At 400 ms 600 are left and the
  // block still says 0xCC; at 500 ms 500 are left and it says 0xAA.
  simtest::Run(&d, "set buffer 1000 1000");
  Bytes data(1000, 0);
  data[0] = 0x1B;  // stray bytes count as print bytes too
  d.Receive(data.data(), data.size(), 0);
  EXPECT_EQ(d.Pending().bytes[2], 0xCC);
  d.Advance(400);
  EXPECT_EQ(d.Pending().bytes[2], 0xCC) << "600 of 1000 still held";
  d.Advance(500);
  EXPECT_EQ(d.Pending().bytes[2], 0xAA);
  // Not ready: nothing drains.
  d.Receive(data.data(), data.size(), 600);
  simtest::Run(&d, "paper-out", 600);
  // A ready printer would drain 4400 bytes from 600 to 5000 ms, more than it holds, so the 0xCC
  // below shows that nothing drained.
  d.Advance(5000);
  EXPECT_EQ(d.Pending().kind, BlockKind::kAlert);
  // The alert goes ahead of flow control, so it is taken before the buffer's state can be seen.
  simtest::Take(&d);
  EXPECT_EQ(d.Pending().bytes[2], 0xCC);
}

TEST(SimScript, TriggersFireOnceAtTheirPoint) {
  Device d;
  // The triggers count different things: status queries, the device's clock and print bytes.
  simtest::Run(&d,
               "at query=2 cover-open\n"
               "at time=100 left-low\n"
               "at bytes=16 right-low  # a comment\n");
  simtest::Send(&d, Packet(0x80, 0x02));
  EXPECT_FALSE(d.Active(Cond::kCoverOpen));
  simtest::Send(&d, Packet(0x80, 0x02));
  EXPECT_TRUE(d.Active(Cond::kCoverOpen));
  d.Advance(99);
  EXPECT_FALSE(d.Active(Cond::kLeftLow));
  d.Advance(100);
  EXPECT_TRUE(d.Active(Cond::kLeftLow));
  // Each packet is 8 print bytes, so the second reaches 16. The two queries before were 16 bytes
  // as well, and right-low stayed off, so the host's own packets do not count.
  simtest::Send(&d, Packet(0x33));
  EXPECT_FALSE(d.Active(Cond::kRightLow));
  simtest::Send(&d, Packet(0x33));
  EXPECT_TRUE(d.Active(Cond::kRightLow));
  simtest::Run(&d, "clear cover-open");
  simtest::Send(&d, Packet(0x80, 0x02));
  EXPECT_FALSE(d.Active(Cond::kCoverOpen)) << "a trigger fires once";
}

TEST(SimScript, BadLinesAreRefusedWithTheirLine) {
  // Several sit just past a limit: 256 and 300 do not fit a byte, a short part of 56 would be the
  // whole reply, and byte 56 lies behind the last one, 55. Byte 2 belongs to the reply's head.
  const char* bad[] = {"raise nothing",      "set serial 1234",   "set speed 256",   "fault short 56",
                       "at page=x jam",      "at page=1 at bytes=1 jam",            "set cartridges 4",
                       "fault slow 2 count", "clear nothing",     "launch",          "set byte 2 1",
                       "set byte 56 1",      "raise busy 300",    "at soon jam"};
  for (const char* line : bad) {
    Device d;
    const Device::Result r = d.Execute(line, 0);
    EXPECT_FALSE(r.ok) << line;
    EXPECT_EQ(r.text.rfind("error: ", 0), 0u) << line << ": " << r.text;
  }
  Device d;
  const Device::Result r = d.RunScript("set serial 15\n\n# nothing\nset speed 0x31\nset model\n", 0);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.text.find("line 5"), std::string::npos) << r.text;
}

TEST(SimScript, AScriptAnswersTheReportItAsksFor) {
  Device d;
  EXPECT_EQ(d.RunScript("set serial 15\n", 0).text, "ok");
  // The report takes the place of the plain "ok" and shows what the line before it set.
  const Device::Result r = d.RunScript("set serial 16\nreport\n", 0);
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.text.find("serial 16"), std::string::npos) << r.text;
}

TEST(SimScript, UnplugDropsWhatWaitsAndReplugComesBack) {
  Device d;
  simtest::Send(&d, Packet(0x80, 0x02));
  simtest::Run(&d, "unplug");
  EXPECT_FALSE(d.Plugged());
  EXPECT_EQ(d.Pending().kind, BlockKind::kNone);
  simtest::Send(&d, Packet(0x80, 0x02));
  // The index is the kind asked for. The one counted query came before the unplug.
  EXPECT_EQ(d.counters().queries[2], 1u) << "nothing arrives while unplugged";
  simtest::Run(&d, "replug");
  EXPECT_EQ(d.Pending().kind, BlockKind::kFlow) << "the reply due before the unplug is gone";
  EXPECT_NE(d.Report().find("plugged yes"), std::string::npos);
}

}  // namespace
