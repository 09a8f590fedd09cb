// The scaler's model: each pass over a whole band, written out literally.
#include "scanner/imaging/core/scale/tests/scale_reference.h"

#include <algorithm>

#include "scanner/imaging/core/scale/scale_tables.h"

namespace scaletest {
namespace {

using pix::kHalf;
using pix::kOne;

int Bit(const Line& l, std::uint32_t x) { return (l[x / 8] >> (7 - x % 8)) & 1; }
// Sets bits and clears none, so the line must start out zeroed, as Across and Down make theirs.
void SetBit(Line& l, std::uint32_t x, bool on) {
  if (on) l[x / 8] = static_cast<std::uint8_t>(l[x / 8] | (0x80 >> (x % 8)));
}
int Clamp(int v) { return std::clamp(v, 0, 255); }

// Takes its weights from the scaler's own table builders, so it models how the tables are applied
// and cannot show an error in their contents. Lines are worked out sample by sample, with no ring
// of scaled lines.
struct Model {
  pix::ScaleKind kind;
  int ch;
  std::uint32_t sw, tw, n, m;  // widths, source and target lines
  std::vector<pix::EnlargeEntry> hE, vE;
  pix::ReduceTable hR, vR;

  std::size_t Bytes(std::uint32_t w) const { return kind == pix::ScaleKind::kBW ? (w + 7) / 8 : std::size_t{w} * ch; }

  Line Across(const Line& s) const {
    if (tw == sw) return s;
    Line d(Bytes(tw), 0);
    const bool bits = kind == pix::ScaleKind::kBW;
    if (tw > sw) {
      for (std::uint32_t j = 0; j < tw; ++j) {
        const pix::EnlargeEntry e = hE[j];
        if (bits) {
          // Extrapolating from two bits comes out as the first one: 1 then 0 gives 510, 0 then 1
          // gives -255, and both limits below turn these into 1 and 0.
          const int before = sw < 2 ? 255 * Bit(s, 0) : 255 * (2 * Bit(s, 0) - Bit(s, 1));
          if (e.w0 == kOne) {
            SetBit(d, j, e.index < 0 ? before > 127 : Bit(s, e.index));
          } else {
            const bool upper = e.index < 0 ? before >= 128 : Bit(s, e.index);
            SetBit(d, j, (upper ? e.w0 : 0) + (Bit(s, e.index + 1) ? e.w1 : 0) >= kHalf);
          }
          continue;
        }
        for (int c = 0; c < ch; ++c) {
          // A line one pixel wide has no second pixel to extrapolate from, so its single pixel is
          // repeated.
          const int before = sw < 2 ? s[c] : Clamp(2 * s[c] - s[ch + c]);
          const std::uint32_t a = e.index < 0 ? before : s[e.index * ch + c];
          // With full weight on one sample the other is not read; at the last entry index + 1
          // would be past the line. The blend fits 32 bits, 255 * 2^24 being the most it reaches.
          d[j * ch + c] = static_cast<std::uint8_t>(
              e.w0 == kOne ? a : std::min<std::uint32_t>((a * e.w0 + s[(e.index + 1) * ch + c] * e.w1) >> 24, 255));
        }
      }
      return d;
    }
    for (std::uint32_t j = 0; j < tw; ++j) {
      const pix::ReduceTap* taps = hR.Row(j);
      auto at = [&](std::int64_t i) {
        // Past the right edge the line is mirrored: at sw = 100, 100 reads 99 and 101 reads 98; on
        // a narrow line the result stops at 0.
        if (i >= sw) i = std::max<std::int64_t>(2 * std::int64_t{sw} - 1 - i, 0);
        return static_cast<std::uint32_t>(i);
      };
      if (bits) {
        std::uint64_t acc = 0;
        for (std::uint32_t k = 0; k < hR.counts[j]; ++k) acc += Bit(s, at(taps[k].index)) ? taps[k].weight : 0;
        SetBit(d, j, acc >= kHalf);
        continue;
      }
      for (int c = 0; c < ch; ++c) {
        std::uint32_t acc = 0;
        for (std::uint32_t k = 0; k < hR.counts[j]; ++k) acc += s[at(taps[k].index) * ch + c] * taps[k].weight;
        d[j * ch + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(acc >> 24, 255));
      }
    }
    return d;
  }

