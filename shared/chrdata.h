// colorpipe's job handle CHRDATA, the flag word langmon reaches into, and the
// signatures of colorpipe's seven exports as its callers look them up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/dvdatarec.h"
#include "shared/quince_devmode.h"

namespace tagstream {
class MidbBuffer;
}

namespace chr {

constexpr std::uint32_t kSignatureFirst = 0x53475354;  // "TSGS" in memory
constexpr std::uint32_t kSignatureLast = 0x53474544;   // "DEGS" in memory

// The flag word. RENDER or LANMON is fixed at creation; langmon sets
// CHR_DEVICE_ABORT when a port write fails and clears CHR_INPAGE when a page
// replay is pending at the end of the document, so these values are shared.
enum Flags : std::uint32_t {
  RENDER = 0x1,
  LANMON = 0x2,
  CHR_DVDATA_SET = 0x100,  // the print half of the device record is settled
  CHR_BAND_FAILED = 0x400,
  CHR_DEVICE_ABORT = 0x800,
  CHR_INDOC = 0x1000,
  CHR_INPAGE = 0x2000,
  CHR_PRINTER_JOB = 0x4000,        // LANMON: RNCStartDoc began the printer job
  CHR_COLOR_RAWFILE = 0x10000,     // colour-converted input comes from a raw file
  CHR_HALFTONE_RAWFILE = 0x20000,  // halftoned input comes from a raw file
};

}  // namespace chr

// A band rectangle as the callers pass it (the layout of a RECTL).
struct ChrBandRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};
static_assert(sizeof(ChrBandRect) == 16);

// The colour engine of a LANMON job: inkcolor's engine object, the colour
// table file image, three table addresses and four inkcolor entry points.
struct ChrColorEngine {
  void* engine;
  void* tableFile;
  const void* tables[3];
  void* pfnColorStartPage;
  void* pfnColorEndPage;
  void* pfnColorConvert;
  void* pfnGetColorTable;
};

// The halftone engine of a LANMON job: Halftone's engine object, the halftone
// table file image and three Halftone entry points.
struct ChrHalftoneEngine {
  void* engine;
  void* tableFile;
  void* pfnHalftoneStartPage;
  void* pfnHalftoneEndPage;
  void* pfnHalftoneConvert;
};

// rasterpack's nine entry points of a LANMON job.
struct ChrRasterFunctions {
  void* pfnPGStartDoc;
  void* pfnPGStartPage;
  void* pfnPGEndPage;
  void* pfnPGEndDoc;
  void* pfnPGPopScanLine;
  void* pfnRNCStartDoc;
  void* pfnRNCStartPage;
  void* pfnRNCEndPage;
  void* pfnRNCEndDoc;
};

// One document's state, zero-filled at creation, owned by colorpipe. Handles
// and pointers are 32-bit on the real target; member order is shared with
// langmon.
struct CHRDATA {
  std::uint32_t dwSignature1;
  void* hPrinter;                               // RENDER: the spooler printer handle
  QUINCEDEVMODE* lpDevmode;                     // the normalised settings copy, 392 bytes
  DVDATAREC* lpDvData;                          // LANMON: the job's device record, owned by langmon
  CPort* lpPort;                                // LANMON: langmon's port object
  PFN_SENDTOPARSEBUFFER lpfnSendToParseBuffer;  // LANMON: copied into the device record
  PageInfo* lpPageInfo;                         // LANMON: the shared job record (cancel request)
  tagstream::MidbBuffer* lpBandRecord;          // RENDER: the reused MIDB record buffer
  std::uint32_t dwBandRecordSize;               // its capacity in bytes
  std::uint32_t dwFlags;                        // chr::Flags
  ChrBandRect rcBand;                           // the last band given to CHR_WritePrinter
  std::int32_t lMarginTop;                      // 0 after set-up
  std::int32_t lMarginLeft;                     // 0 after set-up
  std::int32_t lMarginTopBottom;                // dots
  std::int32_t lMarginLeftRight;                // dots
  std::int32_t iPrintModeType;                  // 0..6
  void* hRawFile;                               // LANMON debug input
  std::uint16_t wPageWidth;                     // dots
  std::uint16_t wPageLength;                    // dots
  std::uint32_t dwRowsRendered;                 // bottom of the page's last band
  void* hColorModule;
  void* hHalftoneModule;
  void* hRasterModule;
  ChrColorEngine color;
  ChrHalftoneEngine halftone;
  ChrRasterFunctions raster;
  std::uint32_t dwSignature2;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(CHRDATA, hPrinter) == 4);
static_assert(offsetof(CHRDATA, lpDevmode) == 8);
static_assert(offsetof(CHRDATA, lpDvData) == 12);
static_assert(offsetof(CHRDATA, lpPort) == 16);
static_assert(offsetof(CHRDATA, lpfnSendToParseBuffer) == 20);
static_assert(offsetof(CHRDATA, lpPageInfo) == 24);
static_assert(offsetof(CHRDATA, lpBandRecord) == 28);
static_assert(offsetof(CHRDATA, dwBandRecordSize) == 32);
static_assert(offsetof(CHRDATA, dwFlags) == 36);
static_assert(offsetof(CHRDATA, rcBand) == 40);
static_assert(offsetof(CHRDATA, lMarginTop) == 56);
static_assert(offsetof(CHRDATA, iPrintModeType) == 72);
static_assert(offsetof(CHRDATA, hRawFile) == 76);
static_assert(offsetof(CHRDATA, wPageWidth) == 80);
static_assert(offsetof(CHRDATA, wPageLength) == 82);
static_assert(offsetof(CHRDATA, dwRowsRendered) == 84);
static_assert(offsetof(CHRDATA, hColorModule) == 88);
static_assert(offsetof(CHRDATA, color) == 100);
static_assert(offsetof(CHRDATA, halftone) == 136);
static_assert(offsetof(CHRDATA, raster) == 156);
static_assert(offsetof(CHRDATA, dwSignature2) == 192);
static_assert(sizeof(CHRDATA) == 196);
#endif

// colorpipe's exports, looked up by name (results: nonzero for success).
typedef void*(DV_STDCALL* PFN_CHR_StartDoc)(const void* devmode, void* printer, std::uint32_t reserved);
typedef void*(DV_STDCALL* PFN_CHR_StartDocEx)(const void* devmode, std::uint32_t mode, CPort* port,
                                              PFN_SENDTOPARSEBUFFER send, PageInfo* page_info);
typedef int(DV_STDCALL* PFN_CHR_ResetPDEV)(void* handle, const void* devmode, void* printer);
typedef int(DV_STDCALL* PFN_CHR_StartPage)(void* handle);
typedef int(DV_STDCALL* PFN_CHR_WritePrinter)(void* handle, const ChrBandRect* band, void* bits, std::uint32_t count);
typedef int(DV_STDCALL* PFN_CHR_EndPage)(void* handle);
typedef int(DV_STDCALL* PFN_CHR_EndDoc)(void* handle);
