// Plain models of the band filters and the band-feeding harness.
#include "scanner/imaging/core/filter/tests/filter_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace filtertest {
namespace {

using Kernel = pix::FilterChoice::Kernel;

// Pixel byte of column x (kept inside the line) and channel ch.
int Px(const Line& l, std::int64_t x, int ch, std::uint32_t width, int bpp) {
  // Clamping makes the end pixel stand in for columns beyond it: with width 5, x = -2 reads column
  // 0 and x = 6 reads column 4. The width must be at least 1, since width - 1 is computed
  // unsigned.
  x = std::clamp<std::int64_t>(x, 0, width - 1);
  return l[static_cast<std::size_t>(x) * bpp + ch];
}

// Column x reflected about the line's ends, then kept inside the line.
std::int64_t Reflect(std::int64_t x, std::uint32_t width) {
  // The end column itself is not doubled: with width 5, -1 becomes 1 and 5 becomes 3. The final
  // clamp is for narrow lines, where the mirrored column can fall outside too: with width 2, x =
  // -2 becomes 2 and then 1.
  const std::int64_t last = width - 1;
  if (x < 0) {
    x = -x;
  } else if (x > last) {
    x = 2 * last - x;
  }
  return std::clamp<std::int64_t>(x, 0, last);
}

// An integer luminance with weights 3, 6 and 1 out of 10. Orientation matters because red is read
// from byte 2 in a bottom-up image and from byte 0 otherwise, so the same three bytes can rank
// differently.
int Key(const Line& l, std::int64_t x, std::uint32_t width, bool bottomUp) {
  const int red = Px(l, x, bottomUp ? 2 : 0, width, 3), green = Px(l, x, 1, width, 3);
  const int blue = Px(l, x, bottomUp ? 0 : 2, width, 3);
  return (3 * red + 6 * green + blue) / 10;
}

// The window's pixels (rows in order, columns left to right) sorted by key,
// equal keys in window order.
std::vector<std::int64_t> RankedColumns(const std::vector<const Line*>& rows, std::int64_t x, int first, int last,
                                        std::uint32_t width, bool bottomUp, std::vector<int>* rowOf) {
  struct Entry {
    int key, row;
    std::int64_t column;
  };
  std::vector<Entry> e;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int dx = first; dx <= last; ++dx) {
      // Near an end the clamped column enters the window more than once, which keeps the number of
      // entries at rows times columns. The fixed ranks that callers pick rely on that count.
      const std::int64_t c = std::clamp<std::int64_t>(x + dx, 0, width - 1);
      e.push_back({Key(*rows[r], c, width, bottomUp), r, c});
    }
  }
  // The sort has to be stable because different colours can share a key: (10, 0, 0) and (0, 5, 0)
  // both give 3 top-down. Window order then decides which of them takes a given rank.
  std::stable_sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::vector<std::int64_t> columns;
  rowOf->clear();
  for (const Entry& v : e) {
    columns.push_back(v.column);
    rowOf->push_back(v.row);
  }
  return columns;
}

