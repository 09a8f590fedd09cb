// Defaults, acceptance and range checks of the driver's settings record.
#include "shared/quince_devmode.h"

#include <algorithm>
#include <cstring>

#include "shared/debug_print.h"

namespace devmode {
namespace {

// Builds, normalises and checks the fixed-size settings record. InitDefaults writes a fresh one,
// TakeRecord turns a caller's bytes of whatever split into the current layout, and ValidatePrivate
// then walks a table of range checks over the private part, reporting through debug lines without
// altering the record. TakeRecord judges sizes only, so field values still need ValidatePrivate
// afterwards. The borderless queries and SizeKey just read what they are given.
bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }

bool OneOf(std::int32_t v, std::initializer_list<std::int32_t> values) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

// Exactly one bit set, and that bit no higher than `highest`.
bool SingleBit(std::int32_t v, std::uint32_t highest) {
  std::uint32_t u = static_cast<std::uint32_t>(v);
  // Clearing the lowest set bit must leave nothing: 0x18 & 0x17 is 0x10, so two bits fail, while
  // 0x10 & 0x0F is 0. Zero needs its own test because it would pass that one.
  return u != 0 && (u & (u - 1)) == 0 && u <= highest;
}

// One row of the check table: the validity bit that switches the check on, the name printed on
// failure, the member to read and its test. Several rows may share a bit, as the three poster
// fields do.
struct PrivateCheck {
  std::uint32_t bit;
  const char* name;
  std::int32_t PRIDEVMODE::*field;
  bool (*valid)(std::int32_t);
};

// Checked in this order; each under its validity bit.
//  bit              field name              member                          range
const PrivateCheck kChecks[] = {
    {kBitEnhancement, "dmEnhancement", &PRIDEVMODE::dmEnhancement, [](std::int32_t v) { return InRange(v, 0, 2); }},
    {kBitVividColor, "dmVividColor", &PRIDEVMODE::dmVividColor, [](std::int32_t v) { return InRange(v, 0, 1); }},
    {kBitColorMode, "dmColorMode", &PRIDEVMODE::dmColorMode, [](std::int32_t v) { return OneOf(v, {1, 2, 4}); }},
    {kBitPageFitting, "dmPageFitting", &PRIDEVMODE::dmPageFitting, [](std::int32_t v) { return InRange(v, 0, 1); }},
    {kBitNup, "dmNup", &PRIDEVMODE::dmNup, [](std::int32_t v) { return OneOf(v, {1, 2, 4, 6}); }},
    {kBitNup, "dmNupOrder", &PRIDEVMODE::dmNupOrder, IsPageOrder},
    {kBitPoster, "dmPoster", &PRIDEVMODE::dmPoster, [](std::int32_t v) { return InRange(v, 1, 4); }},
    {kBitPoster, "dmPosterOrder", &PRIDEVMODE::dmPosterOrder, IsPageOrder},
    {kBitPoster, "dmPosterNotPrint", &PRIDEVMODE::dmPosterNotPrint,
     [](std::int32_t v) { return v == 0 || SingleBit(v, 0x10000); }},
    {kBitPageBorder, "dmPageBorder", &PRIDEVMODE::dmPageBorder, [](std::int32_t v) { return InRange(v, 0, 1); }},
    {kBitReverse, "dmReverse", &PRIDEVMODE::dmReverse, [](std::int32_t v) { return InRange(v, 0, 1); }},
    {kBitMirror, "dmMirror", &PRIDEVMODE::dmMirror, [](std::int32_t v) { return InRange(v, 0, 2); }},
    {kBitPreview, "dmPreview", &PRIDEVMODE::dmPreview, [](std::int32_t v) { return InRange(v, 0, 1); }},
    {kBitTwoSide, "dmTwoSidePrinting", &PRIDEVMODE::dmTwoSidePrinting,
     [](std::int32_t v) { return OneOf(v, {0, 1, 2, 4, 8}); }},
    {kBitWaterMark, "dmWaterMark", &PRIDEVMODE::dmWaterMark, [](std::int32_t v) { return InRange(v, 0, 2); }},
    {kBitBackGround, "dmBackGround", &PRIDEVMODE::dmBackGround, [](std::int32_t v) { return InRange(v, 0, 1); }},
    {kBitFitToPage, "dmFitToPage", &PRIDEVMODE::dmFitToPage, [](std::int32_t v) { return InRange(v, 0, 1); }},
    {kBitFitToPage, "dmFitToPageXAndY", &PRIDEVMODE::dmFitToPageXAndY, [](std::int32_t v) { return InRange(v, 1, 2); }},
    {kBitRotate, "dmRotate", &PRIDEVMODE::dmRotate, [](std::int32_t v) { return OneOf(v, {0, 1, 2, 4}); }},
    {kBitBorderless, "dmBorderless", &PRIDEVMODE::dmBorderless, [](std::int32_t v) { return InRange(v, 0, 1); }},
};

// Reads low byte first, one byte at a time, so the source record needs no alignment.
std::uint16_t ReadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool IsPageOrder(std::int32_t order) { return SingleBit(order, 0x80); }

void InitDefaults(QUINCEDEVMODE* record, const StoreDefaults& store) {
  // Everything not set below stays zero, including the reserved bytes and both page orders.
  std::memset(record, 0, sizeof *record);
  QUINCEPUBLIC& pub = record->dmPublic;
  pub.dmSpecVersion = kSpecVersion;
  pub.dmSize = kPublicSize;
  pub.dmDriverExtra = kPrivateSize;
  pub.dmFields = kDriverFields;
  pub.dmOrientation = 1;
  pub.dmPaperSize = store.paperSize;
  pub.dmPaperLength = store.paperLength;
  pub.dmPaperWidth = store.paperWidth;
  pub.dmScale = 100;
  pub.dmCopies = 1;
  pub.dmColor = 2;
  pub.dmPrintQuality = -2;
  pub.dmYResolution = 600;
  pub.dmCollate = 0;
  pub.dmMediaType = store.mediaType;

  PRIDEVMODE& pri = record->dmPrivate;
  // The pages-per-sheet and poster bits are off here, so their zero orders go unchecked. Code that
  // turns either bit on must also store an order, since IsPageOrder(0) is false.
  pri.dmPrivateFields = kDefaultPrivateFields;
  pri.dmColorMode = 1;
  pri.dmNup = 1;
  pri.dmPoster = 1;
  // The fit-to-page bit is set in the defaults, so its X-and-Y field must be
  // in range for the default record to pass its own checks.
  pri.dmFitToPageXAndY = 1;
}

bool TakeRecord(const void* source, std::size_t source_size, QUINCEDEVMODE* out) {
  const auto* src = static_cast<const unsigned char*>(source);
  std::uint16_t size = 0;
  std::uint16_t extra = 0;
  // A source_size of 0 means the length is unknown and the record's own size fields are believed.
  // From 1 to 71 bytes, everything counts as public part and extra stays 0.
  if (source_size != 0 && source_size < offsetof(QUINCEPUBLIC, dmFields)) {
    size = static_cast<std::uint16_t>(source_size);  // too short to hold its own sizes
  } else {
    size = ReadU16(src + offsetof(QUINCEPUBLIC, dmSize));
    extra = ReadU16(src + offsetof(QUINCEPUBLIC, dmDriverExtra));
  }
  std::size_t available = source_size ? source_size : static_cast<std::size_t>(size) + extra;

  // The declared sizes alone are not enough: a record claiming 220 + 172 in a 300-byte buffer must
  // take the rebuild path.
  if (size == kPublicSize && extra == kPrivateSize && available >= kRecordSize) {
    std::memcpy(out, src, kRecordSize);
    return true;
  }

  dbg::DebugPrint("InitDEVMODE: Size not match, receive %u + %u, expected %u + %u\n", static_cast<unsigned>(size),
                  static_cast<unsigned>(extra), static_cast<unsigned>(kPublicSize),
                  static_cast<unsigned>(kPrivateSize));
  // Clears out before source is read, so the two must not overlap.
  std::memset(out, 0, sizeof *out);
  auto* dst = reinterpret_cast<unsigned char*>(out);
  // The smallest of three limits: what the record claims, what the layout holds and what the
  // buffer has.
  std::size_t pub = std::min<std::size_t>({size, kPublicSize, available});
  std::memcpy(dst, src, pub);
  // Keeps available - size from wrapping below zero. With 220 + 172 declared and 300 bytes
  // available, 80 private bytes are copied; with 188 + 172 and no bound, all 172 are read from
  // offset 188 and land at 220.
  if (available > size) {
    std::size_t pri = std::min<std::size_t>({extra, kPrivateSize, available - size});
    std::memcpy(dst + kPublicSize, src + size, pri);
  }
  out->dmPublic.dmSize = kPublicSize;
  out->dmPublic.dmDriverExtra = kPrivateSize;
  return false;
}

bool AsksBorderless(const QUINCEDEVMODE& dm) {
  return (dm.dmPrivate.dmPrivateFields & kBitBorderless) && dm.dmPrivate.dmBorderless == 1;
}

bool PrintsBorderless(const QUINCEDEVMODE& dm) {
  constexpr std::uint32_t kDmPaperSize = 0x2;  // DM_PAPERSIZE
  return AsksBorderless(dm) && (dm.dmPublic.dmFields & kDmPaperSize) && IsBorderlessPaper(dm.dmPublic.dmPaperSize);
}

bool ValidatePrivate(const QUINCEDEVMODE* record) {
  if (!record) return false;
  bool ok = true;
  if (record->dmPublic.dmDriverExtra != kPrivateSize) {
    dbg::DebugPrint("ValidatePrivate: Size not match, received %lu, expected %lu\n",
                    static_cast<unsigned long>(record->dmPublic.dmDriverExtra), static_cast<unsigned long>(kPrivateSize));
    ok = false;
  }
  const PRIDEVMODE& pri = record->dmPrivate;
  // This field has no validity bit, so it is checked in every record.
  if (pri.dmDocType != 0 && pri.dmDocType != 1) {
    dbg::DebugPrint("ValidatePrivate: dmDocType invalid, %d\n", static_cast<int>(pri.dmDocType));
    ok = false;
  }
  for (const PrivateCheck& check : kChecks) {
    // A field whose bit is clear may hold anything without failing the record.
    if (!(pri.dmPrivateFields & check.bit)) continue;
    std::int32_t value = pri.*check.field;
    if (!check.valid(value)) {
      dbg::DebugPrint("ValidatePrivate: %s invalid, %d\n", check.name, static_cast<int>(value));
      ok = false;
    }
  }
  return ok;
}

// A known size outranks the stated version: 188 bytes marked 0x401 still gives 0x320.
std::uint16_t SizeKey(std::uint16_t dm_size, std::uint16_t dm_spec_version) {
  switch (dm_size) {
    case 188:
      return 0x320;
    case 212:
      return 0x400;
    case 220:
      return 0x401;
    default:
      return dm_spec_version;
  }
}

}  // namespace devmode
