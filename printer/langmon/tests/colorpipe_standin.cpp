// Test stand-in of colorpipe.dll for the job object: its six entries take
// everything and succeed. Built a second time without CHR_WritePrinter.
#include <windows.h>

#include "shared/chrdata.h"

namespace {

CHRDATA g_job;

}  // namespace

extern "C" {

BOOL WINAPI CHR_ResetPDEV(void*, const void*, void*) { return TRUE; }

void* WINAPI CHR_StartDocEx(const void*, DWORD, CPort*, PFN_SENDTOPARSEBUFFER, PageInfo*) { return &g_job; }

BOOL WINAPI CHR_EndDoc(void*) { return TRUE; }

BOOL WINAPI CHR_StartPage(void*) { return TRUE; }

BOOL WINAPI CHR_EndPage(void*) { return TRUE; }

#ifndef COLORPIPE_STANDIN_NO_WRITEPRINTER
BOOL WINAPI CHR_WritePrinter(void*, const ChrBandRect*, void*, DWORD) { return TRUE; }
#endif

}  // extern "C"
