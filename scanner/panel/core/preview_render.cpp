// RenderPreview: the nearest-neighbour picture through the column and row
// maps, the film and job looks, the quarter turns and the mirror flags.
#include "scanner/panel/core/preview_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "scanner/panel/core/job_areas.h"

namespace panel {

// Draws the stored preview into the caller's 24-bit buffer. RenderPreview checks the request,
// fills a Maps with the source column and row of the output pixels, and copies through it by
// nearest neighbour. The film or job look then recolours the drawn part while it still lies in
// stored orientation, because the maps describe that orientation. FinishTurn rotates the result
// into the output and FinishMirror comes last; the box in Maps tells them where the picture lies.
// Maps lives for one call, while the clipped rectangle stays in the renderer.
struct PreviewRenderer::Maps {
  pixrec::MutableImageView preview;    // bottom-up
  std::vector<std::int32_t> col, row;  // output column (row) -> preview column (row)
  std::int32_t cols = 0, rows = 0;     // drawn columns and rows
  double zoom = 1;
  PanelImage out;                      // the caller's buffer
  std::int32_t box[4] = {0, 0, 0, 0};  // the picture in the output: left, top, width, height
};

namespace {

constexpr std::uint32_t kFilmLookTables = 0x80000;

std::int64_t Round(double v) { return static_cast<std::int64_t>(std::floor(v + 0.5)); }

// The owned pointer stays empty, so dropping this image does not free the caller's buffer.
PanelImage ViewOf(std::uint8_t* data, std::int32_t w, std::int32_t h) {
  PanelImage image;
  image.view = {data, PreviewRowBytes(w), w, h, true};
  return image;
}

// The request's origin in stored preview pixels.
void Origin(const RenderRequest& r, const ScanContext& ctx, std::int32_t W, std::int32_t H, int q, std::int64_t* ox,
            std::int64_t* oy) {
  std::int64_t x = r.left, y = r.top;
  // The output size divided by the zoom is the size of the shown window in preview pixels.
  const std::int64_t sw = Round(r.width / r.zoom), sh = Round(r.height / r.zoom);
  if (r.originMirror && (r.zoom > 1 || ctx.GetPreviewResolution() > 30)) {
    // After an odd number of turns the displayed width is the stored height, and the origin is
    // still in displayed coordinates here.
    const std::int64_t shownW = q & 1 ? H : W, shownH = q & 1 ? W : H;
    if (ctx.Common().mirror & 1) x = shownW - sw - x;
    if (ctx.Common().mirror & 2) y = shownH - sh - y;
  }
  std::int64_t nx = x, ny = y;
  // Undoes the turn: a clockwise quarter shows the last stored row at the left edge. With H = 400,
  // x = 10 and sw = 100 the stored row is 290, and the stored column is y.
  if (q == 1) nx = y, ny = H - x - sw;
  if (q == 2) nx = W - x - sw, ny = H - y - sh;
  if (q == 3) nx = W - y - sh, ny = x;
  *ox = nx < 0 ? 0 : nx;
  *oy = ny < 0 ? 0 : ny;
}

std::int32_t Drawn(std::int32_t limit, std::int64_t size, std::int64_t origin, double zoom) {
  // Counts the output pixels that still have a source: size 100, origin 40 and zoom 1.5 give 90,
  // or 80 when the limit is 80. An origin past the end gives 0.
  const double n = std::ceil(static_cast<double>(size - origin) * zoom);
  return n <= 0 ? 0 : (n >= limit ? limit : static_cast<std::int32_t>(n));
}

void Map(std::vector<std::int32_t>& map, std::int32_t count, std::int64_t origin, double zoom, std::int32_t last) {
  map.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    // Origin 10 and zoom 2 give 10, 10, 11, 11. Values never decrease, which the binary search in
    // ApplyJobLook needs, and the cap keeps entries beyond the drawn part inside the preview.
    const double v = static_cast<double>(origin) + i / zoom;
    map[static_cast<std::size_t>(i)] = v >= last ? last : static_cast<std::int32_t>(v);
  }
}

// Reverses pixels [from, from + n) of a row and blacks out the rest.
void MirrorSpan(std::uint8_t* row, std::int32_t width, std::int32_t from, std::int32_t n) {
  for (std::int32_t a = from, b = from + n - 1; a < b; ++a, --b)
    for (int c = 0; c < 3; ++c) std::swap(row[3 * a + c], row[3 * b + c]);
  std::memset(row, 0, 3 * static_cast<std::size_t>(from));
  std::memset(row + 3 * (from + n), 0, 3 * static_cast<std::size_t>(width - from - n));
}

}  // namespace

