// The dispatcher's operations: record fields and ImageProcessInfo fields
// turned into the arguments of the library's operations.
#include "scanner/imaging/core/dispatch/dispatch_internal.h"

#include "scanner/imaging/core/filter/cpu_build.h"
#include "scanner/imaging/core/filter/filters.h"
#include "scanner/imaging/core/filter/seam_correction.h"
#include "scanner/imaging/core/region/region_detect.h"
#include "scanner/imaging/core/rotate/rotate_any.h"
#include "scanner/imaging/core/rotate/rotate_box.h"
#include "scanner/imaging/core/rotate/rotation_state.h"
#include "scanner/imaging/core/tone/colour_enhance.h"
#include "scanner/imaging/core/tone/lum_curve.h"

namespace pix::dispatch {
namespace {

// Turns dispatcher records into calls of the filters, rotations, tone curves, seam correction and
// region detection. Geometry and some tuning values come from ImageProcessInfo, the rest from the
// record by field index, in the order of the operation's table row. Operations with the same
// record layout share a helper, and Value wraps a returned number as an Outcome. RotateSmallSizeEx
// stands apart: it writes its results back into the info and the record.
Outcome Value(std::int64_t v) {
  Outcome o;
  o.value = v;
  return o;
}

// Serves both filter codes, whose rows have the same layout. Field 0 goes to the filter call
// itself, fields 1 to 3 into the band.
Outcome Filter(const DispatchCall& c, NeighbourFilter filter) {
  const ImageProcessInfo& i = c.info();
  const FilterBand band{c.src(),
                        c.dst(),
                        i.bytesPerLine,
                        i.width,
                        i.bandLines,
                        i.bottomUp,
                        c.U8(1),
                        c.Addr<std::uint8_t>(2),
                        c.Addr<const ImageRect>(3)};
  return Value(RunNeighbourFilter(filter, true, c.U8(0), band, CallBuild()));
}

// The pixel type selects both turners, so the two always belong to the same format. Field 0 is the
// angle; the address at field 1 travels inside the band.
Outcome RotateRequestedOf(const DispatchCall& c, std::uint8_t type) {
  const ImageProcessInfo& i = c.info();
  const RotateBand band{{c.src(), c.dst(), i.bytesPerLine, i.width, i.bandLines, i.totalLines, i.outBytesPerLine,
                         i.bottomUp, i.bandPosition},
                        c.Addr<std::uint8_t>(1)};
  return Value(RotateRequested(band, i.outWidth, i.outLines, c.F32(0), ProcessRequestedTurner(type),
                               ProcessClippedTurner(type)));
}

// The two shift values come from the record, but the resolution comes from the info.
Outcome EraseShift(const DispatchCall& c, int channels) {
  const ImageProcessInfo& i = c.info();
  return Value(EraseImageShift(c.src(), c.dst(), i.bytesPerLine, i.width, i.bandLines, c.U32(0), c.U32(1),
                               i.resolutionX, channels));
}

}  // namespace

Outcome AutoDetectInfo(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  return Value(AutoDetectInfoColor(c.src(), i.bytesPerLine, i.width, i.bandLines, c.Addr<RegionElement*>(0), i.bottomUp,
                                   c.U8(1), c.Addr<const ImageRect>(2), c.U8(3), static_cast<std::int32_t>(c.U32(4))));
}

Outcome DelRegionElement(const DispatchCall& c) {
  Outcome o;
  o.address = pix::DelRegionElement(c.Addr<RegionElement>(0));
  return o;
}

// The row of this code has no result field, so nothing is reported back.
Outcome DelRegionList(const DispatchCall& c) {
  pix::DelRegionList(c.Addr<RegionElement>(0));
  return Outcome{};
}

Outcome UnsharpColor(const DispatchCall& c) { return Filter(c, NeighbourFilter::kUnsharp); }
Outcome MakeClearColor(const DispatchCall& c) { return Filter(c, NeighbourFilter::kMakeClear); }

Outcome HueSaturation(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  return Value(pix::HueSaturation(c.src(), c.dst(), i.bytesPerLine, i.width, i.bandLines, c.F32(0), c.F32(1), c.F32(2),
                                  i.bottomUp));
}

// The requested box in outWidth and outLines is replaced by the box found,
// the offsets go to the record; a non-finite angle gives an all-zero box.
Outcome RotateSmallSizeEx(const DispatchCall& c) {
  // The reference is not const because the info is also an output here.
  ImageProcessInfo& i = c.info();
  RotateBox box{0, 0, 0, 0};
  Turn turn;
  // The requested size must be read before the next two lines overwrite it. Repeating the call
  // with the same info would take the box found as the new request.
  if (TurnOfAngle(c.F32(2), &turn)) box = RequestedBox(i.width, i.bandLines, i.outWidth, i.outLines, turn);
  i.outWidth = static_cast<std::uint32_t>(box.width);
  i.outLines = static_cast<std::uint32_t>(box.height);
  // Fields 0 and 1 are ordinary kU32 fields in the table row, not result fields, so the operation
  // stores the offsets itself and returns an empty Outcome.
  c.PutU32(0, static_cast<std::uint32_t>(box.offX));
  c.PutU32(1, static_cast<std::uint32_t>(box.offY));
  return Outcome{};
}

Outcome RotateSmallBWEx(const DispatchCall& c) { return RotateRequestedOf(c, pixrec::PIXEL_BW); }
Outcome RotateSmallGrayEx(const DispatchCall& c) { return RotateRequestedOf(c, pixrec::PIXEL_GRAY); }
Outcome RotateSmallColorEx(const DispatchCall& c) { return RotateRequestedOf(c, pixrec::PIXEL_COLOR); }

Outcome LumCurveParam(const DispatchCall& c) {
  return Value(pix::LumCurveParam(c.Addr<const std::int32_t>(0), c.U8(1), c.Addr<std::uint8_t>(2),
                                  c.Addr<std::uint8_t>(3), c.Addr<float>(4), c.Addr<float>(5)));
}

Outcome LumCurveParamEx(const DispatchCall& c) {
  return Value(pix::LumCurveParamEx(c.Addr<const std::int32_t>(0), c.U8(1), c.Addr<std::uint8_t>(2),
                                    c.Addr<std::uint8_t>(3), c.Addr<float>(4), c.Addr<float>(5)));
}

Outcome LumCurveBuild(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  // Only the curve's address and the number at field 1 come from the record; the shape parameters
  // are read from the info.
  return Value(pix::LumCurveBuild(c.Addr<float>(0), c.U32(1), i.curveLow, i.curveHigh, i.curveExponent));
}

Outcome LumCurveBuildEx(const DispatchCall& c) {
  // The parameters exist only in the extended info, which is why the table marks this code as
  // extended only. Clearing that mark would let a plain info reach this line.
  return Value(pix::LumCurveBuildEx(c.Addr<float>(0), c.U32(1), c.infoEx()->curveExParams));
}

Outcome LumTuneColor(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  // Fields 0 and 1 replace the width and line count that other operations take from the info.
  // Field 3 is a float value here.
  return Value(pix::PixelLumTuneColor(c.src(), c.dst(), i.bytesPerLine, c.U32(0), c.U32(1), i.bottomUp,
                                      c.Addr<const float>(2), c.F32(3)));
}

Outcome LumTuneColorEx(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  // Field 3 is an address here, not a float as in LumTuneColor, so the two codes cannot share a
  // record layout.
  return Value(pix::PixelLumTuneColorEx(c.src(), c.dst(), i.bytesPerLine, c.U32(0), c.U32(1), i.bottomUp,
                                        c.Addr<const float>(2), c.Addr<const float>(3)));
}

// The channel count is the only difference between the two codes: 1 for gray, 3 for colour.
Outcome EraseShiftGray(const DispatchCall& c) { return EraseShift(c, 1); }
Outcome EraseShiftColor(const DispatchCall& c) { return EraseShift(c, 3); }

}  // namespace pix::dispatch