// The lines a, c and b are the ones above, at and below the output line. The kernel is picked
// first; the 3 x 3 modes at the end share the sums n4 and s9.
int NeighbourPixel(const pix::FilterChoice& f, const Line& a, const Line& c, const Line& b, std::int64_t x, int ch,
                   std::uint32_t w, int bpp) {
  const auto A = [&](int dx) { return Px(a, x + dx, ch, w, bpp); };
  const auto C = [&](int dx) { return Px(c, x + dx, ch, w, bpp); };
  const auto B = [&](int dx) { return Px(b, x + dx, ch, w, bpp); };
  if (f.kernel == Kernel::kMedian) {
    std::vector<int> v;
    for (int dx = -1; dx <= 1; ++dx) v.insert(v.end(), {A(dx), C(dx), B(dx)});
    std::sort(v.begin(), v.end());
    return v[4];
  }
  if (f.kernel == Kernel::kWide) {
    static const int kColumnWeight[5] = {1, 2, 3, 2, 1};
    int sum = 0;
    for (int dx = -2; dx <= 2; ++dx) {
      if (f.wide == pix::WideMode::kBox)
        sum += A(dx) + C(dx) + B(dx);
      else
        sum += kColumnWeight[dx + 2] * (2 * A(dx) + 3 * C(dx) + 2 * B(dx));
    }
    // The divisors are the weight sums: 3 rows of 5 make 15, and column weights totalling 9 times
    // row weights totalling 7 make 63. A lone 255 at the centre of the weighted form gives 255 * 9
    // / 63 = 36.
    return sum / (f.wide == pix::WideMode::kBox ? 15 : 63);
  }
  const int cc = C(0), n4 = C(-1) + C(1) + A(0) + B(0);
  const int s9 = n4 + cc + A(-1) + A(1) + B(-1) + B(1);
  const int k = f.strength;
  int v = 0;
  switch (f.mode) {
    case pix::KernelMode::kSharpen3x3:
      // The centre's net weight is k and its eight neighbours weigh -1 each, so dividing by k - 8
      // leaves flat areas unchanged. The strength must differ from 8 here, and from 4 in the cross
      // form below.
      v = std::max((k + 1) * cc - s9, 0) / (k - 8);
      break;
    case pix::KernelMode::kSharpenCross:
      v = std::max(k * cc - n4, 0) / (k - 4);
      break;
    case pix::KernelMode::kUnsharp: {
      // The centre is pushed away from the mean of the five cross pixels by the gain in
      // sixteenths. The mean is truncated before the subtraction, so merging the divisions would
      // change results.
      const int d = pix::UnsharpGain(k) * (cc - (n4 + cc) / 5);
      v = cc + (d >= 0 ? d / 16 : -((-d + 15) / 16));  // rounded toward minus infinity
      break;
    }
    case pix::KernelMode::kBox:
      v = s9 / 9;
      break;
  }
  return std::clamp(v, 0, 255);
}

// The plain build's shortened kernels of filters 10 to 13 at column x near
// an end; dir is +1 at the left end, -1 at the right.
int PlainEdgePixel(std::uint8_t filter, const Line& up, const Line& down, const Line& c, std::int64_t x, int dir,
                   int k, int ch, std::uint32_t w, int bpp) {
  // Taps lie d columns apart and t counts them inward from x, so one set of formulas serves both
  // ends. O adds the lines above and below, which is why its terms count twice in the divisors.
  const int d = filter >= 12 ? 2 : 1;
  const auto O = [&](int t) { return Px(up, x + t * d * dir, ch, w, bpp) + Px(down, x + t * d * dir, ch, w, bpp); };
  const auto C = [&](int t) { return Px(c, x + t * d * dir, ch, w, bpp); };
  // Here k is the distance from the end. While k is below the tap spacing, tap -1 would fall
  // outside the line, so the first formula of each case leaves it out and divides by its own
  // smaller weight sum.
  const bool first = filter >= 12 ? k < 2 : k < 1;
  switch (filter) {
    case 10:
    case 12:
      if (first) return (O(0) + O(1) + 2 * C(0) + C(1) + C(2)) / 8;
      // The outermost pair is halved with truncation before it is added, so the weights are 2 + 2
      // + 2 + 1 for the outer lines and 5 for the centre line, 12 in all.
      return (O(-1) + O(0) + O(1) + O(2) / 2 + C(-1) + 2 * C(0) + C(1) + C(2)) / 12;
    case 11:
      if (first) return (2 * O(0) + O(1) + 4 * C(0) + 2 * C(1)) / 12;
      return (O(-1) + 2 * O(0) + O(1) + 2 * C(-1) + 4 * C(0) + 2 * C(1)) / 16;
    default:  // 13
      if (first) return (2 * O(0) + O(1) + 4 * C(0) + 2 * C(1)) / 12;
      return (O(0) + (O(-1) + O(1)) / 2 + C(-1) + 2 * C(0) + C(1)) / 8;
  }
}

