// Band translation of a LANMON job: row by row, 24-bit pixels to ink planes
// (inkcolor), each plane row to halftoned lines (Halftone), each line with
// dots to rasterpack. White rows cost one scan; the band waits while the
// printer or job is paused and stops at a device abort, an off-line device
// or the user's cancel request.
#include <algorithm>

#include "printer/colorpipe/core/band_kernels.h"
#include "printer/colorpipe/core/lanmon_internal.h"
#include "printer/colorpipe/core/lanmon_seam.h"
#include "shared/clock.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/swath_state.h"

namespace colorpipe::lanmon {
namespace {

constexpr std::uint32_t kPauseStepMs = 3000;
constexpr std::int64_t kLastPageRow = 0xFFFF;  // page rows are 16-bit

// The three per-band buffers, released on every path.
struct BandBuffers {
  std::uint8_t* converted = nullptr;
  std::uint8_t* line = nullptr;
  std::uint8_t* rgbx = nullptr;
  ~BandBuffers() {
    mem::BigFree(converted);
    mem::BigFree(line);
    mem::BigFree(rgbx);
  }
};

// Device abort, off-line or cancel: what ends a band.
bool JobStopped(CHRDATA* chr) {
  const DVDATAREC* rec = Rec(chr);
  return ReadShared(rec->dwDeviceAbort) || ReadShared(rec->dwOffline) ||
         (chr->lpPageInfo && ReadShared(chr->lpPageInfo->dwCancel));
}

bool ReadRaw(Host& host, CHRDATA* chr, std::uint8_t* buffer, std::uint32_t count) {
  std::uint32_t got = 0, error = 0;
  if (host.ReadFile(chr->hRawFile, buffer, count, &got, &error) && got == count) return true;
  dbg::DebugPrint("TranslateOneBand: ReadFile fail, error %lu\n", static_cast<unsigned long>(error));
  return false;
}

// A paused queue holds the band; a job that is being stopped meanwhile
// need not wait for the queue to resume.
void WaitWhilePaused(Host& host, CHRDATA* chr) {
  while (IsPrinterOrJobPaused(host, chr)) {
    if (JobStopped(chr)) break;
    clk::Sleep(kPauseStepMs);
  }
}

// What every row of one band needs: sizes, buffers, the engines' functions
// and where the rows come from.
struct BandJob {
  std::int64_t width = 0;   // pixels of a band row
  std::int64_t pixels = 0;  // of them, the ones the engines take
  int lines_per_row = 0;
  int line_planes = 0;
  std::size_t converted_size = 0;
  std::size_t line_size = 0;
  bool color_raw = false;     // ink planes from the raw file
  bool halftone_raw = false;  // halftoned lines from the raw file
  bool mirror = false;
  PFN_ColorConvert convert = nullptr;
  PFN_HalftoneConvert halftone = nullptr;
  PFN_PGPOPSCANLINE pop = nullptr;
  inkcolor::ColorConverter* color_engine = nullptr;
  halftone::HalftoneEngine* halftone_engine = nullptr;
  BandBuffers buf;
};

// The band's buffers; false after the debug line of the one that failed.
bool AllocateBuffers(BandJob* job, std::uint16_t swath, int planes) {
  BandBuffers& buf = job->buf;
  buf.converted = static_cast<std::uint8_t*>(mem::BigAlloc(job->converted_size));
  if (!buf.converted) {
    dbg::DebugPrint("TranslateOneBand: lpReArrStrip allocation fail, size %lu bytes, wSwathWidth %d, bColorPlanes %d\n",
                    static_cast<unsigned long>(job->converted_size), static_cast<int>(swath), planes);
    return false;
  }
  buf.line = static_cast<std::uint8_t*>(mem::BigAlloc(job->line_size ? job->line_size : 1));
  if (!buf.line) {
    dbg::DebugPrint("TranslateOneBand: lpRasterLine allocation fail\n");
    return false;
  }
  buf.rgbx = static_cast<std::uint8_t*>(mem::BigAlloc(static_cast<std::size_t>(job->pixels > 0 ? job->pixels : 1) * 4));
  if (!buf.rgbx) {
    dbg::DebugPrint("TranslateOneBand: lpRGBM allocation fail\n");
    return false;
  }
  return true;
}

// The engines' functions the band calls; false when one it needs is missing.
bool BindEngines(const CHRDATA* chr, BandJob* job) {
  job->color_raw = chr->dwFlags & chr::CHR_COLOR_RAWFILE;
  job->halftone_raw = chr->dwFlags & chr::CHR_HALFTONE_RAWFILE;
  job->mirror = chr->lpDevmode->dmPrivate.dmMirror == 1;
  job->convert = As<PFN_ColorConvert>(chr->color.pfnColorConvert);
  job->halftone = As<PFN_HalftoneConvert>(chr->halftone.pfnHalftoneConvert);
  job->pop = As<PFN_PGPOPSCANLINE>(chr->raster.pfnPGPopScanLine);
  job->color_engine = static_cast<inkcolor::ColorConverter*>(chr->color.engine);
  job->halftone_engine = static_cast<halftone::HalftoneEngine*>(chr->halftone.engine);
  if (!job->pop || (!job->color_raw && !job->halftone_raw && !(job->convert && job->color_engine)) ||
      (!job->halftone_raw && !(job->halftone && job->halftone_engine))) {
    dbg::DebugPrint("TranslateOneBand: Engines not ready\n");
    return false;
  }
  return true;
}

// A device abort, an off-line device or a cancel request ends the band
// before its next row.
bool RowsMayGoOn(CHRDATA* chr, DVDATAREC* rec) {
  if (ReadShared(rec->dwDeviceAbort)) {
    dbg::DebugPrint("TranslateOneBand: Device aborts the job\n");
    chr->dwFlags |= chr::CHR_DEVICE_ABORT;
    return false;
  }
  if (ReadShared(rec->dwOffline)) {
    dbg::DebugPrint("TranslateOneBand: Offline detected\n");
    chr->dwFlags |= chr::CHR_DEVICE_ABORT;
    return false;
  }
  return !(chr->lpPageInfo && ReadShared(chr->lpPageInfo->dwCancel));
}

// One page row (pixels of a band row, or the raw file's planes or lines):
// ink planes, halftoned lines, and the lines with dots to rasterpack.
bool TranslateRow(Host& host, CHRDATA* chr, BandJob& job, const std::uint8_t* row, std::int64_t r) {
  BandBuffers& buf = job.buf;
  if (job.color_raw) {
    if (!ReadRaw(host, chr, buf.converted, static_cast<std::uint32_t>(job.converted_size))) return false;
  } else if (!job.halftone_raw) {
    kernels::ExpandRowToRGBx(buf.rgbx, row, static_cast<std::size_t>(job.width), static_cast<std::size_t>(job.pixels),
                             job.mirror);
    job.convert(job.color_engine, buf.rgbx, 0, 0, 0, buf.converted, 0, static_cast<std::int16_t>(job.pixels));
  }
  for (int j = 0; j < job.lines_per_row; ++j) {
    if (job.halftone_raw) {
      if (!ReadRaw(host, chr, buf.line, static_cast<std::uint32_t>(job.line_size))) return false;
    } else {
      job.halftone(job.halftone_engine, buf.converted, buf.line, static_cast<std::uint16_t>(r), 0,
                   static_cast<std::uint16_t>(job.pixels));
    }
    std::int32_t first = 0, end = 0;
    if (!kernels::CheckLineBoundary(buf.line, job.line_size, job.line_planes, &first, &end)) continue;
    const std::int32_t line_number = static_cast<std::int32_t>(r * job.lines_per_row + j + 1);
    if (job.pop(Rec(chr), line_number, first, end, buf.line) == 1) {
      dbg::DebugPrint("TranslateOneBand: HBP_FCOutputStrip fail\n");
      return false;
    }
  }
  return true;
}

}  // namespace

bool TranslateOneBand(Host& host, CHRDATA* chr, const ChrBandRect& band, const std::uint8_t* bits,
                      std::uint32_t count) {
  if (!chr) {
    dbg::DebugPrint("TranslateOneBand: lpChrData is NULL\n");
    return false;
  }
  if (!bits) {
    dbg::DebugPrint("TranslateOneBand: lpBandBmp is NULL\n");
    return false;
  }
  WaitWhilePaused(host, chr);

  DVDATAREC* rec = Rec(chr);
  const SwathState* state = rec->pSwathState;
  const std::uint16_t swath = rec->wSwathWidth;
  const int planes = rec->bColorPlanes;
  if (!state || swath == 0 || planes == 0) {
    dbg::DebugPrint("TranslateOneBand: Engines not ready\n");
    return false;
  }
  BandJob job;
  job.line_planes = planes + ((rec->bHeadCode == 2 && planes > 1) ? 3 : 0);
  job.lines_per_row = state->wLinesPerRow;

  // Only the swath width reaches the engines: their rows are that long.
  job.width = band.right;
  job.pixels = job.width;
  if (job.pixels > swath) {
    dbg::DebugPrint("TranslateOneBand: Band width %ld clipped to wSwathWidth %u\n", static_cast<long>(job.width),
                    static_cast<unsigned>(swath));
    job.pixels = swath;
  }

  const std::int64_t first_row = std::max<std::int64_t>(band.top, chr->lMarginTop);
  const std::int64_t printable =
      static_cast<std::int64_t>(std::max(chr->wPageWidth, chr->wPageLength)) - chr->lMarginTopBottom;
  const std::int64_t stop_row = std::min<std::int64_t>({band.bottom, printable, kLastPageRow + 1});

  job.converted_size = static_cast<std::size_t>(planes) * swath;
  job.line_size = static_cast<std::size_t>(state->wDotsPerPixel) * job.line_planes * swath / 8;
  if (!AllocateBuffers(&job, swath, planes) || !BindEngines(chr, &job)) return false;

  const std::uint64_t row_bytes = ((3 * static_cast<std::uint64_t>(job.width) + 3) >> 2) << 2;
  const std::uint64_t pixel_bytes = 3 * static_cast<std::uint64_t>(job.width);
  for (std::int64_t r = first_row; r < stop_row; ++r) {
    if (!RowsMayGoOn(chr, rec)) return false;
    // Rows are stored bottom-up.
    const std::uint64_t offset = static_cast<std::uint64_t>(band.bottom - r - 1) * row_bytes;
    if (offset + pixel_bytes > count) {
      dbg::DebugPrint("TranslateOneBand: Access exceeds the size of bitmap\n");
      return false;
    }
    const std::uint8_t* row = bits + offset;
    if (!job.color_raw && !job.halftone_raw && kernels::IsWhiteRow(row, static_cast<std::size_t>(pixel_bytes)))
      continue;
    if (!TranslateRow(host, chr, job, row, r)) return false;
  }
  return true;
}

}  // namespace colorpipe::lanmon
