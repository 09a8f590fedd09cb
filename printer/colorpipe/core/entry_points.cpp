// The seven entry points: argument checks, the document and page states and
// the abort rules, with the mode's own work in render_output and the
// language-monitor seam.
#include <algorithm>

#include "printer/colorpipe/core/colorpipe_core.h"
#include "printer/colorpipe/core/colorpipe_tables.h"
#include "printer/colorpipe/core/job_handle.h"
#include "printer/colorpipe/core/lanmon_seam.h"
#include "printer/colorpipe/core/render_bands.h"
#include "printer/colorpipe/core/render_output.h"
#include "printer/colorpipe/core/settings.h"
#include "shared/debug_print.h"

namespace colorpipe {
namespace {

bool IsRender(const CHRDATA* chr) { return (chr->dwFlags & chr::RENDER) != 0; }
bool Has(const CHRDATA* chr, std::uint32_t flag) { return (chr->dwFlags & flag) != 0; }
const char* ModeName(const CHRDATA* chr) { return IsRender(chr) ? "(RENDER)" : "(LANMON)"; }

// An invalid handle is answered as the callers expect: langmon calls with a
// null handle before the document has started and must not see a failure;
// a non-null handle without its signatures is not ours and is refused.
int InvalidHandleResult(const void* handle) { return handle ? 0 : 1; }

// CHR_EndPage's work once a page is known to be open.
int EndOpenPage(Host& host, CHRDATA* chr) {
  chr->dwFlags &= ~chr::CHR_INPAGE;
  // Bands still held go out before the page ends (a failed one ends the job).
  if (IsRender(chr)) render::FlushBands(host, chr);
  if (Has(chr, chr::CHR_DEVICE_ABORT)) {
    dbg::DebugPrint("CHR_EndPage%s: CHR_DEVICE_ABORT flag is set\n", ModeName(chr));
    return 0;
  }
  if (chr->dwRowsRendered < chr->wPageLength)
    dbg::DebugPrint("CHR_EndPage: %lu of %u scanlines are rendered\n", static_cast<unsigned long>(chr->dwRowsRendered),
                    static_cast<unsigned>(chr->wPageLength));
  bool ok = true;
  if (IsRender(chr)) {
    if (!render::WriteMark(host, chr, tagstream::TAG_ENPG)) {
      dbg::DebugPrint("CHR_EndPage: OutputHeader fail\n");
      ok = false;
    }
  } else {
    ok = lanmon::EndPage(host, chr);
  }
  if (!ok) chr->dwFlags |= chr::CHR_DEVICE_ABORT;
  return ok ? 1 : 0;
}

// The language monitor reads bands from a spool stream that any user who
// can print may have written: a rectangle no page can have (negative,
// inverted, or past the 16-bit page rows and widths) is refused outright.
bool BandFitsPage(const ChrBandRect& band) {
  constexpr std::int32_t kMax = 0xFFFF;
  return band.right >= 0 && band.right <= kMax && band.top >= 0 && band.top <= band.bottom && band.bottom <= kMax;
}

// Row length x rows of a band, or -1 for a rectangle no band can have. The
// driver's bands are not held to the page limits: a product beyond any byte
// count a call can carry stops at 2^32 rather than overflow.
std::int64_t BandBytes(const ChrBandRect& band) {
  if (band.right < 0 || band.bottom < band.top) return -1;
  constexpr std::uint64_t kPastAnyCount = std::uint64_t{1} << 32;
  const std::uint64_t row = tagstream::MidbRowBytes(band.right);
  const auto rows = static_cast<std::uint64_t>(static_cast<std::int64_t>(band.bottom) - band.top);
  if (rows != 0 && row > kPastAnyCount / rows) return static_cast<std::int64_t>(kPastAnyCount);
  return static_cast<std::int64_t>(row * rows);
}

// What a printer job is set up for: the resolution (by its swath width)
// and the print mode.
struct PrintModeOf {
  std::uint16_t swath = 0;
  std::uint8_t quality = 0;
  std::uint8_t planes = 0;
  std::int32_t type = 0;

