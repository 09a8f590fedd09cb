// Exports of the neighbourhood filters (bands and rectangles), the
// look-ahead lines they need in the pipeline, and the single-line blur and
// sharpen.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/filter/filters.h"
#include "scanner/imaging/core/pipeline/pipeline.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::NeighbourFilter;
using pixrec::IPR_NO_MEMORY;
using pix::shell::Low8;
using pix::shell::Run;

namespace {

// Common path of the gray and colour band filters below: the wrappers add a name, a filter kind
// and the colour flag, and this packs the band and runs the core. A new filter of this shape needs
// just a NeighbourFilter value and two such wrappers.
std::uint8_t Filter(const char* name, NeighbourFilter filter, bool colour, std::uint8_t* src, std::uint8_t* dst,
                    std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                    std::uint32_t level, std::uint32_t bandPosition, std::uint8_t* history, ImageRect* rect) {
  // Filled by position, in the order of FilterBand's fields. The band holds the caller's pointers
  // and not the pixels, so src, dst, history and rect must stay valid until the call returns.
  const pix::FilterBand band{src, dst, bytesPerLine, width, lines, Low8(bottomUp), Low8(bandPosition), history, rect};
  // Whatever escapes the core turns into IPR_NO_MEMORY, which also makes Run print its debug line
  // under the given name.
  return Run<std::uint8_t>(name, IPR_NO_MEMORY, [&] {
    // level is cut to a byte here for the whole family: 0x105 acts as 5, and 256 as 0.
    return pix::RunNeighbourFilter(filter, colour, Low8(level), band, pix::CallBuild());
  });
}

}  // namespace

extern "C" {

// Answers how many look-ahead lines a set of pipeline flags needs. On an exception it answers 0,
// which a caller cannot tell from a pipeline that needs none.
std::int32_t WINAPI GetExtraLineNum(std::uint32_t flags) {
  // The braces give the 0 the type std::int32_t, from which the template deduces its result type;
  // that is why the body has to cast as well.
  return qwin::Guarded("GetExtraLineNum", std::int32_t{0}, [&] {
    // Just the low 16 bits count as flags: 0x00010001 is looked up as 0x0001.
    return static_cast<std::int32_t>(pix::LookAheadLines(static_cast<std::uint16_t>(flags & 0xFFFF)));
  });
}

// Gray and colour versions are separate exports because the pixel type is not an argument; it is
// fixed by the false or true handed to Filter.
std::uint8_t WINAPI BlurGray(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                             std::uint32_t lines, std::uint32_t bottomUp, std::uint32_t level,
                             std::uint32_t bandPosition, std::uint8_t* history, ImageRect* rect) {
  return Filter("BlurGray", NeighbourFilter::kBlur, false, src, dst, bytesPerLine, width, lines, bottomUp, level,
                bandPosition, history, rect);
}

// Shares its argument order with BlurGray, level before bandPosition. Both are plain words, so a
// swap would compile without complaint.
std::uint8_t WINAPI BlurColor(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                              std::uint32_t lines, std::uint32_t bottomUp, std::uint32_t level,
                              std::uint32_t bandPosition, std::uint8_t* history, ImageRect* rect) {
  return Filter("BlurColor", NeighbourFilter::kBlur, true, src, dst, bytesPerLine, width, lines, bottomUp, level,
                bandPosition, history, rect);
}

// src and dst are both non-const pointers here, unlike the curve exports, so the signature does
// not promise that the source stays unchanged.
std::uint8_t WINAPI SharpenGray(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                                std::uint32_t lines, std::uint32_t bottomUp, std::uint32_t level,
                                std::uint32_t bandPosition, std::uint8_t* history, ImageRect* rect) {
  return Filter("SharpenGray", NeighbourFilter::kSharpen, false, src, dst, bytesPerLine, width, lines, bottomUp, level,
                bandPosition, history, rect);
}

// The result is a byte-sized code, so callers should look at the low 8 bits of the return register
// and not at the full word.
std::uint8_t WINAPI SharpenColor(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                 std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp, std::uint32_t level,
                                 std::uint32_t bandPosition, std::uint8_t* history, ImageRect* rect) {
  return Filter("SharpenColor", NeighbourFilter::kSharpen, true, src, dst, bytesPerLine, width, lines, bottomUp, level,
                bandPosition, history, rect);
}

// The core's name for this filter is kUnsharp. Apart from that choice it takes the same road as
// SharpenGray, with the same cut of level to a byte.
std::uint8_t WINAPI UnsharpmaskGray(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                    std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                    std::uint32_t level, std::uint32_t bandPosition, std::uint8_t* history,
                                    ImageRect* rect) {
  return Filter("UnsharpmaskGray", NeighbourFilter::kUnsharp, false, src, dst, bytesPerLine, width, lines, bottomUp,
                level, bandPosition, history, rect);
}

// history and rect go through Filter into the band without a test, so a null in either is for the
// core to interpret.
std::uint8_t WINAPI UnsharpmaskColor(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                     std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                     std::uint32_t level, std::uint32_t bandPosition, std::uint8_t* history,
                                     ImageRect* rect) {
  return Filter("UnsharpmaskColor", NeighbourFilter::kUnsharp, true, src, dst, bytesPerLine, width, lines, bottomUp,
                level, bandPosition, history, rect);
}

// Uses the same level argument as the blur and sharpen exports, though what a given level does is
// decided by the core for each filter kind.
std::uint8_t WINAPI MakeClearGray(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                  std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp, std::uint32_t level,
                                  std::uint32_t bandPosition, std::uint8_t* history, ImageRect* rect) {
  return Filter("MakeClearGray", NeighbourFilter::kMakeClear, false, src, dst, bytesPerLine, width, lines, bottomUp,
                level, bandPosition, history, rect);
}

// Colour form of MakeClearGray; a failure is logged under its own name, so the two can be told
// apart in the debug output.
std::uint8_t WINAPI MakeClearColor(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                   std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                   std::uint32_t level, std::uint32_t bandPosition, std::uint8_t* history,
                                   ImageRect* rect) {
  return Filter("MakeClearColor", NeighbourFilter::kMakeClear, true, src, dst, bytesPerLine, width, lines, bottomUp,
                level, bandPosition, history, rect);
}

// The median exports have no level parameter, so their bandPosition sits where the other filters
// have level. They cannot be called through the pointer type of the others.
std::uint8_t WINAPI MedianGray(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                               std::uint32_t lines, std::uint32_t bottomUp, std::uint32_t bandPosition,
                               std::uint8_t* history, ImageRect* rect) {
  // The 0 fills the level slot of Filter, which the signature of this export leaves open.
  return Filter("MedianGray", NeighbourFilter::kMedian, false, src, dst, bytesPerLine, width, lines, bottomUp, 0,
                bandPosition, history, rect);
}

// Colour form of MedianGray, with the same fixed level of 0.
std::uint8_t WINAPI MedianColor(std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                std::uint32_t bandPosition, std::uint8_t* history, ImageRect* rect) {
  return Filter("MedianColor", NeighbourFilter::kMedian, true, src, dst, bytesPerLine, width, lines, bottomUp, 0,
                bandPosition, history, rect);
}

// The single-line exports skip Filter: there is no band, history or rectangle, and one pointer
// serves as input and output. Their words go to the core whole, so kind is not cut to a byte as
// level is in the band filters.
std::uint8_t WINAPI BlurLine(std::uint8_t* line, std::uint32_t pixels, std::uint32_t bytes, std::uint32_t kind) {
  return Run<std::uint8_t>("BlurLine", IPR_NO_MEMORY, [&] { return pix::BlurLine(line, pixels, bytes, kind); });
}

// Takes the same four arguments as BlurLine and differs in the core routine; an exception answers
// IPR_NO_MEMORY in both.
std::uint8_t WINAPI SharpenLine(std::uint8_t* line, std::uint32_t pixels, std::uint32_t bytes, std::uint32_t kind) {
  return Run<std::uint8_t>("SharpenLine", IPR_NO_MEMORY, [&] { return pix::SharpenLine(line, pixels, bytes, kind); });
}

// Has stride and count where BlurLine has the single bytes, which moves kind to the fifth place. A
// call written for one does not fit the other.
std::uint8_t WINAPI BlurLineEX(std::uint8_t* line, std::uint32_t pixels, std::uint32_t stride, std::uint32_t count,
                               std::uint32_t kind) {
  return Run<std::uint8_t>("BlurLineEX", IPR_NO_MEMORY,
                           [&] { return pix::BlurLineEX(line, pixels, stride, count, kind); });
}

// Sharpening counterpart of BlurLineEX, with the same order of arguments.
std::uint8_t WINAPI SharpenLineEX(std::uint8_t* line, std::uint32_t pixels, std::uint32_t stride, std::uint32_t count,
                                  std::uint32_t kind) {
  return Run<std::uint8_t>("SharpenLineEX", IPR_NO_MEMORY,
                           [&] { return pix::SharpenLineEX(line, pixels, stride, count, kind); });
}

}  // extern "C"

