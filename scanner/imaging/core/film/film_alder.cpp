// Film frames in the 8 x 10 holder: six slides of a slide holder or one
// sheet of film (positive), three strips (negative).
#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/film/film_internal.h"

namespace pix {
namespace {

// Locates picture frames on an 8 x 10 inch scan from holder geometry kept in 1/60 inch and scaled
// to the scan's dpi. For positive film the dark margins decide the path: a slide holder goes to
// Slides, which measures the runs of open light, and anything else goes to Sheet, which measures
// the film's dark edge row by row. Both then move a frame-sized window over the candidate area and
// take the place with the most light. Negative film has the holder's bars checked first, then each
// strip searched. Frames reach the caller's array through one FrameSink, whose count is the
// answer.
constexpr int kDarkByte = 20;     // holder margins and sheet edges
constexpr int kBrightByte = 200;  // all three above: open light
constexpr std::uint32_t kRunCount = 20;
constexpr std::uint32_t kSlideLight = 600, kSheetLight = 660;  // three-byte sums

// Lengths in 1/60 inch at scale s.
struct Scaled {
  // The scale s is dpi / 60. Each length is truncated by itself, so sums can be a pixel off: at 75
  // dpi L(30) + L(10) is 37 + 12 = 49, but L(40) is 50.
  double s;
  std::int32_t operator()(double v) const { return static_cast<std::int32_t>(v * s); }
};

bool AnyBright(const pixrec::ImageView& img, ImageRect r) {
  // A margin that clipping leaves empty has nothing bright in it, so it passes as dark.
  if (!ClipToImage(img, r)) return false;
  for (std::int32_t y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* px = img.Row(y) + static_cast<std::size_t>(r.left) * 3;
    for (std::int32_t b = 0; b < (r.right - r.left + 1) * 3; ++b)
      if (px[b] > kDarkByte) return true;
  }
  return false;
}

// The slide holder's margins are dark; its top and bottom bands are read
// from byte 30s of each row.
bool SlideHolderPresent(const pixrec::ImageView& img, const Scaled& L) {
  const std::int32_t top = L(10), rows = L(580);
  if (AnyBright(img, ImageRect{L(10), top, L(65) - 1, top + rows - 1}) ||
      AnyBright(img, ImageRect{L(10) + L(405), top, L(65) + L(405) - 1, top + rows - 1}))
    return false;
  // These are byte offsets, not pixels: at 60 dpi bytes 30 to 1409 cover pixels 10 to 469. The
  // start may fall inside a pixel at other scales, which does no harm because every byte meets the
  // same limit.
  const std::int64_t from = L(30), to = std::min<std::int64_t>(from + 3 * std::int64_t{L(470) - L(10)}, 3 * img.width);
  for (std::int32_t band : {L(10), L(550)})
    for (std::int32_t y = band; y < band + L(40) && y < img.height; ++y)
      for (std::int64_t b = from; b < to; ++b)
        if (img.Row(y)[b] > kDarkByte) return false;
  return true;
}

struct Run {
  std::int32_t start, end;
};

// Runs of lines whose next five counts all exceed 20; false for more than
// `wanted` starts or fewer runs.
bool FindRuns(const std::vector<std::uint32_t>& counts, std::int32_t from, std::int32_t to, int wanted, Run* runs) {
  int found = 0;
  bool inside = false;
  // Starting needs five counts above 20 and ending needs five below it, so a speck or gap shorter
  // than five lines neither opens nor splits a run. Counts past the vector read as 0.
  auto all = [&](std::int32_t x, bool above) {
    for (std::int32_t i = x; i < x + 5; ++i) {
      const std::uint32_t c = i < static_cast<std::int32_t>(counts.size()) ? counts[static_cast<std::size_t>(i)] : 0;
      if (above ? c <= kRunCount : c >= kRunCount) return false;
    }
    return true;
  };
  for (std::int32_t x = from; x < to; ++x) {
    if (!inside && all(x, true)) {
      if (found == wanted) return false;
      // The end is preset to the limit for a run still open when the scan stops. Otherwise it
      // becomes the first dim line, so end - start is the length.
      runs[found++] = Run{x, to};
      inside = true;
    } else if (inside && all(x, false)) {
      runs[found - 1].end = x;
      inside = false;
    }
  }
  return found == wanted;
}

// Three-byte sums of a clipped rectangle, row by row.
std::vector<std::uint32_t> Values(const pixrec::ImageView& img, const ImageRect& r) {
  // The rectangle must already lie inside the image. The row-by-row order is what lets
  // FindMaxWindowSum take this vector with just a width and height.
  std::vector<std::uint32_t> v;
  v.reserve(static_cast<std::size_t>(r.right - r.left + 1) * static_cast<std::size_t>(r.bottom - r.top + 1));
  for (std::int32_t y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* px = img.Row(y) + static_cast<std::size_t>(r.left) * 3;
    for (std::int32_t x = r.left; x <= r.right; ++x, px += 3) v.push_back(px[0] + px[1] + px[2]);
  }
  return v;
}

int Slides(const pixrec::ImageView& img, const Scaled& L, float s, film::FrameSink& sink) {
  // Counts of open-light pixels per column and per row. Parts beyond a smaller image stay 0 and so
  // end any run there.
  std::vector<std::uint32_t> columns(static_cast<std::size_t>(L(450)), 0), rows(static_cast<std::size_t>(L(580)), 0);
  for (std::int32_t y = 0; y < std::min<std::int64_t>(L(580), img.height); ++y) {
    const std::uint8_t* px = img.Row(y);
    for (std::int32_t x = 0; x < std::min<std::int64_t>(L(450), img.width); ++x, px += 3)
      if (px[0] > kBrightByte && px[1] > kBrightByte && px[2] > kBrightByte)
        ++columns[static_cast<std::size_t>(x)], ++rows[static_cast<std::size_t>(y)];
  }
  Run across[2], down[3];
  if (!FindRuns(columns, L(10), L(445), 2, across) || !FindRuns(rows, L(10), L(575), 3, down)) return 0;
  auto between = [&](const Run& r, double low, double high) {
    return r.end - r.start > L(low) && r.end - r.start < L(high);
  };
  std::int32_t X[2], Y[3];
  // Both run lengths use the same offset: a narrow run begins at the same left edge as a wide one.
  if (between(across[0], 135, 145) || between(across[0], 18, 25))
    X[0] = across[0].start + L(32);
  else
    return 0;
  // Here a narrow run is the right end of a wide one. If the wide run starts at S and is 140 long,
  // a narrow run of 20 starts at S + 120, and S + 120 - 111 gives the same S + 9.
  if (between(across[1], 135, 145))
    X[1] = across[1].start + L(9);
  else if (between(across[1], 18, 25))
    X[1] = across[1].start - L(111);
  else
    return 0;
  for (int i = 0; i < 3; ++i) {
    // The two cases agree when the short run begins 40 units below the start of the long one: 40 -
    // 31 = 9.
    if (between(down[i], 115, 125))
      Y[i] = down[i].start + L(9);
    else if (between(down[i], 38, 48))
      Y[i] = down[i].start - L(31);
    else
      return 0;
  }
  if (X[0] < L(50) || Y[0] < L(50)) return 0;
  const std::int32_t side = L(100), wide = L(79), narrow = L(53);
  // Nine tenths of a block of 100 x 100 units: at 60 dpi a block with 9000 or more of its 10000
  // pixels over kSlideLight is skipped as empty.
  const auto emptyFrom = static_cast<std::int64_t>(9000.0 * s * s);
  // Frames come out down the left column first, then down the right: i / 3 picks the column, i % 3
  // the row.
  for (int i = 0; i < 6 && !sink.Full(); ++i) {
    const ImageRect whole{X[i / 3], Y[i % 3], X[i / 3] + side - 1, Y[i % 3] + side - 1};
    ImageRect block = whole;
    // A block reaching past the image holds no slide this holder can take.
    if (!ClipToImage(img, block) || block.left != whole.left || block.top != whole.top || block.right != whole.right ||
        block.bottom != whole.bottom)
      continue;
    const std::vector<std::uint32_t> v = Values(img, block);
    const std::int64_t lit = std::count_if(v.begin(), v.end(), [](std::uint32_t x) { return x > kSlideLight; });
    if (lit >= emptyFrom) continue;
    const std::int32_t w = block.right - block.left + 1, h = block.bottom - block.top + 1;
    WindowPos landscape, portrait;
    // Both orientations cover the same number of pixels, so their sums compare directly. A tie
    // goes to portrait.
    const std::uint64_t a = FindMaxWindowSum(v.data(), w, h, wide, narrow, landscape);
    const std::uint64_t b = FindMaxWindowSum(v.data(), w, h, narrow, wide, portrait);
    const bool tall = b >= a;
    const WindowPos& at = tall ? portrait : landscape;
    const std::int32_t x = block.left + at.x, y = block.top + at.y;
    sink.Add(ImageRect{x, y, x + (tall ? narrow : wide), y + (tall ? wide : narrow)});
  }
  return sink.count();
}

// Where each row's dark film edge lies: the first dark run of `run` pixels
// from the left, and from the right (a pixel below 20 followed by pixels of
// at most 20).
struct SheetRows {
  std::vector<std::int32_t> left, right;
};
SheetRows SheetEdges(const pixrec::ImageView& img, const Scaled& L) {
  const std::int32_t rows = static_cast<std::int32_t>(std::min<std::int64_t>(L(590), img.height)), run = L(10),
                     lastLeft = L(470), firstRight = L(479);
  const auto span =
      static_cast<std::int32_t>(std::min<std::int64_t>(img.width, std::max(lastLeft + run, firstRight + 1)));
  // The defaults put left (470) beyond right (10), so a row where neither edge is found, or one
  // below the image, reads as closed.
  SheetRows e{std::vector<std::int32_t>(static_cast<std::size_t>(L(590)), lastLeft),
              std::vector<std::int32_t>(static_cast<std::size_t>(L(590)), run)};
  // Lengths of the dim run that starts at x going right, and of the one that ends at x going left.
  // Each has a spare zero entry at its outer end, so a row takes one pass each way instead of a
  // rescan for every x.
  std::vector<std::int32_t> ahead(static_cast<std::size_t>(span) + 1, 0), behind(ahead.size(), 0);
  std::vector<std::uint8_t> strict(static_cast<std::size_t>(span), 0);
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::uint8_t* row = img.Row(y);
    for (std::int32_t x = span - 1; x >= 0; --x) {
      const std::uint8_t* px = row + static_cast<std::size_t>(x) * 3;
      const bool dim = px[0] <= kDarkByte && px[1] <= kDarkByte && px[2] <= kDarkByte;
      strict[static_cast<std::size_t>(x)] = px[0] < kDarkByte && px[1] < kDarkByte && px[2] < kDarkByte;
      ahead[static_cast<std::size_t>(x)] = dim ? ahead[static_cast<std::size_t>(x) + 1] + 1 : 0;
    }
    for (std::int32_t x = 0; x < span; ++x) {
      const std::uint8_t* px = row + static_cast<std::size_t>(x) * 3;
      const bool dim = px[0] <= kDarkByte && px[1] <= kDarkByte && px[2] <= kDarkByte;
      behind[static_cast<std::size_t>(x) + 1] = dim ? behind[static_cast<std::size_t>(x)] + 1 : 0;
    }
    for (std::int32_t x = 0; x < std::min(lastLeft, span); ++x)
      if (strict[static_cast<std::size_t>(x)] && ahead[static_cast<std::size_t>(x)] >= run) {
        e.left[static_cast<std::size_t>(y)] = x;
        break;
      }
    // The rightmost pixel that ends a long enough dim run. At 60 dpi a row dark from 100 to 331
    // gives left 100 and right 331.
    for (std::int32_t x = std::min(firstRight, span - 1); x > run; --x)
      if (strict[static_cast<std::size_t>(x)] && behind[static_cast<std::size_t>(x) + 1] >= run) {
        e.right[static_cast<std::size_t>(y)] = x;
        break;
      }
  }
  return e;
}

// Window sizes of the three sheet sizes (width x height, then turned).
struct SheetClass {
  std::int16_t width, height, windowWidth, windowHeight;
};
// The classes lie more than 50 units apart and the match allows less than 10 either way, so no
// measured sheet fits two of them.
constexpr SheetClass kSheets[] = {{158, 174, 80, 72}, {232, 238, 130, 135}, {332, 364, 278, 220}};

int Sheet(const pixrec::ImageView& img, const Scaled& L, film::FrameSink& sink) {
  const SheetRows e = SheetEdges(img, L);
  auto open = [&](std::int32_t y) {
    return y >= 0 && y < L(590) && e.left[static_cast<std::size_t>(y)] < e.right[static_cast<std::size_t>(y)];
  };
  std::int32_t top = -1, bottom = L(580);
  std::int64_t lefts = 0, rights = 0, counted = 0;
  for (std::int32_t y = 0; y < L(580); ++y) {
    const auto at = static_cast<std::size_t>(y);
    if (top < 0) {
      // The sheet starts at the first row followed by six open rows, so a short dark mark above it
      // is passed over. It ends at the first closed row after that, or at L(580) if none closes.
      bool starts = e.right[at] >= e.left[at];
      for (std::int32_t i = 1; i <= 6 && starts; ++i) starts = open(y + i);
      if (!starts) continue;
      top = y;
    }
    if (e.right[at] < e.left[at]) {
      bottom = y;
      break;
    }
    // Only rows with open rows L(10) above and below enter the averages, which keeps the sheet's
    // top and bottom borders from pulling the side edges.
    if (y > L(10) && y < L(570) && open(y - L(10)) && open(y + L(10)))
      lefts += e.left[at], rights += e.right[at], ++counted;
  }
  // This also guards the divisions below, and covers the case where no top was found.
  if (counted == 0) return 0;
  const auto l = static_cast<std::int32_t>(lefts / counted), r = static_cast<std::int32_t>(rights / counted);
  const std::int32_t w = r - l, h = bottom - top;
  auto near = [&](std::int32_t v, std::int16_t nominal) { return v > L(nominal) - L(10) && v < L(nominal) + L(10); };
  const SheetClass* sheet = nullptr;
  for (const SheetClass& c : kSheets)
    if ((near(w, c.width) && near(h, c.height)) || (near(w, c.height) && near(h, c.width))) sheet = &c;
  if (sheet == nullptr) return 0;
  // One row whose width strays L(30) or more from the average rejects the whole sheet.
  for (std::int32_t y = top + 20; y <= bottom - 21; ++y) {
    const std::int32_t across = e.right[static_cast<std::size_t>(y)] - e.left[static_cast<std::size_t>(y)];
    if (across <= w - L(30) || across >= w + L(30)) return 0;
  }
  // The inset keeps the dark border out of both the light count and the window search.
  ImageRect inner{l + L(30), top + L(30), r - L(30) - 1, bottom - L(30) - 1};
  if (!ClipToImage(img, inner)) return 0;
  const std::vector<std::uint32_t> v = Values(img, inner);
  const auto lit = std::count_if(v.begin(), v.end(), [](std::uint32_t x) { return x > kSheetLight; });
  // More than a third of the area being open light means no sheet. Of 11172 pixels, 3724 lit ones
  // pass and 3725 do not.
  if (static_cast<std::size_t>(lit) * 3 > v.size()) return 0;
  const std::int32_t iw = inner.right - inner.left + 1, ih = inner.bottom - inner.top + 1;
  const std::int32_t ww = L(sheet->windowWidth), wh = L(sheet->windowHeight);
  WindowPos first, turned;
  // An orientation that does not fit scores 0. At 60 dpi a 332 x 364 sheet leaves 272 x 304
  // inside, so the 278 x 220 window fits only when turned.
  const std::uint64_t a = ww < iw && wh < ih ? FindMaxWindowSum(v.data(), iw, ih, ww, wh, first) : 0;
  const std::uint64_t b = wh < iw && ww < ih ? FindMaxWindowSum(v.data(), iw, ih, wh, ww, turned) : 0;
  // Equal sums include 0 against 0, when neither orientation fits.
  if (a == b) return 0;
  const WindowPos& at = a > b ? first : turned;
  const std::int32_t x = inner.left + at.x, y = inner.top + at.y;
  sink.Add(a > b ? ImageRect{x, y, x + ww, y + wh} : ImageRect{x, y, x + wh, y + ww});
  return sink.count();
}

}  // namespace

