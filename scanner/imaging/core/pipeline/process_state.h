// The library's process-wide state between calls, one instance per export
// family: the halftone row phase and one scaler per pixel type. The exports
// and the band pipeline share these; tests make their own.
#pragma once

#include "scanner/imaging/core/pixel/pixel_ops.h"
#include "scanner/imaging/core/scale/scaler.h"

namespace pix {

HalftonePhase& ProcessHalftonePhase();
Scaler& ProcessScaler(ScaleKind kind);

}  // namespace pix
