// GetTable and GetTableW: read selections and resampling.
#include "scanner/tonegrid/core/read_out.h"

#include <cmath>

namespace tonegrid {
namespace {

// The tables of a group have consecutive indexes, so a group is named by its first index and a
// count. The pointers lead into the set itself; nothing is copied.
int Run(const TableSet& set, int first, int count, const std::uint16_t* out[4]) {
  for (int t = 0; t < count; ++t) out[t] = set.Table(first + t);
  return count;
}

// R, G, B and G again.
int ColorAndGreen(const TableSet& set, int first, const std::uint16_t* out[4]) {
  Run(set, first, 3, out);
  out[3] = set.Table(first + 1);
  return 4;
}

// Gray output uses the green table, first + 1, for all four places.
int GreenFourTimes(const TableSet& set, int first, const std::uint16_t* out[4]) {
  for (int t = 0; t < 4; ++t) out[t] = set.Table(first + 1);
  return 4;
}

// The scan curve flag wins over the grid flag, and the combined tables are read only when both are
// clear.
int ColorSelection(const TableSet& set, const std::uint16_t* out[4]) {
  if (set.current.scanCurveFlag) return ColorAndGreen(set, kScanCurves, out);
  if (set.current.colorGridFlag) return ColorAndGreen(set, kIdentity, out);
  return ColorAndGreen(set, kCombined, out);
}

// Unlike the colour selection, this one ignores the grid flag.
int GraySelection(const TableSet& set, const std::uint16_t* out[4]) {
  return GreenFourTimes(set, set.current.scanCurveFlag ? kScanCurves : kCombined, out);
}

// The resamplers take E to be 2^d: they step through the entries by shifts of d and scale the
// values by E.
struct Source {
  const std::uint16_t* table;
  std::uint32_t entries;  // E
  std::uint16_t depth;    // d
};

// Value at output entry j of N = 2^b when b > d: the interpolated source
// value, or a whole source entry when the position falls on one.
struct Sample {
  // When this is set, `whole` alone carries the value and `blend` is not used, so that the result
  // is scaled in integers.
  bool exact;
  std::uint32_t whole;  // S[i]
  double blend;         // S[i](1 - f) + S[i + 1] f
};

// With E = 1024 and N = 4096, entry j = 5 falls at 5 x 1024 / 4096 = 1.25, which gives 0.75 S[1] +
// 0.25 S[2]; j = 4 falls exactly on S[1].
Sample Interpolate(const Source& s, std::uint32_t j, std::uint32_t n) {
  const double p = static_cast<double>(j) * s.entries / n;
  const std::uint32_t i = static_cast<std::uint32_t>(p);
  const double f = p - i;
  // Past the last entry there is no neighbour, so the last one stands in for it. In the same
  // example j = 4095 falls at 1023.75 and yields S[1023].
  const std::uint32_t up = i + 1 < s.entries ? i + 1 : s.entries - 1;
  if (f < 0.001) return {true, s.table[i], 0.0};
  return {false, s.table[i], s.table[i] * (1 - f) + s.table[up] * f};
}

void ResampleWide(const Source& s, std::uint16_t b, std::uint16_t* out) {
  const std::uint32_t n = 1u << b;
  if (b == s.depth) {
    for (std::uint32_t j = 0; j < n; ++j) out[j] = s.table[j];
  } else if (b < s.depth) {
    const int shift = s.depth - b;
    // Both index and value lose the extra bits. From depth 12 to 8 bits the shift is 4: j = 255
    // reads S[4080], and a value of 4080 becomes 255.
    for (std::uint32_t j = 0; j < n; ++j) out[j] = static_cast<std::uint16_t>(s.table[j << shift] >> shift);
  } else {
    for (std::uint32_t j = 0; j < n; ++j) {
      const Sample v = Interpolate(s, j, n);
      // Values grow by N / E: from depth 10 to 12 bits 1000 becomes 4000, and the top value 1023
      // becomes 4092, not 4095. Both branches cut off the fraction.
      out[j] = v.exact ? static_cast<std::uint16_t>(static_cast<std::uint64_t>(v.whole) * n / s.entries)
                       : static_cast<std::uint16_t>(v.blend * n / s.entries);
    }
  }
}

// 8-bit values: depth 8 copies, deeper tables scale by 256 / E.
void ResampleBytes(const Source& s, std::uint16_t b, std::uint8_t* out) {
  // Here `b` sets only the number of entries; the values are bytes for every `b`, so 10 bits give
  // 1024 bytes per table.
  const std::uint32_t n = 1u << b;
  const std::uint32_t e = s.entries;
  if (b <= s.depth) {
    const int shift = s.depth - b;
    // With E = 4096 a value of 4095 gives 4095 x 256 / 4096 = 255 after truncation. A value below
    // E cannot exceed 255, and with E = 256 it stays unchanged.
    for (std::uint32_t j = 0; j < n; ++j) out[j] = static_cast<std::uint8_t>(s.table[j << shift] * 256u / e);
  } else {
    for (std::uint32_t j = 0; j < n; ++j) {
      const Sample v = Interpolate(s, j, n);
      out[j] = v.exact ? static_cast<std::uint8_t>(v.whole * 256u / e)
                       : static_cast<std::uint8_t>(v.blend * 256 / e);
    }
  }
}

// The shared frame of GetTable and GetTableW: it checks the arguments, selects the tables and
// leaves the value rule to `resample`.
template <typename Out, typename Resample>
void ReadOut(const TableSet& set, Out* buffer, std::int32_t bits, std::uint32_t id, Resample resample) {
  // Only the low 16 bits count: -1 becomes 65535 and is refused, while 65544 becomes 8 and is
  // accepted.
  const std::uint16_t b = static_cast<std::uint16_t>(bits);
  if (b < 1 || b > 16 || buffer == nullptr) return;
  const std::uint16_t* tables[4];
  const int k = SelectTables(set, id, tables);
  const std::uint32_t n = 1u << b;
  // Table t starts t x 2^b elements into the buffer, so the caller must provide k x 2^b elements;
  // four tables at 8 bits need 1024. With k = 0 nothing is written.
  for (int t = 0; t < k; ++t) resample(Source{tables[t], set.entries, set.depth}, b, buffer + t * n);
}

}  // namespace

// Identifiers are compared whole, not bit by bit: a combination of several selects nothing unless
// it equals one of the cases. The group identifiers name fixed tables, while the reflective,
// transparency and negative ones also depend on the current settings.
int SelectTables(const TableSet& set, std::uint32_t id, const std::uint16_t* out[4]) {
  const bool fileTable = set.fileTable != 0;
  switch (id) {
    case TID_LEVEL: return Run(set, kLevel, 4, out);
    case TID_CURVE: return Run(set, kCurve, 4, out);
    case TID_BALANCE: return Run(set, kBalance, 3, out);
    case TID_ADJUST: return Run(set, kAdjust, 3, out);
    case TID_BRIGHT_CONTRAST: return Run(set, kBrightContrast, 1, out);
    case TID_CHROMA: return Run(set, kChroma, 4, out);
    case TID_FLAVOR: return Run(set, kFlavor, 1, out);
    case TID_COMBINED: return Run(set, kCombined, 4, out);
    case TID_CIS: return Run(set, kCis, 1, out);
    case TID_DEFAULT_GAMMA: return Run(set, kDefaultGamma, 4, out);
    case TID_DEFAULT_CURVE: return Run(set, kDefaultCurve, 4, out);
    case TID_FILM_GAIN: return Run(set, kFilmGain, 3, out);
    case TID_FILM_LEVEL: return Run(set, kFilmLevel, 3, out);
    case TID_FILM_GAMMA: return Run(set, kFilmGamma, 3, out);
    case TID_FILM_COMBINED: return Run(set, kFilmCombined, 3, out);
    case TID_FILM_CHAIN: return Run(set, kFilmChain, 4, out);
    // The faded group is never read out: its identifier reads identity.
    case TID_FADED:
    case TID_IDENTITY:
    case TID_IDENTITY_SET: return ColorAndGreen(set, kIdentity, out);
    case TID_REFLECTIVE_COLOR:
    case TID_TRANSPARENCY_COLOR: return ColorSelection(set, out);
    case TID_REFLECTIVE_GRAY:
    case TID_TRANSPARENCY_GRAY: return GraySelection(set, out);
    case TID_NEGATIVE_GAIN:
      // The gain tables are read only without a negative file and with the gain flag set;
      // otherwise the three places hold identity.
      return Run(set, !fileTable && set.current.filmGainFlag ? kFilmGain : kIdentity, 3, out);
    case TID_NEGATIVE_COLOR:
      // Without a negative file the film chain carries the whole correction, so the scan curve
      // flag plays no part here.
      if (!fileTable) return Run(set, kFilmChain, 4, out);
      return ColorAndGreen(set, set.current.scanCurveFlag ? kScanCurves : kIdentity, out);
    case TID_NEGATIVE_GRAY:
      // With a file but no scan curve flag, gray reads the film chain where colour reads identity.
      return GreenFourTimes(set, fileTable && set.current.scanCurveFlag ? kScanCurves : kFilmChain, out);
    default: return 0;
  }
}

void GetTable(const TableSet& set, std::uint8_t* buffer, std::int32_t bits, std::uint32_t id) {
  ReadOut(set, buffer, bits, id, ResampleBytes);
}

void GetTableW(const TableSet& set, std::uint16_t* buffer, std::int32_t bits, std::uint32_t id) {
  ReadOut(set, buffer, bits, id, ResampleWide);
}

// The table need not belong to a group, but it must have the set's number of entries and depth.
void TableToBytes(const TableSet& set, const std::uint16_t* table, std::uint8_t out[256]) {
  ResampleBytes(Source{table, set.entries, set.depth}, 8, out);
}

}  // namespace tonegrid