  static PrintModeOf Of(const CHRDATA* chr) {
    PrintModeOf m;
    if (const DVDATAREC* rec = chr->lpDvData) {
      m.swath = rec->wSwathWidth;
      m.quality = rec->bQuality;
      m.planes = rec->bColorPlanes;
    }
    m.type = chr->iPrintModeType;
    return m;
  }
  bool operator!=(const PrintModeOf& o) const {
    return swath != o.swath || quality != o.quality || planes != o.planes || type != o.type;
  }
};

}  // namespace

CHRDATA* ChrStartDoc(Host& host, const void* devmode, void* printer) {
  if (!devmode) {
    dbg::DebugPrint("CHR_StartDoc: pdm is NULL\n");
    return nullptr;
  }
  if (!printer) {
    dbg::DebugPrint("CHR_StartDoc: hPrinter is NULL\n");
    return nullptr;
  }
  CHRDATA* chr = CreateChrData(host, chr::RENDER, devmode, nullptr, nullptr);
  if (!chr) {
    dbg::DebugPrint("CHR_StartDoc: CreateCHRDATA fail\n");
    return nullptr;
  }
  chr->hPrinter = printer;
  if (!render::WriteDocumentStart(host, chr)) {
    dbg::DebugPrint("CHR_StartDoc: OutputHeader fail\n");
    DeleteChrData(host, chr);
    return nullptr;
  }
  chr->dwFlags |= chr::CHR_INDOC;
  return chr;
}

CHRDATA* ChrStartDocEx(Host& host, const void* devmode, std::uint32_t mode, CPort* port, PFN_SENDTOPARSEBUFFER send,
                       PageInfo* page_info) {
  if (!devmode || !port || !send || !page_info || !(mode & chr::LANMON)) {
    dbg::DebugPrint("CHR_StartDocEx: Invalid parameter\n");
    return nullptr;
  }
  CHRDATA* chr = CreateChrData(host, chr::LANMON, devmode, port, send);
  if (!chr) {
    dbg::DebugPrint("CHR_StartDocEx: CreateCHRDATA fail\n");
    return nullptr;
  }
  chr->lpPageInfo = page_info;
  if (!lanmon::LoadModules(host, chr)) {
    dbg::DebugPrint("CHR_StartDocEx: LoadCHRModules fail\n");
    DeleteChrData(host, chr);
    return nullptr;
  }
  // The printer job begins with the document's first page (CHR_StartPage).
  chr->dwFlags |= chr::CHR_INDOC;
  return chr;
}

int ChrResetPDEV(Host& host, void* handle, const void* devmode, void* printer) {
  if (!handle) return 1;
  if (!ValidateChrData(handle)) {
    dbg::DebugPrint("CHR_ResetPDEV: lpChrData invalid\n");
    return 0;
  }
  auto* chr = static_cast<CHRDATA*>(handle);
  if (!devmode) {
    dbg::DebugPrint("CHR_ResetPDEV: pdm is NULL\n");
    return 0;
  }
  if (IsRender(chr)) {
    if (!printer) {
      dbg::DebugPrint("CHR_ResetPDEV: hPrinter is NULL\n");
      return 0;
    }
    chr->hPrinter = printer;
  }
  // Windows writes settings between pages only; inside one the page's
  // swaths wait in rasterpack for engines of the old settings. The page
  // goes out whole and ejected, the printer job ends, and the failure ends
  // the document.
  if (!IsRender(chr) && Has(chr, chr::CHR_INPAGE)) {
    dbg::DebugPrint("CHR_ResetPDEV: Settings inside a page refused, the page is ejected and the job ends\n");
    EndOpenPage(host, chr);
    if (!Has(chr, chr::CHR_DEVICE_ABORT) && !lanmon::EndDocument(host, chr))
      dbg::DebugPrint("CHR_ResetPDEV: RNCEndDoc fail\n");
    return 0;
  }
  const PrintModeOf before = PrintModeOf::Of(chr);
  if (!InitChrData(host, chr, devmode)) {
    dbg::DebugPrint("CHR_ResetPDEV: InitCHRDATA fail\n");
    return 0;
  }
  if (IsRender(chr)) {
    // After a refused or short write the stream ends inside a record; a
    // settings record after it would be read as part of that record.
    if (Has(chr, chr::CHR_DEVICE_ABORT)) {
      dbg::DebugPrint("CHR_ResetPDEV: CHR_DEVICE_ABORT flag is set\n");
      return 0;
    }
    if (!render::WriteSettings(host, chr)) {
      dbg::DebugPrint("CHR_ResetPDEV: OutputHeader fail\n");
      chr->dwFlags |= chr::CHR_DEVICE_ABORT;
      return 0;
    }
    return 1;
  }
  // The device takes the resolution class and print head at the start of a
  // printer job: another print mode ends the job (the next page begins the
  // next one). A job with no page yet has sent nothing and ends silently.
  if (PrintModeOf::Of(chr) != before && !lanmon::EndDocument(host, chr)) {
    dbg::DebugPrint("CHR_ResetPDEV: RNCEndDoc fail\n");
    return 0;
  }
  lanmon::FreeModules(host, chr);
  if (!lanmon::LoadModules(host, chr)) {
    dbg::DebugPrint("CHR_ResetPDEV: LoadCHRModules fail\n");
    return 0;
  }
  return 1;
}

int ChrStartPage(Host& host, void* handle) {
  if (!ValidateChrData(handle)) {
    dbg::DebugPrint("CHR_StartPage: lpChrData invalid\n");
    return InvalidHandleResult(handle);
  }
  auto* chr = static_cast<CHRDATA*>(handle);
  if (Has(chr, chr::CHR_INPAGE)) {
    dbg::DebugPrint("CHR_StartPage: Can not StartPage twice\n");
    return 0;
  }
  if (Has(chr, chr::CHR_DEVICE_ABORT)) {
    dbg::DebugPrint("CHR_StartPage: CHR_DEVICE_ABORT flag is set\n");
    return 0;
  }
  chr->dwRowsRendered = 0;
  bool ok = true;
  if (IsRender(chr)) {
    if (!render::WriteMark(host, chr, tagstream::TAG_STPG)) {
      dbg::DebugPrint("CHR_StartPage: OutputHeader fail\n");
      ok = false;
    }
  } else {
    ok = lanmon::StartPage(host, chr);
  }
  if (!ok) {
    chr->dwFlags |= chr::CHR_DEVICE_ABORT;
    return 0;
  }
  chr->dwFlags |= chr::CHR_INPAGE;
  return 1;
}

int ChrWritePrinter(Host& host, void* handle, const ChrBandRect* band, void* bits, std::uint32_t count) {
  if (!ValidateChrData(handle)) {
    dbg::DebugPrint("CHR_WritePrinter: lpChrData invalid\n");
    return InvalidHandleResult(handle);
  }
  auto* chr = static_cast<CHRDATA*>(handle);
  if (!band) {
    dbg::DebugPrint("CHR_WritePrinter: lpBandRect is NULL\n");
    chr->dwFlags |= chr::CHR_DEVICE_ABORT;
    return 0;
  }
  if (!bits) {
    dbg::DebugPrint("CHR_WritePrinter: lpBandBmp is NULL\n");
    chr->dwFlags |= chr::CHR_DEVICE_ABORT;
    return 0;
  }
  if (Has(chr, chr::CHR_BAND_FAILED)) return 0;
  if (Has(chr, chr::CHR_DEVICE_ABORT)) {
    dbg::DebugPrint("CHR_WritePrinter: CHR_DEVICE_ABORT flag is set\n");
    return 0;
  }

  if (!IsRender(chr) && !BandFitsPage(*band)) {
    dbg::DebugPrint("CHR_WritePrinter: Invalid band rectangle (%ld, %ld, %ld, %ld)\n", static_cast<long>(band->left),
                    static_cast<long>(band->top), static_cast<long>(band->right), static_cast<long>(band->bottom));
    chr->dwFlags |= chr::CHR_DEVICE_ABORT;
    return 0;
  }

  const ChrBandRect rect = *band;
  chr->rcBand = rect;
  chr->dwRowsRendered = static_cast<std::uint32_t>(rect.bottom);
  chr->wPageWidth = static_cast<std::uint16_t>(rect.right);

  const QUINCEDEVMODE& dm = *chr->lpDevmode;
  if (devmode::AsksBorderless(dm)) {
    // Borderless pages run past the paper's end; the page grows with them.
    if (BorderlessFormOf(dm.dmPublic.dmPaperSize) != 0) {
      if (rect.bottom > chr->wPageLength) chr->wPageLength = static_cast<std::uint16_t>(rect.bottom);
    } else {
      dbg::DebugPrint("CHR_WritePrinter: Unsupported bordless paper type %lu\n",
                      static_cast<unsigned long>(static_cast<std::uint32_t>(dm.dmPublic.dmPaperSize)));
    }
  }

  // Computed wide and refused for an inverted rectangle, so that no
  // wrapped product can pass for the byte count.
  const std::int64_t expected = BandBytes(rect);
  if (expected != static_cast<std::int64_t>(count)) {
    const std::uint64_t shown = expected < 0 ? 0 : std::min<std::uint64_t>(expected, 0xFFFFFFFFu);
    dbg::DebugPrint("CHR_WritePrinter: Bitmap size error, expected len %lu, actual len %lu\n",
                    static_cast<unsigned long>(shown), static_cast<unsigned long>(count));
    chr->dwFlags |= chr::CHR_DEVICE_ABORT;
    return 0;
  }

  if (IsRender(chr)) {
    // A band that cannot be written would leave a hole in the page: the job
    // ends here, as after a refused write.
    if (!render::WriteBand(host, chr, rect, static_cast<std::uint8_t*>(bits), count)) {
      chr->dwFlags |= chr::CHR_DEVICE_ABORT;
      return 0;
    }
    return 1;
  }
  if (!lanmon::TranslateOneBand(host, chr, rect, static_cast<const std::uint8_t*>(bits), count)) {
    dbg::DebugPrint("CHR_WritePrinter: TranslateOneBand fail\n");
    if (!Has(chr, chr::CHR_DEVICE_ABORT)) chr->dwFlags |= chr::CHR_BAND_FAILED;
    return 0;
  }
  return 1;
}

int ChrEndPage(Host& host, void* handle) {
  if (!ValidateChrData(handle)) {
    dbg::DebugPrint("CHR_EndPage: lpChrData invalid\n");
    return InvalidHandleResult(handle);
  }
  auto* chr = static_cast<CHRDATA*>(handle);
  if (!Has(chr, chr::CHR_INPAGE)) return 0;
  return EndOpenPage(host, chr);
}

int ChrEndDoc(Host& host, void* handle) {
  if (!ValidateChrData(handle)) {
    dbg::DebugPrint("CHR_EndDoc: lpChrData invalid\n");
    return InvalidHandleResult(handle);
  }
  auto* chr = static_cast<CHRDATA*>(handle);
  if (!Has(chr, chr::CHR_INDOC)) {
    dbg::DebugPrint("CHR_EndDoc: Not seen the CHR_INDOC flag\n");
    return 0;
  }
  chr->dwFlags &= ~chr::CHR_INDOC;
  bool pageEnded = true;
  if (Has(chr, chr::CHR_INPAGE)) pageEnded = EndOpenPage(host, chr) != 0;
  if (IsRender(chr)) render::FlushBands(host, chr);
  const bool aborted = Has(chr, chr::CHR_DEVICE_ABORT);
  if (aborted) dbg::DebugPrint("CHR_EndDoc%s: CHR_DEVICE_ABORT flag is set\n", ModeName(chr));
  int result = 1;
  if (IsRender(chr)) {
    if (!aborted && !render::WriteMark(host, chr, tagstream::TAG_CDNE))
      dbg::DebugPrint("CHR_EndDoc: OutputHeader fail\n");
  } else {
    // The printer's job end, or a page's, that did not reach the port leaves
    // the device short of the job: the language monitor must not take the
    // document as printed.
    bool ended = !aborted && pageEnded;
    if (ended && !lanmon::EndDocument(host, chr)) {
      dbg::DebugPrint("CHR_EndDoc: RNCEndDoc fail\n");
      ended = false;
    }
    lanmon::FreeModules(host, chr);
    if (!ended) result = 0;
  }
  DeleteChrData(host, chr);
  return result;
}

}  // namespace colorpipe
