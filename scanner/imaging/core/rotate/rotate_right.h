// Turning by multiples of 90 degrees without sampling: bands placed into a
// page at a line the caller gives, and bands turned into one output image
// with a line count kept between calls (whole, or clipped to a box).
#pragma once

#include <cstdint>

namespace pix {

// One band of a right-angle rotation, as the exports take it.
struct QuarterBand {
  const std::uint8_t* src;
  std::uint8_t* dst;
  std::uint32_t srcBytesPerLine;
  std::uint32_t width;
  std::uint32_t lines;   // of this band
  std::uint32_t height;  // of the whole source image
  std::uint32_t dstBytesPerLine;
  std::uint8_t bottomUp;  // 1 bottom-up, 0 top-down, any other value copies nothing
  std::uint8_t position;  // 0, 3 and 4 start an image
};

// The turns of one pixel type (pixrec::PixelType) with the count of source
// lines placed so far. A pixel (x, y) of a W x H source goes to (H-1-y, x)
// at 90 degrees, (W-1-x, H-1-y) at 180 and (y, W-1-x) at 270.
class QuarterTurner {
 public:
  explicit QuarterTurner(std::uint8_t pixelType) : pixelType_(pixelType) {}
  QuarterTurner(const QuarterTurner&) = delete;
  QuarterTurner& operator=(const QuarterTurner&) = delete;

  // Into an output of the whole turned image. The angle counts as
  // trunc(angle + 0.1) and must then be 0, 90, 180, 270 or 360 (else 13);
  // 11 null buffer, 9 a size of 0 or a band that starts below the image
  // (lines past the image are dropped).
  std::uint8_t Rotate(const QuarterBand& band, float angle);

  // Into a box: only the source's top-left part that fits it is turned. The
  // band position is taken (and a 1-bit box whitened) before the angle.
  std::uint8_t RotateClipped(const QuarterBand& band, std::uint32_t boxWidth, std::uint32_t boxHeight, float angle);

  std::uint32_t Lines() const { return lines_; }

 private:
  std::uint8_t Place(const QuarterBand& band, std::uint32_t angle, std::uint32_t columns, std::uint32_t limit,
                     std::uint32_t outRows);

  std::uint8_t pixelType_;
  std::uint32_t lines_ = 0;
};

// One band placed into a page (RotateBandImg and its forms).
struct PageBand {
  const std::uint8_t* src;
  std::uint8_t* page;
  std::uint32_t bandWidth;
  std::uint32_t bandBytesPerLine;
  std::uint32_t bandLines;
  std::uint32_t pageWidth;
  std::uint32_t pageBytesPerLine;
  std::uint32_t pageHeight;
  std::uint32_t firstLine;  // of the band in the whole source
  std::uint32_t angle;      // 90, 180, 270; anything else copies unturned
};

// Writes every band pixel at its turned place, the page's width standing for
// the source height at 90 and its height for the source width at 270; rows
// are the page's bytes per line apart (the band's when unturned). DIB forms
// take band and page bottom-up. Pixels mapped outside the page are skipped.
// Returns the band's line count.
std::uint32_t RotateBandIntoPage(const PageBand& band, std::uint32_t bytesPerPixel, bool dib);

}  // namespace pix
