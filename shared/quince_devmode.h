// The driver's settings record QUINCEDEVMODE: the 220-byte wide DEVMODE
// followed by the 172-byte private part PRIDEVMODE, with its defaults, its
// acceptance rule and its range checks.
#pragma once

#include <cstddef>
#include <cstdint>

// Public part: the platform's wide DEVMODE of version 0x401 (dmSpecVersion).
struct QUINCEPUBLIC {
  std::uint16_t dmDeviceName[32];
  std::uint16_t dmSpecVersion;
  std::uint16_t dmDriverVersion;
  std::uint16_t dmSize;
  std::uint16_t dmDriverExtra;
  std::uint32_t dmFields;
  std::int16_t dmOrientation;
  std::int16_t dmPaperSize;
  std::int16_t dmPaperLength;
  std::int16_t dmPaperWidth;
  std::int16_t dmScale;
  std::int16_t dmCopies;
  std::int16_t dmDefaultSource;
  std::int16_t dmPrintQuality;
  std::int16_t dmColor;
  std::int16_t dmDuplex;
  std::int16_t dmYResolution;
  std::int16_t dmTTOption;
  std::int16_t dmCollate;
  std::uint16_t dmFormName[32];
  std::uint16_t dmLogPixels;
  std::uint32_t dmBitsPerPel;
  std::uint32_t dmPelsWidth;
  std::uint32_t dmPelsHeight;
  std::uint32_t dmNup;
  std::uint32_t dmDisplayFrequency;
  std::uint32_t dmICMMethod;
  std::uint32_t dmICMIntent;
  std::uint32_t dmMediaType;
  std::uint32_t dmDitherType;
  std::uint32_t dmReserved1;
  std::uint32_t dmReserved2;
  std::uint32_t dmPanningWidth;
  std::uint32_t dmPanningHeight;
};

// Private part; a field is interpreted only when its validity bit is set.
struct PRIDEVMODE {
  std::uint32_t dmPrivateFields;
  std::int32_t dmDocType;
  std::uint8_t reserved228[12];
  std::int16_t dmNupSkip;
  std::uint8_t reserved242[2];
  std::int16_t dmSaturation;
  std::int16_t dmBrightness;
  std::int16_t dmTone;
  std::int16_t dmContrast;
  std::int32_t dmEnhancement;
  std::int32_t dmVividColor;
  std::int32_t dmColorMode;
  std::uint32_t dmReservedValue;
  std::int32_t dmPageFitting;
  std::int32_t dmNup;
  std::int32_t dmNupOrder;
  std::int32_t dmPoster;
  std::int32_t dmPosterOrder;
  std::uint8_t reserved288[4];
  std::int32_t dmPosterNotPrint;
  std::int32_t dmPageBorder;
  std::int32_t dmReverse;
  std::int32_t dmMirror;
  std::int32_t dmPreview;
  std::int32_t dmTwoSidePrinting;
  std::uint8_t reserved316[4];
  std::int32_t dmWaterMark;
  std::int32_t dmWaterMarkIndex;
  std::int32_t dmBackGround;
  std::int32_t dmBackGroundIndex;
  std::int32_t dmOutPaperSize;
  std::int32_t dmOutPaperWidth;
  std::int32_t dmOutPaperLength;
  std::int32_t dmMarginLeft;
  std::int32_t dmMarginTop;
  std::int32_t dmMarginRight;
  std::int32_t dmMarginBottom;
  std::int32_t dmFitToPage;
  std::int32_t dmFitToPageXAndY;
  std::uint8_t reserved372[4];
  // A printer handle the property pages keep while they run (its low 32 bits
  // on 64-bit Windows); 0 in every stored record.
  std::uint32_t dmUiPrinter;
  std::int32_t dmRotate;
  std::int32_t dmBorderless;
  std::uint8_t reserved388[4];
};

struct QUINCEDEVMODE {
  QUINCEPUBLIC dmPublic;
  PRIDEVMODE dmPrivate;
};