// The ranks fit the window sizes chosen by the callers: 9 values for filter 1, 12 for filter 2 and
// 15 for filter 3, with the middle at 4, between 5 and 6, and at 7. The remaining rank filters
// average the middle five of 9 values.
int RankRule(std::uint8_t filter, const std::vector<int>& s, int centre) {
  switch (filter) {
    case 1:
      return (s[3] + 2 * s[4] + s[5]) / 4;
    case 2:
      return (s[5] + s[6]) / 2;
    case 3:
      return (s[6] + 2 * s[7] + s[8]) / 4;
    default: {
      const int mean = (s[2] + s[3] + s[4] + s[5] + s[6]) / 5;
      return filter == 9 ? (mean + centre) / 2 : mean;
    }
  }
}

int DescreenPixel(std::uint8_t filter, const Line& u2, const Line& u1, const Line& c, const Line& d1,
                  const Line& d2, std::int64_t x, int ch, std::uint32_t w, int bpp) {
  const bool reflect = filter >= 10;
  const auto at = [&](const Line& l, std::int64_t dx) {
    // Filters 10 and up mirror columns at the ends; for the others the raw column goes to Px,
    // whose clamp repeats the end pixel.
    const std::int64_t col = reflect ? Reflect(x + dx, w) : x + dx;
    return Px(l, col, ch, w, bpp);
  };
  if (filter == 8) return (4 * at(c, 0) + at(c, -1) + at(c, 1) + at(u1, 0) + at(d1, 0)) / 8;
  if (filter >= 10) {
    const bool broad = filter == 10 || filter == 12;
    const Line& up = filter >= 12 ? u2 : u1;
    const Line& down = filter >= 12 ? d2 : d1;
    const int d = filter >= 12 ? 2 : 1;
    static const int kBroadOuter[5] = {1, 2, 2, 2, 1}, kBroadCentre[5] = {2, 2, 4, 2, 2};
    static const int kNarrowOuter[5] = {0, 1, 2, 1, 0}, kNarrowCentre[5] = {1, 2, 4, 2, 1};
    int sum = 0;
    for (int t = -2; t <= 2; ++t) {
      const int outer = (broad ? kBroadOuter : kNarrowOuter)[t + 2], centre = (broad ? kBroadCentre : kNarrowCentre)[t + 2];
      sum += outer * (at(up, t * d) + at(down, t * d)) + centre * at(c, t * d);
    }
    // The weight sums are 2 * 8 + 12 = 28 for the broad tables and 2 * 4 + 10 = 18 for the narrow
    // ones, so flat areas keep their value.
    return sum / (broad ? 28 : 18);
  }
  // Filter 2 has an even window, columns -2 to 1, and therefore leans to the left of x.
  // ReferenceDescreen repeats these bounds for its ranking by key, and the two must agree.
  const int first = filter == 2 || filter == 3 ? -2 : -1, last = filter == 3 ? 2 : 1;
  std::vector<int> v;
  for (const Line* l : {&u1, &c, &d1}) {
    for (int dx = first; dx <= last; ++dx) v.push_back(at(*l, dx));
  }
  std::sort(v.begin(), v.end());
  return RankRule(filter, v, at(c, 0));
}

}  // namespace

Image RandomImage(std::uint32_t width, std::uint32_t bpp, std::uint32_t lines, std::uint32_t seed) {
  // The generator's sequence is fixed by the C++ standard, so a seed gives the same image in every
  // run and a failing case can be repeated.
  std::mt19937 rng(seed);
  Image img(lines, Line(std::size_t{width} * bpp));
  for (Line& l : img) {
    for (std::uint8_t& v : l) v = static_cast<std::uint8_t>(rng());
  }
  return img;
}

