// colorpipe's functions, looked up by name at each use: a missing name makes
// the call behave as if colorpipe output were off.
#pragma once

#include <windows.h>

#include "shared/chrdata.h"
#include "shared/quince_devmode.h"

namespace rasterdrv {

bool LoadColorpipe();
BOOL FreeColorpipe();  // FALSE when nothing was loaded
bool ColorpipeLoaded();

// Each returns `missing` when colorpipe lacks the function.
void* ChrStartDoc(QUINCEDEVMODE* settings, HANDLE printer, bool* found);
BOOL ChrResetPDEV(void* job, QUINCEDEVMODE* settings, HANDLE printer, BOOL missing);
BOOL ChrStartPage(void* job, BOOL missing);
BOOL ChrWritePrinter(void* job, const ChrBandRect& band, BYTE* bits, DWORD count, BOOL missing);
BOOL ChrEndPage(void* job, BOOL missing);
BOOL ChrEndDoc(void* job, BOOL missing);

}  // namespace rasterdrv