static_assert(sizeof(QUINCEPUBLIC) == 220, "public part is the 220-byte wide DEVMODE");
static_assert(sizeof(PRIDEVMODE) == 172, "private part is 172 bytes");
static_assert(sizeof(QUINCEDEVMODE) == 392, "settings record is 392 bytes");
static_assert(offsetof(QUINCEPUBLIC, dmSpecVersion) == 64);
static_assert(offsetof(QUINCEPUBLIC, dmSize) == 68);
static_assert(offsetof(QUINCEPUBLIC, dmDriverExtra) == 70);
static_assert(offsetof(QUINCEPUBLIC, dmFields) == 72);
static_assert(offsetof(QUINCEPUBLIC, dmOrientation) == 76);
static_assert(offsetof(QUINCEPUBLIC, dmPaperSize) == 78);
static_assert(offsetof(QUINCEPUBLIC, dmPaperLength) == 80);
static_assert(offsetof(QUINCEPUBLIC, dmPaperWidth) == 82);
static_assert(offsetof(QUINCEPUBLIC, dmScale) == 84);
static_assert(offsetof(QUINCEPUBLIC, dmCopies) == 86);
static_assert(offsetof(QUINCEPUBLIC, dmPrintQuality) == 90);
static_assert(offsetof(QUINCEPUBLIC, dmColor) == 92);
static_assert(offsetof(QUINCEPUBLIC, dmYResolution) == 96);
static_assert(offsetof(QUINCEPUBLIC, dmCollate) == 100);
static_assert(offsetof(QUINCEPUBLIC, dmFormName) == 102);
static_assert(offsetof(QUINCEPUBLIC, dmBitsPerPel) == 168);
static_assert(offsetof(QUINCEPUBLIC, dmMediaType) == 196);
static_assert(offsetof(QUINCEDEVMODE, dmPrivate) == 220);

