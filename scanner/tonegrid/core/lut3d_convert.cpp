// LUT3DConvertImage and LUT3DConvertImageW: the table passes by source type.
#include <algorithm>
#include <cstdint>

#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/read_out.h"
#include "scanner/tonegrid/core/trilinear.h"
#include "shared/image_view.h"

namespace tonegrid {
namespace {

// The images are walked whole, so their lines are taken in memory order;
// 16-bit images are views of their bytes.
std::uint16_t* Samples(const pixrec::MutableImageView& im, std::int64_t y) {
  return reinterpret_cast<std::uint16_t*>(im.Row(y));
}

bool OrderKnown(std::int32_t order) { return order == 0 || order == 1; }

// R, G, B tables of a selection (or of three tables from `first`) as bytes.
struct ByteCurves {
  std::uint8_t c[3][256];
};

ByteCurves SelectionBytes(const TableSet& set, std::uint32_t id) {
  // Four slots are handed over, but only the first three are turned into bytes.
  const std::uint16_t* tables[4] = {};
  SelectTables(set, id, tables);
  ByteCurves out;
  for (int k = 0; k < 3; ++k) TableToBytes(set, tables[k], out.c[k]);
  return out;
}

ByteCurves GroupBytes(const TableSet& set, int first) {
  ByteCurves out;
  for (int k = 0; k < 3; ++k) TableToBytes(set, set.Table(first + k), out.c[k]);
  return out;
}

void PassCurves(const pixrec::MutableImageView& im, const ByteCurves& curves, std::int32_t order) {
  // Order 1 puts red at byte 2 and blue at byte 0; green is in the middle either way.
  const int red = order == 1 ? 2 : 0, blue = 2 - red;
  for (std::int32_t y = 0; y < im.height; ++y) {
    std::uint8_t* p = im.Row(y);
    for (std::int32_t x = 0; x < im.width; ++x, p += 3) {
      p[red] = curves.c[0][p[red]];
      p[1] = curves.c[1][p[1]];
      p[blue] = curves.c[2][p[blue]];
    }
  }
}

// Each pixel's first and third bytes become its middle byte, inverted on request.
void SpreadMiddle(const pixrec::MutableImageView& im, bool invert) {
  for (std::int32_t y = 0; y < im.height; ++y) {
    std::uint8_t* p = im.Row(y);
    for (std::int32_t x = 0; x < im.width; ++x, p += 3) {
      const std::uint8_t v = invert ? static_cast<std::uint8_t>(255 - p[1]) : p[1];
      p[0] = p[1] = p[2] = v;
    }
  }
}

// Works on whole lines, including bytes past the last pixel, unlike the passes that stop at width.
// The factors are widened before multiplying, so large images do not overflow 32 bits.
void InvertBytes(std::uint8_t* bytes, std::int32_t bytesPerLine, std::int32_t height) {
  const std::size_t n = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
}

// The trilinear conversion of 8-bit colour pixels, after the 1-D curves
// (null: none).
void GridRows8(const TableSet& set, const pixrec::MutableImageView& im, const ByteCurves* curves, std::int32_t order) {
  Axis8 axes[3];
  // Node (r, g, b) has index r x 1089 + g x 33 + b, with 33 nodes a side and red varying slowest.
  // This must match the order in which PackWorkGrid walks the grid.
  static const std::uint32_t kStride[3] = {1089, 33, 1};
  // The 1-D curves are folded into the axis tables once per image, so the rows need no separate
  // curve pass.
  for (int k = 0; k < 3; ++k) BuildAxis8(curves ? curves->c[k] : nullptr, kStride[k], &axes[k]);
  // An unknown order is read as R, G, B here; the grid pass still runs, though the callers leave
  // the curves out.
  const int red = order == 1 ? 2 : 0;
  for (std::int32_t y = 0; y < im.height; ++y) ConvertRow8(set.packedGrid, axes, im.Row(y), im.width, red);
}

void Trilinear8(const TableSet& set, const pixrec::MutableImageView& im, const ByteCurves* curves, std::int32_t order) {
  GridRows8(set, im, curves, order);
  // Inversion comes after the grid, so the grid sees the uninverted values.
  if (set.current.invert) InvertBytes(im.data, im.bytesPerLine, im.height);
}

void ReflectiveOrTransparency8(const TableSet& set, const pixrec::MutableImageView& im, std::int32_t order) {
  const ToneSettings& s = set.current;
  // Set device tables, or an unknown byte order, turn off the curves but not the grid or the
  // one-channel step below.
  const bool curvesPass = s.deviceTables == 0 && OrderKnown(order);
  // Filled only when curvesPass is set, so every read must stay behind the same flag.
  ByteCurves curves;
  if (curvesPass)
    curves = SelectionBytes(set, SourceOf(s.sourceType) == SourceKind::kTransparency ? TID_TRANSPARENCY_COLOR
                                                                                      : TID_REFLECTIVE_COLOR);
  if (s.colorGridFlag && s.channelMode == 2) {
    // The curves pass runs inside the grid pass: one walk over the image.
    Trilinear8(set, im, curvesPass ? &curves : nullptr, order);
    return;
  }
  if (curvesPass) PassCurves(im, curves, order);
  // Runs after the curves, so all three bytes take the middle byte as its own curve left it. Only
  // this one-channel step applies the inversion on the path without the grid.
  if (s.channelMode != 2) SpreadMiddle(im, s.invert != 0);
}

void NegativeFilm8(const TableSet& set, const pixrec::MutableImageView& im, std::int32_t order) {
  const ToneSettings& s = set.current;
  // With device tables set, negative film leaves the 8-bit image unchanged.
  if (s.deviceTables) return;
  const bool oneChannel = s.channelMode != 2;
  // With a negative-film file the selected tables are the whole conversion, and the invert setting
  // is not applied here. Without one, the film chain runs and the inversion below follows.
  if (set.fileTable) {
    if (OrderKnown(order)) PassCurves(im, SelectionBytes(set, TID_NEGATIVE_COLOR), order);
    if (oneChannel) SpreadMiddle(im, false);
    return;
  }
  if (OrderKnown(order)) PassCurves(im, GroupBytes(set, kFilmChain), order);
  // Spread without inverting, because the next step inverts the whole image; passing the setting
  // here as well would cancel it out.
  if (oneChannel) SpreadMiddle(im, false);
  if (s.invert) InvertBytes(im.data, im.bytesPerLine, im.height);
}

void ShiftSamples(const pixrec::MutableImageView& im, int samplesPerPixel, int shift) {
  if (shift == 0) return;
  for (std::int32_t y = 0; y < im.height; ++y) {
    std::uint16_t* p = Samples(im, y);
    // Moves samples of the set's depth to the top of 16 bits: at depth 12 the shift is 4, and 4095
    // becomes 65520. The cast drops bits that leave the 16-bit range.
    for (std::int32_t i = 0; i < im.width * samplesPerPixel; ++i) p[i] = static_cast<std::uint16_t>(p[i] << shift);
  }
}

// Samples above the set's max would index past the grid: they are held to max.
void Trilinear16(const TableSet& set, const pixrec::MutableImageView& im, std::int32_t order) {
  const int red = order == 1 ? 2 : 0, blue = 2 - red;
  for (std::int32_t y = 0; y < im.height; ++y) {
    std::uint16_t* p = Samples(im, y);
    for (std::int32_t x = 0; x < im.width; ++x, p += 3) {
      // All three inputs are copied before any output is written, since the conversion is in
      // place.
      const std::uint32_t in[3] = {std::min<std::uint32_t>(p[red], set.max), std::min<std::uint32_t>(p[1], set.max),
                                   std::min<std::uint32_t>(p[blue], set.max)};
      std::uint32_t out[3];
      // The result is already on the 16-bit scale, so samples that went through the grid must not
      // be shifted again.
      TrilinearPixel(set.workGrid.v, set.depth, in, out);
      p[red] = static_cast<std::uint16_t>(out[0]);
      p[1] = static_cast<std::uint16_t>(out[1]);
      p[blue] = static_cast<std::uint16_t>(out[2]);
    }
  }
}

// Complementing both bytes of a sample gives 65535 minus its value, whatever the machine's byte
// order, so the byte routine serves here too.
void InvertSamples(const pixrec::MutableImageView& im) { InvertBytes(im.data, im.bytesPerLine, im.height); }

void CopyMiddleSample(const pixrec::MutableImageView& im) {
  for (std::int32_t y = 0; y < im.height; ++y) {
    std::uint16_t* p = Samples(im, y);
    for (std::int32_t x = 0; x < im.width; ++x, p += 3) p[0] = p[2] = p[1];
  }
}

void ConvertImage16(const TableSet& set, const pixrec::MutableImageView& im, std::int32_t order) {
  const ToneSettings& s = set.current;
  const int shift = 16 - set.depth;
  const bool colour = s.channelMode == 2;
  const SourceKind kind = SourceOf(s.sourceType);
  if (kind == SourceKind::kReflective || kind == SourceKind::kTransparency) {
    if (!colour) {
      // One-channel rows hold a single 16-bit sample per pixel, hence two bytes instead of six.
      if (im.Holds(2)) ShiftSamples(im, 1, shift);
    } else if (!im.Holds(6)) {
      return;
    } else if (s.colorGridFlag) {
      Trilinear16(set, im, order);
      // Inverts only with device tables set, while the negative-film branch at the end inverts
      // only with them clear; the two tests are not interchangeable.
      if (s.invert && s.deviceTables) InvertSamples(im);
    } else {
      ShiftSamples(im, 3, shift);
    }
    return;
  }
  if (kind != SourceKind::kNegative) return;
  if (set.fileTable) {
    // One-channel rows hold one sample per pixel: each is shifted once.
    if (colour && im.Holds(6)) ShiftSamples(im, 3, shift);
    if (!colour && im.Holds(2)) ShiftSamples(im, 1, shift);
    return;
  }
  // Without a negative-film file, one-channel mode also needs three samples per pixel, because
  // CopyMiddleSample writes all three.
  if (!im.Holds(6)) return;
  // Shifting first means the middle sample is copied at full scale and each sample is shifted
  // once.
  ShiftSamples(im, 3, shift);
  if (!colour) CopyMiddleSample(im);
  if (s.invert && s.deviceTables == 0) InvertSamples(im);
}

}  // namespace

void PassTables8(const TableSet& set, int first, std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                 std::int32_t height, std::int32_t byteOrder) {
  const pixrec::MutableImageView im{image, bytesPerLine, width, height};
  if (im.Holds(3) && OrderKnown(byteOrder)) PassCurves(im, GroupBytes(set, first), byteOrder);
}

void GridConvert8(const TableSet& set, std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                  std::int32_t height, std::int32_t byteOrder) {
  const pixrec::MutableImageView im{image, bytesPerLine, width, height};
  // Null curves let the raw bytes enter the grid directly.
  if (im.Holds(3)) GridRows8(set, im, nullptr, byteOrder);
}

void ConvertImage8(TableSet& set, std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                   std::int32_t height, std::int32_t byteOrder) {
  const pixrec::MutableImageView im{image, bytesPerLine, width, height};
  if (!im.Holds(3)) return;
  // An unknown source type leaves the image as it is, yet LUT3DConvertImage still returns 1.
  switch (SourceOf(set.current.sourceType)) {
    case SourceKind::kReflective:
    case SourceKind::kTransparency: ReflectiveOrTransparency8(set, im, byteOrder); break;
    case SourceKind::kNegative: NegativeFilm8(set, im, byteOrder); break;
    default: break;
  }
}

std::int32_t LUT3DConvertImage(TableSet& set, std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                               std::int32_t height, std::int32_t byteOrder) {
  if (!set.loaded) return 0;
  ConvertImage8(set, image, bytesPerLine, width, height, byteOrder);
  return 1;
}

std::int32_t LUT3DConvertImageW(TableSet& set, std::uint16_t* image, std::int32_t bytesPerLine, std::int32_t width,
                                std::int32_t height, std::int32_t byteOrder) {
  if (!set.loaded) return 0;
  // The result tells whether a table file was read, not whether pixels changed, so an unusable
  // image also returns 1.
  if (image == nullptr || width <= 0 || height <= 0 || bytesPerLine <= 0) return 1;
  ConvertImage16(set, pixrec::MutableImageView{reinterpret_cast<std::uint8_t*>(image), bytesPerLine, width, height},
                 byteOrder);
  return 1;
}

}  // namespace tonegrid