bool PanelImage::Make(std::int32_t w, std::int32_t h) {
  // The old pixels go first, so a false result leaves the image empty.
  Free();
  if (w <= 0 || h <= 0) return false;
  const std::size_t bytes = static_cast<std::size_t>(PreviewRowBytes(w)) * static_cast<std::size_t>(h);
  owned.reset(new (std::nothrow) std::uint8_t[bytes]);
  if (!owned) return false;
  std::memset(owned.get(), 0, bytes);
  view = {owned.get(), PreviewRowBytes(w), w, h, true};
  return true;
}

int PreviewRenderer::RenderPreview(const RenderRequest& r) {
  Maps m;
  // Written as a negation so that a zoom that is not a number fails as well. The checks that
  // return 0 all come before the output is cleared, so a refused request leaves the buffer as it
  // was.
  if (ctx_.GetJobCount() <= 0 || r.buffer == nullptr || r.width <= 0 || r.height <= 0 || !(r.zoom > 0) ||
      !std::isfinite(r.zoom))
    return 0;
  m.out = ViewOf(r.buffer, r.width, r.height);
  if (r.bufferBytes < m.out.Bytes() || !WholePreview(ctx_, &m.preview)) return 0;
  m.zoom = r.zoom;
  const int q = r.turn ? ctx_.Common().quarterTurns & 3 : 0;
  PanelImage turned;
  if (q != 0) {
    std::uint32_t tw = 0, th = 0;
    // A turned picture is first drawn unturned on a surface of its own. Its size is the output's
    // size turned by the reverse angle, 270 degrees for q = 1, so that the later rotation by 90
    // fits the output.
    ctx_.Libraries().image.GetRotateSize(static_cast<std::uint32_t>(r.width), static_cast<std::uint32_t>(r.height),
                                         &tw, &th, 360.0f - 90.0f * static_cast<float>(q));
    if (tw == 0 || th == 0 || tw > 0xFFFF || th > 0xFFFF || !turned.Make(static_cast<std::int32_t>(tw),
                                                                         static_cast<std::int32_t>(th)))
      return 0;
  }
  PanelImage& surface = q != 0 ? turned : m.out;
  // What the picture does not cover stays black; the separate surface was already zeroed by Make.
  std::memset(m.out.view.data, 0, m.out.Bytes());

  const std::int32_t W = m.preview.width, H = m.preview.height;
  std::int64_t x, y;
  Origin(r, ctx_, W, H, q, &x, &y);
  Map(m.col, surface.view.width, x, r.zoom, W - 1);
  Map(m.row, surface.view.height, y, r.zoom, H - 1);
  m.cols = Drawn(surface.view.width, W, x, r.zoom);
  m.rows = Drawn(surface.view.height, H, y, r.zoom);
  for (std::int32_t j = 0; j < m.rows; ++j) {
    const std::uint8_t* s = m.preview.Row(m.row[static_cast<std::size_t>(j)]);
    std::uint8_t* d = surface.view.Row(j);
    for (std::int32_t i = 0; i < m.cols; ++i, d += 3) std::memcpy(d, s + 3 * m.col[static_cast<std::size_t>(i)], 3);
  }
  const int source = ctx_.SourceType();
  if (!r.jobTables && (source == kSourceTransparency || source == kSourceNegative)) ApplyFilmLook(m, surface);
  if (r.jobTables) ApplyJobLook(m, r, surface);
  m.box[2] = m.cols;
  m.box[3] = m.rows;
  if (q != 0) FinishTurn(m, r, surface, q);
  // The mirror flags apply to the picture as turned, so this has to follow the turn and use the
  // box it updated.
  FinishMirror(m, r, q);
  return 1;
}

