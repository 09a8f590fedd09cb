// The status reply's decoding, the host's packets, the alignment codec, the
// dot counters with their caps, and the SkipDialog rule.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/device_values.h"
#include "printer/devlib/core/status_packet.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace langmon;

// Copying the 8 packet bytes into a vector lets EXPECT_EQ compare a whole packet at once and print
// both sides when they differ.
Bytes Of(const cmdpkt::CommandPacket& p) { return Bytes(p.bytes, p.bytes + 8); }

// The last byte of each packet is the low 8 bits of the sum of bytes 1 to 6, with the leading 0x1B
// left out. The cancel packet shows the carry being dropped: 0x90 + 0x70 = 0x100, which is stored
// as 0x00. Scan start gives 0x90 + 0x80 = 0x110, stored as 0x10.
TEST(StatusPackets, HostPackets) {
  for (std::uint8_t n = 1; n <= 4; ++n)
    EXPECT_EQ(Of(reply::QueryPacket(static_cast<reply::Query>(n))),
              (Bytes{0x1B, 0x80, n, 0, 0, 0, 0, static_cast<std::uint8_t>(0x80 + n)}));
  EXPECT_EQ(Of(status::PanelCancelPacket()), (Bytes{0x1B, 0x90, 0x70, 0, 0, 0, 0, 0x00}));
  EXPECT_EQ(Of(status::PanelResumePacket()), (Bytes{0x1B, 0x90, 0x11, 0, 0, 0, 0, 0xA1}));
  EXPECT_EQ(Of(status::ScanStartPacket()), (Bytes{0x1B, 0x90, 0x80, 0, 0, 0, 0, 0x10}));
}

TEST(StatusPackets, CartridgeTypesAndNormalForm) {
  // byte 11, byte 9, left, right
  const struct {
    // The high half of byte 11 gives the left type and the low half the right one, each through
    // its own mapping: 0x45 gives left 5 from the 4 and right 2 from the 5. In byte 9, bit 0x04
    // turns a fitted left type into 10 and bit 0x08 does the same on the right. An empty half
    // stays 0 even with both bits set, as the 0x00, 0x0C row shows.
    std::uint8_t b11, b9, left, right;
  } cases[] = {{0x45, 0x00, 5, 2}, {0x31, 0x04, 10, 1}, {0x72, 0x00, 10, 4}, {0x06, 0x08, 0, 10},
               {0x00, 0x0C, 0, 0}, {0x36, 0x00, 3, 6},  {0x4F, 0x00, 5, 10}};
  for (const auto& c : cases) {
    std::uint8_t s[56] = {};
    s[11] = c.b11, s[9] = c.b9;
    const status::CartTypes t = status::GetCartType(s);
    EXPECT_EQ(t.left, c.left) << std::hex << int(c.b11);
    EXPECT_EQ(t.right, c.right) << std::hex << int(c.b11);
  }
  // byte 11, bytes 9 and 12 before, after
  const struct {
    // Normalising drops the flags of a side whose half of byte 11 is zero. With 0x01 the left side
    // is empty, so byte 9 loses 0x04 (0x0C becomes 0x08) and byte 12 loses 0x0D (0x3F becomes
    // 0x32). With both sides empty the upper bits of byte 9 survive: 0xFC becomes 0xF0. With both
    // present nothing changes.
    std::uint8_t b11, b9, b12, b9After, b12After;
  } forms[] = {{0x01, 0x0C, 0x3F, 0x08, 0x32}, {0x30, 0x0C, 0x32, 0x04, 0x00}, {0x00, 0xFC, 0x3F, 0xF0, 0x00},
               {0x42, 0x0C, 0x3F, 0x0C, 0x3F}};
  for (const auto& f : forms) {
    std::uint8_t s[56] = {};
    s[11] = f.b11, s[9] = f.b9, s[12] = f.b12;
    status::NormaliseStatus(s);
    EXPECT_EQ(s[9], f.b9After) << std::hex << int(f.b11);
    EXPECT_EQ(s[12], f.b12After) << std::hex << int(f.b11);
  }
}

