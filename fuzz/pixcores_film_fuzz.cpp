// Fuzz target: PixCoreS's film frame detection. A preview of any small
// geometry (sizes, padding, orientation, dpi from the input, so that the
// holders' templates land anywhere on it and past its edges) with pixels
// from the input, run through every holder routine and the holder entry;
// the result array is the largest any routine fills and must not be
// written past it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scanner/imaging/core/film/film_frames.h"

namespace {

using Routine = std::int32_t (*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t,
                                 ImageRect*, std::uint8_t);
const Routine kRoutines[] = {pix::PositiveFrames5x7,   pix::NegativeFrames5x7,   pix::PositiveFramesBirch,
                             pix::NegativeFramesBirch, pix::PositiveFramesCedar, pix::NegativeFramesCedar,
                             pix::PositiveFramesAlder, pix::NegativeFramesAlder};

template <typename T>
T Get(qfuzz::Input& in) {
  T v{};
  const qfuzz::Bytes b = in.Take(sizeof v);
  if (!b.empty()) std::memcpy(&v, b.data(), b.size());
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const std::uint32_t width = 1 + Get<std::uint16_t>(in) % 640;
  const std::uint32_t height = 1 + Get<std::uint16_t>(in) % 800;
  const std::uint32_t bytesPerLine = 3 * width + Get<std::uint8_t>(in) % 8;
  const std::int32_t dpi = static_cast<std::int32_t>(Get<std::uint8_t>(in) % 80);
  const std::uint8_t bottomUp = Get<std::uint8_t>(in) % 3;
  FilmHolderSize holder{};
  const qfuzz::Bytes h = in.Take(sizeof holder);
  if (!h.empty()) std::memcpy(&holder, h.data(), std::min(h.size(), sizeof holder));
  // Pixels: the input's bytes repeated over the preview.
  std::vector<std::uint8_t> image(static_cast<std::size_t>(bytesPerLine) * height);
  const qfuzz::Bytes pixels = in.Rest();
  for (std::size_t i = 0; i < image.size() && !pixels.empty(); ++i) image[i] = pixels[i % pixels.size()];

  constexpr ImageRect kUntouched{-9, -9, -9, -9};
  std::vector<ImageRect> frames(pixrec::kFramesMost + 1, kUntouched);
  for (Routine r : kRoutines) {
    const std::int32_t n = r(image.data(), bytesPerLine, width, height, dpi, frames.data(), bottomUp);
    if (n < -2 || n > pixrec::kFramesMost || frames.back().left != kUntouched.left) std::abort();
  }
  const std::int32_t n =
      pix::AutoRegionEntry(image.data(), bytesPerLine, width, height, dpi, frames.data(), bottomUp, &holder);
  if (n < -2 || n > pixrec::kFramesMost || frames.back().left != kUntouched.left) std::abort();
  return 0;
}