void PreviewRenderer::ApplyFilmLook(const Maps& m, PanelImage& surface) {
  ToneLibrary& tone = ctx_.Libraries().tone;
  const bool negative = ctx_.SourceType() == kSourceNegative;
  tone.SetTPONegativeFlag(negative ? 1 : 0);
  if (negative) tone.MakeTPOGainTable(200, 180, 80, 0, 0, 0);
  std::int32_t a[4] = {0, 0, 0, 0};
  GetJobAreaPixels(ctx_, a, -1);
  const ImageRect area{a[0], a[1], a[2], a[3]};
  // The statistics come from the stored preview and not from the drawn surface, so zooming or
  // scrolling does not feed into the tables.
  tone.StatistTPOHistogram(m.preview.data, static_cast<std::int32_t>(m.preview.bytesPerLine), m.preview.width,
                           m.preview.height, &area, 1, negative ? 1 : 0);
  if (negative && ctx_.GetJobImageType(-1) == kTypeColor) {
    tone.AdjustTPOAutoLevel(0, 0, 0, 0, 200, 180, 80, 0.5f, 0.5f, 0.5f, 0);
  } else {
    tone.TPOAutoLevel();
  }
  float g = 1.0f;
  tone.TPOAutoLumiGammaEx(&g, 0);
  tone.MakeTPOGammaTable(g, g, g);
  float wr = 1.0f, wg = 1.0f, wb = 1.0f;
  tone.TPOAWB(&wr, &wg, &wb, 0);
  // The gamma tables are built again, now with the common gamma multiplied by the white balance
  // factor of each channel.
  tone.MakeTPOGammaTable(g * wr, g * wg, g * wb);
  tone.CombineOneTable(2);
  std::uint8_t t[8 * 256];
  // The three tables used below start as identity, so entries that GetTable does not write leave a
  // pixel unchanged.
  for (int i = 0; i < 3 * 256; ++i) t[i] = static_cast<std::uint8_t>(i & 0xFF);
  tone.GetTable(t, 8, kFilmLookTables);
  for (std::int32_t j = 0; j < m.rows; ++j) {
    std::uint8_t* p = surface.view.Row(j);
    for (std::int32_t i = 0; i < m.cols; ++i, p += 3) {
      // Pixels are stored blue, green, red, while the tables run red, green, blue; a green of 10
      // reads entry 266.
      p[2] = t[p[2]];
      p[1] = t[256 + p[1]];
      p[0] = t[512 + p[0]];
    }
  }
}

void PreviewRenderer::ApplyJobLook(const Maps& m, const RenderRequest& r, PanelImage& surface) {
  std::int32_t a[4];
  if (!GetJobAreaPixels(ctx_, a, -1)) return;
  // MakeJobImage works over this rectangle, so it must be set before that call.
  clipped[0] = a[0];
  clipped[1] = a[1];
  clipped[2] = a[2] < m.preview.width ? a[2] : m.preview.width;
  clipped[3] = a[3] < m.preview.height ? a[3] : m.preview.height;
  const std::int32_t left = clipped[0] < 0 ? 0 : clipped[0], top = clipped[1] < 0 ? 0 : clipped[1];
  // The drawn columns and rows whose source lies in the job's area.
  auto range = [](const std::vector<std::int32_t>& map, std::int32_t n, std::int32_t lo, std::int32_t hi,
                  std::int32_t* from, std::int32_t* to) {
    // Both searches need a sorted map. For 10, 10, 11, 11, 12 with lo 11 and hi 12 the range is 2
    // to 4, the end being exclusive.
    const auto begin = map.begin(), end = map.begin() + n;
    *from = static_cast<std::int32_t>(std::lower_bound(begin, end, lo) - begin);
    *to = static_cast<std::int32_t>(std::lower_bound(begin, end, hi) - begin);
    return *from < *to;
  };
  std::int32_t i0, i1, j0, j1;
  if (!range(m.col, m.cols, left, clipped[2], &i0, &i1) || !range(m.row, m.rows, top, clipped[3], &j0, &j1)) return;
  // Job image column (row) of each drawn output column (row).
  std::vector<std::int32_t> pickCols, pickRows, jobCol(static_cast<std::size_t>(i1 - i0)),
      jobRow(static_cast<std::size_t>(j1 - j0));
  const bool sampled = PointwiseJobLook();
  for (std::int32_t i = i0; i < i1; ++i) {
    const std::int32_t c = m.col[static_cast<std::size_t>(i)];
    // At zoom 2 the columns 10, 10, 11, 11 are picked as 10 and 11, with jobCol 0, 0, 1, 1. A job
    // image that is not sampled holds the whole rectangle, so there the index is the distance from
    // its left edge.
    if (pickCols.empty() || pickCols.back() != c) pickCols.push_back(c);
    jobCol[static_cast<std::size_t>(i - i0)] = sampled ? static_cast<std::int32_t>(pickCols.size()) - 1 : c - left;
  }
  for (std::int32_t j = j0; j < j1; ++j) {
    const std::int32_t v = m.row[static_cast<std::size_t>(j)];
    if (pickRows.empty() || pickRows.back() != v) pickRows.push_back(v);
    jobRow[static_cast<std::size_t>(j - j0)] = sampled ? static_cast<std::int32_t>(pickRows.size()) - 1 : v - top;
  }
  // When the job image cannot be made, the surface keeps the plain preview pixels.
  if (!(sampled ? MakeJobImage(r.threshold, &pickCols, &pickRows) : MakeJobImage(r.threshold))) return;
  for (std::int32_t j = j0; j < j1; ++j) {
    const std::uint8_t* s = job_.view.Row(jobRow[static_cast<std::size_t>(j - j0)]);
    std::uint8_t* d = surface.view.Row(j) + 3 * i0;
    for (std::int32_t i = i0; i < i1; ++i, d += 3) std::memcpy(d, s + 3 * jobCol[static_cast<std::size_t>(i - i0)], 3);
  }
  job_.Free();
}

