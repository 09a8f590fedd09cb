// Job, page, paper, alignment and spit packets, and the RNC sequences.
#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/rasterpack/core/commands.h"
#include "printer/rasterpack/tests/core_fixture.h"

namespace rptest {
namespace {

using rasterpack::RNCEndDoc;
using rasterpack::RNCEndPage;
using rasterpack::RNCStartDoc;
using rasterpack::RNCStartPage;

// Buffer tags that the fake port keeps with each send. The tests below expect job, page and
// job-start packets under kMon, and the line-feed spits and the spit and move between swaths under
// kFile, so a packet sent to the wrong buffer fails even when its bytes are right.
constexpr std::uint32_t kMon = dvrec::kBufUnparsed;
constexpr std::uint32_t kFile = dvrec::kBufParsed;

class Commands : public CoreTest {};

TEST_F(Commands, JobPageAndPaperPackets) {
  // Names the command function a row calls, so that one table can cover five functions; the switch
  // below does the call.
  enum Fn { kBegin, kLoad, kEject, kHome, kEnd };
  struct Case {
    int planes, res, media, paper;
    Fn fn;
    // The whole packet as sent. In the rows written out in full, the last byte is the low byte of
    // the sum of bytes 1 to 6, without the leading 0x1B: 0x21 + 0x10 + 0xFE + 0x82 = 0x1B1, which
    // gives 0xB1.
    Bytes expected;
  };
  // planes res media paper  function  packet
  const Case cases[] = {
      {4, 0, 0, 0, kLoad, {0x1B, 0x21, 0x10, 0x00, 0x00, 0xFE, 0x82, 0xB1}},
      {4, 0, 0, 0, kEject, {0x1B, 0x22, 0x10, 0x41, 0xA0, 0xFE, 0x00, 0x11}},
      {6, 6, 1, 30, kBegin, {0x1B, 0x61, 0x03, 0x02, 0x01, 0x00, 0x00, 0x67}},
      {1, 0, 0, 0, kBegin, {0x1B, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x61}},
      {4, 3, 0, 0, kHome, {0x1B, 0x33, 0x00, 0x00, 0x00, 0x00, 0x00, 0x33}},
      {4, 3, 0, 0, kEnd, {0x1B, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00, 0x62}},
      {4, 2, 0, 0, kLoad, Packet(0x21, 0x10, 0, 0, 0x40, 0x78)},
      {3, 6, 0, 0, kLoad, Packet(0x21, 0x10, 0, 0, 0x10, 0x72)},
      {3, 8, 1, 0, kLoad, Packet(0x21, 0x10, 0, 0, 0x10, 0x78)},
      {3, 4, 1, 0, kLoad, Packet(0x21, 0x10, 0, 0, 0x40, 0x78)},
      {3, 2, 2, 20, kLoad, Packet(0x21, 0x10, 0, 0, 0x10, 0xC8)},
      {3, 2, 2, 0, kLoad, Packet(0x21, 0x10, 0, 0, 0x10, 0xA8)},
      {3, 2, 3, 0, kLoad, Packet(0x21, 0x10, 0, 0, 0x10, 0xC8)},
      {3, 2, 4, 0, kLoad, Packet(0x21, 0x10, 0, 0, 0x10, 0xAF)},
      {3, 6, 5, 0, kLoad, Packet(0x21, 0x10, 0, 0, 0x10, 0x96)},
      {3, 4, 5, 0, kLoad, Packet(0x21, 0x10, 0, 0, 0x40, 0x96)},
      {3, 2, 6, 0, kLoad, Packet(0x21, 0x10, 0, 0, 0x10, 0xC8)},
      {4, 2, 0, 0, kEject, Packet(0x22, 0x10, 0x41, 0xA0, 0xFE, 0)},
      {4, 3, 0, 0, kEject, Packet(0x22, 0x10, 0x41, 0xA0, 0x82, 0)},
      {3, 3, 1, 0, kEject, {0x1B, 0x22, 0x10, 0x41, 0xA0, 0x82, 0x00, 0x95}},
      {3, 3, 5, 0, kEject, Packet(0x22, 0x10, 0x41, 0xA0, 0x82, 0)},
      {3, 3, 4, 0, kEject, Packet(0x22, 0x10, 0x41, 0xA0, 0x64, 0)},
      {3, 4, 0, 27, kBegin, Packet(0x61, 2, 0, 0)},
      {3, 8, 0, 28, kBegin, Packet(0x61, 4, 2, 0)},
      {4, 3, 0, 0, kBegin, Packet(0x61, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    // A fresh job for each row, so that the list of sent packets holds nothing from the row
    // before.
    Started job(MakeJob(c.planes, c.res, c.media, c.paper, 5200));
    ASSERT_EQ(job.ok, 1u);
    int ok = 0;
    switch (c.fn) {
      case kBegin: ok = rasterpack::BeginPrintJob(job.rec()); break;
      case kLoad: ok = rasterpack::PaperLoad(job.rec()); break;
      case kEject: ok = rasterpack::PaperEject(job.rec()); break;
      case kHome: ok = rasterpack::SendCartridgeHome(job.rec()); break;
      case kEnd: ok = rasterpack::EndPrintJob(job.rec()); break;
    }
    EXPECT_EQ(ok, 1);
    // This has to be an ASSERT, because the next lines index sent[0]. It also shows that starting
    // the job sent nothing by itself.
    ASSERT_EQ(job.port().sent.size(), 1u);
    EXPECT_EQ(job.port().sent[0].buf, kMon);
    EXPECT_EQ(Hex(job.port().sent[0].bytes), Hex(c.expected))
        << "planes " << c.planes << " res " << c.res << " media " << c.media << " paper " << c.paper << " fn " << c.fn;
  }
}

// The packet's second byte is 0x35 with four planes and 0x34 with six. In the expected rows byte 2
// is B plus 4 (8 gives 0x0C, 3 gives 0x07). Byte 5 is D's distance from 8 with bit 7 set for a
// negative one: 5 gives 0x83, 8 gives 0 and 10 gives 0x02.
TEST_F(Commands, AlignmentPacketByCartridge) {
  struct Case {
    int planes;
    std::uint8_t recordAlign[4];  // B, A, C, D as the record holds them
    Bytes expected;
  };
  // planes  B, A, C, D      packet
  const Case cases[] = {
      {4, {8, 8, 16, 8}, {0x1B, 0x35, 0x0C, 0x08, 0x8A, 0x00, 0x00, 0xD3}},
      {6, {8, 8, 16, 8}, {0x1B, 0x34, 0x0C, 0x10, 0x0E, 0x00, 0x00, 0x5E}},
      {4, {8, 8, 16, 5}, Packet(0x35, 0x0C, 0x08, 0x8A, 0x83, 0)},
      {4, {8, 8, 16, 10}, Packet(0x35, 0x0C, 0x08, 0x8A, 0x02, 0)},
      // The record's first two values are B and A: B feeds byte 2, A byte 3.
      {4, {3, 10, 20, 12}, Packet(0x35, 0x07, 0x0A, 0x91, 0x04, 0)},
      {6, {3, 10, 20, 12}, Packet(0x34, 0x07, 0x12, 0x05, 0x04, 0)},
  };
  for (const Case& c : cases) {
    JobSpec layout = MakeJob(c.planes, c.planes == 6 ? 4 : 2, 0, 0, c.planes == 6 ? 5200 : 2608);
    // The values go into the spec before Started builds the job from it; Alignment reads them
    // through the record.
    std::copy(c.recordAlign, c.recordAlign + 4, layout.align);
    Started job(layout);
    ASSERT_EQ(job.ok, 1u);
    EXPECT_EQ(rasterpack::Alignment(job.rec()), 1);
    ASSERT_EQ(job.port().sent.size(), 1u);
    EXPECT_EQ(Hex(job.port().sent[0].bytes), Hex(c.expected)) << "planes " << c.planes << " D " << int(c.recordAlign[3]);
  }
}

// The first spit count falls as the head gets warmer: 4000 up to 10 degrees, 3000 from 11 to 20,
// 2000 from 21. Rows sit on both sides of each limit. Above 50 the count is still 2000 and the job
// goes on, but the range text is printed.
TEST_F(Commands, JobStartSpitsByTemperatureAddPageDots) {
  struct Case {
    int planes;
    unsigned temp;
    int spits;
    std::uint8_t head;
    bool outOfRange;
  };
  // planes  temp  spits  head selector  range text
  const Case cases[] = {
      {4, 25, 2000, 3, false}, {1, 5, 4000, 1, false},  {3, 15, 3000, 2, false}, {6, 55, 2000, 3, true},
      {4, 10, 4000, 3, false}, {4, 11, 3000, 3, false}, {4, 20, 3000, 3, false}, {4, 21, 2000, 3, false},
      {4, 50, 2000, 3, false}, {4, 51, 2000, 3, true},
  };
  for (const Case& c : cases) {
    testsupport::DebugCapture capture;
    Started job(MakeJob(c.planes, c.planes == 6 ? 4 : 2, 0, 0, c.planes == 6 ? 5200 : 2608));
    // Set after the start, so that the row's temperature replaces whatever the start left in the
    // state.
    job.s().wEnvTemp = static_cast<std::uint16_t>(c.temp);
    ASSERT_EQ(rasterpack::MaintenanceCmd(job.rec()), 1);
    std::vector<Bytes> calls = job.port().Calls(kMon);
    ASSERT_EQ(calls.size(), 2u);
    // The count travels high byte first: 2000 is 0x07D0, sent as 07 then D0.
    EXPECT_EQ(Hex(calls[0]), Hex(Packet(0x30, c.spits >> 8, c.spits & 0xFF, c.head, 1, 1))) << c.temp;
    // The second packet has the same 1500 spits (0x05DC) at every temperature, and 0 where the
    // first has 1.
    EXPECT_EQ(Hex(calls[1]), Hex(Packet(0x30, 0x05, 0xDC, c.head, 0, 1)));
    EXPECT_EQ(capture.Has("MaintenanceCmd: EnvTemp out of range\n"), c.outOfRange) << c.temp;
    // Both packets count towards the page's dots, so the expected total is the sum of the two spit
    // counts.
    const std::uint32_t total = static_cast<std::uint32_t>(c.spits + 1500);
    std::uint32_t expected[6] = {};
    // With a single plane the black dots are counted at index 0; with four planes they are at
    // index 3.
    if (c.planes == 1) expected[0] = total * 300;
    if (c.planes >= 3)
      for (int p = 0; p < 3; ++p) expected[p] = total * 144;
    if (c.planes == 4) expected[3] = total * 300;
    if (c.planes == 6)
      for (int p = 3; p < 6; ++p) expected[p] = total * 144;
    // All six counters are compared, so dots added to a plane the job does not have would show up.
    for (int p = 0; p < 6; ++p) EXPECT_EQ(job.s().dwPageDots[p], expected[p]) << "planes " << c.planes << " plane " << p;
  }
  // 25 degrees with four planes, worked out by hand: 2,000 spits (0x07D0)
  // on both heads, then 1,500; 3,500 dots a nozzle, 144 nozzles a colour
  // and 300 black.
  Started job(MakeJob(4, 2));
  ASSERT_EQ(rasterpack::MaintenanceCmd(job.rec()), 1);
  EXPECT_EQ(Hex(job.port().sent[0].bytes), "1B 30 07 D0 03 01 01 0C");
  EXPECT_EQ(job.s().dwPageDots[0], 504000u);
  EXPECT_EQ(job.s().dwPageDots[3], 1050000u);
}

// With mode 0 the temperature alone decides: 1000 spits at 5 degrees, 750 at 20 and none at 30.
// Modes 1, 2 and 3 give 2000, 3000 and 4000 in their rows. At 55 degrees both modes tried give 500
// and the range text.
TEST_F(Commands, LineFeedSpitsBySpitModeAndTemperature) {
  struct Case {
    unsigned temp;
    int spitMode;
    int spits;  // -1: no packet
    bool outOfRange;
  };
  // temp  spit mode  spits  range text
  const Case cases[] = {
      {30, 0, -1, false}, {15, 2, 3000, false}, {55, 0, 500, true}, {55, 1, 500, true},  {5, 0, 1000, false},
      {20, 0, 750, false}, {25, 1, 2000, false}, {10, 3, 4000, false},
  };
  for (const Case& c : cases) {
    testsupport::DebugCapture capture;
    Started job(MakeJob(3, 2));
    job.s().wEnvTemp = static_cast<std::uint16_t>(c.temp);
    job.s().wSpitMode = static_cast<std::uint16_t>(c.spitMode);
    ASSERT_EQ(rasterpack::MaintenanceCmd_LF(job.rec()), 1);
    // Checked before the early continue, so that the row without a packet also proves that no
    // range text was printed.
    EXPECT_EQ(capture.Has("MaintenanceCmd_LF: EnvTemp out of range\n"), c.outOfRange) << c.temp;
    std::vector<Bytes> calls = job.port().Calls(kFile);
    // No spit needed is a success, not a failure: the call has returned 1 and nothing was sent to
    // either buffer.
    if (c.spits < 0) {
      EXPECT_TRUE(job.port().sent.empty()) << c.temp;
      continue;
    }
    ASSERT_EQ(calls.size(), 2u) << c.temp;
    // The mode goes out in byte 5 of the first packet only; the second carries 0 there.
    EXPECT_EQ(Hex(calls[0]), Hex(Packet(0x30, c.spits >> 8, c.spits & 0xFF, 2, c.spitMode, 1))) << c.temp;
    EXPECT_EQ(Hex(calls[1]), Hex(Packet(0x30, 0x05, 0xDC, 2, 0, 1)));
    // Sending uses the mode up, so the next line feed starts from mode 0 unless a spit between
    // swaths sets it again.
    EXPECT_EQ(job.s().wSpitMode, 0);
  }
  Started job(MakeJob(3, 2));
  job.s().wEnvTemp = 15;
  job.s().wSpitMode = 2;
  ASSERT_EQ(rasterpack::MaintenanceCmd_LF(job.rec()), 1);
  EXPECT_EQ(Hex(job.port().sent[0].bytes), "1B 30 0B B8 02 02 01 F8");
}

TEST_F(Commands, PageEndSpit) {
  Started job(MakeJob(4, 2));
  ASSERT_EQ(rasterpack::MaintenanceCmd_EP(job.rec()), 1);
  ASSERT_EQ(job.port().sent.size(), 1u);
  EXPECT_EQ(job.port().sent[0].buf, kMon);
  // The page-end packet has a zero count in bytes 2 and 3, whatever the temperature rules of the
  // other spits would give.
  EXPECT_EQ(Hex(job.port().sent[0].bytes), "1B 30 00 00 13 00 01 44");
}

// The number of spits since the last one picks the mode that MaintenanceCmd_LF later reads: below
// 20 gives 3, 20 to 40 gives 2, above 40 gives 1. The rows 19, 20, 40 and 41 pin both limits.
TEST_F(Commands, SpitBetweenSwathsSetsModeAndMovesCarriage) {
  struct Case {
    int spitCount;
    int expectedMode;
  };
  //  spit count  spit mode for the next line feed
  const Case cases[] = {{25, 2}, {19, 3}, {20, 2}, {40, 2}, {41, 1}, {0, 3}};
  for (const Case& c : cases) {
    Started job(MakeJob(3, 2));
    job.s().wSpitCount = static_cast<std::uint16_t>(c.spitCount);
    job.s().wCarriagePos = 15000;
    // Any value other than 30000 will do here; it lets the check below see that the call sets the
    // interval anew.
    job.s().wSpitInterval = 7;
    ASSERT_EQ(rasterpack::MaintenanceMoveCmd(job.rec()), 1);
    std::vector<Bytes> calls = job.port().Calls(kFile);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(Hex(calls[0]), "1B 30 00 00 03 00 01 34");
    EXPECT_EQ(Hex(calls[1]), Hex(Packet(0x31, 0x14, 0x04, 0xB0)));  // (15000 - 12600) / 2
    EXPECT_EQ(job.s().wSpitMode, c.expectedMode) << c.spitCount;
    EXPECT_EQ(job.s().wSpitCount, 0);
    EXPECT_EQ(job.s().wSpitInterval, 30000);
  }
  // A spit due after an idle head: a count by temperature, with its dots.
  Started due(MakeJob(3, 2));
  // With a spit due the packet carries a real count, 500 (0x01F4) at 25 degrees, in place of zero.
  due.s().bSpitDue = 1;
  due.s().wEnvTemp = 25;
  due.s().wCarriagePos = 12603;
  due.s().wSpitMode = 2;
  ASSERT_EQ(rasterpack::MaintenanceMoveCmd(due.rec()), 1);
  std::vector<Bytes> calls = due.port().Calls(kFile);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(Hex(calls[0]), Hex(Packet(0x30, 0x01, 0xF4, 2, 0, 1)));
  // The distance is halved and rounded down: 12603 - 12600 = 3, which gives 1.
  EXPECT_EQ(Hex(calls[1]), Hex(Packet(0x31, 0x14, 0x00, 0x01)));
  EXPECT_EQ(due.s().bSpitDue, 0);
  // The mode set above is kept, as a due spit does not derive a new one from the spit count.
  EXPECT_EQ(due.s().wSpitMode, 2);
  EXPECT_EQ(due.s().dwPageDots[0], 500u * 144);
  // The parts of the colour-and-black head move from the header's position.
  Started twoHead(MakeJob(4, 2));
  // The two positions differ so that the packet tells which was used: 13600 gives (13600 - 12600)
  // / 2 = 500, or 0x01F4, while 20000 would give 3700.
  twoHead.s().bPrintHead = 3;
  twoHead.s().wHeaderCarriagePos = 13600;
  twoHead.s().wCarriagePos = 20000;
  ASSERT_EQ(rasterpack::MaintenanceMoveCmd(twoHead.rec()), 1);
  EXPECT_EQ(Hex(twoHead.port().Calls(kFile)[1]), Hex(Packet(0x31, 0x14, 0x01, 0xF4)));
}

TEST_F(Commands, FailedWriteStopsThePair) {
  Started job(MakeJob(4, 2));
  // Makes the first send fail. It is set again before each later call, so that each one meets the
  // failure at its own first packet.
  job.port().failSendAt = 1;
  testsupport::DebugCapture capture;
  EXPECT_EQ(rasterpack::MaintenanceCmd(job.rec()), 0);
  EXPECT_TRUE(job.port().sent.empty());
  // Dots are not counted for a spit that never went out.
  EXPECT_EQ(job.s().dwPageDots[0], 0u);
  EXPECT_TRUE(capture.Has("WriteOutPort: SendToParseBuffer fail\n"));

  job.port().failSendAt = 1;
  EXPECT_EQ(RNCEndPage(job.rec()), 0);
  EXPECT_TRUE(capture.Has("RNCEndPage: MaintenanceCmd_EP fail\n"));
  EXPECT_TRUE(job.port().sent.empty()) << "no eject after a failed spit";

  job.port().failSendAt = 1;
  EXPECT_EQ(RNCEndDoc(job.rec()), 0);
  // Both levels report: the function whose write failed, then the caller that gave up because of
  // it.
  EXPECT_TRUE(capture.Has("CPGMarmot::SendCartridgeHome: WriteToMon fail\n"));
  EXPECT_TRUE(capture.Has("RNCEndDoc: SendCartridgeHome fail\n"));
}

TEST_F(Commands, DocumentAndPageFraming) {
  Started job(MakeJob(4, 2));
  // The calls run in the order of a real document. The packets must come out as load, page-end
  // spit, eject, carriage home and job end, which the checks below read by index.
  ASSERT_EQ(RNCStartPage(job.rec()), 1u);
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  // A page without lines: nothing from PGEndPage, the spit and eject still go.
  ASSERT_EQ(rasterpack::PGEndPage(job.rec()), 1u);
  ASSERT_EQ(RNCEndPage(job.rec()), 1u);
  ASSERT_EQ(RNCEndDoc(job.rec()), 1u);
  std::vector<Bytes> calls = job.port().Calls(kMon);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0][1], 0x21);
  EXPECT_EQ(Hex(calls[1]), "1B 30 00 00 13 00 01 44");
  EXPECT_EQ(calls[2][1], 0x22);
  EXPECT_EQ(Hex(calls[3]), "1B 33 00 00 00 00 00 33");
  EXPECT_EQ(Hex(calls[4]), "1B 62 00 00 00 00 00 62");
  // No lines means no swath, so nothing may reach the buffer used for swath-time packets.
  EXPECT_TRUE(job.port().Calls(kFile).empty());

  testsupport::DebugCapture capture;
  EXPECT_EQ(RNCEndDoc(nullptr), 0u);
  EXPECT_TRUE(capture.Has("RNCEndDoc: lpDrvData is NULL"));
  EXPECT_EQ(RNCStartPage(nullptr), 0u);
  EXPECT_EQ(RNCEndPage(nullptr), 0u);
  EXPECT_EQ(RNCStartDoc(nullptr), 0u);
}

// The model word decides what the job start asks of the device. Model 0 sends no query and keeps
// 25 degrees; 0x10, 0x20 and 0x40 send the thermal query; 0x01 also sends the table and the
// alignment packet.
TEST_F(Commands, JobStartByModelWord) {
  struct Case {
    std::uint16_t model;
    int planes;
    bool thermalRead, table, alignment;
  };
  // model  planes  0xC0 read  's' table  alignment
  const Case cases[] = {
      {0x10, 4, true, false, false}, {0x20, 3, true, false, false}, {0x40, 6, true, false, false},
      {0x00, 4, false, false, false}, {0x01, 4, true, true, true},  {0x01, 6, true, true, true},
  };
  for (const Case& c : cases) {
    JobSpec layout = MakeJob(c.planes, c.planes == 6 ? 4 : 2, 0, 0, c.planes == 6 ? 5200 : 2608);
    layout.model = c.model;
    Started job(layout);
    job.port().readScript.push_back(Reply(ThermalReply(0, 28, 10, 20, 20, 40)));
    ASSERT_EQ(RNCStartDoc(job.rec()), 1u) << "model " << c.model;
    std::vector<Bytes> mon = job.port().Calls(kMon);
    // Job start and two spits make three packets; the alignment packet, when sent, comes second
    // and makes four.
    ASSERT_EQ(mon.size(), c.alignment ? 4u : 3u);
    EXPECT_EQ(mon[0][1], 0x61);
    // The braces keep the if apart from the if/else that the gtest macro expands to, which could
    // otherwise draw a dangling-else warning.
    if (c.alignment) { EXPECT_EQ(mon[1][1], c.planes == 6 ? 0x34 : 0x35); }
    EXPECT_EQ(mon[mon.size() - 2][1], 0x30);
    EXPECT_EQ(mon.back()[1], 0x30);
    Bytes port = job.port().PortBytes();
    // The raw port traffic is the 8-byte query followed by the 258-byte table, so the table's
    // second byte is at index 9.
    std::size_t expected = (c.thermalRead ? 8 : 0) + (c.table ? 258 : 0);
    ASSERT_EQ(port.size(), expected) << "model " << c.model;
    if (c.thermalRead) { EXPECT_EQ(Hex(Bytes(port.begin(), port.begin() + 8)), "1B C0 00 00 00 00 00 C0"); }
    if (c.table) { EXPECT_EQ(port[9], 0x73); }
    // x = 28 reads 26 degrees by the curve and 24 by the table's bytes.
    EXPECT_EQ(job.s().wEnvTemp, c.table ? 24 : (c.thermalRead ? 26 : 25)) << "model " << c.model;
  }
}

TEST_F(Commands, PrintToFileJobKeeps25DegreesWithoutPortTraffic) {
  JobSpec layout = MakeJob(4, 2);
  layout.transport = dvrec::PT_PRNFILE;
  // A model that does query the temperature on a live port, so it is the transport that keeps the
  // port quiet here.
  layout.model = 0x40;
  Started job(layout);
  ASSERT_EQ(RNCStartDoc(job.rec()), 1u);
  EXPECT_EQ(job.port().writeCalls + job.port().readCalls, 0);
  EXPECT_EQ(job.s().wEnvTemp, 25);
  std::vector<Bytes> mon = job.port().Calls(kMon);
  ASSERT_EQ(mon.size(), 3u);
  EXPECT_EQ(Hex(mon[1]), Hex(Packet(0x30, 0x07, 0xD0, 3, 1, 1)));  // 2000 spits: 25 degrees
}

TEST_F(Commands, DeviceThatStopsAnsweringEndsTheJobStart) {
  struct Case {
    const char* name;
    PortStep readStep;
    bool offlineAfter;
    const char* line;
  };
  // device behaviour          read answer                       off-line  debug line
  const Case cases[] = {
      {"off-line", Fail(), true, "GetTSR: ReadInPort fail\n"},
      {"silent", Silence(), true, "GetTSR: ReadInPort fail\n"},
      {"garbage", Reply(Bytes(56, 0x5A)), false, "GetTSR: No thermal reply\n"},
      {"status", Reply(StatusReply(0x81)), false, "RNCStartDoc: GetEnvTemp fail\n"},
      {"alert behind flow control", Reply(FlowControlPrefixed(StatusReply(0x91))), false,
       "RNCStartDoc: GetEnvTemp fail\n"},
  };
  for (const Case& c : cases) {
    testsupport::DebugCapture capture;
    // Waits advance a simulated clock, so the retries against a silent device take no real time.
    clk::UseVirtualTime(true);
    Started job(MakeJob(4, 2));
    // Given for every read once the script is empty, so the device never recovers during the
    // retries.
    job.port().readWhenEmpty = c.readStep;
    EXPECT_EQ(RNCStartDoc(job.rec()), 0u) << c.name;
    EXPECT_TRUE(capture.Has(c.line)) << c.name << "\n" << capture.Text();
    EXPECT_TRUE(capture.Has("RNCStartDoc: GetEnvTemp fail\n")) << c.name;
    // The record is marked off-line when reads fail or bring nothing. A device that answers with
    // garbage or a status is still there, so the flag stays 0.
    EXPECT_EQ(job.rec()->dwOffline, c.offlineAfter ? 1u : 0u) << c.name;
    EXPECT_LE(job.port().readCalls, rasterpack::kThermalMaxReads) << c.name;
    // An upper bound of 30,500 ms on the simulated waiting, so that a dead device cannot hold the
    // job start for ever.
    EXPECT_LE(clk::SleptMs(), 100u * (250 + 5) + 5000) << c.name;
    // Only the job start packet went out; no spits after a failed start.
    EXPECT_EQ(job.port().Calls(kMon).size(), 1u) << c.name;
  }
}

TEST_F(Commands, RecordWithoutPortOrStateIsRefused) {
  testsupport::DebugCapture capture;
  Started job(MakeJob(4, 2));
  job.rec()->pPort = nullptr;
  EXPECT_EQ(RNCStartDoc(job.rec()), 0u);
  EXPECT_TRUE(capture.Has("RNCStartDoc: pPort is NULL\n"));

  // A plain Job, unlike Started, has a record but no swath state; the port is there, so this
  // reaches the state check.
  Job bare(MakeJob(4, 2));
  EXPECT_EQ(RNCStartDoc(&bare.rec), 0u);
  EXPECT_TRUE(capture.Has("RNCStartDoc: SwathState is NULL\n"));
  EXPECT_EQ(RNCStartPage(&bare.rec), 0u);
  EXPECT_TRUE(capture.Has("RNCStartPage: SwathState is NULL\n"));
  // The refusal comes before any packet is sent.
  EXPECT_TRUE(bare.port.sent.empty());
}

}  // namespace
}  // namespace rptest
