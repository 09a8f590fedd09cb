// rasterpack's per-document swath state, hung on the DVDATAREC. rasterpack
// owns it; colorpipe reads wLinesPerRow and wDotsPerPixel, langmon reads
// dwPageDots and clears bPageHasData. One definition for all three.
#pragma once

#include <cstddef>
#include <cstdint>

namespace swath {

constexpr int kPlanes = 6;
constexpr int kBandHistory = 15;

// "None" of the swath numbers and top rows. Swath numbers and rows are
// 32-bit with a value no page reaches: at the finest six-colour mode a band
// is 16 lines, so a legal page already passes band 1000.
constexpr std::int32_t kNone = 0x40000000;

// Longest page in halftoned lines (1200 lines per inch in the finest modes,
// 600 at 300 dpi): 30000 lines keep every paper feed of the command stream
// inside its 16-bit field. Lines at or past it are refused.
constexpr std::int32_t kMaxPageLines = 30000;

// The empty byte extent (left, right).
constexpr std::uint16_t kExtentEmptyLeft = 6000;
constexpr std::uint16_t kExtentEmptyRight = 0;

// Carriage position at document and page start.
constexpr std::uint16_t kCarriageHome = 12600;

// Spit interval: none chosen.
constexpr std::uint16_t kNoSpitInterval = 30000;

// Bytes of the swath block of the colour-and-black head (32-byte header, data).
constexpr std::uint32_t kSwathBlockBytes = 350000;
constexpr std::uint32_t kSwathBlockHeader = 32;

}  // namespace swath

struct SwathState {
  std::uint8_t* pDelayBuf[swath::kPlanes];      // planes of the swath being filled
  std::uint8_t* pNextDelayBuf[swath::kPlanes];  // rows that belong to the next swath
  std::uint8_t* pPackedSwath;                   // columns of the packed swath
  std::uint8_t* pSwathOut;                      // swath data as sent
  std::uint8_t* pSwathBlock;                    // head 2: 32-byte header then the data
  const std::uint8_t* pLine;                    // the current line, planes one after the other
  std::uint16_t wLineBytes;
  std::int16_t wColumns;
  std::int16_t wKHeadShift;
  std::int16_t wColorHeadShift;
  std::int16_t wCarriageOrigin;
  std::int32_t lRow;
  std::uint32_t dwPageDots[swath::kPlanes];
  std::uint32_t dwDocDots[swath::kPlanes];
  // Swath numbers, top rows and rows: 32-bit, swath::kNone for none.
  std::int32_t wNextSwath;
  std::int32_t wCurSwath;
  std::int32_t wNextTop;
  std::int32_t wCurTop;
  std::int32_t wLastRow;
  std::int32_t wTailRows;
  std::int32_t wPrevHeaderSwath;
  std::int16_t wKRows;
  std::int16_t wColorRows;
  std::int16_t wKExtraRows;
  std::int16_t wLinesPerRow;
  std::int16_t wDotsPerPixel;
  std::int16_t wSwathKind;
  std::uint8_t bBlackNozzleOffset;
  std::uint8_t bColorNozzleOffset;
  std::uint8_t bPhotoNozzleOffset;
  std::uint8_t bShingle;
  std::uint8_t bResolution;
  std::uint8_t bColorPlanes;
  std::uint8_t bColumnBytes;
  std::uint8_t bPrintHead;
  std::uint8_t bForward;
  std::uint8_t bCompressed;
  std::uint8_t bBidirectional;
  std::uint8_t abBitCount[256];
  std::uint8_t bSwathPhase;
  std::uint8_t bNormalSwath;
  std::uint8_t bAlign[4];  // A, B, C, D
  std::uint8_t bHeaderCarry;
  std::uint8_t bPageHasData;
  std::uint8_t bDensity;
  std::uint16_t wSwathCounter;
  std::uint16_t wColorPassCount;
  std::uint16_t wBlackPassCount;
  std::uint16_t wSpitInterval;
  std::int16_t wTopMargin;
  std::int32_t wPaperPos;  // rows fed on this page (32-bit, see wCurTop)
  std::uint16_t wCarriagePos;
  std::uint16_t wSwathStart;
  std::uint16_t aPrevBand[swath::kBandHistory][2];
  std::uint16_t wLeft, wRight;
  std::uint16_t wNextLeft, wNextRight;
  std::uint16_t wSwathLeft, wSwathRight;
  std::uint16_t wAheadLeft, wAheadRight;
  std::int16_t wPosBase;
  std::int16_t wPosPhoto, wPosBlack, wPosPhoto2, wPosHome;
  std::int16_t wPosEdge, wPosEdge2;
  std::uint16_t wColorScanLeft, wColorScanRight;
  std::uint16_t wKScanLeft, wKScanRight;
  std::int16_t wHeaderCarry;
  std::uint16_t wHeaderCarriagePos;
  std::uint16_t wBlackRun, wColorRun, wPhotoRun;
  std::uint16_t awColorIdle[3];
  std::uint16_t awPhotoIdle[3];
  std::int16_t bSpitDue;
  std::uint32_t dwBlockData;
  std::uint16_t wEnvTemp;
  std::uint16_t wSpitCount;
  std::uint16_t wSpitMode;
  // 1 while pSwathBlock holds a swath that has not gone out yet.
  std::uint8_t bBlockPending;
  // The packers' working rows, kept for the document.
  std::uint8_t* pPackScratch;
  std::uint32_t dwPackScratchBytes;
  // Where row 0 of each plane's current rows lies: the shingled advance
  // turns the rows as a ring instead of moving them up.
  std::int32_t alDelayBase[swath::kPlanes];
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(SwathState, pLine) == 60);
static_assert(offsetof(SwathState, wLineBytes) == 64);
static_assert(offsetof(SwathState, lRow) == 76);
static_assert(offsetof(SwathState, dwPageDots) == 80);
static_assert(offsetof(SwathState, wLinesPerRow) == 162);
static_assert(offsetof(SwathState, wDotsPerPixel) == 164);
static_assert(offsetof(SwathState, abBitCount) == 179);
static_assert(offsetof(SwathState, bPageHasData) == 442);
static_assert(sizeof(SwathState) == 632);
#endif
