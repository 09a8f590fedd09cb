// The 56-byte replies the simulated device sends: printer information, dot
// counters, alignment and the thermal reading, and the alignment values as
// the device stores them.
#pragma once

#include <cstdint>

#include "platform/printersim/core/sim_model.h"

namespace psim {

using Block56 = std::uint8_t[kBlockBytes];

// 1B 81 01: model name, variant, firmware, serial, speed, firmware state.
void InfoReply(const Identity& id, Block56 out);

// Dot counters in the order of the reply: yellow, magenta, cyan, black,
// black of the photo cartridge, light magenta, light cyan.
enum Counter : int { kYellow, kMagenta, kCyan, kBlack, kPhotoBlack, kLightMagenta, kLightCyan, kCounterCount };
// 1B 81 03: the counters, 32-bit little-endian from byte 8.
void DotsReply(const std::uint32_t (&counters)[kCounterCount], Block56 out);

// The alignment the device holds: the head form ('4' photo, '5' other) and
// bytes 2..5 of the alignment packet that set it.
struct AlignStore {
  std::uint8_t form = '5';
  std::uint8_t bytes[4] = {};
};
// The packet bytes of values A, B, C, D for a photo ('4') or other ('5')
// right cartridge; a value outside its range counts as 0.
AlignStore EncodeAlignment(int a, int b, int c, int d, bool photo);
// Value D of a stored alignment (1..16), as the host decodes byte 5.
int AlignmentD(const AlignStore& store);
// 1B 81 04: bytes 8..11 the stored bytes, byte 16 the form.
void AlignReply(const AlignStore& store, Block56 out);

// The thermal sensor: calibration value k and reading x chosen so that the
// host's look-up (the expected readings v(t) of the thermistor) gives the
// temperature; `exact` is false when no byte pair gives it and the nearest
// temperature was taken.
struct ThermalReading {
  std::uint8_t k = 0;
  std::uint8_t x = 0;
  bool exact = false;
};
ThermalReading ReadingFor(int celsius);
// The host's look-up: 0 above v(0), 50 below v(50), else the first t with
// v(t) >= x >= v(t+1); -1 when none.
int LookUpTemperature(int k, int x);
// 1B C1 00, byte 7 0xF1 (valid), k, x, two level values and the level
// tables' first and last index.
void ThermalReply(const ThermalReading& reading, Block56 out);

}  // namespace psim
