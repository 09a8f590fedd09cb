// Document set-up (mode tables, delay heights, buffers) and page start.
#include "printer/rasterpack/core/doc_setup.h"

#include <cstring>

#include "printer/rasterpack/core/device_tables.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace rasterpack {
namespace {

// Alignment value D outside 1..16 would put the nozzle rows beside the head.
constexpr int kDefaultAlignD = 8;

// Values 1 to 16 pass through, and 0 or 17 both become 8. InitSwathState subtracts 1 from the
// result, so the nozzle offset it builds on stays within 0 to 15, with 7 for a value out of range.
int ValidatedAlignD(std::uint8_t d) { return (d >= 1 && d <= 16) ? d : kDefaultAlignD; }

std::uint8_t* Alloc(std::size_t rows, std::size_t lineBytes) {
  return static_cast<std::uint8_t*>(mem::HeapAlloc0(rows * lineBytes));
}

// Media only matters for three planes at codes 3 and 4, where media 1 and 2 turn the flag off. Six
// planes fall to the default and always print in one direction.
bool IsBidirectional(int planes, int res, int media) {
  switch (planes) {
    case 1: return res == 0 || res == 2 || res == 3 || res == 4;
    case 3: return res == 0 || res == 2 || ((res == 3 || res == 4) && media != 1 && media != 2);
    case 4: return res == 0 || res == 2;
    default: return false;
  }
}

}  // namespace

// An unsupported code returns 0, the same as codes 0 and 1, so a caller cannot detect the failure
// here. InitSwathState relies on LineGeometryFor to refuse a resolution.
std::uint8_t GetShingleMode(std::uint8_t resolution) {
  switch (resolution) {
    case 0: case 1: return 0;
    case 2: case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    case 8: return 5;
    default:
      dbg::DebugPrint("GetShingleMode: Unsupported bResolution\n");
      return 0;
  }
}

std::uint8_t GetPrintHead(std::uint8_t planes) {
  switch (planes) {
    case 1: return kHeadBlack;
    case 3: return kHeadColor;
    case 4: return kHeadColorBlack;
    case 6: return kHeadPhoto;
    default: return kHeadNone;
  }
}

// The table must hold 256 entries, one for each byte value. Entry 0xB0, for example, becomes 3.
void BuildBitCountTable(std::uint8_t* table) {
  for (int i = 0; i < 256; ++i) {
    int n = 0;
    for (int v = i; v; v >>= 1) n += v & 1;
    table[i] = static_cast<std::uint8_t>(n);
  }
}

// The line width and row counts must already be in the state, because they size each buffer. For
// kHeadColorBlack only planes 0 to 2 are made here, and InitSwathState adds plane 3 itself. An
// unknown head allocates nothing and still returns 1. On failure the buffers made so far stay
// attached.
int AllocDelayBuffers(SwathState* s) {
  unsigned planes = 0;
  switch (s->bPrintHead) {
    case kHeadBlack: planes = 0x08; break;
    case kHeadPhoto: planes = 0x3F; break;
    case kHeadColor:
    case kHeadColorBlack: planes = 0x07; break;
    default: return 1;
  }
  // Photo planes first, then the colour planes, as the buffers were always made.
  static const int kOrder[] = {3, 4, 5, 0, 1, 2};
  for (int plane : kOrder) {
    if (!(planes & (1u << plane))) continue;
    s->alDelayBase[plane] = 0;
    int rows = CurrentRows(*s, plane);
    s->pDelayBuf[plane] = Alloc(rows, s->wLineBytes);
    if (!s->pDelayBuf[plane]) return 0;
    s->pNextDelayBuf[plane] = Alloc(NextRows(*s, plane), s->wLineBytes);
    if (!s->pNextDelayBuf[plane]) return 0;
  }
  return 1;
}

// Pointers are cleared as they are released, so no stale address remains and HasNeededBuffers
// refuses the state afterwards. The SwathState itself is not freed here; the caller does that
// next.
void FreeDelayBuffers(SwathState* s) {
  for (int p = 0; p < swath::kPlanes; ++p) {
    mem::HeapFree0(s->pDelayBuf[p]);
    mem::HeapFree0(s->pNextDelayBuf[p]);
    s->pDelayBuf[p] = nullptr;
    s->pNextDelayBuf[p] = nullptr;
    s->alDelayBase[p] = 0;
  }
  mem::HeapFree0(s->pSwathBlock);
  mem::HeapFree0(s->pPackedSwath);
  mem::HeapFree0(s->pSwathOut);
  mem::HeapFree0(s->pPackScratch);
  // Pointer and size describe the same block, so they are reset together.
  s->pPackScratch = nullptr;
  s->dwPackScratchBytes = 0;
  s->pSwathBlock = nullptr;
  s->pPackedSwath = nullptr;
  s->pSwathOut = nullptr;
}

