// Helpers of the simulator's tests: packets, sending bytes, taking blocks
// and running script lines on a device model.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/printersim/core/sim_device.h"
#include "shared/command_packet.h"

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Packet(std::uint8_t command, std::uint8_t p2 = 0, std::uint8_t p3 = 0, std::uint8_t p4 = 0,
                    std::uint8_t p5 = 0, std::uint8_t p6 = 0) {
  const cmdpkt::CommandPacket p = cmdpkt::MakePacket(command, p2, p3, p4, p5, p6);
  return Bytes(p.bytes, p.bytes + 8);
}

inline void Append(Bytes* to, const Bytes& bytes) { to->insert(to->end(), bytes.begin(), bytes.end()); }

// A flow-control block: AA AA and `third`, zeros after.
inline Bytes Flow(std::uint8_t third) {
  Bytes b(56, 0);
  b[0] = b[1] = 0xAA;
  b[2] = third;
  return b;
}

inline void Send(psim::Device* d, const Bytes& bytes, std::uint64_t now = 0) {
  d->Receive(bytes.data(), bytes.size(), now);
}

// The block a host read gets now, taken.
inline psim::Block Take(psim::Device* d, std::uint64_t now = 0) {
  psim::Block b = d->Pending();
  d->Delivered(b, now);
  return b;
}

inline void Run(psim::Device* d, const std::string& script, std::uint64_t now = 0) {
  const psim::Device::Result r = d->RunScript(script, now);
  ASSERT_TRUE(r.ok) << script << ": " << r.text;
}

}  // namespace simtest
