// Whole streams: corrupt swaths reported at their offsets, composite black,
// the readings of open details, several pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "shared/command_packet.h"
#include "tools/cmddecode/cmddecode.h"
#include "tools/cmddecode/tests/stream_builder.h"

namespace {

using cmddec::ErrorKind;
using cmddec::PrintMode;
using cmdtest::Bytes;

// The tests here build a job with BuildJob from dots whose places are known, then either damage
// its bytes or vary how it is decoded, and check what Decode reports and where the dots land. Mode
// supplies the print mode that builder, decoder and comparison must share. Damage is done in place
// without resizing, so packet offsets read from the intact stream still hold afterwards. A header
// change needs a fresh checksum before decoding, or the checksum error would hide the one under
// test. Where dots matter, Compare sets a decoded page against the input lines.
PrintMode Mode(int planes, int res, int media = 0, int width = 96) {
  PrintMode m;
  m.planes = planes;
  m.resolution = res;
  m.media = media;
  m.swath_width = width;
  return m;
}

std::vector<cmddec::InputLine> SomeDots(const PrintMode& mode) {
  std::vector<cmdtest::Dot> dots;
  int bits = cmddec::LineBytes(mode) * 8;
  for (int p = 0; p < mode.planes; ++p)
    for (int i = 0; i < 40; ++i) dots.push_back({p, 1 + (i * 37 + p * 11) % 700, (i * 53 + p * 7) % bits});
  return cmdtest::LinesFromDots(mode, dots);
}

// The pointer leads into r.packets, so it is good only while r lives. The cases below dereference
// it unchecked: the built stream must hold the command they ask for.
const cmddec::Packet* FirstOf(const cmddec::ReadResult& r, std::uint8_t cmd) {
  for (const cmddec::Packet& p : r.packets)
    if (p.command() == cmd) return &p;
  return nullptr;
}

// Byte 7 of a packet is its checksum. Call this after the last change to the header bytes that
// start at `at`.
void Resum(Bytes* s, std::size_t at) { (*s)[at + 7] = cmdpkt::CommandChecksum(s->data() + at); }

// Each case damages a fresh copy of an intact stream in one place and names the error that must
// come first, with its offset.
TEST(CmdDecodeStream, CorruptSwathsAreReportedAtTheirOffset) {
  PrintMode compressed_mode = Mode(3, 2);
  PrintMode raw_black = Mode(1, 2);
  cmdtest::BuildOptions raw;
  raw.raw = true;
  const Bytes good_c = cmdtest::BuildJob(compressed_mode, {SomeDots(compressed_mode)});
  // Sent raw, so that the phantom-bit case can reach a byte of a column directly, without
  // compression in between.
  const Bytes good_k = cmdtest::BuildJob(raw_black, {SomeDots(raw_black)}, raw);

  struct Case {
    const char* name;
    bool black;
    // Mutates the stream; returns the offset the error must name.
    std::function<std::size_t(Bytes*, const cmddec::ReadResult&)> mutate;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"column header neither 40 nor C0", false,
       [](Bytes* s, const cmddec::ReadResult& r) {
         // Swath data is not covered by the packet checksum, so this case needs no Resum. The
         // error names the damaged byte itself, not the packet.
         std::size_t at = FirstOf(r, 0x43)->data_offset;
         (*s)[at] = 0x55;
         return at;
       },
       ErrorKind::kSwathData},
      {"phantom bit of a black column", true,
       [](Bytes* s, const cmddec::ReadResult& r) {
         // Here the error names the start of the packet, although the changed bit lies inside its
         // data.
         const cmddec::Packet* c = FirstOf(r, 0x43);
         (*s)[c->data_offset + 3] |= 0x01;  // byte 3 bit 0 carries no nozzle
         return c->offset;
       },
       ErrorKind::kSwathData},
      {"raw swath one column short", true,
       [](Bytes* s, const cmddec::ReadResult& r) {
         const cmddec::Packet* f = FirstOf(r, 0x41);
         // The field holds the column count less one. Writing the count itself back declares one
         // column more than the data has: a field of 95 means 96 columns, and 96 in its place asks
         // for 97.
         std::uint32_t cols = cmdpkt::GetBE16(f->bytes + 3) + 1;
         cmdpkt::PutBE16(s->data() + f->offset + 3, cols);
         Resum(s, f->offset);
         return FirstOf(r, 0x43)->data_offset;
       },
       ErrorKind::kSwathData},
      {"start between byte columns", false,
       [](Bytes* s, const cmddec::ReadResult& r) {
         const cmddec::Packet* c = FirstOf(r, 0x43);
         (*s)[c->offset + 6] = static_cast<std::uint8_t>((*s)[c->offset + 6] + 3);
         // Without the new checksum the decoder would report kBadChecksum instead of the
         // placement.
         Resum(s, c->offset);
         return c->offset;
       },
       ErrorKind::kPlacement},
      {"format packet missing", false,
       [](Bytes* s, const cmddec::ReadResult& r) {
         // The lack of a format packet shows only once a later packet needs it, so the expected
         // offset is that of the first 0x42 packet and not of the one altered here.
         const cmddec::Packet* f = FirstOf(r, 0x40);
         (*s)[f->offset + 1] = 0x39;  // becomes a second density packet
         Resum(s, f->offset);
         return FirstOf(r, 0x42)->offset;
       },
       ErrorKind::kSwathHeader},
      {"checksum of an advance packet", false,
       [](Bytes* s, const cmddec::ReadResult& r) {
         // The checksum byte itself is flipped and deliberately left that way.
         std::size_t at = FirstOf(r, 0x42)->offset;
         (*s)[at + 7] ^= 0x10;
         return at;
       },
       ErrorKind::kBadChecksum},
  };
  for (const Case& c : cases) {
    const PrintMode& mode = c.black ? raw_black : compressed_mode;
    Bytes s = c.black ? good_k : good_c;
    // Read before the damage: the mutations find their targets through these packets.
    cmddec::ReadResult r = cmddec::ReadPackets(s.data(), s.size());
    ASSERT_TRUE(r.ok());
    std::size_t at = c.mutate(&s, r);
    cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), mode);
    ASSERT_FALSE(d.ok()) << c.name;
    // Only the first error counts, since one damage may lead to further errors behind it.
    EXPECT_EQ(d.errors[0].kind, c.kind) << c.name << ": " << d.errors[0].message;
    EXPECT_EQ(d.errors[0].offset, at) << c.name << ": " << d.errors[0].message;
  }
}

