// Thermal exchange: expected sensor curve, temperature lookup, the thermal
// table packet, reply forms and the bounded waits.
#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/rasterpack/core/commands.h"
#include "printer/rasterpack/tests/core_fixture.h"

namespace rptest {
namespace {

using rasterpack::DumpThermalTable;
using rasterpack::ExpectedReading;
using rasterpack::GetEnvTemp;

class Thermal : public CoreTest {};

TEST_F(Thermal, ExpectedReadingCurve) {
  EXPECT_NEAR(ExpectedReading(0, 0), 36.375, 0.001);
  EXPECT_NEAR(ExpectedReading(25, 0), 28.589, 0.001);
  EXPECT_NEAR(ExpectedReading(50, 0), 13.197, 0.001);
  // k / 170 is a real division: k = 85 raises the curve by half.
  EXPECT_NEAR(ExpectedReading(0, 85), 139.56, 0.01);
  // The curve must fall at every step, so that a reading matches at most one whole degree.
  for (int t = 0; t < 50; ++t) EXPECT_GT(ExpectedReading(t, 0), ExpectedReading(t + 1, 0)) << t;
}

// The rows cover both ends and the calibration. A reading of 40 lies above the curve's 36.375 at 0
// degrees and gives 0; 12 lies below the 13.197 at 50 degrees and gives 50. With k = 0 a reading
// of 30 means 21 degrees, but with k = 85 it takes 130 to mean the same.
TEST_F(Thermal, EnvironmentTemperatureFromTheSensorReading) {
  struct Case {
    int k, x;
    int temperature;
  };
  //  k   x    degrees
  const Case cases[] = {
      {0, 40, 0}, {0, 36, 1}, {0, 30, 21}, {0, 28, 26}, {0, 12, 50}, {85, 130, 21}, {85, 120, 35}, {85, 110, 45},
  };
  for (const Case& c : cases) {
    // A fresh job for each case keeps portWrites.at(0) the first write of that case.
    Started job(MakeJob(4, 2));
    job.port().readScript.push_back(Reply(ThermalReply(c.k, c.x)));
    // 99 is no expected result, so an output left unwritten shows up even in the case that expects
    // 0.
    std::uint16_t t = 99;
    ASSERT_EQ(GetEnvTemp(job.rec(), &t), 1) << "k " << c.k << " x " << c.x;
    EXPECT_EQ(t, c.temperature) << "k " << c.k << " x " << c.x;
    EXPECT_EQ(Hex(job.port().portWrites.at(0)), "1B C0 00 00 00 00 00 C0");
  }
}

TEST_F(Thermal, ReplyForms) {
  struct Case {
    const char* name;
    std::vector<Bytes> replies;
    bool temperatureRead;  // GetEnvTemp
    bool tableSent;        // DumpThermalTable, which returns 1 either way
  };
  const Bytes valid = ThermalReply(0, 28, 10, 20, 20, 40);
  Bytes badSecondByte = valid;
  // Only index 2 differs from the valid reply, so this checks that the header is compared beyond
  // its first two bytes.
  badSecondByte[2] = 0x01;
  // replies in order                                            temperature  table
  const Case cases[] = {
      {"direct reply", {valid}, true, true},
      {"behind flow control", {FlowControlPrefixed(valid)}, true, true},
      {"status", {StatusReply(0x81)}, false, false},
      {"alert", {StatusReply(0x91)}, false, false},
      {"status behind flow control", {FlowControlPrefixed(StatusReply(0x81))}, false, false},
      {"data not valid", {ThermalReply(0, 28, 10, 20, 20, 40, false)}, false, false},
      {"noise, then the reply", {Bytes(56, 0x33), badSecondByte, valid}, true, true},
  };
  for (const Case& c : cases) {
    Started temp(MakeJob(4, 2));
    // Each function gets its own job because a read uses up its scripted reply; on a shared port
    // the first call would leave nothing for the second.
    Started dump(MakeJob(4, 2));
    for (const Bytes& r : c.replies) {
      temp.port().readScript.push_back(Reply(r));
      dump.port().readScript.push_back(Reply(r));
    }
    std::uint16_t t = 0;
    EXPECT_EQ(GetEnvTemp(temp.rec(), &t), c.temperatureRead ? 1 : 0) << c.name;
    if (c.temperatureRead) { EXPECT_EQ(t, 26) << c.name; }
    EXPECT_EQ(DumpThermalTable(dump.rec()), 1) << c.name;
    // 8 bytes are the read command. The other 258 are the table: an 8-byte packet, two level
    // tables of 100 and 50 temperature bytes.
    EXPECT_EQ(dump.port().PortBytes().size(), c.tableSent ? 8u + 258u : 8u) << c.name;
    // The same reply gives 26 from GetEnvTemp but leaves 24 in wEnvTemp after the dump, so the two
    // results are not interchangeable.
    EXPECT_EQ(dump.s().wEnvTemp, c.tableSent ? 24 : 25) << c.name;
    // One read per scripted reply: a status or alert ends the exchange at once, while the noise
    // case needs all three reads to reach the valid reply.
    EXPECT_EQ(dump.port().readCalls, static_cast<int>(c.replies.size())) << c.name;
  }
}

TEST_F(Thermal, ThermalTablePacket) {
  Started job(MakeJob(4, 2));
  job.port().readScript.push_back(Reply(ThermalReply(0, 28, 10, 20, 20, 40)));
  ASSERT_EQ(DumpThermalTable(job.rec()), 1);
  EXPECT_EQ(job.s().wEnvTemp, 24);
  // The read, then the packet, the two level tables and T(1..50), one write each.
  const std::vector<Bytes>& w = job.port().portWrites;
  ASSERT_EQ(w.size(), 5u);
  // 14 28 are the reply's first and last index, 20 and 40. The last byte is the low byte of the
  // sum of the six before it, without 1B: 73 + 14 + 28 + 00 + 82 + 96 = 1C7, which leaves C7.
  EXPECT_EQ(Hex(w[1]), "1B 73 14 28 00 82 96 C7");
  ASSERT_EQ(w[2].size(), 100u);
  ASSERT_EQ(w[3].size(), 100u);
  ASSERT_EQ(w[4].size(), 50u);
  EXPECT_EQ(Hex(Bytes(w[2].begin(), w[2].begin() + 4)), "07 08 08 09");
  EXPECT_EQ(Hex(Bytes(w[3].begin(), w[3].begin() + 4)), "0E 0E 0F 10");
  // Indexes 20 to 40 make 21 entries, stored from position 0, so position 20 is the last one
  // filled and the rest must be 0.
  EXPECT_EQ(w[2][20], 18);
  EXPECT_EQ(w[3][20], 25);
  for (int j = 21; j < 100; ++j) {
    EXPECT_EQ(w[2][j], 0) << j;
    EXPECT_EQ(w[3][j], 0) << j;
  }
  EXPECT_EQ(Hex(Bytes(w[4].begin(), w[4].begin() + 5)), "24 23 23 23 23");
}

TEST_F(Thermal, TableBytesAreClampedAndIndicesBounded) {
  struct Case {
    const char* name;
    int k, x, h1, first, last;
  };
  //  reply                         k    x   h1  first last
  const Case cases[] = {
      {"negative level values", 0, 28, 0, 0, 99},
      {"large calibration", 255, 200, 255, 0, 99},
      {"range past the table", 0, 28, 10, 0, 255},
      {"last before first", 0, 28, 10, 50, 10},
  };
  for (const Case& c : cases) {
    Started job(MakeJob(4, 2));
    // h1 is passed for both h1 and h2, so a case sets both levels alike.
    job.port().readScript.push_back(Reply(ThermalReply(c.k, c.x, c.h1, c.h1, c.first, c.last)));
    ASSERT_EQ(DumpThermalTable(job.rec()), 1) << c.name;
    const std::vector<Bytes>& w = job.port().portWrites;
    ASSERT_EQ(w.size(), 5u) << c.name;
    const Bytes& packet = w[1];
    const Bytes& p1 = w[2];
    const Bytes& temps = w[4];
    std::string name = c.name;
    // The checks are picked by the case's name. A new or renamed case without its own branch falls
    // into the last one, which expects a table of zeros.
    if (name == "negative level values") {
      // (V m (j + 308) - 333300) is below 0 for the first indexes: 0, not a wrapped 244.
      EXPECT_EQ(p1[0], 0);
      // A negative value wrapped to a byte would show as a high number followed by a drop, so a
      // table that never falls rules that out along the whole range.
      for (int j = 1; j < 100; ++j) EXPECT_GE(p1[j], p1[j - 1]) << j;
      EXPECT_EQ(p1[99], 38);
    } else if (name == "large calibration") {
      // Without the clamp 301 would be sent as 301 - 256 = 45.
      EXPECT_EQ(packet[4], 255) << "(m - 2) x 100 = 301";
      EXPECT_EQ(temps[0], 255) << "v(1) = 345: clamped, not wrapped to 89";
      EXPECT_EQ(p1[99], 255) << "313: clamped, not wrapped to 57";
    } else if (name == "range past the table") {
      EXPECT_EQ(packet[3], 255);
      // The last entry is filled although the reply's range runs to 255, past the 100 entries.
      EXPECT_GT(p1[99], 0);
    } else {
      // 50 to 10 is an empty range: all five writes still go out, but no level is filled in.
      for (int j = 0; j < 100; ++j) EXPECT_EQ(p1[j], 0) << j;
    }
  }
}

TEST_F(Thermal, WaitForTheReplyIsBounded) {
  struct Case {
    const char* name;
    PortStep step;
    int readCalls;
  };
  // device            read answer                  read calls
  const Case cases[] = {
      {"garbage", Reply(Bytes(56, 0x5A)), rasterpack::kThermalMaxReads},
      {"flow control only", Reply(FlowControlPrefixed(Bytes(56, 0))), rasterpack::kThermalMaxReads},
      {"silent", Silence(), 5},
      {"off-line", Fail(), 5},
  };
  for (const Case& c : cases) {
    clk::UseVirtualTime(true);
    Started job(MakeJob(4, 2));
    // The read script is left empty, so this one answer comes back on every read and only the
    // code's own limit can end the loop. Garbage and bare flow control run up to kThermalMaxReads;
    // silence and failure stop after 5 reads.
    job.port().readWhenEmpty = c.step;
    EXPECT_EQ(DumpThermalTable(job.rec()), 0) << c.name;
    EXPECT_EQ(job.port().readCalls, c.readCalls) << c.name;
    // The waits may add up to 25500 ms at most.
    EXPECT_LE(clk::SleptMs(), 100u * 255u) << c.name;
    // No table went out: only the read and, after a final read failure, the panel cancel.
    for (const Bytes& w : job.port().portWrites) EXPECT_NE(w[1], 0x73) << c.name;
  }
  // Already off-line: no read at all.
  Started job(MakeJob(4, 2));
  job.rec()->dwOffline = 1;
  EXPECT_EQ(DumpThermalTable(job.rec()), 0);
  // FakePort counts a read whatever its answer, so 0 proves that none was tried.
  EXPECT_EQ(job.port().readCalls, 0);
}

}  // namespace
}  // namespace rptest