std::int32_t AlderPositiveAtScale(const pixrec::ImageView& img, float s, ImageRect* frames) {
  const Scaled L{static_cast<double>(s)};
  film::FrameSink sink(frames, pixrec::kFramesPositiveAlder);
  // The choice is final: a slide holder in which Slides finds nothing is not tried as a sheet.
  return SlideHolderPresent(img, L) ? Slides(img, L, s, sink) : Sheet(img, L, sink);
}

std::int32_t PositiveFramesAlder(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp) {
  pixrec::ImageView img{};
  if (!film::AcceptCall(image, bytesPerLine, width, height, dpi, frames, bottomUp, 8, 10, img)) return -2;
  // The float factor lies slightly above 1/60, so whole scales do not truncate low: 300 dpi gives
  // L(10) = 50, not 49.
  return AlderPositiveAtScale(img, static_cast<float>(dpi) * 0.016666668f, frames);
}

std::int32_t NegativeFramesAlder(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp) {
  pixrec::ImageView img{};
  if (!film::AcceptCall(image, bytesPerLine, width, height, dpi, frames, bottomUp, 8, 10, img)) return -2;
  const film::StripsAlder& t = film::kStripsAlder;
  const double k = dpi / 60.0;
  // A single bar over the limit ends the call with -1, distinct from -2 for a refused call and 0
  // for no frames.
  for (const film::Box& bar : t.bars)
    if (RegionMean(img, film::ScaledRect(bar, k, true), true, kEdgeRed) > kEdgeRatio) return -1;
  // One sink serves all strips, so the limit applies to their total.
  film::FrameSink sink(frames, pixrec::kFramesNegativeAlder);
  // The pitch stays fractional because a rounding error in it would grow with each frame along the
  // strip.
  const film::StripForm form{true, film::RoundScaled(t.band, k), static_cast<float>(t.pitch * k),
                             film::RoundScaled(t.frameLength, k)};
  for (const auto& boxes : t.strips) {
    // Along the holder: the top and bottom ends first, then the sides.
    const film::StripSearch search{film::ScaledRect(boxes[2], k, true), film::ScaledRect(boxes[3], k, true),
                                   film::ScaledRect(boxes[0], k, true), film::ScaledRect(boxes[1], k, true)};
    film::FramesOfStrip(img, search, form, sink);
  }
  return sink.count();
}

}  // namespace pix
