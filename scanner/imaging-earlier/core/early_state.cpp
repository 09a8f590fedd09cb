// The earlier build's state object, pipeline options, descreen table and
// 60-dpi film frame entry.
#include "scanner/imaging-earlier/core/early_state.h"

#include "scanner/imaging/core/film/film_frames.h"

namespace pixcore {

const pix::DescreenTable kEarlyDescreenTable = {
    // screen class 0 to 5
    {6, 6, 8, 8, 8, 8},        // below 300 dpi
    {10, 10, 10, 10, 6, 9},    // 300 to 399 dpi
    {13, 13, 13, 1, 1, 6},     // 400 to 499 dpi
    {3, 3, 2, 2, 1, 6},        // 500 to 599 dpi
    {12, 12, 12, 3, 10, 1},    // 600 dpi and more
    {11, 11, 11, 11, 8, 8},    // 200 dpi
    {6, 6, 8, 8, 10, 8},       // 150 dpi
};

pix::PipelineOptions EarlyPipelineOptions(pix::BandScaling* scaling) {
  pix::PipelineOptions o;
  o.curves = false;
  o.scaleBW = false;
  o.presetsFirst = true;
  o.bottomUpAtLastByte = true;
  o.descreen = &kEarlyDescreenTable;
  o.scaling = scaling;
  return o;
}

EarlyState& ProcessEarlyState() {
  static EarlyState state;
  return state;
}

std::int32_t EarlyPositiveFramesAlder(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                      std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp) {
  if (image == nullptr || frames == nullptr || dpi != 60) return -2;
  if (std::uint64_t{width} * 3 > bytesPerLine || width < 480 || height < 600) return -2;
  if (width > INT32_MAX || height > INT32_MAX) return -2;
  const pixrec::ImageView img{image, bytesPerLine, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                              bottomUp == 1};
  return pix::AlderPositiveAtScale(img, 1.0f, frames);
}

}  // namespace pixcore