// The head is derived again from bColorPlanes, because bPrintHead can still hold a part's code
// after a failed send. A missing next buffer counts only where the plane has next rows.
bool HasNeededBuffers(const SwathState& s) {
  std::uint8_t config = GetPrintHead(s.bColorPlanes);
  unsigned planes = PlaneMask(config);
  if (!planes) return false;
  for (int p = 0; p < swath::kPlanes; ++p) {
    if (!(planes & (1u << p))) continue;
    if (!s.pDelayBuf[p]) return false;
    if (NextRows(s, p) > 0 && !s.pNextDelayBuf[p]) return false;
  }
  return config != kHeadColorBlack || s.pSwathBlock;
}

// Works in a fixed order: defaults, then line geometry, then nozzle rows and offsets, and last the
// buffers, whose sizes depend on all of these. A return of 0 can leave buffers attached, so the
// caller must run FreeDelayBuffers.
int InitSwathState(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  // Rounds up to whole bytes at one dot per pixel: a width of 2401 gives 301. The value is scaled
  // by the dots per pixel further down.
  s->wLineBytes = static_cast<std::uint16_t>((record->wSwathWidth + 7) / 8);
  BuildBitCountTable(s->abBitCount);

  s->wSwathKind = 0;
  s->wSpitCount = 0;
  // A starting value that GetEnvTemp may overwrite in RNCStartDoc. The spit counts are looked up
  // by it.
  s->wEnvTemp = 25;
  s->bResolution = record->bQuality;
  s->bColorPlanes = record->bColorPlanes;
  s->bShingle = GetShingleMode(s->bResolution);
  s->bPrintHead = GetPrintHead(s->bColorPlanes);
  s->bPageHasData = 0;
  std::memset(s->dwPageDots, 0, sizeof s->dwPageDots);
  std::memset(s->dwDocDots, 0, sizeof s->dwDocDots);
  s->wSpitInterval = swath::kNoSpitInterval;
  s->wLastRow = 0;
  s->wTailRows = 0;
  s->wBlackRun = s->wColorRun = s->wPhotoRun = 0;
  std::memset(s->awColorIdle, 0, sizeof s->awColorIdle);
  std::memset(s->awPhotoIdle, 0, sizeof s->awPhotoIdle);
  s->bSpitDue = 0;
  s->bDensity = 0;
  s->wSpitMode = 0;
  const dvrec::AlignValues align = dvrec::GetAlignment(*record);
  s->bAlign[0] = align.a;
  s->bAlign[1] = align.b;
  s->bAlign[2] = align.c;
  s->bAlign[3] = align.d;
  s->wCarriagePos = swath::kCarriageHome;
  s->bBidirectional = IsBidirectional(s->bColorPlanes, s->bResolution, record->bMedia) ? 1 : 0;

  tables::LineGeometry geometry;
  if (s->bPrintHead == kHeadNone) {
    dbg::DebugPrint("InitSwathState: Unsupported bColorPlanes %u\n", static_cast<unsigned>(s->bColorPlanes));
    return 0;
  }
  if (!tables::LineGeometryFor(s->bResolution, record->bMedia, s->bColorPlanes, &geometry)) {
    dbg::DebugPrint("InitSwathState: Unsupported bResolution %u\n", static_cast<unsigned>(s->bResolution));
    return 0;
  }
  s->wLinesPerRow = geometry.linesPerRow;
  s->wDotsPerPixel = geometry.dotsPerPixel;
  // The product is kept in an unsigned and tested against kMaxLineBytes before it is narrowed to
  // 16 bits. With 301 bytes and 2 dots per pixel the line becomes 602 bytes.
  unsigned lineBytes = static_cast<unsigned>(s->wLineBytes) * static_cast<unsigned>(geometry.dotsPerPixel);
  if (record->wSwathWidth == 0 || lineBytes > kMaxLineBytes) {
    dbg::DebugPrint("InitSwathState: Unsupported wSwathWidth %u\n", static_cast<unsigned>(record->wSwathWidth));
    return 0;
  }
  s->wLineBytes = static_cast<std::uint16_t>(lineBytes);

  const bool narrowPaper = record->bPaper == 28 || record->bPaper == 29;
  const int d = ValidatedAlignD(s->bAlign[3]) - 1;
  // Rows plus offset must stay on the head. For black on narrow paper that is 60 + 200 = 260 of
  // 300 nozzles, and for photo 8 + 128 = 136 of 144.
  switch (s->bPrintHead) {
    case kHeadBlack:
      s->wKRows = narrowPaper ? 200 : 300;
      s->bBlackNozzleOffset = narrowPaper ? 60 : 0;
      break;
    case kHeadColor:
      s->wColorRows = narrowPaper ? 128 : 144;
      s->bColorNozzleOffset = 0;
      break;
    case kHeadPhoto:
      s->wColorRows = 128;
      s->bColorNozzleOffset = 8;
      s->bPhotoNozzleOffset = static_cast<std::uint8_t>(d);
      break;
    case kHeadColorBlack: {
      s->pSwathBlock = static_cast<std::uint8_t*>(mem::HeapAlloc0(swath::kSwathBlockBytes));
      if (!s->pSwathBlock) return 0;
      s->wKExtraRows = 12;
      s->bHeaderCarry = 0;
      // The plain case uses twice the black rows and shifts them by 12 more nozzles. At the
      // largest d, 15, wide paper reaches 15 + 12 + 272 = 299, just inside the 300 black nozzles.
      const bool plain = IsPlain(*s);
      if (narrowPaper) {
        s->wKRows = plain ? 144 : 72;
        s->bBlackNozzleOffset = static_cast<std::uint8_t>(d + 64 + (plain ? 12 : 0));
        s->wColorRows = 72;
      } else {
        s->wKRows = plain ? 272 : 136;
        s->bBlackNozzleOffset = static_cast<std::uint8_t>(d + (plain ? 12 : 0));
        s->wColorRows = 136;
      }
      s->bColorNozzleOffset = 8;
      break;
    }
  }
  // Must follow the switch, which sets the row counts the buffers are sized from.
  if (!AllocDelayBuffers(s)) return 0;
  if (s->bPrintHead == kHeadColorBlack) {
    int rows = BlackAreaRows(*s);
    // The print-mode tables never give this head codes 6 and 8: no black area.
    if (rows == 0) return 0;
    // Plane 3 of this head gets one area sized by BlackAreaRows, and no next buffer is made for it
    // here.
    s->pDelayBuf[3] = Alloc(rows, s->wLineBytes);
    if (!s->pDelayBuf[3]) return 0;
  }
  return 1;
}

