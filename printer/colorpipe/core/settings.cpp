// Taking the settings: the copy (InitDEVMODE), the landscape exchange, the
// margins and the page geometry (InitEXTPDEV).
#include "printer/colorpipe/core/settings.h"

#include <cstddef>
#include <utility>

#include "printer/colorpipe/core/colorpipe_tables.h"
#include "printer/colorpipe/core/lanmon_seam.h"
#include "shared/debug_print.h"

namespace colorpipe {
namespace {

using devmode::TenthMmToDots;

// Values printed with %u / %lu the way a 32-bit build passes a promoted short.
unsigned AsUnsigned(std::int32_t v) { return static_cast<unsigned>(static_cast<std::uint32_t>(v)); }

// `bound`: bytes the record is known to hold, 0 to go by its own sizes.
bool InitDevmode(QUINCEDEVMODE* copy, const void* devmode, std::size_t bound) {
  if (!devmode) {
    dbg::DebugPrint("InitDEVMODE: pdm is NULL\n");
    return false;
  }
  devmode::TakeRecord(devmode, bound, copy);
  return true;
}

void FixMediaType(QUINCEPUBLIC& pub) {
  if (pub.dmMediaType >= devmode::kMediaPlain && pub.dmMediaType <= devmode::kMediaLast) return;
  dbg::DebugPrint("InitEXTPDEV: Fix dmMediaType from %u to MEDIA_PLAIN\n", static_cast<unsigned>(pub.dmMediaType));
  pub.dmMediaType = devmode::kMediaPlain;
}

// The quality must agree with the resolution; a wrong one is replaced by the
// resolution's own level. Fails only for a resolution the device lacks.
bool FixPrintQuality(QUINCEPUBLIC& pub) {
  const std::int16_t resolution = pub.dmYResolution;
  const std::int16_t needs = ResolutionOfQuality(pub.dmPrintQuality);
  if (needs != 0 && needs == resolution) return true;
  if (needs != 0) dbg::DebugPrint("InitEXTPDEV: dmYResolution not match, %u\n", AsUnsigned(resolution));
  dbg::DebugPrint("InitEXTPDEV: Fix dmPrintQuality %d according to dmYResolution %d\n",
                  static_cast<int>(pub.dmPrintQuality), static_cast<int>(resolution));
  const std::int16_t fixed = DefaultQualityFor(resolution);
  if (fixed == 0) {
    dbg::DebugPrint("InitEXTPDEV: Fail to fix the quailty setting due to unknown resolution, %u\n",
                    AsUnsigned(resolution));
    return false;
  }
  pub.dmPrintQuality = fixed;
  return true;
}

void SetPageDots(CHRDATA* chr, std::int32_t width_tenth_mm, std::int32_t length_tenth_mm) {
  const std::int32_t dpi = chr->lpDevmode->dmPublic.dmYResolution;
  chr->wPageWidth = static_cast<std::uint16_t>(TenthMmToDots(width_tenth_mm, dpi));
  chr->wPageLength = static_cast<std::uint16_t>(TenthMmToDots(length_tenth_mm, dpi));
}

bool InitExtPdev(CHRDATA* chr) {
  if (!chr) {
    dbg::DebugPrint("InitEXTPDEV: lpChrData is NULL\n");
    return false;
  }
  if (!chr->lpDevmode) {
    dbg::DebugPrint("InitEXTPDEV: lpdm is NULL\n");
    return false;
  }
  QUINCEDEVMODE& dm = *chr->lpDevmode;
  QUINCEPUBLIC& pub = dm.dmPublic;
  devmode::ValidatePrivate(&dm);  // reports only
  FixMediaType(pub);
  if (!FixPrintQuality(pub)) return false;
  SetPageDots(chr, pub.dmPaperWidth, pub.dmPaperLength);

  if (devmode::AsksBorderless(dm)) {
    const std::int16_t form = BorderlessFormOf(pub.dmPaperSize);
    if (form != 0)
      pub.dmPaperSize = form;
    else
      dbg::DebugPrint("InitEXTPDEV: Unsupported bordless paper type %lu\n",
                      static_cast<unsigned long>(AsUnsigned(pub.dmPaperSize)));
    chr->lMarginTop = 0;
    chr->lMarginLeft = 0;
    chr->lMarginTopBottom = 0;
    chr->lMarginLeftRight = 0;
    SetPageDots(chr, pub.dmPaperWidth + kBorderlessExtraTenthMm, pub.dmPaperLength + kBorderlessExtraTenthMm);
  }
  return true;
}

}  // namespace

bool InitChrData(Host& host, CHRDATA* chr, const void* devmode) {
  if (!devmode) {
    dbg::DebugPrint("InitCHRDATA: pdm is NULL\n");
    return false;
  }
  // The language monitor hands over the settings record it keeps for the
  // job, 392 bytes filled from the spool: sizes claimed inside a record any
  // user can spool must not make the copy read past it. The driver's record
  // comes from GDI, which has checked its sizes.
  const std::size_t bound = (chr->dwFlags & chr::LANMON) ? sizeof(QUINCEDEVMODE) : 0;
  if (!InitDevmode(chr->lpDevmode, devmode, bound)) {
    dbg::DebugPrint("InitCHRDATA: InitDEVMODE fail\n");
    return false;
  }
  QUINCEDEVMODE& dm = *chr->lpDevmode;
  // The record a landscape job carries already holds the landscape page's
  // length and width; the language monitor takes it as it is.
  if ((chr->dwFlags & chr::RENDER) && dm.dmPublic.dmOrientation == 2)
    std::swap(dm.dmPublic.dmPaperLength, dm.dmPublic.dmPaperWidth);

  const std::int32_t dpi = dm.dmPublic.dmYResolution;
  const PRIDEVMODE& pri = dm.dmPrivate;
  chr->lMarginTop = 0;
  chr->lMarginLeft = 0;
  chr->lMarginTopBottom = static_cast<std::int32_t>(static_cast<std::int64_t>(TenthMmToDots(pri.dmMarginTop, dpi)) +
                                                    TenthMmToDots(pri.dmMarginBottom, dpi));
  chr->lMarginLeftRight = static_cast<std::int32_t>(static_cast<std::int64_t>(TenthMmToDots(pri.dmMarginLeft, dpi)) +
                                                    TenthMmToDots(pri.dmMarginRight, dpi));

  if (!InitExtPdev(chr)) {
    dbg::DebugPrint("InitCHRDATA: InitEXTPDEV fail\n");
    return false;
  }
  if ((chr->dwFlags & chr::LANMON) && !lanmon::InitDvDataRec(host, chr)) {
    dbg::DebugPrint("InitCHRDATA: InitDVDATAREC fail\n");
    return false;
  }
  return true;
}

}  // namespace colorpipe
