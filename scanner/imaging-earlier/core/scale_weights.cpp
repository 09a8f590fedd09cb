// Building the earlier build's enlarging and reducing tables.
#include "scanner/imaging-earlier/core/scale_weights.h"

#include <cmath>

#include "shared/ieee_rounding.h"
#include "shared/image_process_info.h"

namespace pixcore {
namespace {

using pixrec::IPR_NO_CHANGE;
using pixrec::IPR_NO_MEMORY;
using pixrec::IPR_OK;

// Rounds to the nearest 1/128 step, so 0.5 gives 64 and 1.0 gives 128; the 0 to 1 range of
// CubicWeight therefore fits the byte.
std::uint8_t Steps128(float w) { return static_cast<std::uint8_t>(std::floor(w * 128.0f + 0.5f)); }

}  // namespace

float CubicWeight(float t) {
  if (t <= 0.0f) return 1.0f;
  if (t >= 1.0f) return 0.0f;
  return 2.0f * t * t * t - 3.0f * t * t + 1.0f;
}

// Positions count from 1 while scaling and are shifted back to 0-based indices at the end. With 2
// sources and 4 outputs s is 2, so the first output has x = 0.5 and c = 0 and gets the entry {-1,
// 64, 64}.
std::uint8_t BuildEnlargeTable(std::uint32_t outputs, std::uint32_t sources, pix::HeapArray<EnlargeEntry>* table) {
  if (sources > outputs || sources == 0) return IPR_NO_CHANGE;
  if (!table->Allocate(outputs)) return IPR_NO_MEMORY;
  const fp::FloatRounding ieee;  // the weights decide bytes
  const float s = static_cast<float>(outputs) / static_cast<float>(sources);
  for (std::uint32_t i = 1; i <= outputs; ++i) {
    const float x = static_cast<float>(i) / s;
    const auto c = static_cast<std::int32_t>(x);
    const float d = x - static_cast<float>(c);
    EnlargeEntry e{c - 1, Steps128(CubicWeight(d)), 0};
    if (e.w1 != 128) {
      e.w2 = Steps128(CubicWeight(1.0f - d));
      const unsigned sum = e.w1 + e.w2;
      // Rounding the two weights separately can miss 128: 65 and 64 sum to 129 and are rescaled to
      // 64 and 64. The blend shifts right by 7, so another sum would shift the level of flat
      // areas.
      if (sum != 128) {
        e.w1 = static_cast<std::uint8_t>(static_cast<float>(e.w1) * 128.0f / static_cast<float>(sum) + 0.5f);
        e.w2 = static_cast<std::uint8_t>(128 - e.w1);
      }
    }
    // Rounding of x near the last pixel must not reach past the source.
    if (e.index > static_cast<std::int32_t>(sources) - 2 && e.w1 != 128) {
      e = {static_cast<std::int32_t>(sources) - 1, 128, 0};
    }
    (*table)[i - 1] = e;
  }
  return IPR_OK;
}

std::uint8_t BuildReduceTable(std::uint32_t outputs, std::uint32_t sources, ReduceTable* table) {
  table->Reset();
  if (outputs > sources || outputs == 0) return IPR_NO_CHANGE;
  const fp::FloatRounding ieee;  // the weights decide bytes
  const float d = static_cast<float>(outputs) / static_cast<float>(sources);
  float e = 1.0f / d;
  if (d > 0.83f && d < 0.95f) e *= 1.2f;
  // The span from c - e to c + e holds at most 2 * ceil(e) + 1 whole positions, which bounds the
  // pairs of one output.
  const auto room = static_cast<std::uint64_t>(2 * std::ceil(e) + 1);
  if (!table->start.Allocate(std::uint64_t{outputs} + 1) || !table->pairs.Allocate(room * outputs)) {
    table->Reset();
    return IPR_NO_MEMORY;
  }
  table->support = e;
  std::uint32_t next = 0;
  for (std::uint32_t g = 1; g <= outputs; ++g) {
    table->start[g - 1] = next;
    const float c = static_cast<float>(g) / d;
    const auto first = static_cast<std::int64_t>(std::ceil(c - e));
    const auto last = static_cast<std::int64_t>(std::floor(c + e));
    const std::uint32_t begin = next;
    float sum = 0;
    for (std::int64_t u = first; u <= last && next - begin < room; ++u) {
      // With 4 sources and 2 outputs e is 2 and the first c is 2: positions 1, 2 and 3 weigh 0.25,
      // 0.5 and 0.25, while 0 and 4 weigh nothing and are skipped.
      const float w = CubicWeight(std::fabs(c - static_cast<float>(u)) / e) / e;
      if (w == 0.0f) continue;
      table->pairs[next++] = ReducePair{static_cast<std::int32_t>(u - 1), w};
      sum += w;
    }
    // Dividing by the sum brings each run's weights to a total of about 1, so a flat area keeps
    // its level.
    if (sum != 0.0f && sum != 1.0f) {
      for (std::uint32_t k = begin; k < next; ++k) table->pairs[k].weight /= sum;
    }
  }
  // The closing offset lets Count subtract neighbours for the last output too.
  table->start[outputs] = next;
  return IPR_OK;
}

}  // namespace pixcore