// Only one of wPosPhoto2 and wPosBlack is written, depending on the head; the other keeps its
// earlier value.
int SetPagePositions(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  s->wPaperPos = 0;
  std::uint8_t config = GetPrintHead(s->bColorPlanes);
  s->wPosBase = tables::PositionBase(record->bMedia, config, s->bResolution, record->bPaper);
  s->wPosHome = static_cast<std::int16_t>(swath::kCarriageHome);
  s->wPosPhoto = 800;
  if (config == kHeadPhoto)
    s->wPosPhoto2 = 550;
  else
    s->wPosBlack = 630;
  return 1;
}

// Resets only what belongs to a page. Document values such as dwDocDots, the temperature and the
// alignment bytes carry over from InitSwathState.
void StartPage(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  // A send that failed on the last page left a part's head code behind.
  s->bPrintHead = GetPrintHead(s->bColorPlanes);
  const bool narrowPaper = record->bPaper == 28 || record->bPaper == 29;
  s->wTopMargin = 600;
  // The margin depends on the head code, so bPrintHead has to be restored before this point.
  if (narrowPaper) {
    if (s->bPrintHead == kHeadColor)
      s->wTopMargin = 448;
    else if (s->bPrintHead == kHeadBlack)
      s->wTopMargin = 300;
    else
      s->wTopMargin = s->bResolution != 0 ? 400 : 272;
  }
  s->wCarriageOrigin = 156;
  // Lies below every row PGPopScanLine accepts, so the first line of a page passes its order check
  // whatever its number.
  s->lRow = -1;
  s->bPageHasData = 0;
  s->wCarriagePos = swath::kCarriageHome;
  s->wLeft = swath::kExtentEmptyLeft;
  s->wRight = swath::kExtentEmptyRight;
  s->wNextLeft = swath::kExtentEmptyLeft;
  s->wNextRight = swath::kExtentEmptyRight;
  s->wLastRow = 0;
  s->wTailRows = 0;
  for (auto& band : s->aPrevBand) {
    band[0] = swath::kExtentEmptyLeft;
    band[1] = swath::kExtentEmptyRight;
  }
  s->wSwathLeft = swath::kExtentEmptyLeft;
  s->wSwathRight = swath::kExtentEmptyRight;
  s->wNextSwath = swath::kNone;
  s->wCurSwath = swath::kNone;
  s->wNextTop = swath::kNone;
  s->wCurTop = swath::kNone;
  s->wSwathCounter = 0;
  s->wColorPassCount = 0;
  s->wBlackPassCount = 0;
  s->bForward = 1;
  s->wPrevHeaderSwath = 0;
  s->bSwathPhase = 0;
  s->bNormalSwath = 1;
  std::memset(s->dwPageDots, 0, sizeof s->dwPageDots);
  // Rows of a page that ended without its flush must not print on this one.
  s->bBlockPending = 0;
  s->dwBlockData = 0;
  for (int p = 0; p < swath::kPlanes; ++p) {
    // The null checks skip planes this head does not use. RowOffset turns the row count into the
    // number of bytes to clear.
    if (s->pDelayBuf[p]) std::memset(s->pDelayBuf[p], 0, RowOffset(*s, CurrentRows(*s, p)));
    s->alDelayBase[p] = 0;
    if (s->pNextDelayBuf[p]) std::memset(s->pNextDelayBuf[p], 0, RowOffset(*s, NextRows(*s, p)));
  }
  SetPagePositions(record);
}

}  // namespace rasterpack
