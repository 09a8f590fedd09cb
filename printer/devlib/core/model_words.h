// The model words of the device record, as the printer information decides
// them and the stored values read them.
#pragma once

#include <cstdint>

namespace langmon::info {

constexpr std::uint16_t kFinch1 = 0x10;
constexpr std::uint16_t kFinch2 = 0x20;
constexpr std::uint16_t kFinch2Full = 0x40;
// A model word with any of these bits keeps alignment and dot counters in
// the device, and its read delay comes from the reply.
constexpr std::uint16_t kDeviceModels = 0x70;

}  // namespace langmon::info
