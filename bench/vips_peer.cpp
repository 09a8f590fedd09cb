// libvips set-up and helpers of the benchmarks.
#include "bench/vips_peer.h"

#include <glib.h>

namespace vipspeer {

// The static keeps the first outcome, so a failed start is not tried again and later calls return
// false too.
bool Start() {
  static const bool started = [] {
    if (VIPS_INIT("bench") != 0) return false;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    return true;
  }();
  return started;
}

VipsImage* Wrap(const std::uint8_t* pixels, int width, int height, int bands) {
  const std::size_t size = static_cast<std::size_t>(width) * height * bands;
  return vips_image_new_from_memory(pixels, size, width, height, bands, VIPS_FORMAT_UCHAR);
}

// Takes over the reference to `out` and drops it on success or failure of the computation; with a
// nonzero status it returns before touching `out`, which may still be null.
std::uint64_t Finish(int status, VipsImage* out, std::vector<std::uint8_t>* into) {
  if (status != 0) return 0;
  const int width = out->Xsize, height = out->Ysize;
  const std::size_t size = VIPS_IMAGE_SIZEOF_IMAGE(out);
  if (into->size() != size) into->assign(size, 0);
  VipsImage* target = vips_image_new_from_memory(into->data(), size, width, height, out->Bands, out->BandFmt);
  VipsRegion* from = vips_region_new(out);
  VipsRegion* to = vips_region_new(target);
  const VipsRect whole{0, 0, width, height};
  // Attaches `to` to the target's own memory, so the strips prepared below land directly in
  // `into`.
  bool ok = vips_region_image(to, &whole) == 0;
  // Whole-width strips of the height libvips' own sinks use.
  int tileWidth = 0, tileHeight = 0, lines = 0;
  vips_get_tile_size(out, &tileWidth, &tileHeight, &lines);
  for (int y = 0; ok && y < height; y += tileHeight) {
    // The last strip is cut to the lines left: with height 100 and strips of 16, the one at 96 has
    // 4.
    const VipsRect strip{0, y, width, std::min(tileHeight, height - y)};
    ok = vips_region_prepare_to(from, to, &strip, 0, y) == 0;
  }
  g_object_unref(from);
  g_object_unref(to);
  g_object_unref(target);
  g_object_unref(out);
  return ok ? std::uint64_t(width) * height : 0;
}

std::uint64_t ReduceLinear(const std::uint8_t* pixels, int width, int height, int bands, std::uint32_t targetWidth,
                           std::uint32_t targetLines, std::vector<std::uint8_t>* into) {
  VipsImage* in = Wrap(pixels, width, height, bands);
  VipsImage* out = nullptr;
  // vips_reduce takes shrink factors, source over target: 2000 pixels to 1000 is 2.0. vips_affine
  // below takes the inverse, target over source.
  const int status = vips_reduce(in, &out, double(width) / targetWidth, double(height) / targetLines, "kernel",
                                 VIPS_KERNEL_LINEAR, nullptr);
  // `out` holds its own reference to the input, but the pixels were not copied and are read only
  // when Finish computes the strips.
  g_object_unref(in);
  return Finish(status, out, into);
}

std::uint64_t EnlargeBilinear(const std::uint8_t* pixels, int width, int height, int bands,
                              std::uint32_t targetWidth, std::uint32_t targetLines, std::vector<std::uint8_t>* into) {
  VipsImage* in = Wrap(pixels, width, height, bands);
  VipsImage* out = nullptr;
  VipsInterpolate* bilinear = vips_interpolate_bilinear_static();
  // The output area fixes the result at exactly the target size, whatever rounding the scale
  // factors bring.
  VipsArrayInt* area = vips_array_int_newv(4, 0, 0, static_cast<int>(targetWidth), static_cast<int>(targetLines));
  const int status = vips_affine(in, &out, double(targetWidth) / width, 0.0, 0.0, double(targetLines) / height,
                                 "interpolate", bilinear, "oarea", area, nullptr);
  vips_area_unref(VIPS_AREA(area));
  g_object_unref(in);
  return Finish(status, out, into);
}

// Sorts its own copy. For 1.2, 0.9, 1.0, 1.1 the median is (1.0 + 1.1) / 2 = 1.05, with 0.9 and
// 1.2 as the ends.
Spread SpreadOf(std::vector<double> ratios) {
  if (ratios.empty()) return {0, 0, 0};
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  return {median, ratios.front(), ratios.back()};
}

}  // namespace vipspeer
