// Strict reader of the command stream: packet framing, lengths from the
// shared command-length table, checksums and data presence.
#include <cstdio>

#include "shared/command_packet.h"
#include "tools/cmddecode/cmddecode.h"

namespace cmddec {

// Splits the byte stream into packets and stops at the first thing that does not fit. ReadPackets
// checks framing, table length, checksum and remaining size in that order before it stores a
// packet, so those already in the result passed every check. A failure adds one error with its
// offset and kind, which ErrorKindName puts into words.
const char* ErrorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kNotEsc: return "not ESC";
    case ErrorKind::kUnknownCommand: return "unknown command";
    case ErrorKind::kBadChecksum: return "bad checksum";
    case ErrorKind::kTruncated: return "truncated";
    case ErrorKind::kSwathHeader: return "swath header";
    case ErrorKind::kSwathData: return "swath data";
    case ErrorKind::kPlacement: return "placement";
  }
  return "?";
}

namespace {

std::string Hex8(const std::uint8_t* p, std::size_t n) {
  std::string s;
  char b[4];
  for (std::size_t i = 0; i < n; ++i) {
    // The buffer of 4 just holds a space, two digits and the terminator.
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
    s += b;
  }
  return s;
}

}  // namespace

ReadResult ReadPackets(const std::uint8_t* data, std::size_t size) {
  ReadResult r;
  std::size_t pos = 0;
  char msg[160];
  while (pos < size) {
    if (size - pos < cmdpkt::kPacketSize) {
      std::snprintf(msg, sizeof msg, "%zu bytes left, a packet needs 8", size - pos);
      r.errors.push_back({pos, ErrorKind::kTruncated, msg});
      break;
    }
    const std::uint8_t* p = data + pos;
    if (p[0] != cmdpkt::kEsc) {
      r.errors.push_back({pos, ErrorKind::kNotEsc, "packet starts with " + Hex8(p, 1) + ", not 1B"});
      break;
    }
    std::uint32_t length = cmdpkt::CommandLength(p);
    // A length of 0 marks an unknown command; going on with it would leave pos in place and loop
    // forever.
    if (length == 0) {
      r.errors.push_back({pos, ErrorKind::kUnknownCommand, "command " + Hex8(p + 1, 1) + " is not in the table"});
      break;
    }
    std::uint8_t sum = cmdpkt::CommandChecksum(p);
    if (sum != p[7]) {
      std::snprintf(msg, sizeof msg, "checksum %02X, expected %02X (packet %s)", p[7], sum, Hex8(p, 8).c_str());
      r.errors.push_back({pos, ErrorKind::kBadChecksum, msg});
      break;
    }
    // The length counts the 8 packet bytes plus the data. Comparing it with what is left avoids
    // adding it to pos first.
    if (length > size - pos) {
      std::snprintf(msg, sizeof msg, "command %02X takes %u bytes, %zu left", p[1], length, size - pos);
      r.errors.push_back({pos, ErrorKind::kTruncated, msg});
      break;
    }
    Packet pk;
    pk.offset = pos;
    for (int i = 0; i < 8; ++i) pk.bytes[i] = p[i];
    pk.length = length;
    pk.data_offset = pos + cmdpkt::kPacketSize;
    // The packet bytes are copied, but the data is only referred to by offset: a length of 20
    // gives 12 data bytes starting at pos + 8.
    pk.data_length = length - static_cast<std::uint32_t>(cmdpkt::kPacketSize);
    r.packets.push_back(pk);
    pos += length;
  }
  return r;
}

}  // namespace cmddec