Image ReferenceNeighbour(const pix::FilterChoice& choice, bool colour, bool plain, bool bottomUp, const Image& image,
                         std::uint32_t width, std::uint32_t outputs) {
  const int bpp = colour ? 3 : 1;
  Image out;
  for (std::uint32_t y = 0; y < outputs; ++y) {
    // The neighbours come from the input image, never from lines already filtered. A band filter
    // working in place has to give the same result although it overwrites its source.
    const Line& a = image[y ? y - 1 : 0];
    const Line& c = image[y];
    const Line& b = image[std::min<std::size_t>(y + 1, image.size() - 1)];
    Line line(std::size_t{width} * bpp);
    for (std::uint32_t x = 0; x < width; ++x) {
      if (colour && plain && choice.kernel == Kernel::kMedian) {
        std::vector<int> rowOf;
        const auto cols = RankedColumns({&a, &c, &b}, x, -1, 1, width, bottomUp, &rowOf);
        const Line* rows[3] = {&a, &c, &b};
        // Rank 4 is the middle of the nine pixels, and all three channels are copied from that one
        // pixel. The per-channel median below can mix channels of different pixels.
        for (int ch = 0; ch < 3; ++ch) line[x * 3 + ch] = static_cast<std::uint8_t>(Px(*rows[rowOf[4]], cols[4], ch, width, 3));
        continue;
      }
      for (int ch = 0; ch < bpp; ++ch)
        line[std::size_t{x} * bpp + ch] = static_cast<std::uint8_t>(NeighbourPixel(choice, a, c, b, x, ch, width, bpp));
    }
    out.push_back(line);
  }
  return out;
}

Image ReferenceDescreen(std::uint8_t filter, bool colour, bool plain, bool bottomUp, const Image& image,
                        std::uint32_t width, std::uint32_t outputs) {
  const int bpp = colour ? 3 : 1;
  const std::size_t last = image.size() - 1;
  // The least widths keep the inward taps inside the line: with spacing 2, column 3 reaches column
  // 7, hence 8; with spacing 1, column 1 reaches column 3, hence 4. Narrower lines take the
  // reflecting kernel throughout.
  const bool plainEdges = plain && filter >= 10 && width >= (filter >= 12 ? 8u : 4u);
  const std::int64_t edge = filter >= 12 ? 4 : 2;
  Image out;
  for (std::uint32_t y = 0; y < outputs; ++y) {
    const Line& u2 = y >= 2 ? out[y - 2] : image[0];
    const Line& u1 = y >= 1 ? out[y - 1] : image[0];
    const Line& c = image[y];
    const Line& d1 = image[std::min<std::size_t>(y + 1, last)];
    const Line& d2 = image[std::min<std::size_t>(y + 2, last)];
    Line line(std::size_t{width} * bpp);
    for (std::int64_t x = 0; x < width; ++x) {
      const bool rankByKey = colour && plain && filter != 8 && filter < 10;
      std::vector<int> rowOf;
      std::vector<std::int64_t> cols;
      if (rankByKey) {
        const int first = filter == 2 || filter == 3 ? -2 : -1, lastCol = filter == 3 ? 2 : 1;
        cols = RankedColumns({&u1, &c, &d1}, x, first, lastCol, width, bottomUp, &rowOf);
      }
      for (int ch = 0; ch < bpp; ++ch) {
        int v;
        if (rankByKey) {
          const Line* rows[3] = {&u1, &c, &d1};
          std::vector<int> ranked;
          // The order comes from the key but the values from one channel, so a channel's list need
          // not be ascending. RankRule then averages the same pixels for all three channels.
          for (std::size_t r = 0; r < cols.size(); ++r) ranked.push_back(Px(*rows[rowOf[r]], cols[r], ch, width, 3));
          v = RankRule(filter, ranked, Px(c, x, ch, width, 3));
        } else if (plainEdges && (x < edge || x >= width - edge)) {
          const bool left = x < edge;
          const Line& up = filter >= 12 ? u2 : u1;
          const Line& down = filter >= 12 ? d2 : d1;
          v = PlainEdgePixel(filter, up, down, c, x, left ? 1 : -1, static_cast<int>(left ? x : width - 1 - x), ch,
                             width, bpp);
        } else {
          v = DescreenPixel(filter, u2, u1, c, d1, d2, x, ch, width, bpp);
        }
        line[static_cast<std::size_t>(x) * bpp + ch] = static_cast<std::uint8_t>(v);
      }
    }
    out.push_back(line);
  }
  return out;
}

