// Replies of the simulated device.
#include "platform/printersim/core/sim_replies.h"

#include <cstdlib>
#include <cstring>

#include "printer/rasterpack/core/device_tables.h"

namespace psim {
namespace {

// Builds the simulated device's 56-byte replies and the encoded values that go into them. Each
// reply starts with Header, which zeroes the whole block and so must run before any field is
// written. EncodeAlignment and ReadingFor prepare the stored values that AlignReply and
// ThermalReply copy out. AlignmentD and LookUpTemperature decode such values, and ReadingFor uses
// the latter to test its choices.
void Header(Block56 out, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
  std::memset(out, 0, kBlockBytes);
  out[0] = b0;
  out[1] = b1;
  out[2] = b2;
}

void PutText(Block56 out, int at, const std::string& text, std::size_t max) {
  for (std::size_t i = 0; i < text.size() && i < max; ++i) out[at + i] = static_cast<std::uint8_t>(text[i]);
}

// The thermistor's expected reading at t degrees for calibration value k.
double Expected(int t, int k) {
  const double r = rasterpack::tables::kThermistorOhms[t];
  const double rp = r * 619.0 / (r + 619.0);
  const double m = (1.0 + k / 170.0) * 2.004008;
  return (rp * m * 0.001 - 1.0) * 170.0;
}

constexpr int kMaxCelsius = 50;

}  // namespace

void InfoReply(const Identity& id, Block56 out) {
  Header(out, 0x1B, 0x81, 0x01);
  PutText(out, 16, id.model, 8);
  // Byte 21 lies inside the model field (16 + 5), so the variant must be written after the model.
  out[21] = static_cast<std::uint8_t>(id.variant);
  PutText(out, 24, id.firmware, 3);
  PutText(out, 40, id.serial, 3);
  out[54] = id.speed;
  out[55] = id.firmwareState;
}

void DotsReply(const std::uint32_t (&counters)[kCounterCount], Block56 out) {
  Header(out, 0x1B, 0x81, 0x03);
  for (int i = 0; i < kCounterCount; ++i)
    for (int b = 0; b < 4; ++b) out[8 + 4 * i + b] = static_cast<std::uint8_t>(counters[i] >> (8 * b));
}

AlignStore EncodeAlignment(int a, int b, int c, int d, bool photo) {
  AlignStore s;
  s.form = photo ? '4' : '5';
  const int bb = (b >= 1 && b <= 16) ? b + 4 : 0;
  const int aa = (a >= 1 && a <= 16) ? (photo ? a + 8 : a) : 0;
  s.bytes[0] = static_cast<std::uint8_t>(bb);
  s.bytes[1] = static_cast<std::uint8_t>(aa);
  // Half of each of the two bytes, rounded up, shifts the value of C. For 8, 8, 16, 8 without
  // photo: bb 12, aa 8, g 10, e 0, so byte 2 is 10 with the top bit set, 0x8A.
  const int g = (aa + 1) / 2 + (bb + 1) / 2;
  if (c >= 1 && c <= 32) {
    if (photo) {
      const int f = 2 * c - 32;
      s.bytes[2] = static_cast<std::uint8_t>(f < g ? g - f : ((f - g) | 0x80));
    } else {
      const int e = 2 * (16 - c);
      s.bytes[2] = static_cast<std::uint8_t>(e >= g ? e - g : ((g - e) | 0x80));
    }
  }
  // Values below 8 are stored as their distance from 8 with the top bit set: 5 becomes 0x83, and
  // AlignmentD returns 0x88 - 0x83 = 5. A value out of range leaves 0, which reads back as 8.
  if (d >= 1 && d <= 7) s.bytes[3] = static_cast<std::uint8_t>((8 - d) | 0x80);
  else if (d >= 8 && d <= 16) s.bytes[3] = static_cast<std::uint8_t>(d - 8);
  return s;
}

int AlignmentD(const AlignStore& store) {
  const int r = store.bytes[3];
  return r > 0x80 ? 0x88 - r : r + 8;
}

void AlignReply(const AlignStore& store, Block56 out) {
  Header(out, 0x1B, 0x81, 0x04);
  std::memcpy(out + 8, store.bytes, 4);
  out[16] = store.form;
}

int LookUpTemperature(int k, int x) {
  // These tests rely on Expected falling as the temperature rises.
  if (x > Expected(0, k)) return 0;
  if (x < Expected(kMaxCelsius, k)) return kMaxCelsius;
  for (int t = 0; t < kMaxCelsius; ++t)
    if (Expected(t, k) >= x && x >= Expected(t + 1, k)) return t;
  return -1;
}

ThermalReading ReadingFor(int celsius) {
  if (celsius < 0) celsius = 0;
  if (celsius > kMaxCelsius) celsius = kMaxCelsius;
  // A reading changes by less than one unit per degree, so not every
  // temperature has a reading at every calibration: search both bytes and
  // keep the pair whose temperature comes nearest.
  ThermalReading best;
  // Larger than any distance within 0..50, so the first usable pair is taken. Later pairs must be
  // strictly nearer, so ties keep the lowest k, then the lowest x.
  int bestDistance = 1000;
  for (int k = 0; k < 256 && bestDistance > 0; ++k) {
    for (int x = 0; x < 256; ++x) {
      const int t = LookUpTemperature(k, x);
      if (t < 0) continue;
      const int distance = std::abs(t - celsius);
      if (distance < bestDistance) {
        bestDistance = distance;
        best.k = static_cast<std::uint8_t>(k);
        best.x = static_cast<std::uint8_t>(x);
        if (distance == 0) break;
      }
    }
  }
  best.exact = bestDistance == 0;
  return best;
}

void ThermalReply(const ThermalReading& reading, Block56 out) {
  Header(out, 0x1B, 0xC1, 0x00);
  out[7] = 0xF1;
  out[8] = reading.k;
  out[9] = reading.x;
  out[10] = 50;   // level values h1, h2
  out[11] = 60;
  out[12] = 0;    // level tables: first and last index
  out[13] = 99;
}

}  // namespace psim
