// What the simulated scanner sees: synthetic originals made by code (a
// document, photos on a white page, a film strip, mounted slides), preview
// rows of them, and the images of scan jobs through the jobs' tone tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scanhost/core/sim_script.h"
#include "scanner/panel/core/host_records.h"

namespace scanhost {

struct Rgb {
  std::uint8_t r, g, b;
};

// The original's colour at a point of the bed, in inches.
Rgb PagePixel(Page page, double x, double y);

// Rows `first` .. `first + count` (top-down numbering) of a preview of the
// request's area, written bottom-up as 24-bit blue, green, red rows.
void RenderPreviewRows(Page page, const panel::PreviewRequestBlock& request, std::uint32_t first,
                       std::uint32_t count, std::uint8_t* buffer);

// A scanned image: `channels` samples per pixel (3 colour, 1 gray or
// black-and-white), each 0..255, 0..65535 (bits 16) or 0..1 (bits 1).
struct ScannedImage {
  std::uint32_t width = 0, height = 0;
  int channels = 3;
  int bits = 8;
  double dpiX = 0, dpiY = 0;
  std::vector<std::uint16_t> samples;
  std::uint16_t At(std::uint32_t x, std::uint32_t y, int c) const { return samples[(y * width + x) * channels + c]; }
};

// A job's tone table as the request carries it.
struct JobTable {
  const std::uint8_t* bytes = nullptr;  // null: the values pass unchanged
  int depth = 8;                        // 2^depth entries per channel
  bool wide = false;                    // two bytes per entry (16-bit jobs of a deep device)
};

// The sample a table gives channel `c` for the 8-bit value `v`, at the
// job's bits (8 or 16).
std::uint16_t ThroughTable(const JobTable& table, int c, std::uint8_t v, int bits);

// Scans a job of the request from the original; false for an image over
// `maxPixels` or of no pixels.
bool ScanJob(Page page, const panel::JobRecord& job, const JobTable& table, std::uint64_t maxPixels,
             ScannedImage* image);

// What the host does with a request's orientation: turns the image
// clockwise by `rotation` degrees (whole quarter turns), then mirrors it
// (bit 0 left-right, bit 1 top-bottom), so that it arrives as the preview
// showed it.
void Orient(double rotation, int mirror, ScannedImage* image);

// Files of a scanned image: BMP for 8 bits and black-and-white, baseline
// uncompressed TIFF for 16 bits.
std::vector<std::uint8_t> BmpFile(const ScannedImage& image);
std::vector<std::uint8_t> TiffFile(const ScannedImage& image);
// Reads a BMP of BmpFile's kinds back; false for anything else.
bool ReadBmp(const std::vector<std::uint8_t>& file, ScannedImage* image);

}  // namespace scanhost