BandRun RunBands(const Image& image, std::uint32_t pixelBytes, const std::vector<std::uint32_t>& bands,
                 std::uint32_t historyLines, std::uint32_t lookAhead, bool bottomUp, bool inPlace,
                 const BandCall& call) {
  constexpr std::uint8_t kFill = 0xA5;
  // Three extra bytes per line hold the fill value, so a write beyond the pixels shows up in the
  // padding check below.
  const std::uint32_t bpl = pixelBytes + 3;
  Line history(std::size_t{historyLines} * bpl, 0x5A);
  BandRun run;
  std::size_t seen = 0;
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const std::uint32_t n = bands[k];
    const bool single = bands.size() == 1, first = k == 0, last = k + 1 == bands.size();
    const std::uint8_t position = single ? 3 : first ? 0 : last ? 2 : 1;
    // The lines held back by the first band come out with later ones: bands of 4, 4 and 2 with a
    // look-ahead of 1 give 3 + 4 + 2 = 9 lines. A first band no longer than the look-ahead gives
    // none.
    const std::uint32_t outputs = first ? n - std::min(n, lookAhead) : n;
    Line src(std::size_t{n} * bpl, kFill);
    for (std::uint32_t i = 0; i < n; ++i)
      std::memcpy(&src[std::size_t{bottomUp ? n - 1 - i : i} * bpl], image[seen + i].data(), pixelBytes);
    // One spare line past the end catches a write beyond the buffer's nominal size.
    Line dst(src.size() + bpl, kFill);
    std::uint8_t* out = inPlace ? src.data() : dst.data();
    run.result = call(src.data(), out, bpl, n, position, history.data());
    if (run.result != 0) return run;
    for (std::uint32_t i = 0; i < outputs; ++i) {
      // Bottom-up output is packed at the start of the buffer, so the earliest image line sits at
      // index outputs - 1, not n - 1.
      const std::uint8_t* line = out + std::size_t{bottomUp ? outputs - 1 - i : i} * bpl;
      run.out.emplace_back(line, line + pixelBytes);
      EXPECT_EQ(line[pixelBytes], kFill) << "wrote the padding of output line " << i;
    }
    // In place, the lines after the outputs still hold source pixels, so the fill value can be
    // checked only in a separate buffer.
    if (!inPlace) {
      const bool untouched = std::all_of(dst.begin() + std::size_t{outputs} * bpl, dst.end(),
                                         [](std::uint8_t v) { return v == kFill; });
      EXPECT_TRUE(untouched) << "wrote past output line " << outputs << " of band " << k;
    }
    seen += n;
  }
  return run;
}

EdgeValueRows::EdgeValueRows(std::uint32_t width, std::uint32_t bpp, std::mt19937& rng) {
  // Four pixels of padding at each end go around all six rows. EXPECT is used because the ASSERT
  // forms return from the function, which a constructor does not allow.
  EXPECT_TRUE(rows_.Allocate(6, width, bpp, 4));
  std::vector<std::uint8_t> line(std::size_t{width} * bpp);
  for (std::size_t r = 0; r < 5; ++r) {
    const unsigned kind = rng() % 5;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A value is drawn for each byte even when the row's kind ignores it, so the generator
      // advances equally whatever kind was picked.
      const std::uint32_t v = rng();
      const std::uint8_t ends[4] = {0, 1, 254, 255};
      line[i] = kind == 0   ? 0
                : kind == 1 ? 255
                : kind == 2 ? (i % 2 ? 255 : 0)
                : kind == 3 ? ends[v % 4]
                            : static_cast<std::uint8_t>(v);
    }
    // Even rows repeat their end pixels and odd rows mirror them, so the kernels meet both kinds
    // of padding in one set.
    rows_.Load(r, line.data(), r % 2 ? pix::EdgeRule::kReflect : pix::EdgeRule::kRepeat);
  }
}

}  // namespace filtertest