// On plain paper with both cartridges the swath engine prints black with the
// three colour inks in bands that have colour; the comparison counts those
// dots apart and accepts them only in that mode.
TEST(CmdDecodeStream, CompositeBlackIsNamedNotCountedAsADifference) {
  for (int media : {0, 1}) {
    PrintMode mode = Mode(4, 0, media);
    // Plane 3 is black. The dot in plane 0 is printed as asked in both modes, which gives the
    // comparison one ordinary match beside the black dot.
    std::vector<cmddec::InputLine> input = cmdtest::LinesFromDots(mode, {{3, 10, 20}, {0, 12, 40}});
    // What the swath engine prints: the black dot in C, M and Y.
    std::vector<cmddec::InputLine> printed =
        cmdtest::LinesFromDots(mode, {{0, 10, 20}, {1, 10, 20}, {2, 10, 20}, {0, 12, 40}});
    Bytes s = cmdtest::BuildJob(mode, {printed});
    cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), mode);
    ASSERT_TRUE(d.ok()) << d.errors[0].message;
    cmddec::Comparison c = cmddec::Compare(d.pages[0], mode, input);
    if (media == 0) {
      EXPECT_TRUE(c.same()) << c.Summary();
      EXPECT_EQ(c.composite, 1u);
      EXPECT_EQ(c.matched, 1u);
    } else {
      EXPECT_FALSE(c.same());
      EXPECT_EQ(c.composite, 0u);
      // With the other media the same page is a real difference: the black dot is missing and its
      // three colour dots are extra.
      EXPECT_EQ(c.missing, 1u);
      EXPECT_EQ(c.extra, 3u) << c.Summary();
    }
  }
}

TEST(CmdDecodeStream, ReadingsOfOpenDetailsChangeWhereDotsLand) {
  using cmddec::FineShift;
  struct Case {
    const char* name;
    PrintMode mode;
    cmddec::Readings readings;
    bool same;
  };
  // `table` keeps the default readings; the other three each change one detail.
  cmddec::Readings table, direct, mirror, before;
  direct.fine_shift = FineShift::kDirect;
  mirror.fine_shift = FineShift::kMirrorBackward;
  before.advance = cmddec::AdvanceTiming::kBeforeSwath;
  //  name                                   mode         readings  reproduces the input
  const Case cases[] = {
      {"photo head backward, table", Mode(6, 4), table, true},
      {"photo head backward, direct", Mode(6, 4), direct, false},
      {"photo head backward, mirror", Mode(6, 4), mirror, true},
      {"bidirectional colour, table", Mode(3, 4), table, true},
      {"bidirectional colour, mirror", Mode(3, 4), mirror, false},
      {"advance before its swath", Mode(3, 4), before, false},
  };
  // A different reading raises no error, it only moves dots, so every case must decode cleanly and
  // the difference shows in the comparison. The mirror reading fits the six-plane mode but not the
  // three-plane one, so both modes are needed to tell it from the table.
  for (const Case& c : cases) {
    std::vector<cmddec::InputLine> lines = SomeDots(c.mode);
    Bytes s = cmdtest::BuildJob(c.mode, {lines});
    cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), c.mode, c.readings);
    ASSERT_TRUE(d.ok()) << c.name << ": " << d.errors[0].message;
    cmddec::Comparison cmp = cmddec::Compare(d.pages[0], c.mode, lines);
    EXPECT_EQ(cmp.same(), c.same) << c.name << ": " << cmp.Summary();
  }
}

