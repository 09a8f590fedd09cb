// Packet checksum and the command-length table.
#include "shared/command_packet.h"

#include <cstdlib>

namespace cmdpkt {
namespace {

enum class LengthRule : std::uint8_t {
  kFixed,       // `fixed` bytes
  kDataBE16At3, // 8 + big-endian 16-bit length in bytes 3-4
  kDataBE24At2, // 8 + big-endian 24-bit length in bytes 2-4
  kDataBE24At3, // 8 + big-endian 24-bit length in bytes 3-5
};

struct LengthEntry {
  std::uint8_t command;
  LengthRule rule;
  // Read only under kFixed; the data rules leave it 0. Sixteen bits are needed because 258 does
  // not fit a byte.
  std::uint16_t fixed;
};

//  command                        rule                      fixed length
const LengthEntry kLengths[] = {
    {CMD_PAPER_LOAD, LengthRule::kFixed, 8},
    {CMD_PAPER_EJECT, LengthRule::kFixed, 8},
    {CMD_LINE_FEED, LengthRule::kFixed, 8},
    {CMD_DATA_2A, LengthRule::kDataBE16At3, 0},
    {CMD_DATA_2B, LengthRule::kDataBE16At3, 0},
    {CMD_SPIT, LengthRule::kFixed, 8},
    {CMD_CARRIAGE_MOVE, LengthRule::kFixed, 8},
    {CMD_32, LengthRule::kFixed, 8},
    {CMD_CARTRIDGE_HOME, LengthRule::kFixed, 8},
    {CMD_ALIGN_PHOTO, LengthRule::kFixed, 8},
    {CMD_ALIGN, LengthRule::kFixed, 8},
    {CMD_SWATH_DENSITY, LengthRule::kFixed, 8},
    {CMD_SWATH_FORMAT_COMPRESSED, LengthRule::kFixed, 8},
    {CMD_SWATH_FORMAT_RAW, LengthRule::kFixed, 8},
    {CMD_SWATH_ADVANCE, LengthRule::kFixed, 8},
    {CMD_SWATH_DATA, LengthRule::kDataBE24At2, 0},
    {CMD_BEGIN_JOB, LengthRule::kFixed, 8},
    {CMD_END_JOB, LengthRule::kFixed, 8},
    {CMD_DATA_70, LengthRule::kDataBE24At3, 0},
    {CMD_FIRMWARE_DATA, LengthRule::kDataBE24At2, 0},
    {CMD_THERMAL_TABLE, LengthRule::kFixed, 258},  // always 258, whatever the parameters say
    {CMD_THERMAL_READ, LengthRule::kFixed, 8},
};

// Linear search by command byte. Null marks a command without an entry, such as CMD_PANEL, which
// CommandLength turns into 0 and IsParsedCommand into false.
const LengthEntry* Find(std::uint8_t command) {
  for (const LengthEntry& e : kLengths)
    if (e.command == command) return &e;
  return nullptr;
}

}  // namespace

std::uint8_t CommandChecksum(const std::uint8_t* packet) {
  unsigned sum = 0;
  // Byte 0 (ESC) and byte 7, the checksum's own place, stay out of the sum.
  for (int i = 1; i <= 6; ++i) sum += packet[i];
  return static_cast<std::uint8_t>(sum & 0xFF);
}

CommandPacket MakePacket(std::uint8_t command, std::uint8_t p2, std::uint8_t p3, std::uint8_t p4, std::uint8_t p5,
                         std::uint8_t p6) {
  CommandPacket packet = {{kEsc, command, p2, p3, p4, p5, p6, 0}};
  packet.bytes[7] = CommandChecksum(packet.bytes);
  return packet;
}

std::uint8_t SignMagnitude(int value) {
  int magnitude = std::abs(value);
  // Bit 7 carries the sign, so only seven bits are left for the magnitude: -5 gives 0x85, and -200
  // is cut to -127, 0xFF.
  if (magnitude > 127) magnitude = 127;
  return static_cast<std::uint8_t>((value < 0 ? 0x80 : 0) | magnitude);
}

int FromSignMagnitude(std::uint8_t byte) {
  int magnitude = byte & 0x7F;
  // 0x85 gives -5; 0x80, a negative zero, gives plain 0.
  return (byte & 0x80) ? -magnitude : magnitude;
}

// Reads up to byte 5 of the packet, depending on the rule, so those bytes must have arrived before
// the call. Neither ESC nor the checksum is checked here.
std::uint32_t CommandLength(const std::uint8_t* packet) {
  const LengthEntry* e = Find(packet[1]);
  if (!e) return 0;
  switch (e->rule) {
    case LengthRule::kFixed:
      return e->fixed;
    case LengthRule::kDataBE16At3:
      return 8 + GetBE16(packet + 3);
    case LengthRule::kDataBE24At2:
      // The length counts only the data after the packet, hence the 8: bytes 2-4 of 00 01 00 mean
      // 256 data bytes and a result of 264.
      return 8 + GetBE24(packet + 2);
    case LengthRule::kDataBE24At3:
      return 8 + GetBE24(packet + 3);
  }
  return 0;
}

bool IsParsedCommand(std::uint8_t command) { return Find(command) != nullptr; }

}  // namespace cmdpkt
