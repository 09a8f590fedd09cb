// The language monitor's job as colorpipe sees it: the device record of the
// port's current job, the raw-input debug switches, the printer and job
// pause state, and rasterpack's document and page calls.
#include "printer/colorpipe/core/lanmon_internal.h"
#include "printer/colorpipe/core/lanmon_seam.h"
#include "shared/debug_print.h"

namespace colorpipe::lanmon {
namespace {

constexpr std::uint32_t kPrinterPaused = 0x1;  // PRINTER_STATUS_PAUSED
constexpr std::uint32_t kJobPaused = 0x1;      // JOB_STATUS_PAUSED

bool SwitchOn(Host& host, CHRDATA* chr, const char* name) {
  std::uint32_t value = 0;
  return host.GetPrinterDword(chr->lpPort->hPrinter, name, &value) && value != 0;
}

// One rasterpack call on the device record; a function that is not there
// (a reload of the engines failed) fails the call.
template <typename Fn>
bool CallRaster(void* word, CHRDATA* chr) {
  Fn fn = As<Fn>(word);
  return fn && fn(Rec(chr)) != 0;
}

}  // namespace

bool AttachJob(Host& host, CHRDATA* chr) {
  COneJob* job = JobOf(chr);
  if (!job) {
    dbg::DebugPrint("CreateCHRDATA: pJob is NULL\n");
    return false;
  }
  chr->lpDvData = &job->DataRec;
  if (SwitchOn(host, chr, "ColorRawFile"))
    chr->dwFlags |= chr::CHR_COLOR_RAWFILE;
  else if (SwitchOn(host, chr, "HalftoneRawFile"))
    chr->dwFlags |= chr::CHR_HALFTONE_RAWFILE;
  if (!(chr->dwFlags & (chr::CHR_COLOR_RAWFILE | chr::CHR_HALFTONE_RAWFILE))) return true;

  std::string path;
  std::uint32_t error = 0;
  if (!host.ChooseRawFile(&path, &error)) {
    dbg::DebugPrint("InitDVDATAREC: GetOpenFileName fail, error %lu\n", static_cast<unsigned long>(error));
    return false;
  }
  chr->hRawFile = host.OpenRawFile(path);
  if (!chr->hRawFile) {
    dbg::DebugPrint("InitDVDATAREC: CreateFile fail\n");
    return false;
  }
  return true;
}

void DetachJob(Host& host, CHRDATA* chr) {
  if (chr->hRawFile) host.CloseFile(chr->hRawFile);
  chr->hRawFile = nullptr;
}

bool IsPrinterOrJobPaused(Host& host, CHRDATA* chr) {
  void* printer = chr->lpPort->hPrinter;
  std::uint32_t status = 0;
  if (host.GetPrinterStatus(printer, &status) && (status & kPrinterPaused)) return true;
  const COneJob* job = JobOf(chr);
  if (job && host.GetJobStatus(printer, job->dwJobId, &status) && (status & kJobPaused)) return true;
  return false;
}

bool StartDocument(Host&, CHRDATA* chr) {
  if (!CallRaster<PFN_RNCSTARTDOC>(chr->raster.pfnRNCStartDoc, chr)) return false;
  chr->dwFlags |= chr::CHR_PRINTER_JOB;
  return true;
}

bool StartPage(Host& host, CHRDATA* chr) {
  // The printer job begins with its first page, so that settings taken
  // before it, whatever they change, send no job without a page.
  if (!(chr->dwFlags & chr::CHR_PRINTER_JOB) && !StartDocument(host, chr)) {
    dbg::DebugPrint("CHR_StartPage: RNCStartDoc fail\n");
    return false;
  }
  if (!CallRaster<PFN_PGSTARTPAGE>(chr->raster.pfnPGStartPage, chr)) {
    dbg::DebugPrint("CHR_StartPage: HBP_FCStartPage fail\n");
    return false;
  }
  if (!CallRaster<PFN_RNCSTARTPAGE>(chr->raster.pfnRNCStartPage, chr)) {
    dbg::DebugPrint("CHR_StartPage: RNCStartPage fail\n");
    return false;
  }
  return true;
}

bool EndPage(Host&, CHRDATA* chr) {
  if (!CallRaster<PFN_PGENDPAGE>(chr->raster.pfnPGEndPage, chr)) {
    dbg::DebugPrint("CHR_EndPage: HBP_FCEndPage fail\n");
    return false;
  }
  if (!CallRaster<PFN_RNCENDPAGE>(chr->raster.pfnRNCEndPage, chr)) {
    dbg::DebugPrint("CHR_EndPage: RNCEndPage fail\n");
    return false;
  }
  return true;
}

bool EndDocument(Host&, CHRDATA* chr) {
  if (!(chr->dwFlags & chr::CHR_PRINTER_JOB)) return true;
  chr->dwFlags &= ~chr::CHR_PRINTER_JOB;
  return CallRaster<PFN_RNCENDDOC>(chr->raster.pfnRNCEndDoc, chr);
}

}  // namespace colorpipe::lanmon
