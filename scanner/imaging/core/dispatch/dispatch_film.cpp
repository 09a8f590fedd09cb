// The film frame operations of the dispatcher: dpi and the frame array from
// the record, the image from the source and ImageProcessInfo.
#include "scanner/imaging/core/dispatch/dispatch_internal.h"

#include "scanner/imaging/core/film/film_frames.h"

namespace pix::dispatch {
namespace {

using Routine = std::int32_t (*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t,
                                 ImageRect*, std::uint8_t);

// Runs film frame searches for the dispatcher. Eight codes share one argument list, so Run takes
// the library routine as a pointer and supplies the source image, the dpi from field 0 and the
// frame array from field 1; the routine's return value becomes the Outcome's value.
// FilmHolderEntry makes its call directly because it needs one argument more.
Outcome Run(const DispatchCall& c, Routine routine) {
  const ImageProcessInfo& i = c.info();
  Outcome o;
  o.value = routine(c.src(), i.bytesPerLine, i.width, i.bandLines, static_cast<std::int32_t>(c.U32(0)),
                    c.Addr<ImageRect>(1), i.bottomUp);
  return o;
}

}  // namespace

Outcome FilmPositive5x7(const DispatchCall& c) { return Run(c, PositiveFrames5x7); }
Outcome FilmNegative5x7(const DispatchCall& c) { return Run(c, NegativeFrames5x7); }
Outcome FilmPositiveAlder(const DispatchCall& c) { return Run(c, PositiveFramesAlder); }
Outcome FilmNegativeAlder(const DispatchCall& c) { return Run(c, NegativeFramesAlder); }
Outcome FilmPositiveBirch(const DispatchCall& c) { return Run(c, PositiveFramesBirch); }
Outcome FilmNegativeBirch(const DispatchCall& c) { return Run(c, NegativeFramesBirch); }
Outcome FilmPositiveCedar(const DispatchCall& c) { return Run(c, PositiveFramesCedar); }
Outcome FilmNegativeCedar(const DispatchCall& c) { return Run(c, NegativeFramesCedar); }

Outcome FilmHolderEntry(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  Outcome o;
  // The holder size at field 2 does not fit the Routine signature. Fields 0 and 1 keep the meaning
  // they have in Run.
  o.value = AutoRegionEntry(c.src(), i.bytesPerLine, i.width, i.bandLines, static_cast<std::int32_t>(c.U32(0)),
                            c.Addr<ImageRect>(1), i.bottomUp, c.Addr<const FilmHolderSize>(2));
  return o;
}

}  // namespace pix::dispatch
