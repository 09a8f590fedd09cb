// SetPreview: a preview buffer owned by the test.
#include "scanner/panel/tests/test_preview.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace panel_test {

namespace {

// Owns the pixels, so they live as long as the mapping that the context's preview buffer takes
// over.
struct OwnMapping : panel::FileMapping {
  std::vector<std::uint8_t> bytes;
  std::uint8_t* View() override { return bytes.data(); }
};

}  // namespace

void SetPreview(panel::ScanContext& ctx, std::int32_t width, std::int32_t height,
                const std::function<void(std::int32_t, std::int32_t, std::uint8_t*)>& pixel) {
  // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
  const std::uint32_t rowBytes = (3 * static_cast<std::uint32_t>(width) + 3) & ~3u;
  auto mapping = std::make_unique<OwnMapping>();
  mapping->bytes.assign(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height), 0);
  // Row 0 from the top lands last in memory: with height 3 it starts at 2 * rowBytes.
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      pixel(x, y, mapping->bytes.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes + 3 * x);
  ctx.previewBuffer.Release();
  // The size must be read before the move below leaves the local pointer null.
  ctx.previewBuffer.size = ctx.previewBuffer.mapped = static_cast<std::uint32_t>(mapping->bytes.size());
  ctx.previewBuffer.mapping = std::move(mapping);
  ctx.previewImage.width = width;
  ctx.previewImage.height = height;
  ctx.previewImage.imageSize = ctx.previewBuffer.size;
  const double origin[5] = {0, 0, ctx.GetBedWidth(), ctx.GetBedHeight(), 0};
  std::copy(origin, origin + 5, ctx.previewArea);
}

}  // namespace panel_test
