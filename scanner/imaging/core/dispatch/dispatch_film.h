// The dispatcher's film frame operations (codes 3001 to 3009).
#pragma once

#include "scanner/imaging/core/dispatch/dispatcher.h"

namespace pix::dispatch {

// Declares the film frame operations that the code table points to. The first eight read the same
// two record fields, dpi and frame array, and the last also reads a holder size; each returns its
// result as the Outcome's value.
Outcome FilmPositive5x7(const DispatchCall& c);    // 3001
Outcome FilmNegative5x7(const DispatchCall& c);    // 3002
Outcome FilmPositiveAlder(const DispatchCall& c);  // 3003
Outcome FilmNegativeAlder(const DispatchCall& c);  // 3004
Outcome FilmPositiveBirch(const DispatchCall& c);  // 3005
Outcome FilmNegativeBirch(const DispatchCall& c);  // 3006
Outcome FilmPositiveCedar(const DispatchCall& c);  // 3007
Outcome FilmNegativeCedar(const DispatchCall& c);  // 3008
Outcome FilmHolderEntry(const DispatchCall& c);    // 3009

}  // namespace pix::dispatch