TEST(StatusPackets, WhatAReadHolds) {
  auto block = [](std::initializer_list<std::uint8_t> head, std::size_t at = 0) {
    Bytes b(56, 0);
    std::copy(head.begin(), head.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // A prefixed read carries 8 bytes ahead of the real reply, so only the first 48 bytes of that
  // reply fit in the 56-byte block.
  Bytes prefixed = block({0xAA, 0xAA, 0xCC});
  const Bytes reply = block({0x1B, 0x81, 0x02, 0, 0, 0, 0, 0, 0x01, 0, 0, 0x42});
  std::copy(reply.begin(), reply.begin() + 48, prefixed.begin() + 8);
  std::fill(prefixed.begin() + 48, prefixed.end(), 0x77);  // what the device left there
  Bytes foreign = prefixed;
  // Byte 10 is byte 2 of the wrapped reply. Changing it from 2 to 3 makes the read kOther, so the
  // prefix alone is not enough for kPrefixed.
  foreign[10] = 0x03;
  const struct {
    Bytes b;
    status::Read kind;
  } cases[] = {
      {block({0x1B, 0x81, 0x02}), status::Read::kStatus}, {block({0x1B, 0x91, 0x02}), status::Read::kAlert},
      {block({0xAA, 0x00, 0xCC}), status::Read::kFlow},   {prefixed, status::Read::kPrefixed},
      {foreign, status::Read::kOther},                    {block({0x1B, 0x81, 0x03}), status::Read::kOther},
      {block({0x1B, 0x91, 0x03}), status::Read::kOther},  {block({0x55}), status::Read::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(c.kind, status::Classify(c.b.data()));
  // Unwrapping works in place, which is why it comes after the table has taken its own copies.
  // Bytes 8 to 55 move to 0 to 47, so the 0x77 filler from 48 to 55 lands at 40 to 47.
  status::UnwrapPrefixed(prefixed.data());
  Bytes expected(56, 0);
  std::copy(reply.begin(), reply.begin() + 48, expected.begin());
  std::fill(expected.begin() + 40, expected.begin() + 48, 0x77);
  EXPECT_EQ(prefixed, expected) << "the reply at the start, the last 8 bytes zero";
}

TEST(StatusPackets, SkipDialogForgetsWhatIsGone) {
  // mask, byte 11, byte 12, next
  const struct {
    // A mask bit survives only while its reason is still reported. Bits 0x01 and 0x02 last while
    // the left or right half of byte 11 is empty; 0x04 and 0x08 follow bits 0x04 and 0x10 of byte
    // 12; 0x10 lasts while either of those two is set. So mask 0x1C with byte 12 at 0x04 loses
    // only 0x08 and becomes 0x14.
    std::uint32_t mask;
    std::uint8_t b11, b12;
    std::uint32_t next;
  } cases[] = {{0x1C, 0x42, 0x00, 0x00}, {0x1C, 0x42, 0x04, 0x14}, {0x1C, 0x42, 0x10, 0x18},
               {0x1F, 0x00, 0x14, 0x1F}, {0x03, 0x40, 0x00, 0x02}, {0x10, 0x42, 0x00, 0x00}};
  for (const auto& c : cases) {
    std::uint8_t s[56] = {};
    s[11] = c.b11, s[12] = c.b12;
    EXPECT_EQ(status::NextSkipDialog(c.mask, s), c.next) << std::hex << c.mask << " " << int(c.b12);
  }
}

// Builds the reply a device would give after storing packet `p`: the four value bytes come back at
// 8 to 11, and byte 16 names the form, '4' for the photo command and '5' for the other. Encoder
// output can thus be fed straight to the decoder.
Bytes AlignReply(const cmdpkt::CommandPacket& p) {
  Bytes r(56, 0);
  r[0] = 0x1B, r[1] = 0x81, r[2] = 0x04;
  std::memcpy(&r[8], p.bytes + 2, 4);
  r[16] = p.bytes[1] == cmdpkt::CMD_ALIGN_PHOTO ? '4' : '5';
  return r;
}

TEST(Alignment, PacketsOfTheTwoForms) {
  const dvrec::AlignValues v = {8, 8, 16, 8};
  EXPECT_EQ(Of(values::AlignmentPacket(v, false)), (Bytes{0x1B, 0x35, 0x0C, 0x08, 0x8A, 0x00, 0x00, 0xD3}));
  EXPECT_EQ(Of(values::AlignmentPacket(v, true)), (Bytes{0x1B, 0x34, 0x0C, 0x10, 0x0E, 0x00, 0x00, 0x5E}));
  // D travels as sign and magnitude around 8: 3 is 5 below, hence 0x80 + 5 = 0x85, while 8 itself
  // gave 0x00 above.
  EXPECT_EQ(values::AlignmentPacket({8, 8, 16, 3}, false).bytes[5], 0x85);
  EXPECT_EQ(values::AlignmentPacket({8, 8, 23, 8}, true).bytes[4], 0x80);
  // Out of range: 0 in its byte (and in g for C).
  EXPECT_EQ(Of(values::AlignmentPacket({0, 17, 33, 0}, false)), (Bytes{0x1B, 0x35, 0, 0, 0, 0, 0, 0x35}));
}

// Round trip of every legal set through both forms, 262144 in all. ASSERT stops at the first
// mismatch, which keeps a broken codec from printing a failure for each set.
TEST(Alignment, EveryValueDecodesToItself) {
  testsupport::DebugCapture capture;
  int sets = 0;
  for (int photo = 0; photo < 2; ++photo)
    for (int a = 1; a <= 16; ++a)
      for (int b = 1; b <= 16; ++b)
        for (int c = 1; c <= 32; ++c)
          for (int d = 1; d <= 16; ++d) {
            const dvrec::AlignValues v = {std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d)};
            const Bytes r = AlignReply(values::AlignmentPacket(v, photo != 0));
            const values::DecodedAlignment got = values::DecodeAlignmentReply(r.data());
            ASSERT_TRUE(got.knownForm);
            ASSERT_TRUE(got.values.a == a && got.values.b == b && got.values.c == c && got.values.d == d)
                << "photo " << photo << ": " << a << " " << b << " " << c << " " << d << " -> " << int(got.values.a)
                << " " << int(got.values.b) << " " << int(got.values.c) << " " << int(got.values.d);
            ++sets;
          }
  EXPECT_EQ(sets, 2 * 16 * 16 * 32 * 16);
  // The decoder reports a value it replaces by a debug line, so an empty capture shows that no
  // legal value was taken for one out of range.
  EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
}

TEST(Alignment, ValuesOutOfRangeTakeTheirDefaults) {
  testsupport::DebugCapture capture;
  Bytes r(56, 0);
  r[0] = 0x1B, r[1] = 0x81, r[2] = 0x04;
  // In the photo form B is byte 8 less 4 (0x30 gives 48 - 4 = 44) and A is byte 9 less 8 (2 - 8 =
  // -6). Byte 11 is an offset from 8, so 0x20 gives D 40. All three lie outside 1 to 16.
  r[8] = 0x30, r[9] = 0x02, r[10] = 0x00, r[11] = 0x20, r[16] = '4';  // B 44, A -6, D 40
  values::DecodedAlignment got = values::DecodeAlignmentReply(r.data());
  EXPECT_EQ(got.values.a, 8);
  EXPECT_EQ(got.values.b, 8);
  EXPECT_EQ(got.values.d, 8);
  EXPECT_TRUE(capture.Has("MFP_QueryAlignment: Alignment A out of range, -6, take 8\n")) << capture.Text();
  // Only the form byte changes here. An unknown form is flagged through knownForm, yet the values
  // are still filled, with C at its default of 16.
  r[16] = 'x';
  got = values::DecodeAlignmentReply(r.data());
  EXPECT_FALSE(got.knownForm);
  EXPECT_EQ(got.values.c, 16);
  EXPECT_TRUE(capture.Has("MFP_QueryAlignment: Unknown cartridge type\n"));
}

TEST(Alignment, WhereTheValuesLive) {
  testsupport::DebugCapture capture;
  DVDATAREC record = {};
  const struct {
    // The model is compared as a whole number, not bit by bit: 0x41 contains 0x40 and still
    // answers false. Both questions must agree for each model in the table.
    std::uint16_t model;
    bool device;
  } cases[] = {{0x10, true}, {0x20, true}, {0x40, true}, {0x01, false}, {0x41, false}, {0x00, false}};
  for (const auto& c : cases) {
    record.wModel = c.model;
    EXPECT_EQ(values::AlignmentInDevice(&record), c.device) << c.model;
    EXPECT_EQ(values::DotCountInDevice(&record), c.device) << c.model;
  }
  EXPECT_TRUE(capture.Has("AlignmentInDevice: Unknown model type 0\n"));
  EXPECT_TRUE(capture.Has("DotCountInDevice: Unknown model type 0\n"));
}

TEST(DotCounters, ReplyAndCaps) {
  Bytes r(56, 0);
  r[0] = 0x1B, r[1] = 0x81, r[2] = 0x03;
  // Seven little-endian counters start at byte 8. Each has its own low byte and, but for the
  // first, a nonzero top byte, so a wrong offset or a wrong byte order changes the result. Counter
  // 6, at byte 32, reads 0x60000007.
  for (int i = 0; i < 7; ++i) r[8 + 4 * i] = std::uint8_t(i + 1), r[8 + 4 * i + 3] = std::uint8_t(0x10 * i);
  auto le = [](int i) { return std::uint32_t(i + 1) | std::uint32_t(0x10 * i) << 24; };
  values::DotCounts counts;
  values::DecodeDotCounts(r.data(), false, counts);
  // Yellow 8, magenta 12, cyan 16, black 20, light magenta 28, light cyan 32.
  EXPECT_EQ(std::vector<std::uint32_t>(counts, counts + 6), (std::vector<std::uint32_t>{le(2), le(1), le(0), le(3), le(6), le(5)}));
  // Only black moves between the two readings: it comes from byte 24 instead of byte 20.
  values::DecodeDotCounts(r.data(), true, counts);
  EXPECT_EQ(counts[values::kBlack], le(4)) << "the photo cartridge's black from byte 24";

  // left, right, capped totals (all start at 0xFFFFFFFF)
  const struct {
    // The left type caps the first three totals and the right type the last three. Starting from
    // 0xFFFFFFFF makes an untouched total visible: left 0 and left 10 set no cap, and right 1 and
    // 4 cap black alone.
    std::uint8_t left, right;
    std::uint32_t expect[6];
  } caps[] = {
      {3, 1, {420000000, 420000000, 420000000, 330000000, 0xFFFFFFFF, 0xFFFFFFFF}},
      {5, 4, {840000000, 840000000, 840000000, 650000000, 0xFFFFFFFF, 0xFFFFFFFF}},
      {0, 6, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 840000000, 840000000, 840000000}},
      {10, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 840000000, 840000000, 840000000}},
  };
  for (const auto& c : caps) {
    values::DotCounts t;
    std::fill(t, t + 6, 0xFFFFFFFFu);
    values::CapDotCounts(t, c.left, c.right);
    EXPECT_EQ(std::vector<std::uint32_t>(t, t + 6), std::vector<std::uint32_t>(c.expect, c.expect + 6))
        << int(c.left) << " " << int(c.right);
  }
  // A cap is an upper limit, not an assignment, so a total already below it must stay as it is.
  values::DotCounts low = {5, 5, 5, 5, 5, 5};
  values::CapDotCounts(low, 3, 1);
  EXPECT_EQ(low[0], 5u);
}

}  // namespace
