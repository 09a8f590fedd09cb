// Generator of the maintenance pattern files (nozzle check, cleaning,
// alignment chart per cartridge combination): small pages of halftoned
// lines run through rasterpack's core, whose command stream is recorded as
// the language monitor's parser would receive it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace patterngen {

// The head configurations the patterns exist for.
enum class Heads { kColourOnly, kColourPhoto, kColourBlack, kBlackOnly };

struct PatternFile {
  const char* name;      // "QV28Ckc.out"
  std::uint32_t pattern;  // 1 nozzle check, 2 cleaning, 3 alignment
  Heads heads;
};

constexpr int kFileCount = 12;
extern const PatternFile kFiles[kFileCount];

// The mode a head configuration prints in: modes whose resolution and
// swath width the device tells from the stream itself. Draft at 300 dpi,
// except where black must fire its own nozzles (draft prints black with the
// colour inks when both heads are in) and six inks (no draft mode): 600 dpi.
struct Mode {
  int planes, resolution, media, swathWidth, printQuality;
};
Mode ModeOf(Heads heads);

// The command stream of one pattern page: begin job, paper load, swaths,
// eject and end job. Empty with `error` set when rasterpack refused it.
std::vector<std::uint8_t> MakePattern(std::uint32_t pattern, Heads heads, std::string* error);

}  // namespace patterngen

namespace patterngen {

// One file, gzip-compressed or plain; false when it cannot be written.
bool WritePatternFile(const std::string& path, const std::vector<std::uint8_t>& stream, bool compressed);
// The twelve files into `folder` ('/' joins; Windows takes it too): the
// count written, or -1 with `error`.
int WriteAll(const std::string& folder, bool compressed, std::string* error);

}  // namespace patterngen
