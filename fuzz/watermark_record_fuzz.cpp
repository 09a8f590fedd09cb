// Fuzz target: the watermark record's codec and image path check over any
// 608 bytes (texts without terminator, any path), then the automatic
// watermark's fitting with a measurer of fixed metrics, on a page and
// rotation taken from the input's tail.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "printer/overlay/core/fit.h"
#include "shared/watermark_record.h"

namespace {

class Measurer : public overlay::TextMeasurer {
 public:
  std::int32_t dpi = 96;
  std::int32_t ScreenDpiY() override { return dpi; }
  std::uintptr_t CreateFont(const watermark::LogFont& font) override {
    ++live;
    height = font.height;
    return 1;
  }
  overlay::Extent Measure(std::uintptr_t, const char16_t* text, std::size_t length) override {
    if (length > 31 || (length > 0 && text[length - 1] == 0)) std::abort();
    const std::int64_t h = std::llabs(static_cast<std::int64_t>(height)) & 0xFFFFFF;
    return {static_cast<std::int32_t>(h * static_cast<std::int64_t>(length) / 2), static_cast<std::int32_t>(h)};
  }
  void DeleteFont(std::uintptr_t) override { --live; }
  int live = 0;
  std::int32_t height = 0;
};

std::int32_t TakeI32(const std::uint8_t* data, std::size_t size, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(at + i < size ? data[at + i] : 0) << (8 * i);
  return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[watermark::kRecordSize] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  watermark::WatermarkRecord record;
  watermark::Decode(bytes, &record);
  if (watermark::TextLength(record) > 31) std::abort();
  watermark::IsLocalImagePathForm(record);

  // A record read and written again keeps every byte but the terminator.
  std::uint8_t again[watermark::kRecordSize];
  watermark::Encode(record, again);
  bytes[62] = bytes[63] = 0;
  if (std::memcmp(bytes, again, sizeof again) != 0) std::abort();

  Measurer measurer;
  measurer.dpi = TakeI32(data, size, 628) & 0xFFFF;
  const std::size_t tail = watermark::kRecordSize;
  overlay::FitWatermarkToPage(TakeI32(data, size, tail), TakeI32(data, size, tail + 4), TakeI32(data, size, tail + 8),
                              TakeI32(data, size, tail + 12), TakeI32(data, size, tail + 16), &record, measurer);
  if (measurer.live != 0) std::abort();
  return 0;
}
