// The print half of the device record: swath width, media and paper, and
// once per job (again for another resolution or line layout) the print mode
// (quality code, planes, type), fitted to the cartridges that are
// installed, asking the user through langmon's dialogs.
#include "printer/colorpipe/core/lanmon_internal.h"
#include "printer/colorpipe/core/lanmon_seam.h"
#include "printer/colorpipe/core/lanmon_tables.h"
#include "printer/rasterpack/line_geometry.h"
#include "shared/debug_print.h"

namespace colorpipe::lanmon {
namespace {

// Cartridge types that carry the photo inks on the right.
bool IsPhotoCartridge(std::uint8_t type) { return type == 2 || type == 6; }

// Message ids of the cartridge questions and their "stop" answer.
constexpr std::uint32_t kMsgNoColorCartridge = 0x1;
constexpr std::uint32_t kMsgNoBlackCartridge = 0x2;
constexpr std::uint32_t kMsgOnlyPhotoCartridge = 0xA0000;
constexpr std::uint32_t kAnswerStop = 1;
constexpr std::uint32_t kNoTimeout = 0xFFFFFFFF;

// Write2Prn simulates a device with both cartridges.
constexpr std::uint16_t kWrite2PrnModel = 0x40;
constexpr std::uint8_t kWrite2PrnLeft = 5;
constexpr std::uint8_t kWrite2PrnBlack = 4;
constexpr std::uint8_t kWrite2PrnPhoto = 6;

std::uint32_t AskUser(CHRDATA* chr, std::uint32_t msg_id) {
  cport::PFN_WAITFORDIALOG wait = chr->lpPort->pfnWaitForDialog;
  // A port object without its dialog function cannot ask: that is "stop".
  if (!wait) {
    dbg::DebugPrint("CheckPrintMode: No dialog function\n");
    return kAnswerStop;
  }
  return wait(msg_id, Rec(chr), kNoTimeout);
}

void SetPrintMode(CHRDATA* chr, const QUINCEDEVMODE& dm) {
  const std::int32_t doc = dm.dmPrivate.dmDocType;
  if (doc != 0 && doc != 1) {
    dbg::DebugPrint("SetPrintMode: Unknown dmDocType %d\n", static_cast<int>(doc));
    return;
  }
  PrintMode mode;
  if (!LookupPrintMode(doc, dm.dmPublic.dmMediaType, dm.dmPublic.dmPrintQuality, &mode)) return;
  DVDATAREC* rec = Rec(chr);
  rec->bQuality = mode.quality;
  rec->bColorPlanes = mode.planes;
  chr->iPrintModeType = mode.type;
}

void AdjustForPhotoHead(CHRDATA* chr, const QUINCEDEVMODE& dm) {
  std::uint8_t type = 0;
  if (!PhotoHeadType(dm.dmPrivate.dmDocType, &type)) {
    dbg::DebugPrint("AdjustForPhotoHead: Unknown dmDocType %d\n", static_cast<int>(dm.dmPrivate.dmDocType));
    return;
  }
  DVDATAREC* rec = Rec(chr);
  rec->bColorPlanes = 6;
  chr->iPrintModeType = type;
  std::uint8_t quality = 0;
  if (PhotoHeadQuality(dm.dmPublic.dmMediaType, dm.dmPublic.dmPrintQuality, &quality)) rec->bQuality = quality;
}

bool CheckPrintMode(CHRDATA* chr) {
  const DVDATAREC* rec = Rec(chr);
  const std::uint8_t left = rec->bLeftCart;
  const std::uint8_t right = rec->bRightCart;
  if (left == 0 && right == 0) {
    dbg::DebugPrint("CheckPrintMode: No cart to use\n");
    return false;
  }
  if (left == 0 && IsPhotoCartridge(right)) {
    AskUser(chr, kMsgOnlyPhotoCartridge);
    return false;
  }
  if (left == 0) return AskUser(chr, kMsgNoColorCartridge) != kAnswerStop;
  if (right == 0) return AskUser(chr, kMsgNoBlackCartridge) != kAnswerStop;
  return true;
}

void AdjustForCartridges(CHRDATA* chr, const QUINCEDEVMODE& dm) {
  DVDATAREC* rec = Rec(chr);
  if (rec->bLeftCart == 0 && rec->bColorPlanes > 1) {
    rec->bColorPlanes = 1;
    chr->iPrintModeType = 0;
    rec->bQuality = BlackOnlyQuality(dm.dmPublic.dmPrintQuality);
  }
  if (rec->bRightCart == 0 && rec->bColorPlanes != 3) {
    rec->bColorPlanes = 3;
    chr->iPrintModeType = 1;
  }
}

// The lines rasterpack's document set-up makes of the record's print mode
// and media; {0, 0} for a quality code it does not print.
rasterpack::geometry::LineGeometry LinesOf(const DVDATAREC& rec) {
  rasterpack::geometry::LineGeometry g{0, 0};
  if (!rasterpack::geometry::LineGeometryFor(rec.bQuality, rec.bMedia, rec.bColorPlanes, &g)) return {0, 0};
  return g;
}

}  // namespace

bool SetPrintHalf(Host& host, CHRDATA* chr) {
  const QUINCEDEVMODE& dm = *chr->lpDevmode;
  DVDATAREC* rec = Rec(chr);
  rec->pfnSendToParseBuffer = chr->lpfnSendToParseBuffer;

  const std::uint16_t width = SwathWidthFor(dm.dmPublic.dmYResolution);
  if (width == 0) {
    dbg::DebugPrint("InitDVDATAREC: Unsupported dmYResolution\n");
    return false;
  }
  const bool settled = (chr->dwFlags & chr::CHR_DVDATA_SET) != 0;
  const bool new_resolution = settled && rec->wSwathWidth != width;
  const rasterpack::geometry::LineGeometry lines_before = LinesOf(*rec);
  rec->wSwathWidth = width;
  rec->lPrintQuality = dm.dmPublic.dmPrintQuality;
  rec->bHeadCode = 1;

  const int media = MediaIndexOf(dm.dmPublic.dmMediaType);
  if (media < 0) dbg::DebugPrint("InitDVDATAREC: Fix wMedia to PlainPaper");
  rec->bMedia = static_cast<std::uint8_t>(media < 0 ? 0 : media);
  rec->bWarnShown = 0;
  rec->wDocType = static_cast<std::uint16_t>(dm.dmPrivate.dmDocType);
  const int paper = PaperIndexOf(dm.dmPublic.dmPaperSize);
  if (paper >= 0) rec->bPaper = static_cast<std::uint8_t>(paper);

  // A settings record later in the document keeps the job's print mode,
  // unless it brings another resolution or a media on which rasterpack
  // would lay the kept mode's lines out otherwise: a quality code holds for
  // one resolution only, and the halftone engine, which writes its lines by
  // the quality code alone, and rasterpack, which also looks at the media,
  // would refuse it or disagree on the line. The mode is then taken again
  // with the cartridges the job started with, whose questions were
  // answered then.
  const bool new_lines = settled && LinesOf(*rec) != lines_before;
  if (settled && !new_resolution && !new_lines) return true;

  SetPrintMode(chr, dm);

  if (settled) {
    if (rec->bLeftCart != 0 && rec->bRightCart != 0) {
      if (IsPhotoCartridge(rec->bRightCart)) AdjustForPhotoHead(chr, dm);
    } else {
      AdjustForCartridges(chr, dm);
    }
    return true;
  }

  if (chr->lpPort->dwFlags & cport::PH_WRITE2PRN) {
    std::uint32_t six_colour = 0;
    const bool photo = host.GetPrinterDword(chr->lpPort->hPrinter, "6ColorPrn", &six_colour) && six_colour != 0;
    rec->wTransport |= dvrec::PT_PRNFILE;
    rec->wModel = kWrite2PrnModel;
    rec->bLeftCart = kWrite2PrnLeft;
    rec->bRightCart = photo ? kWrite2PrnPhoto : kWrite2PrnBlack;
  }

  if (rec->bLeftCart != 0 && rec->bRightCart != 0) {
    if (IsPhotoCartridge(rec->bRightCart)) AdjustForPhotoHead(chr, dm);
  } else {
    if (!CheckPrintMode(chr)) {
      dbg::DebugPrint("InitDVDATAREC: CheckPrintMode fail\n");
      return false;
    }
    AdjustForCartridges(chr, dm);
  }
  chr->dwFlags |= chr::CHR_DVDATA_SET;
  return true;
}

bool InitDvDataRec(Host& host, CHRDATA* chr) { return SetPrintHalf(host, chr); }

}  // namespace colorpipe::lanmon
