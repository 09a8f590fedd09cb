// Builds images of ToneGrid's table files (F reflective, P positive film,
// N negative film) for a table depth: a 200-byte parameter block, three scan
// curves of 2^depth 16-bit entries, two 33 x 33 x 33 colour grids and, for
// film, the film parameter records. Plausible curves and grids, or test
// contents (identity curves and grids) with the header bytes a test asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonefilegen {

enum class Kind { kReflective, kPositive, kNegative };
char KindLetter(Kind kind);  // 'F', 'P', 'N'

struct FileSpec {
  Kind kind = Kind::kReflective;
  int depth = 16;             // 8..16
  bool identity = false;      // identity curves and grids
  bool readPositive = true;   // byte 39 '1' (asks ReadTable for the P file)
  int recordCount = -1;       // film parameter records; -1: six for film files, none for F
  bool defaultLimits = false; // byte 55 a space (the reader's defaults replace the limits)
};

constexpr std::size_t kBlockBytes = 200;
constexpr int kGridSide = 33;
constexpr std::size_t kGridBytes = 3 * 2 * kGridSide * kGridSide * kGridSide;  // 215,622
constexpr std::size_t kRecordBytes = 34;

// Bytes before the parameter records: 200 + 6 x 2^depth + 2 grids.
std::size_t BaseBytes(int depth);
std::vector<std::uint8_t> BuildFile(const FileSpec& file_shape);

// The twelve limit bytes written at 44..55 (unless defaultLimits).
const std::uint8_t* Limits(Kind kind);
// Level gammas R, G, B and white-balance gammas R, G, B of record `index`
// (0..5, then repeating) as written: two decimals.
void RecordValues(Kind kind, int index, float out[6]);

// Plausible scan curve entry i of channel c (0..2), and grid node value of
// variant v (0, 1) at node (r, g, b), component c.
std::uint16_t CurveEntry(const FileSpec& file_shape, int channel, std::uint32_t i);
std::uint16_t GridValue(const FileSpec& file_shape, int variant, int r, int g, int b, int component);

// File name of a kind: base + "n" + letter + ".bin" (or without the "n").
std::string FileName(const std::string& base, Kind kind, bool withN);

}  // namespace tonefilegen