// Offsets of the private fields from the start of the whole record.
#define QDM_PRIVATE_AT(field, offset) \
  static_assert(220 + offsetof(PRIDEVMODE, field) == (offset), #field " offset")
QDM_PRIVATE_AT(dmDocType, 224);
QDM_PRIVATE_AT(dmNupSkip, 240);
QDM_PRIVATE_AT(dmSaturation, 244);
QDM_PRIVATE_AT(dmBrightness, 246);
QDM_PRIVATE_AT(dmTone, 248);
QDM_PRIVATE_AT(dmContrast, 250);
QDM_PRIVATE_AT(dmEnhancement, 252);
QDM_PRIVATE_AT(dmVividColor, 256);
QDM_PRIVATE_AT(dmColorMode, 260);
QDM_PRIVATE_AT(dmReservedValue, 264);
QDM_PRIVATE_AT(dmPageFitting, 268);
QDM_PRIVATE_AT(dmNup, 272);
QDM_PRIVATE_AT(dmNupOrder, 276);
QDM_PRIVATE_AT(dmPoster, 280);
QDM_PRIVATE_AT(dmPosterOrder, 284);
QDM_PRIVATE_AT(dmPosterNotPrint, 292);
QDM_PRIVATE_AT(dmPageBorder, 296);
QDM_PRIVATE_AT(dmReverse, 300);
QDM_PRIVATE_AT(dmMirror, 304);
QDM_PRIVATE_AT(dmPreview, 308);
QDM_PRIVATE_AT(dmTwoSidePrinting, 312);
QDM_PRIVATE_AT(dmWaterMark, 320);
QDM_PRIVATE_AT(dmWaterMarkIndex, 324);
QDM_PRIVATE_AT(dmBackGround, 328);
QDM_PRIVATE_AT(dmBackGroundIndex, 332);
QDM_PRIVATE_AT(dmOutPaperSize, 336);
QDM_PRIVATE_AT(dmOutPaperWidth, 340);
QDM_PRIVATE_AT(dmOutPaperLength, 344);
QDM_PRIVATE_AT(dmMarginLeft, 348);
QDM_PRIVATE_AT(dmMarginTop, 352);
QDM_PRIVATE_AT(dmMarginRight, 356);
QDM_PRIVATE_AT(dmMarginBottom, 360);
QDM_PRIVATE_AT(dmFitToPage, 364);
QDM_PRIVATE_AT(dmFitToPageXAndY, 368);
QDM_PRIVATE_AT(dmUiPrinter, 376);
QDM_PRIVATE_AT(dmRotate, 380);
QDM_PRIVATE_AT(dmBorderless, 384);
#undef QDM_PRIVATE_AT

namespace devmode {

constexpr std::uint16_t kPublicSize = 220;
constexpr std::uint16_t kPrivateSize = 172;
constexpr std::uint32_t kRecordSize = 392;
constexpr std::uint16_t kSpecVersion = 0x401;

// The platform's DM_ bits the driver's own records carry: orientation, paper
// size, length, width, scale, copies, print quality, colour, collate, media.
constexpr std::uint32_t kDriverFields = 0x2008D1F;

constexpr std::uint32_t kMediaPlain = 259;  // MEDIA_PLAIN
constexpr std::uint32_t kMediaLast = 265;
constexpr std::int16_t kPaperCustom = 256;
constexpr std::int16_t kPaperA4 = 9;
constexpr std::int16_t kPaperA6 = 70;
constexpr std::int16_t kPaperPhoto4x6 = 265;  // 4 x 6 in

// The papers the device prints without borders.
constexpr std::int16_t kBorderlessPapers[] = {kPaperA6, kPaperPhoto4x6};

// Whether `paper` (a dmPaperSize) is one of kBorderlessPapers.
constexpr bool IsBorderlessPaper(std::int16_t paper) {
  for (std::int16_t p : kBorderlessPapers) {
    if (p == paper) return true;
  }
  return false;
}

// Validity bits of dmPrivateFields.
enum PrivateBit : std::uint32_t {
  kBitEnhancement = 0x1,
  kBitVividColor = 0x2,
  kBitColorMode = 0x4,
  kBitReservedValue = 0x8,
  kBitPageFitting = 0x10,
  kBitNup = 0x20,
  kBitPoster = 0x40,
  kBitPageBorder = 0x80,
  kBitReverse = 0x100,
  kBitMirror = 0x200,
  kBitPreview = 0x400,
  kBitTwoSide = 0x800,
  kBitWaterMark = 0x1000,
  kBitBackGround = 0x2000,
  kBitOutPaperFromForm = 0x4000,  // fill 336-360 from dmOutPaperSize's form
  kBitOutPaperFormA = 0x8000,     // with kBitOutPaperFormB: the same request
  kBitOutPaperFormB = 0x10000,
  kBitFitToPage = 0x20000,
  kBitRotate = 0x40000,
  kBitBorderless = 0x80000,
};

// dmNupOrder and dmPosterOrder hold one of the bits 0x1 to 0x80; nothing in
// the package reads the order, and records that switch pages per sheet or
// a poster on write the first order unless they hold one already.
constexpr std::int32_t kFirstOrder = 0x1;
// A page order in range: exactly one of the bits 0x1 to 0x80.
bool IsPageOrder(std::int32_t order);

// Validity mask of a new record: vivid colour, colour mode, watermark,
// background, fit to page, borderless.
constexpr std::uint32_t kDefaultPrivateFields = 0xA3006;

// What the settings store gives a new record: its first destination form and
// its first media.
struct StoreDefaults {
  std::int16_t paperSize;
  std::int16_t paperLength;  // tenths of a millimetre
  std::int16_t paperWidth;   // tenths of a millimetre
  std::uint32_t mediaType;
};

// When no settings store answers: A4 on plain paper.
constexpr StoreDefaults kFallbackDefaults = {kPaperA4, 2970, 2100, kMediaPlain};

// Hundredths of an inch (the store's form sizes) to tenths of a millimetre.
constexpr std::int32_t HundredthInchToTenthMm(std::int32_t v) {
  return static_cast<std::int32_t>(std::int64_t{v} * 254 / 100);
}

// Tenths of a millimetre to dots at `dpi`, truncated toward zero; the product
// is taken in 64 bits.
constexpr std::int32_t TenthMmToDots(std::int64_t tenth_mm, std::int32_t dpi) {
  return static_cast<std::int32_t>(tenth_mm * dpi / 254);
}

// The record asks for a borderless page: the validity bit and dmBorderless 1.
// (colorpipe then reports a paper that cannot be printed so.)
bool AsksBorderless(const QUINCEDEVMODE& dm);

// The page is printed borderless: asked for, DM_PAPERSIZE in dmFields, and
// one of kBorderlessPapers.
bool PrintsBorderless(const QUINCEDEVMODE& dm);

// Fills a new record with the defaults. The device name is left empty.
void InitDefaults(QUINCEDEVMODE* record, const StoreDefaults& store = kFallbackDefaults);

// Takes a record of any size split into a 392-byte one. A record of 220 +
// 172 bytes is copied as it is (returns true). Any other split is rebuilt:
// its public part (at most 220 bytes) at 0, its private part (at most 172
// bytes, read at source + dmSize) at 220, the rest zero, and dmSize and
// dmDriverExtra set to 220 and 172 so the rebuilt record is taken as it is
// from then on (returns false, with the "InitDEVMODE: Size not match" line).
// source must hold dmSize + dmDriverExtra bytes; source_size, when not 0,
// bounds what is read.
bool TakeRecord(const void* source, std::size_t source_size, QUINCEDEVMODE* out);

// Reports fields out of range (one debug line each, all checked); changes
// nothing. Returns true when every checked field is in range; null gives false.
bool ValidatePrivate(const QUINCEDEVMODE* record);

// Size key of a record, used when records of other sizes are merged: the
// dmSpecVersion its dmSize stands for, or its own dmSpecVersion. 0 = unusable.
std::uint16_t SizeKey(std::uint16_t dm_size, std::uint16_t dm_spec_version);

// A colour adjustment as the colour pipeline reads it: the signed low byte.
constexpr std::int32_t AdjustmentByte(std::int16_t field) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(field & 0xFF));
}

}  // namespace devmode
