// A slow, literal model of the four cores, written from the algorithm's
// description rather than from the kernels: every cell is a memory access,
// every decision a branch. Tests run it beside the engine on the same lines.
#pragma once

#include <cstdint>
#include <vector>

#include "printer/halftone/core/halftone_core.h"

namespace halftone_test {

class ReferenceCore {
 public:
  // Takes the configuration and the per-value tables of a freshly started
  // engine (they never change after set-up); keeps its own line state.
  explicit ReferenceCore(const halftone::HalftoneEngine& engine);
  void Line(const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start, int count);

  // Line state, for tests that look inside.
  std::vector<std::int32_t>& ErrorRow(int plane, int which) { return rows_[plane][which]; }

 private:
  void Reset(const std::uint8_t* planes);
  void Full(const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start, int count);
  void Simple(const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start, int count);
  void Ordered(const std::uint8_t* matrix, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line,
               int start, int count);
  std::int32_t& Cell(int plane, int which, int position) { return rows_[plane][which][position + 1]; }
  void SetDot(std::uint8_t* out, int plane, int position) const;

  const halftone::HalftoneEngine& en_;
  int core_, planes_, F_, W_;
  std::vector<std::vector<std::int32_t>> rows_[halftone::kMaxPlanes];
  std::vector<std::uint8_t> prev_[halftone::kMaxPlanes], cur_[halftone::kMaxPlanes];
  std::int32_t running_[halftone::kMaxPlanes] = {};
  int lastLine_ = -1;
  bool resetRequest_ = true;
};

}  // namespace halftone_test
