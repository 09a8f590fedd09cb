// Test-side stream builder: lays halftoned lines out in swaths and writes
// them as the printer's command stream, following the packet, swath header,
// nozzle-order and column-compression formats, so the decoder can be
// checked against streams whose dots are known.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/cmddecode/cmddecode.h"

namespace cmdtest {

using Bytes = std::vector<std::uint8_t>;

struct BuildOptions {
  bool raw = false;         // send every swath raw (ESC 0x41)
  bool parts_advance = false;  // advances by the swath header's formula (N·D) instead of the exact move
  std::uint16_t load_bytes = 0x4078;  // bytes 5 and 6 of each paper load (the media's feed)
  std::uint8_t eject_byte = 0x82;     // byte 5 of each eject
};

// One page of halftoned lines into a whole job: ESC 'a', spits, ESC '!',
// line feed, swaths, ESC '"', ESC '3', ESC 'b'.
Bytes BuildJob(const cmddec::PrintMode& mode, const std::vector<std::vector<cmddec::InputLine>>& pages,
               const BuildOptions& options = BuildOptions());

// Lines with dots for tests: plane p, line, dot x set.
struct Dot {
  int plane;
  int line;
  int x;
};
std::vector<cmddec::InputLine> LinesFromDots(const cmddec::PrintMode& mode, const std::vector<Dot>& dots);

// Compresses packed columns (already in send order); empty when the swath
// goes out raw.
Bytes CompressColumns(const std::uint8_t* columns, int count, int column_bytes);

}  // namespace cmdtest
