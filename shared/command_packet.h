// The printer's 8-byte command packet (ESC, command, five parameters,
// checksum) and the table of command lengths that rasterpack, the language
// monitor's stream parser and the command-stream decoder share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cmdpkt {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kPacketSize = 8;

struct CommandPacket {
  std::uint8_t bytes[kPacketSize];
};
static_assert(sizeof(CommandPacket) == 8);

// Command bytes (byte 1) of the packets the print path sends.
enum Command : std::uint8_t {
  CMD_PAPER_LOAD = 0x21,
  CMD_PAPER_EJECT = 0x22,
  CMD_LINE_FEED = 0x23,
  CMD_DATA_2A = 0x2A,
  CMD_DATA_2B = 0x2B,
  CMD_SPIT = 0x30,
  CMD_CARRIAGE_MOVE = 0x31,
  CMD_32 = 0x32,
  CMD_CARTRIDGE_HOME = 0x33,
  CMD_ALIGN_PHOTO = 0x34,
  CMD_ALIGN = 0x35,
  CMD_SWATH_DENSITY = 0x39,
  CMD_SWATH_FORMAT_COMPRESSED = 0x40,
  CMD_SWATH_FORMAT_RAW = 0x41,
  CMD_SWATH_ADVANCE = 0x42,
  CMD_SWATH_DATA = 0x43,
  CMD_BEGIN_JOB = 0x61,
  CMD_END_JOB = 0x62,
  CMD_DATA_70 = 0x70,
  CMD_FIRMWARE_DATA = 0x71,
  CMD_THERMAL_TABLE = 0x73,
  CMD_DEVICE_QUERY = 0x80,
  CMD_PANEL = 0x90,
  CMD_THERMAL_READ = 0xC0,
};

// Sum of bytes 1 to 6 modulo 256.
std::uint8_t CommandChecksum(const std::uint8_t* packet);

// ESC, the command, the parameters (bytes 2-6) and the checksum.
CommandPacket MakePacket(std::uint8_t command, std::uint8_t p2 = 0, std::uint8_t p3 = 0, std::uint8_t p4 = 0,
                         std::uint8_t p5 = 0, std::uint8_t p6 = 0);

// Big-endian helpers for multi-byte parameters.
inline void PutBE16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
inline void PutBE24(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 16);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v);
}
inline std::uint32_t GetBE16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }
inline std::uint32_t GetBE24(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

// Alignment offsets: sign and magnitude in one byte (bit 7 = negative).
std::uint8_t SignMagnitude(int value);
int FromSignMagnitude(std::uint8_t byte);

// Bytes the stream parser takes for the command of an 8-byte packet, packet
// included, or 0 when the command byte is not in the table (the parser
// stops there).
std::uint32_t CommandLength(const std::uint8_t* packet);
bool IsParsedCommand(std::uint8_t command);

}  // namespace cmdpkt
