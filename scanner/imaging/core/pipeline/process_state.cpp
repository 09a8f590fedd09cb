// The process-wide instances of the library's state objects.
#include "scanner/imaging/core/pipeline/process_state.h"

namespace pix {
namespace {

HalftonePhase g_halftonePhase;
Scaler g_scalers[3] = {Scaler(ScaleKind::kBW), Scaler(ScaleKind::kGray), Scaler(ScaleKind::kColor)};

}  // namespace

HalftonePhase& ProcessHalftonePhase() { return g_halftonePhase; }

Scaler& ProcessScaler(ScaleKind kind) { return g_scalers[static_cast<int>(kind)]; }

}  // namespace pix
