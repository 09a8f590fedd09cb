// The stream parser core: buffer growth, records split anywhere, packet
// lengths and their side effects, settings records, bands, malformed input
// and the cancel rules of print and pattern jobs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/langmon/core/stream_parser.h"
#include "printer/langmon/tests/parser_fake.h"
#include "shared/command_packet.h"
#include "shared/quince_devmode.h"

#include <zlib.h>

namespace {

using parsetest::Record;
using parsetest::RawBand;
using parsetest::RecordingJob;
using parsetest::Settings;
using parsetest::U32;
using Bytes = std::vector<std::uint8_t>;

// Feeds byte streams to the parser in chosen pieces and checks what comes out. Small builders make
// packets and tagged records, Cat joins them into one stream, and Send passes it to
// SendToParseBuffer, by default through buffer 1. The parser keeps unfinished input in the state,
// while its effects land in the RecordingJob as events, writes and a row count, which the tests
// read back. Some tests set the job mode by hand and call ParseCommand directly. A Parser owns its
// state and releases it on destruction, so no held bytes pass from one test to the next.
struct Parser {
  parse::State state{};
  RecordingJob job;
  ~Parser() { parse::Release(state); }
  bool Send(const Bytes& data, std::uint32_t buf = 1) { return Send(data.data(), data.size(), buf); }
  bool Send(const std::uint8_t* data, std::size_t n, std::uint32_t buf = 1) {
    std::uint32_t taken = 0;
    // The count taken is checked only on success, where it must equal n even if the parser merely
    // holds the bytes for a later call.
    const bool ok = parse::SendToParseBuffer(state, job, data, static_cast<std::uint32_t>(n), &taken, buf);
    if (ok) {
      EXPECT_EQ(taken, n);
    }
    return ok;
  }
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Packet(std::uint8_t cmd, std::uint8_t p2 = 0, std::uint8_t p3 = 0, std::uint8_t p4 = 0, std::uint8_t p5 = 0,
             std::uint8_t p6 = 0, std::size_t data = 0) {
  const cmdpkt::CommandPacket p = cmdpkt::MakePacket(cmd, p2, p3, p4, p5, p6);
  Bytes b(p.bytes, p.bytes + 8);
  // The data bytes run 0, 7, 14 and so on modulo 256. The builder does not check them against the
  // length in the parameters, so the caller has to make the two agree.
  for (std::size_t i = 0; i < data; ++i) b.push_back(static_cast<std::uint8_t>(i * 7));
  return b;
}

Bytes Band(std::int32_t right, std::int32_t rows, std::uint8_t fill) {
  // A row is three bytes a pixel padded to a multiple of four: 40 pixels give 120 bytes, so three
  // rows give 360.
  const std::uint32_t raw = static_cast<std::uint32_t>(tagstream::MidbRowBytes(right) * rows);
  Bytes bits(raw, fill);
  tagstream::MidbBuffer enc;
  EXPECT_EQ(enc.Encode(0, 0, right, rows, bits.data(), raw), tagstream::MidbBuffer::Status::kOk);
  return Record(tagstream::TAG_MIDB, Bytes(enc.payload(), enc.payload() + enc.payloadLength()));
}

Bytes Job(std::uint32_t mode) { return Record(tagstream::TAG_JOB, U32(mode)); }
Bytes Empty(std::uint32_t tag) { return Record(tag, {}); }

// A small print job: settings, a document of one page with a compressed and
// a stored band, and rasterpack-like packets between them.
Bytes SmallJob() {
  // The 0x23 packet carries 01 2C, which is 300 rows. The 'C' packet announces 0x20 bytes of data
  // and is given exactly 32, so it is 40 bytes long.
  return Cat({Job(2), Record(tagstream::TAG_DVMD, Settings(1, 0)), Empty(tagstream::TAG_CDTS),
              Empty(tagstream::TAG_STPG), Band(40, 3, 0x55), Packet(0x23, 0, 0x01, 0x2C),
              RawBand(9, 2, 5), Packet('C', 0, 0, 0x20, 0, 0, 32), Empty(tagstream::TAG_ENPG),
              Empty(tagstream::TAG_CDNE)});
}

TEST(ParseBuffers, FirstBlockAndGrowthFollowTheRule) {
  Parser p;
  const Bytes stream = RawBand(2000, 12, 5);  // one record, larger than both calls
  // The record must be longer than both sends together, or it would be parsed and the held count
  // would fall.
  ASSERT_GT(stream.size(), 70100u);
  ASSERT_TRUE(p.Send(stream.data(), 100));
  EXPECT_EQ(p.state.buffers[0].capacity, 131072u);
  EXPECT_EQ(p.state.buffers[0].held, 100u);
  ASSERT_TRUE(p.Send(stream.data() + 100, 70000));
  // The block grows although 70100 bytes would fit into 131072: the new capacity is twice the
  // bytes held, 2 x 70100.
  EXPECT_EQ(p.state.buffers[0].capacity, 140200u);
  EXPECT_EQ(p.state.buffers[0].held, 70100u);
}

TEST(ParseBuffers, BufferNumbers) {
  Parser p;
  testsupport::DebugCapture debug;
  const Bytes job = Job(2);
  EXPECT_FALSE(p.Send(job, 5));
  EXPECT_FALSE(p.Send(job, 0));
  EXPECT_TRUE(debug.Has("SendToParseBuffer: Invalid dwBufNum\n"));
  // Buffer 4: written at once, uncopied and unparsed.
  ASSERT_TRUE(p.Send(job, 4));
  // A JOB record that had been parsed would have set the mode to 2.
  EXPECT_EQ(p.state.jobMode, 0u);
  ASSERT_EQ(p.job.writes.size(), 1u);
  EXPECT_EQ(p.job.writes[0], job);
  EXPECT_FALSE(p.job.writeCopy[0]);
  EXPECT_EQ(p.state.buffers[3 - 1].address, nullptr);
  p.job.failAt = "Write";
  EXPECT_FALSE(p.Send(job, 4));
  EXPECT_TRUE(debug.Has("SendToParseBuffer: WriteDown fail\n"));
}

TEST(ParseBuffers, JobRecordSplitAtEveryByteSetsTheModeOnce) {
  const Bytes job = Job(2);
  // Both ends are included, so the first send is empty at cut 0 and the second at the full length;
  // an empty send must succeed and change nothing.
  for (std::size_t cut = 0; cut <= job.size(); ++cut) {
    Parser p;
    ASSERT_TRUE(p.Send(job.data(), cut));
    EXPECT_EQ(p.state.jobMode, cut == job.size() ? 2u : 0u) << cut;
    ASSERT_TRUE(p.Send(job.data() + cut, job.size() - cut));
    EXPECT_EQ(p.state.jobMode, 2u);
    EXPECT_EQ(p.state.buffers[0].held, 0u);
  }
}

TEST(ParseBuffers, AStreamCutAnywhereParsesAsWhole) {
  const Bytes stream = SmallJob();
  Parser whole;
  ASSERT_TRUE(whole.Send(stream));
  // One event for each record but JOB: settings, document start, page start, two bands, page end
  // and document end. Packets show up as writes instead.
  ASSERT_EQ(whole.job.events.size(), 7u);
  EXPECT_EQ(whole.job.events[0], "ResetSettings");
  EXPECT_EQ(whole.job.events[2], "StartPage copy");
  EXPECT_EQ(whole.job.events[3], "Band 360 85");
  EXPECT_EQ(whole.job.events[6], "EndDocument");
  ASSERT_EQ(whole.job.writes.size(), 2u);
  EXPECT_EQ(whole.job.writes[1].size(), 40u);
  EXPECT_EQ(whole.job.rowsDone, 300u);
  for (std::size_t a = 1; a < stream.size(); a += 3) {
    // The second cut starts at the first, so the middle piece is empty on the first round. The
    // steps of 3 and 37 sample the pairs of cuts instead of trying each one.
    for (std::size_t b = a; b < stream.size(); b += 37) {
      Parser p;
      ASSERT_TRUE(p.Send(stream.data(), a));
      ASSERT_TRUE(p.Send(stream.data() + a, b - a));
      ASSERT_TRUE(p.Send(stream.data() + b, stream.size() - b));
      // Comparing whole lists also catches a record handled twice or a packet written in
      // fragments, which a count of events could miss.
      ASSERT_EQ(p.job.events, whole.job.events) << a << " " << b;
      ASSERT_EQ(p.job.writes, whole.job.writes) << a << " " << b;
      ASSERT_EQ(p.job.rowsDone, 300u);
    }
  }
}

TEST(ParseCommands, LengthsAndSideEffects) {
  struct Case {
    Bytes packet;
    std::uint32_t takes;
    std::uint64_t rows;
  } cases[] = {
      {Packet('C', 0, 1, 0), 264, 0},       {Packet('s'), 258, 0},
      {Packet('*', 0, 0, 0x10), 24, 0},     {Packet('p', 0, 0, 0, 0x10), 24, 0},
      {Packet(0x23, 0x10, 0x01, 0x2C, 0xFE), 8, 300},
      {Packet('B', 0, 0, 0, 0, 0x64), 8, 100},
      {Packet(0x7E), 0, 0},                 {Packet(0x22), 8, 0},
  };
  // The length comes from different parameter bytes: 'C' with 01 00 takes 8 + 256 = 264, '*' and
  // 'p' with 0x10 take 8 + 16 = 24, and 's' takes 258 whatever its parameters. Length 0 stands for
  // an unknown command.
  for (const Case& c : cases) {
    Parser p;
    // Set by hand because no JOB record is sent here; in mode 0 the packets would be dropped and
    // nothing written.
    p.state.jobMode = 2;
    Bytes data = c.packet;
    // 308 bytes cover the longest case, 264, so no packet is left waiting for its data.
    data.resize(8 + 300, 0);
    std::uint32_t used = 0;
    ASSERT_TRUE(parse::ParseCommand(p.state, p.job, data.data(), static_cast<std::uint32_t>(data.size()), &used,
                                    true));
    const std::uint32_t first = cmdpkt::CommandLength(data.data()) ? cmdpkt::CommandLength(data.data()) : 0;
    EXPECT_EQ(first, c.takes) << int(c.packet[1]);
    EXPECT_EQ(p.job.rowsDone, c.rows) << int(c.packet[1]);
    if (c.takes == 0) {
      EXPECT_EQ(used, 0u);
    } else {
      EXPECT_EQ(p.job.writes.at(0).size(), c.takes);
    }
  }
  // 1B 23 10 01 2C FE 00 5E exactly as the device sees it.
  const Bytes lf = {0x1B, 0x23, 0x10, 0x01, 0x2C, 0xFE, 0x00, 0x5E};
  // The last byte is the low byte of the sum of bytes 1 to 6: 23 + 10 + 01 + 2C + FE + 00 = 15E,
  // hence 5E. The row count is big-endian, 012C = 300.
  Parser p;
  p.state.jobMode = 2;
  std::uint32_t used = 0;
  ASSERT_TRUE(parse::ParseCommand(p.state, p.job, lf.data(), 8, &used, true));
  EXPECT_EQ(used, 8u);
  EXPECT_EQ(p.job.rowsDone, 300u);
}

TEST(ParseCommands, MaintenancePacketsAndJobModes) {
  Parser p;
  p.state.jobMode = 2;
  std::uint32_t used = 0;
  // The same command with and without a parameter: only the one with 3 in its second parameter is
  // reported as maintenance.
  const Bytes idle = Packet('0'), spit = Packet('0', 0, 3);
  ASSERT_TRUE(parse::ParseCommand(p.state, p.job, idle.data(), 8, &used, true));
  EXPECT_TRUE(p.job.events.empty());
  ASSERT_TRUE(parse::ParseCommand(p.state, p.job, spit.data(), 8, &used, true));
  EXPECT_EQ(p.job.events, std::vector<std::string>{"MaintenanceSeen"});
  // Before a JOB record packets are taken and dropped.
  Parser before;
  ASSERT_TRUE(before.Send(Cat({Packet(0x22), Packet('a')})));
  EXPECT_TRUE(before.job.writes.empty());
  // Nothing stays held, so the dropped packets cannot turn up again once a JOB record arrives.
  EXPECT_EQ(before.state.buffers[0].held, 0u);
}

TEST(ParseRecords, SettingsRecords) {
  Parser p;
  const Bytes wide = Settings(3, 1);
  ASSERT_TRUE(p.Send(Cat({Job(2), Record(tagstream::TAG_DVMD, wide)})));
  EXPECT_EQ(p.job.settings, wide);
  const parse::SettingsEffects e = parse::EffectsOf(wide.data(), false);
  EXPECT_EQ(e.copies, 3u);
  EXPECT_TRUE(e.collated);
  // With the second argument true the record's own 3 copies give way to 10000.
  EXPECT_EQ(parse::EffectsOf(wide.data(), true).copies, 10000u);
  QUINCEDEVMODE dm{};
  dm.dmPrivate.dmPrivateFields = devmode::kBitNup;
  // A negative skip is raised to 0, while the field bit still makes the n-up settings valid.
  dm.dmPrivate.dmNupSkip = -5;
  const parse::SettingsEffects n = parse::EffectsOf(reinterpret_cast<const std::uint8_t*>(&dm), false);
  EXPECT_TRUE(n.nupValid);
  EXPECT_EQ(n.nupSkip, 0u);
  EXPECT_FALSE(n.collated);

  // The ANSI form: 156-byte public part, then the private part.
  Bytes ansi(156 + 172, 0);
  // Offsets 36 and 38 are the public and private sizes of an ANSI DEVMODE; the converter needs
  // both to find where the private part begins.
  ansi[36] = 156;
  ansi[38] = 172;
  ansi[44] = 2;                   // dmOrientation
  ansi[54] = 4;                   // dmCopies
  ansi[68] = 1;                   // dmCollate
  ansi[104] = 24;                 // dmBitsPerPel
  ansi[156 + 20] = 7;             // dmNupSkip
  // 392 = 220 + 172. The public part grows by 64 bytes because its two 32-character names become
  // UTF-16, and the private part keeps its length.
  std::uint8_t out[392];
  ASSERT_TRUE(parse::ConvertDevmode(out, ansi.data(), static_cast<std::uint32_t>(ansi.size())));
  QUINCEDEVMODE got;
  std::memcpy(&got, out, sizeof got);
  // The input leaves this field 0, so the value comes from the converter and not from the record.
  EXPECT_EQ(got.dmPublic.dmSpecVersion, 0x401);
  EXPECT_EQ(got.dmPublic.dmSize, 220);
  EXPECT_EQ(got.dmPublic.dmOrientation, 2);
  EXPECT_EQ(got.dmPublic.dmCopies, 4);
  EXPECT_EQ(got.dmPublic.dmCollate, 1);
  EXPECT_EQ(got.dmPublic.dmBitsPerPel, 24u);
  EXPECT_EQ(got.dmPrivate.dmNupSkip, 7);
}

// A band record over any zlib stream (of `inflated` bytes) whose header
// claims `right` x `rows`.
Bytes CustomBand(std::int32_t right, std::int32_t rows, std::size_t inflated) {
  Bytes bits(inflated, 0x33);
  uLongf size = compressBound(static_cast<uLong>(inflated));
  Bytes z(size);
  EXPECT_EQ(compress(z.data(), &size, bits.data(), static_cast<uLong>(inflated)), Z_OK);
  // compress has replaced the bound in size with the real length, so the buffer is cut to it
  // before the header below records that length.
  z.resize(size);
  Bytes payload;
  for (std::uint32_t v : {0u, 0u, static_cast<std::uint32_t>(right), static_cast<std::uint32_t>(rows),
                          static_cast<std::uint32_t>(size),
                          static_cast<std::uint32_t>(tagstream::MidbRowBytes(right) * rows)})
    parsetest::Put32(payload, v);
  payload.insert(payload.end(), z.begin(), z.end());
  // A band payload is 24 header bytes, the stored bits and 3 trailing bytes, so its length must be
  // the stored size plus 27.
  payload.insert(payload.end(), 3, 0);
  return Record(tagstream::TAG_MIDB, payload);
}

TEST(ParseRecords, Bands) {
  // Equal sizes: the stored bits go to colorpipe as they are.
  Parser stored;
  const Bytes noise = RawBand(9, 2, 5);
  // Bytes 24 to 27 of the record hold the stored size and 28 to 31 the raw size; equal values mark
  // bits that were not compressed.
  ASSERT_EQ(Bytes(noise.begin() + 24, noise.begin() + 28), Bytes(noise.begin() + 28, noise.begin() + 32));
  ASSERT_TRUE(stored.Send(Cat({Job(2), noise})));
  // 9 pixels take 27 bytes, padded to 28, and two rows make 56. The second number is the first
  // byte of the bits, after 8 bytes of record header and 24 of band header.
  EXPECT_EQ(stored.job.events, std::vector<std::string>{"Band 56 " + std::to_string(noise[8 + 24])});
  // No inflate buffer may be made for a stored band.
  EXPECT_EQ(stored.state.inflate, nullptr);

  Bytes broken = Band(40, 3, 0x55);
  // Skips the two-byte zlib header and damages the first byte of the deflate data, so the sizes
  // still pass and only inflating fails.
  broken[8 + 24 + 2] ^= 0xFF;
  struct Case {
    Bytes record;
    const char* line;
  } cases[] = {
      {broken, "ParseTag: uncompress fail\n"},
      {CustomBand(40, 3, 356), "ParseTag: uncompress size not match, expected 360, actural 356\n"},
      {CustomBand(40, 3, 361), "ParseTag: uncompress size not match, expected 360, actural 361\n"},
  };
  for (const Case& c : cases) {
    Parser p;
    testsupport::DebugCapture debug;
    EXPECT_FALSE(p.Send(Cat({Job(2), c.record})));
    // The failure is reported to the job and no Band event follows, so partly inflated bits never
    // reach it.
    EXPECT_EQ(p.job.events, std::vector<std::string>{"InflateBox"});
    EXPECT_TRUE(debug.Has(c.line)) << debug.Text();
  }
}

std::uint32_t le32At(const Bytes& b, std::size_t at) {
  // The top byte is widened to unsigned before its shift, since shifting it as an int could run
  // into the sign bit.
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Takes the bytes by value, so one good band can serve several cases, each with its own damage.
Bytes WithU32(Bytes b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  return b;
}

TEST(ParseRecords, MalformedRecordsFailTheJob) {
  // The fields patched below, counted from the payload at byte 8: top at 4, right at 8, bottom at
  // 12, stored size at 16, raw size at 20. The record's own length is at byte 4 of the record.
  const Bytes band = Band(40, 3, 0x55);
  Bytes ansiLying(200, 0);
  ansiLying[36] = 156;
  ansiLying[38] = 172;  // 156 + 172 > 200
  // Each case breaks one rule and leaves the others intact where it can. The oversized band is
  // consistent, 40000 x 3 x 600 = 72000000, so only the limit refuses it. The 4 GiB record must
  // fail at once; treated as merely unfinished it would wait for more input.
  struct Case {
    const char* name;
    Bytes data;
    const char* line;
  } cases[] = {
      {"job length 5", Cat({Record(tagstream::TAG_JOB, Bytes(5, 2))}), "SaveTagData: Size not match\n"},
      {"job mode 1", Job(1), "ParseTag: Mode is wrong\n"},
      {"stored + 27 short", Cat({Job(2), WithU32(band, 8 + 16, le32At(band, 8 + 16) + 1)}), "ParseTag: bad MIDB"},
      {"raw size off the geometry", Cat({Job(2), WithU32(band, 8 + 20, 361)}), "ParseTag: bad MIDB"},
      {"band beyond the limit", Cat({Job(2), WithU32(WithU32(WithU32(band, 8 + 8, 40000), 8 + 12, 600), 8 + 20, 72000000)}),
       "ParseTag: bad MIDB"},
      {"negative rectangle", Cat({Job(2), WithU32(band, 8 + 4, 0xFFFFFFF0u)}), "ParseTag: bad MIDB"},
      {"record of 4 GiB", Cat({Job(2), WithU32(band, 4, 0xFFFFFFF0u)}), "ParseTag: record MIDB"},
      {"ansi sizes beyond", Cat({Job(2), Record(tagstream::TAG_DVMD, ansiLying)}), "ParseTag: ConvertDevmode fail\n"},
      {"ansi too short", Cat({Job(2), Record(tagstream::TAG_DVMD, Bytes(100, 0))}),
       "ParseTag: ConvertDevmode fail\n"},
      {"CDTS with a payload", Cat({Job(2), Record(tagstream::TAG_CDTS, U32(1))}), "ParseTag: record CDTS"},
      {"no record, no packet", Cat({Job(2), Bytes{'X', 'Y', 'Z', 'W', 1, 2, 3, 4}}), "SendToParseBuffer: no record"},
      {"unknown command", Cat({Job(2), Packet(0x7E)}), "SendToParseBuffer: no record"},
  };
  for (const Case& c : cases) {
    Parser p;
    testsupport::DebugCapture debug;
    EXPECT_FALSE(p.Send(c.data)) << c.name;
    EXPECT_TRUE(debug.Contains(c.line)) << c.name << ": " << debug.Text();
    EXPECT_TRUE(p.job.writes.empty()) << c.name;
  }
}

TEST(ParseRecords, CancelEndsAPrintJobAtItsNextRecord) {
  // Cancelling may come from the job's own flag or from the spooler deleting the job; in the
  // second case the parser has to set the flag itself.
  for (bool spooler : {false, true}) {
    Parser p;
    ASSERT_TRUE(p.Send(Cat({Job(2), Empty(tagstream::TAG_CDTS)})));
    p.job.cancel = !spooler;
    p.job.spoolerDeleting = spooler;
    EXPECT_FALSE(p.Send(Empty(tagstream::TAG_STPG)));
    EXPECT_TRUE(p.job.cancel);
    EXPECT_EQ(p.job.events, std::vector<std::string>{"StartDocument"});
  }
  // A packet is refused too.
  Parser p;
  ASSERT_TRUE(p.Send(Job(2)));
  p.job.cancel = true;
  EXPECT_FALSE(p.Send(Packet(0x22)));
  EXPECT_TRUE(p.job.writes.empty());
}

TEST(ParseRecords, PatternJobs) {
  // The end-job packet is an ordinary 'b' packet with zero parameters, so its last byte equals its
  // command.
  const Bytes endJob = {0x1B, 0x62, 0, 0, 0, 0, 0, 0x62};
  Parser p;
  ASSERT_TRUE(p.Send(Cat({Job(4), Record(tagstream::TAG_PATN, U32(3)), Packet('a'), Packet('!')})));
  EXPECT_EQ(p.job.events, (std::vector<std::string>{"Pattern 3", "PaperLoaded"}));
  ASSERT_EQ(p.job.writes.size(), 2u);
  // Cancelled: only eject, 'a' and 'b' pass until an eject, then the end.
  p.job.cancel = true;
  // 'C' and '#' are dropped, and the four data bytes of 'C' must go with it or the next packet
  // would be read from the wrong place. Two writes become five.
  ASSERT_TRUE(p.Send(Cat({Packet('C', 0, 0, 4, 0, 0, 4), Packet('a'), Packet('#'), Packet('b'), Packet(0x22)})));
  ASSERT_EQ(p.job.writes.size(), 5u);
  EXPECT_EQ(p.job.writes[2][1], 'a');
  EXPECT_EQ(p.job.writes[3][1], 'b');
  EXPECT_EQ(p.job.writes[4][1], 0x22);
  EXPECT_TRUE(p.job.ejected);
  // After the eject the next packet is not sent; the end-job packet is written in its place and
  // the call fails.
  EXPECT_FALSE(p.Send(Packet('#')));
  ASSERT_EQ(p.job.writes.size(), 6u);
  EXPECT_EQ(p.job.writes[5], endJob);
  // A pending replay ends at once with the end-job packet.
  Parser r;
  ASSERT_TRUE(r.Send(Job(4)));
  r.job.cancel = true;
  r.job.replayPending = true;
  EXPECT_FALSE(r.Send(Packet(0x22)));
  EXPECT_FALSE(r.job.replayPending);
  ASSERT_EQ(r.job.writes.size(), 1u);
  // The eject packet that triggered the end is itself not written.
  EXPECT_EQ(r.job.writes[0], endJob);
}

}  // namespace
