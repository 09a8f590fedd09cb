// Debug lines the device library's protocol shares: a block as hex.
#pragma once

#include <cstdint>

namespace langmon::proto {

// "<prefix>ReadBuf[56] = [1B 81 02 ...]\n".
void LogReadBuf(const char* prefix, const std::uint8_t* block);

}  // namespace langmon::proto
