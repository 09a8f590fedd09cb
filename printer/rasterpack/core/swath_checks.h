// Checks the swath builder runs before a swath is packed: where the dots
// of the rows under a head are, and how densely a swath inks (overloaded
// column groups and the density level of the swath).
#pragma once

#include "shared/dvdatarec.h"

namespace rasterpack {

// Mode 0: the black rows (plane 3), mode 1: the colour planes. 1 when the
// scanned rows hold a dot. Mode 1 first folds black into the colour inks in
// the plain-paper draft mode of the colour-and-black head.
int ScanSwathExtent(DVDATAREC* record, int mode);

// 6 when a column group is overloaded, else 0; each sets bDensity.
int CheckBlackCoverage(DVDATAREC* record);
int CheckColorCoverage(DVDATAREC* record);
int CheckPhotoCoverage(DVDATAREC* record);

}  // namespace rasterpack
