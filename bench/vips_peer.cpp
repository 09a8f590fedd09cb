// libvips set-up and helpers of the benchmarks.
#include "bench/vips_peer.h"

#include <glib.h>

namespace vipspeer {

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

std::uint64_t Finish(int status, VipsImage* out) {
  if (status != 0) return 0;
  std::size_t size = 0;
  void* memory = vips_image_write_to_memory(out, &size);
  const std::uint64_t pixels = memory ? std::uint64_t(out->Xsize) * out->Ysize : 0;
  g_free(memory);
  g_object_unref(out);
  return pixels;
}

std::uint64_t ResizeCubic(const std::uint8_t* pixels, int width, int height, int bands, std::uint32_t targetWidth,
                          std::uint32_t targetLines) {
  VipsImage* in = Wrap(pixels, width, height, bands);
  VipsImage* out = nullptr;
  int status;
  if (targetWidth > static_cast<std::uint32_t>(width)) {
    status = vips_resize(in, &out, double(targetWidth) / width, "vscale", double(targetLines) / height, "kernel",
                         VIPS_KERNEL_CUBIC, nullptr);
  } else {
    status = vips_reduce(in, &out, double(width) / targetWidth, double(height) / targetLines, "kernel",
                         VIPS_KERNEL_CUBIC, nullptr);
  }
  g_object_unref(in);
  return Finish(status, out);
}

}  // namespace vipspeer
