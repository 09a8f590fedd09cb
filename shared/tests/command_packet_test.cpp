// Packet checksums and the command-length table.
#include <gtest/gtest.h>

#include "shared/command_packet.h"

namespace {

using cmdpkt::CommandLength;
using cmdpkt::MakePacket;

TEST(CommandPacket, ChecksumIsSumOfBytesOneToSixModulo256) {
  struct Case {
    std::uint8_t command, p2, p3, p4, p5, p6;
    std::uint8_t checksum;
  };
  //  command  parameters                  checksum
  const Case cases[] = {
      {0x62, 0, 0, 0, 0, 0, 0x62},                 // ESC 'b': zero parameters, checksum = command
      {0x33, 0, 0, 0, 0, 0, 0x33},                 // ESC '3'
      {0x30, 0x03, 0xE8, 0x03, 0x01, 0x01, 0x20},  // langmon's spit between copies wraps
      {0x90, 0x70, 0, 0, 0, 0, 0x00},              // panel cancel: 0x90 + 0x70 = 0x100
      {0x61, 0x03, 0x02, 0x01, 0, 0, 0x67},
  };
  for (const Case& c : cases) {
    cmdpkt::CommandPacket p = MakePacket(c.command, c.p2, c.p3, c.p4, c.p5, c.p6);
    EXPECT_EQ(p.bytes[0], 0x1B);
    EXPECT_EQ(p.bytes[1], c.command);
    EXPECT_EQ(p.bytes[7], c.checksum) << "command 0x" << std::hex << int(c.command);
    EXPECT_EQ(cmdpkt::CommandChecksum(p.bytes), c.checksum);
  }
}

TEST(CommandPacket, LengthTable) {
  struct Case {
    std::uint8_t bytes[8];
    std::uint32_t length;
  };
  //  packet                                                  parser length
  const Case cases[] = {
      {{0x1B, 0x43, 0x00, 0x01, 0x00, 0x00, 0x00, 0x44}, 264},  // ESC 'C' with 256 data bytes
      {{0x1B, 0x43, 0x01, 0x00, 0x00, 0x12, 0x34, 0x00}, 8 + 65536},
      {{0x1B, 0x73, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, 258},  // ESC 's': always 258
      {{0x1B, 0x73, 0x00, 0x00, 0x00, 0x00, 0x00, 0x73}, 258},
      {{0x1B, 0x2A, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00}, 8 + 0x102},
      {{0x1B, 0x2B, 0x09, 0x00, 0x10, 0x00, 0x00, 0x00}, 8 + 0x10},  // byte 2 is not part of the length
      {{0x1B, 0x70, 0x09, 0x01, 0x00, 0x02, 0x00, 0x00}, 8 + 0x10002},
      {{0x1B, 0x71, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00}, 8 + 0x1000},
      {{0x1B, 0x21, 0x10, 0, 0, 1, 2, 0}, 8},
      {{0x1B, 0x42, 0x1C, 0, 5, 0, 9, 0}, 8},
      {{0x1B, 0xC0, 0, 0, 0, 0, 0, 0}, 8},
      {{0x1B, 0x80, 0, 0, 0, 0, 0, 0}, 0},  // device queries are not parsed
      {{0x1B, 0x90, 0x70, 0, 0, 0, 0, 0}, 0},
      {{0x1B, 0x44, 0, 0, 0, 0, 0, 0}, 0},  // not in the table: the parser stops
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandLength(c.bytes), c.length) << "command 0x" << std::hex << int(c.bytes[1]);
}

TEST(CommandPacket, SignMagnitudeOffsets) {
  EXPECT_EQ(cmdpkt::SignMagnitude(5), 0x05);
  EXPECT_EQ(cmdpkt::SignMagnitude(-5), 0x85);
  EXPECT_EQ(cmdpkt::SignMagnitude(0), 0x00);
  EXPECT_EQ(cmdpkt::SignMagnitude(-200), 0xFF);
  EXPECT_EQ(cmdpkt::FromSignMagnitude(0x85), -5);
  EXPECT_EQ(cmdpkt::FromSignMagnitude(0x7F), 127);
}

TEST(CommandPacket, BigEndianParameters) {
  std::uint8_t b[3] = {};
  cmdpkt::PutBE24(b, 0x012345);
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[2], 0x45);
  EXPECT_EQ(cmdpkt::GetBE24(b), 0x012345u);
  cmdpkt::PutBE16(b, 0xABCD);
  EXPECT_EQ(cmdpkt::GetBE16(b), 0xABCDu);
}

}  // namespace
