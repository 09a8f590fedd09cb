// The device's 56-byte replies as the device library reads them: their
// kinds, the host's queries that ask for them, and the bound on a query
// loop that never gets its reply.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/command_packet.h"

namespace langmon::reply {

constexpr std::size_t kReplyBytes = 56;

// A query loop reads at most this many blocks in a row without the reply
// it waits for; then the record goes off-line (a device that only sends
// flow control would otherwise keep the loop, and the job, forever).
constexpr int kMaxReadsWithoutReply = 600;

// The queries (byte 2 of 1B 80) and the reply kinds (byte 2 of 1B 81).
enum Query : std::uint8_t { kInfo = 1, kStatus = 2, kDotCount = 3, kAlignment = 4 };

// 1B 80 0n 00 00 00 00 8n.
inline cmdpkt::CommandPacket QueryPacket(Query query) { return cmdpkt::MakePacket(cmdpkt::CMD_DEVICE_QUERY, query); }

// 1B 81 0n: the reply to query n.
inline bool IsReply(const std::uint8_t* block, Query query) {
  return block[0] == 0x1B && block[1] == 0x81 && block[2] == query;
}
// 1B 91 02: a status the device sends unasked.
inline bool IsAlert(const std::uint8_t* block) { return block[0] == 0x1B && block[1] == 0x91 && block[2] == 0x02; }
// First byte AA: flow control (third byte AA: may send, CC: buffer full).
inline bool IsFlowControl(const std::uint8_t* block) { return block[0] == 0xAA; }
// Neither a packet (1B) nor flow control: a garbled transfer, after which
// the link is not to be trusted (the record goes off-line, as after a read
// that fails for good).
inline bool IsNoise(const std::uint8_t* block) { return block[0] != 0x1B && block[0] != 0xAA; }

}  // namespace langmon::reply