// A move of an odd number of bands written as N·D loses the row parity: an
// error; the decoder places by the paper as moved, or on request repairs it.
TEST(CmdDecodeStream, InterleaveBrokenByAnOddMoveIsReported) {
  PrintMode mode = Mode(3, 3, 1);
  std::vector<cmdtest::Dot> dots;
  for (int line = 1; line <= 40; ++line) dots.push_back({0, line, line});
  for (int line = 1000; line <= 1040; ++line) dots.push_back({1, line, line % 90});
  std::vector<cmddec::InputLine> lines = cmdtest::LinesFromDots(mode, dots);
  cmdtest::BuildOptions parts;
  parts.parts_advance = true;
  Bytes s = cmdtest::BuildJob(mode, {lines}, parts);

  cmddec::Decoded physical = cmddec::Decode(s.data(), s.size(), mode);
  ASSERT_FALSE(physical.ok());
  EXPECT_EQ(physical.errors[0].kind, cmddec::ErrorKind::kPlacement);
  EXPECT_NE(physical.errors[0].message.find("row interleave needs"), std::string::npos) << physical.errors[0].message;
  // The page is delivered in spite of the error, with its dots placed by the paper as it moved, so
  // it does not match the input.
  ASSERT_EQ(physical.pages.size(), 1u);
  EXPECT_FALSE(cmddec::Compare(physical.pages[0], mode, lines).same());

  cmddec::Readings repair;
  repair.vertical = cmddec::Vertical::kInterleave;
  cmddec::Decoded fixed = cmddec::Decode(s.data(), s.size(), mode, repair);
  // The repair puts the dots right but does not silence the error: the stream is still reported as
  // broken.
  EXPECT_FALSE(fixed.ok());
  cmddec::Comparison c = cmddec::Compare(fixed.pages[0], mode, lines);
  EXPECT_TRUE(c.same()) << c.Summary();
}

TEST(CmdDecodeStream, PagesDecodeApart) {
  PrintMode mode = Mode(1, 3);
  std::vector<cmddec::InputLine> p1 = cmdtest::LinesFromDots(mode, {{0, 5, 5}, {0, 400, 60}});
  // The second page uses a line and an x that the first does not, so dots carried over would show.
  std::vector<cmddec::InputLine> p2 = cmdtest::LinesFromDots(mode, {{0, 900, 7}});
  Bytes s = cmdtest::BuildJob(mode, {p1, p2});
  cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), mode);
  ASSERT_TRUE(d.ok());
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_TRUE(cmddec::Compare(d.pages[0], mode, p1).same());
  EXPECT_TRUE(cmddec::Compare(d.pages[1], mode, p2).same());
  // Counts start afresh on each page; running on from the two dots of the first page would give 3.
  EXPECT_EQ(d.pages[1].dots[0], 1u);
}

}  // namespace

namespace {

// Damaged streams whose packets still frame and checksum: the decoder
// reports or tolerates every damage and never reads or writes out of bounds.
TEST(CmdDecodeStream, DamagedPacketsNeverBreakTheDecoder) {
  PrintMode mode = Mode(4, 2);
  const Bytes good = cmdtest::BuildJob(mode, {SomeDots(mode)});
  cmddec::ReadResult r = cmddec::ReadPackets(good.data(), good.size());
  ASSERT_TRUE(r.ok());
  // The fixed seed repeats the same damages in every run, so a failure can be reproduced.
  std::mt19937 rng(11);
  int failed = 0;
  for (int i = 0; i < 150; ++i) {
    Bytes s = good;
    for (int k = 0; k < 3; ++k) {
      // Three damages per copy; the same packet may be hit more than once.
      const cmddec::Packet& p = r.packets[rng() % r.packets.size()];
      // Testing data_length first also keeps the modulo below from dividing by zero.
      if (p.data_length && rng() % 2) {
        s[p.data_offset + rng() % p.data_length] = static_cast<std::uint8_t>(rng());
      } else if (p.command() != 0x43) {  // keep the data lengths
        // Picks one of bytes 2 to 6, which leaves the command in byte 1 as it was.
        s[p.offset + 2 + rng() % 5] = static_cast<std::uint8_t>(rng());
        s[p.offset + 7] = cmdpkt::CommandChecksum(s.data() + p.offset);
      }
    }
    cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), mode);
    // An error must point into the stream even when the damaged fields hold wild values.
    for (const cmddec::Error& e : d.errors) EXPECT_LT(e.offset, s.size());
    if (!d.ok()) ++failed;
  }
  // Some damage is harmless, but if none were reported the test would not be reaching the
  // decoder's checks.
  EXPECT_GT(failed, 0);
}

}  // namespace