// The checks keep the median exports, which have one parameter fewer than the other band filters,
// and the two EX line exports, which have one more than the plain ones, in step with their PFN_
// types.
static_assert(std::is_same_v<decltype(&BlurGray), PFN_BlurGray>);
static_assert(std::is_same_v<decltype(&BlurColor), PFN_BlurColor>);
static_assert(std::is_same_v<decltype(&SharpenGray), PFN_SharpenGray>);
static_assert(std::is_same_v<decltype(&SharpenColor), PFN_SharpenColor>);
static_assert(std::is_same_v<decltype(&UnsharpmaskGray), PFN_UnsharpmaskGray>);
static_assert(std::is_same_v<decltype(&UnsharpmaskColor), PFN_UnsharpmaskColor>);
static_assert(std::is_same_v<decltype(&MakeClearGray), PFN_MakeClearGray>);
static_assert(std::is_same_v<decltype(&MakeClearColor), PFN_MakeClearColor>);
static_assert(std::is_same_v<decltype(&MedianGray), PFN_MedianGray>);
static_assert(std::is_same_v<decltype(&MedianColor), PFN_MedianColor>);
static_assert(std::is_same_v<decltype(&BlurLine), PFN_BlurLine>);
static_assert(std::is_same_v<decltype(&SharpenLine), PFN_SharpenLine>);
static_assert(std::is_same_v<decltype(&BlurLineEX), PFN_BlurLineEX>);
static_assert(std::is_same_v<decltype(&SharpenLineEX), PFN_SharpenLineEX>);
// The look-ahead query comes last here though it is defined first; a new export needs its own line
// in this list, as nothing else in this file compares it with the header.
static_assert(std::is_same_v<decltype(&GetExtraLineNum), PFN_GetExtraLineNum>);
