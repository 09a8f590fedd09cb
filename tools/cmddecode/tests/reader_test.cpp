// Strict reader and listing of the command stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shared/command_packet.h"
#include "tools/cmddecode/cmddecode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes* out, const cmdpkt::CommandPacket& p) { out->insert(out->end(), p.bytes, p.bytes + 8); }

// Builds one 0x43 packet with its data: the three bytes from PutBE24 hold the length, most
// significant first, and exactly that many bytes follow the eight-byte packet.
Bytes SwathDataPacket(std::uint32_t length) {
  Bytes b;
  std::uint8_t p[3];
  cmdpkt::PutBE24(p, length);
  Append(&b, cmdpkt::MakePacket(0x43, p[0], p[1], p[2], 0x1C, 0xC7));
  // The data counts up modulo 256, so from 28 bytes on it contains 0x1B itself; a reader that
  // looked for ESC instead of trusting the length would stumble here.
  for (std::uint32_t i = 0; i < length; ++i) b.push_back(static_cast<std::uint8_t>(i));
  return b;
}

TEST(CmdDecodeReader, WalksLengthsOfTheSharedTable) {
  Bytes s;
  Append(&s, cmdpkt::MakePacket(0x61));
  Append(&s, cmdpkt::MakePacket(0x21, 0x10, 0, 0, 0xFE, 0x82));
  Bytes swath = SwathDataPacket(256);  // 00 01 00: exactly 256 data bytes
  s.insert(s.end(), swath.begin(), swath.end());
  Bytes thermal(258, 0);  // ESC 's' is 258 bytes whatever its parameters say
  cmdpkt::CommandPacket t = cmdpkt::MakePacket(0x73, 20, 40, 0, 0x82, 0x96);
  std::copy(t.bytes, t.bytes + 8, thermal.begin());
  s.insert(s.end(), thermal.begin(), thermal.end());
  Append(&s, cmdpkt::MakePacket(0x62));

  cmddec::ReadResult r = cmddec::ReadPackets(s.data(), s.size());
  ASSERT_TRUE(r.ok()) << r.errors[0].message;
  ASSERT_EQ(r.packets.size(), 5u);
  // The offsets add up by hand: two plain packets end at 16, the swath packet takes 8 + 256 = 264
  // with its data from 24, and the 258-byte packet runs from 280 to 538.
  EXPECT_EQ(r.packets[2].offset, 16u);
  EXPECT_EQ(r.packets[2].length, 264u);
  EXPECT_EQ(r.packets[2].data_offset, 24u);
  EXPECT_EQ(r.packets[3].offset, 280u);
  EXPECT_EQ(r.packets[3].length, 258u);
  EXPECT_EQ(r.packets[4].offset, 538u);
}

TEST(CmdDecodeReader, ReportsEachFaultAtItsOffset) {
  // Two valid packets of eight bytes put the fault in each case at offset 16 and leave two packets
  // to be kept.
  Bytes good;
  Append(&good, cmdpkt::MakePacket(0x61));
  Append(&good, cmdpkt::MakePacket(0x21, 0x10, 0, 0, 0xFE, 0x82));

  struct Case {
    const char* name;
    Bytes tail;
    cmddec::ErrorKind kind;
  };
  Bytes bad_sum = {0x1B, 0x62, 0, 0, 0, 0, 0, 0x61};
  Bytes unknown = {0x1B, 0x99, 0, 0, 0, 0, 0, 0x99};
  Bytes not_esc = {0x00, 0x62, 0, 0, 0, 0, 0, 0x62};
  Bytes short_packet = {0x1B, 0x62, 0};
  // The packet promises 100 data bytes but the stream ends after 99, so the header itself is whole
  // and valid.
  Bytes short_data = SwathDataPacket(100);
  short_data.resize(8 + 99);
  //  name             bytes after two good packets   error expected at offset 16
  const Case cases[] = {
      {"bad checksum", bad_sum, cmddec::ErrorKind::kBadChecksum},
      {"unknown command", unknown, cmddec::ErrorKind::kUnknownCommand},
      {"no ESC", not_esc, cmddec::ErrorKind::kNotEsc},
      {"truncated packet", short_packet, cmddec::ErrorKind::kTruncated},
      {"truncated data", short_data, cmddec::ErrorKind::kTruncated},
  };
  for (const Case& c : cases) {
    Bytes s = good;
    s.insert(s.end(), c.tail.begin(), c.tail.end());
    cmddec::ReadResult r = cmddec::ReadPackets(s.data(), s.size());
    // A fault must give one error, not a chain of further ones from the bytes behind it, and the
    // packets already read must survive.
    ASSERT_EQ(r.errors.size(), 1u) << c.name;
    EXPECT_EQ(r.errors[0].offset, 16u) << c.name;
    EXPECT_EQ(r.errors[0].kind, c.kind) << c.name << ": " << r.errors[0].message;
    EXPECT_EQ(r.packets.size(), 2u) << c.name;
  }
}

TEST(CmdDecodeReader, ListsPacketsInTheirMeaning) {
  Bytes s;
  // The values come from byte pairs: 0x02A9 is 681 rows, 0x00C6 is 198 columns and 0x02BA is 698.
  // Flags 0xD0 split into bit 7 colour, bit 6 forward, bits 5..3 = 2 and low bits 0.
  Append(&s, cmdpkt::MakePacket(0x23, 0x10, 0x02, 0xA9, 0xFE, 0x00));
  Append(&s, cmdpkt::MakePacket(0x40, 0xD0, 0x00, 0xC6, 0x02, 0xBA));
  Append(&s, cmdpkt::MakePacket(0x99));
  cmddec::ReadResult r = cmddec::ReadPackets(s.data(), s.size());
  std::string text = cmddec::ListPackets(r);
  EXPECT_NE(text.find("00000000  23 LineFeed"), std::string::npos) << text;
  EXPECT_NE(text.find("rows 681"), std::string::npos) << text;
  EXPECT_NE(text.find("flags D0 (colour, forward, S 2, V 0) columns 198 run 698"), std::string::npos) << text;
  EXPECT_NE(text.find("00000010  error (unknown command)"), std::string::npos) << text;
}

}  // namespace