  // Weighted sum of lines (pixel bytes or bits) of width w.
  Line Down(const std::vector<const Line*>& rows, const std::vector<std::uint32_t>& weights, std::uint32_t w) const {
    Line d(Bytes(w), 0);
    if (kind == pix::ScaleKind::kBW) {
      for (std::uint32_t x = 0; x < w; ++x) {
        std::uint64_t acc = 0;
        for (std::size_t k = 0; k < rows.size(); ++k) acc += Bit(*rows[k], x) ? weights[k] : 0;
        SetBit(d, x, acc >= kHalf);
      }
      return d;
    }
    // Walks bytes, not pixels: a vertical sum mixes no channels, so colour needs no loop of its
    // own. With weights adding up to kOne, acc stays within 32 bits.
    for (std::size_t x = 0; x < d.size(); ++x) {
      std::uint32_t acc = 0;
      for (std::size_t k = 0; k < rows.size(); ++k) acc += (*rows[k])[x] * weights[k];
      d[x] = static_cast<std::uint8_t>(std::min<std::uint32_t>(acc >> 24, 255));
    }
    return d;
  }
};

}  // namespace

// Bands have to hold at least one line each and add up to no more than the image, as their sizes
// index it directly. The result can depend on how the image is cut, since a band reads nothing but
// its own lines and `prev`.
std::vector<Line> ReferenceScale(pix::ScaleKind kind, const std::vector<Line>& image, std::uint32_t srcWidth,
                                 std::uint32_t targetWidth, std::uint32_t targetLines,
                                 const std::vector<std::uint32_t>& bands) {
  Model md{kind,
           kind == pix::ScaleKind::kColor ? 3 : 1,
           srcWidth,
           targetWidth,
           static_cast<std::uint32_t>(image.size()),
           targetLines,
           {},
           {},
           {},
           {}};
  pix::HeapArray<pix::EnlargeEntry> table;
  // Copied out at once, because the vertical build below reuses `table`.
  if (md.tw > md.sw && pix::BuildEnlargeTable(md.sw, md.tw, &table)) md.hE.assign(table.get(), table.get() + md.tw);
  if (md.m > md.n && pix::BuildEnlargeTable(md.n, md.m, &table)) md.vE.assign(table.get(), table.get() + md.m);
  if (md.tw < md.sw) pix::BuildReduceTable(md.sw, md.tw, &md.hR);
  if (md.m < md.n) pix::BuildReduceTable(md.n, md.m, &md.vR);

  std::vector<Line> out;
  std::uint32_t seenSrc = 0, seenDst = 0;
  Line prev;
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const std::uint32_t nb = bands[b];
    const std::vector<Line> band(image.begin() + seenSrc, image.begin() + seenSrc + nb);
    const std::uint32_t g = pix::BandOutputLines(nb, seenSrc, md.n, md.m);
    if (b == 0) {  // the line above the image
      prev = band[0];
      if (kind != pix::ScaleKind::kBW)
        for (std::size_t i = 0; i < prev.size(); ++i)
          prev[i] = static_cast<std::uint8_t>(Clamp(2 * band[0][i] - band[nb > 1 ? 1 : 0][i]));
    }
    if (md.m == md.n) {
      for (const Line& l : band) out.push_back(md.Across(l));
    } else if (md.m > md.n) {
      std::vector<Line> across;
      for (const Line& l : band) across.push_back(md.Across(l));
      const Line above = md.Across(prev);
      for (std::uint32_t k = 0; k < g; ++k) {
        const pix::EnlargeEntry e = md.vE[seenDst + k];
        const std::int64_t p = std::int64_t{e.index} - seenSrc;
        const Line& upper = p < 0 ? above : across[p];
        if (e.w0 == kOne) {
          out.push_back(upper);
          continue;
        }
        out.push_back(md.Down({&upper, p < 0 ? &across[0] : &across[p + 1]}, {e.w0, e.w1}, md.tw));
      }
    } else {
      // Lines reduced before a widening across, otherwise after it.
      const bool downFirst = md.tw > md.sw;
      std::vector<Line> lines;
      for (const Line& l : band) lines.push_back(downFirst ? l : md.Across(l));
      const Line above = downFirst ? prev : md.Across(prev);
      for (std::uint32_t k = 0; k < g; ++k) {
        const pix::ReduceTap* taps = md.vR.Row(seenDst + k);
        std::vector<const Line*> rows;
        std::vector<std::uint32_t> weights;
        for (std::uint32_t t = 0; t < md.vR.counts[seenDst + k]; ++t) {
          const std::int64_t f = std::int64_t{taps[t].index} + 1 - seenSrc;
          // Window lines before the band read the line above, and those after it the last line,
          // keeping their full weights: with 10 seen and 4 in the band, index 14 gives f = 5, read
          // as 3.
          rows.push_back(f < 0 ? &above : &lines[std::min<std::int64_t>(f, nb - 1)]);
          weights.push_back(taps[t].weight);
        }
        const Line down = md.Down(rows, weights, downFirst ? md.sw : md.tw);
        out.push_back(downFirst ? md.Across(down) : down);
      }
    }
    // Kept as the raw source line, since the next band scales it across itself where needed.
    prev = band[nb - 1];
    seenSrc += nb;
    seenDst += g;
  }
  return out;
}

}  // namespace scaletest
