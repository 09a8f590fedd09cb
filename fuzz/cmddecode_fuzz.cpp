// The command-stream decoder on any bytes: packets, swath headers, column
// data and placement, in every print mode it reads.
#include "fuzz/fuzz_support.h"
#include "tools/cmddecode/cmddecode.h"
#include "tools/cmddecode/tests/stream_builder.h"

// Input: planes, resolution code, media, paper, alignment value, swath
// width (up to the 300 dpi page's 2608 dots); the stream is the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  cmddec::PrintMode mode;
  mode.planes = qfuzz::kPlaneCounts[in.U8() % 4];
  mode.resolution = qfuzz::kResolutionCodes[in.U8() % 6];
  mode.media = in.U8() % 8;
  mode.paper = in.U8() % 32;
  mode.align_d = 1 + in.U8() % 16;
  mode.swath_width = 1 + in.U16() % 2608;
  if (!cmddec::CheckMode(mode).empty()) return 0;
  const qfuzz::Bytes stream = in.Rest();
  const cmddec::Decoded decoded = cmddec::Decode(stream.data(), stream.size(), mode);
  for (const cmddec::Page& page : decoded.pages) cmddec::Compare(page, mode, {});
  if (decoded.read.packets.size() < 2000) cmddec::ListPackets(decoded.read);
  return 0;
}

void qfuzz::WriteSeeds(Seeds& seeds) {
  struct Mode {
    int planes, res, media, width;
  };
  // planes res media width
  const Mode modes[] = {{1, 0, 0, 640}, {3, 2, 3, 320}, {4, 0, 0, 320}, {4, 3, 0, 320}, {6, 4, 0, 320}, {3, 8, 2, 160}};
  for (const Mode& m : modes) {
    cmddec::PrintMode mode;
    mode.planes = m.planes, mode.resolution = m.res, mode.media = m.media, mode.swath_width = m.width;
    std::vector<cmdtest::Dot> dots;
    for (int line = 1; line < 400; line += 7) dots.push_back({line % m.planes, line, (line * 13) % m.width});
    const Bytes stream = cmdtest::BuildJob(mode, {cmdtest::LinesFromDots(mode, dots)});
    Bytes seed;
    const int planeIndex = m.planes == 1 ? 0 : m.planes == 3 ? 1 : m.planes == 4 ? 2 : 3;
    const int resIndex = m.res == 0 ? 0 : m.res == 2 ? 1 : m.res == 3 ? 2 : m.res == 4 ? 3 : m.res == 6 ? 4 : 5;
    PutU8(&seed, static_cast<std::uint8_t>(planeIndex));
    PutU8(&seed, static_cast<std::uint8_t>(resIndex));
    PutU8(&seed, static_cast<std::uint8_t>(m.media));
    PutU8(&seed, 0);
    PutU8(&seed, 7);  // D = 8
    PutU16(&seed, static_cast<std::uint16_t>(m.width - 1));
    PutBytes(&seed, stream.data(), stream.size());
    seeds.Add(seed);
  }
}
