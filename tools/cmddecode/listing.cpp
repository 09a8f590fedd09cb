// Readable listing of the command packets: one line each, parameters in
// their meaning.
#include <cstdio>

#include "shared/command_packet.h"
#include "tools/cmddecode/cmddecode.h"

namespace cmddec {
namespace {

using cmdpkt::GetBE16;
using cmdpkt::GetBE24;

// Turns packets and read errors into text, one line each. FormatPacket joins the offset, command
// byte and name from kNames with the text Params makes from the parameter bytes, and ListPackets
// does so for a whole ReadResult. An unlisted command still gets a line, with "?" as its name and
// its bytes in hex.
struct CommandName {
  std::uint8_t command;
  const char* name;
};

//  command  name in the listing
const CommandName kNames[] = {
    {0x21, "PaperLoad"},        {0x22, "PaperEject"},      {0x23, "LineFeed"},
    {0x2A, "data 2A"},          {0x2B, "data 2B"},         {0x30, "Spit"},
    {0x31, "CarriageMove"},     {0x32, "command 32"},      {0x33, "SendCartridgeHome"},
    {0x34, "Alignment(photo)"}, {0x35, "Alignment"},       {0x39, "SwathDensity"},
    {0x40, "SwathFormat(compressed)"}, {0x41, "SwathFormat(raw)"}, {0x42, "SwathAdvance"},
    {0x43, "SwathData"},        {0x61, "BeginPrintJob"},   {0x62, "EndPrintJob"},
    {0x70, "data 70"},          {0x71, "FirmwareData"},    {0x73, "ThermalTable"},
    {0xC0, "ThermalRead"},
};

const char* NameOf(std::uint8_t command) {
  for (const CommandName& n : kNames)
    if (n.command == command) return n.name;
  return "?";
}

// Formats by the command in byte 1. Each layout reads fixed positions in the 8-byte packet, with
// multi-byte fields big-endian.
std::string Params(const Packet& pk) {
  const std::uint8_t* b = pk.bytes;
  char s[200];
  switch (b[1]) {
    case 0x23:
      std::snprintf(s, sizeof s, "rows %u", GetBE16(b + 3));
      break;
    case 0x30:
      std::snprintf(s, sizeof s, "spits %u heads %u mode %u", GetBE16(b + 2), b[4], b[5]);
      break;
    case 0x31:
      // The stored distance is doubled for the listing, so a field of 300 shows as 600. A
      // direction byte other than 0x14 or 0x10 shows as "dir?".
      std::snprintf(s, sizeof s, "%s distance %u", b[2] == 0x14 ? "up" : b[2] == 0x10 ? "down" : "dir?",
                    2 * GetBE16(b + 3));
      break;
    case 0x34:
    case 0x35:
      std::snprintf(s, sizeof s, "%d %d %d %d", cmdpkt::FromSignMagnitude(b[2]), cmdpkt::FromSignMagnitude(b[3]),
                    cmdpkt::FromSignMagnitude(b[4]), cmdpkt::FromSignMagnitude(b[5]));
      break;
    case 0x39:
      std::snprintf(s, sizeof s, "density %u", b[2]);
      break;
    case 0x40:
    case 0x41:
      // The flag byte packs four values: CA (1100 1010) reads as colour, forward, S 1 and V 2.
      std::snprintf(s, sizeof s, "flags %02X (%s, %s, S %u, V %u) columns %u run %u", b[2],
                    (b[2] & 0x80) ? "colour" : "black", (b[2] & 0x40) ? "forward" : "backward", (b[2] >> 3) & 7,
                    b[2] & 7, GetBE16(b + 3), GetBE16(b + 5));
      break;
    case 0x42:
      std::snprintf(s, sizeof s, "pre-move %s %u advance %u", b[2] == 0x1C ? "up" : "down", 2 * GetBE16(b + 3),
                    GetBE16(b + 5));
      break;
    case 0x43:
      // The length takes three bytes, 2 to 4, so the start field begins at byte 5; it is doubled
      // as in the movement commands.
      std::snprintf(s, sizeof s, "length %u start %u", GetBE24(b + 2), 2 * GetBE16(b + 5));
      break;
    case 0x61:
      std::snprintf(s, sizeof s, "class %u paper %u photo %u", b[2], b[3], b[4]);
      break;
    default:
      // Commands without a layout here show bytes 2 to 6 raw; byte 7 is left out because it is the
      // checksum.
      std::snprintf(s, sizeof s, "%02X %02X %02X %02X %02X", b[2], b[3], b[4], b[5], b[6]);
      break;
  }
  std::string out = s;
  // Only packets followed by data get this suffix, so its absence means a bare 8-byte packet.
  if (pk.data_length) out += " +" + std::to_string(pk.data_length) + " data bytes";
  return out;
}

}  // namespace

std::string FormatPacket(const Packet& pk) {
  char head[64];
  // The name is padded to 24 characters so that parameters line up; the longest name in the table
  // has 23.
  std::snprintf(head, sizeof head, "%08zx  %02X %-24s ", pk.offset, pk.command(), NameOf(pk.command()));
  return head + Params(pk);
}

std::string ListPackets(const ReadResult& read) {
  std::string out;
  for (const Packet& pk : read.packets) out += FormatPacket(pk) + "\n";
  // Errors come after all packets, not in offset order. ReadPackets stops at its first error, so
  // in its result the error does lie behind the listed packets.
  for (const Error& e : read.errors) {
    char b[64];
    std::snprintf(b, sizeof b, "%08zx  error (%s): ", e.offset, ErrorKindName(e.kind));
    out += b + e.message + "\n";
  }
  return out;
}

}  // namespace cmddec