void PreviewRenderer::FinishTurn(Maps& m, const RenderRequest& r, PanelImage& surface, int q) {
  ctx_.Libraries().image.RotationColor(
      surface.view.data, m.out.view.data, surface.view.bytesPerLine, static_cast<std::uint32_t>(surface.view.width),
      static_cast<std::uint32_t>(surface.view.height), static_cast<std::uint32_t>(surface.view.height),
      m.out.view.bytesPerLine, 90.0f * static_cast<float>(q), 1, 4, nullptr);
  const std::int32_t ow = m.out.view.width, oh = m.out.view.height;
  // Where the drawn picture (top-left of the turned surface) lies now.
  std::int32_t* b = m.box;
  // The picture's top-left corner moves to the top right. An output 256 wide with 200 drawn rows
  // and 150 drawn columns gives left 56, width 200 and height 150.
  if (q == 1) b[0] = ow - m.rows, b[1] = 0, b[2] = m.rows, b[3] = m.cols;
  if (q == 2) b[0] = ow - m.cols, b[1] = oh - m.rows, b[2] = m.cols, b[3] = m.rows;
  if (q == 3) b[0] = 0, b[1] = oh - m.cols, b[2] = m.rows, b[3] = m.cols;
  const double scaled = (q == 1 ? m.preview.height : m.preview.width) * r.zoom;
  const double window = q == 1 ? kDisplayHeight : kDisplayWidth;
  // Three quarter turns already leave the picture at the left edge. Otherwise it moves only if it
  // is narrower than both the display window and the output.
  if (q == 3 || !(scaled < window && scaled < ow) || b[0] <= 0) return;
  // A narrow picture moves to the left edge; the columns it leaves turn black.
  for (std::int32_t y = 0; y < oh; ++y) {
    std::uint8_t* row = m.out.view.Row(y);
    // Source and target can overlap, hence memmove; the black fill must wait until the pixels have
    // moved.
    std::memmove(row, row + 3 * b[0], 3 * static_cast<std::size_t>(b[2]));
    std::memset(row + 3 * b[2], 0, 3 * static_cast<std::size_t>(ow - b[2]));
  }
  // FinishMirror reads the box next and has to find the picture at its new place.
  b[0] = 0;
}

void PreviewRenderer::FinishMirror(const Maps& m, const RenderRequest& r, int q) {
  const int mirror = ctx_.Common().mirror;
  const bool odd = (q & 1) != 0;
  const PanelImage& out = m.out;
  if (mirror & 1) {
    const double scaled = (odd ? m.preview.height : m.preview.width) * r.zoom;
    // A narrow picture is reversed within its own box and so keeps its place: with left 0 and
    // width 200, pixel 0 trades with pixel 199. Otherwise the full output width is reversed.
    const bool narrow = scaled < (odd ? kDisplayHeight : kDisplayWidth) && scaled < out.view.width;
    for (std::int32_t y = 0; y < out.view.height; ++y)
      MirrorSpan(out.view.Row(y), out.view.width, narrow ? m.box[0] : 0, narrow ? m.box[2] : out.view.width);
  }
  if (mirror & 2) {
    const double scaled = (odd ? m.preview.width : m.preview.height) * r.zoom;
    const bool narrow = scaled < (odd ? kDisplayWidth : kDisplayHeight) && scaled < out.view.height;
    // The same choice for rows, with the display sides exchanged after an odd turn.
    const std::int32_t from = narrow ? m.box[1] : 0, n = narrow ? m.box[3] : out.view.height;
    std::vector<std::uint8_t> swap(out.view.bytesPerLine);
    for (std::int32_t a = from, b = from + n - 1; a < b; ++a, --b) {
      std::memcpy(swap.data(), out.view.Row(a), out.view.bytesPerLine);
      std::memcpy(out.view.Row(a), out.view.Row(b), out.view.bytesPerLine);
      std::memcpy(out.view.Row(b), swap.data(), out.view.bytesPerLine);
    }
    for (std::int32_t y = 0; y < out.view.height; ++y)
      if (y < from || y >= from + n) std::memset(out.view.Row(y), 0, out.view.bytesPerLine);
  }
}

}  // namespace panel
