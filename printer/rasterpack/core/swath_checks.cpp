// Dot scan and ink coverage checks of a swath.
#include "printer/rasterpack/core/swath_checks.h"

#include <cstring>

#include "printer/rasterpack/core/bit_kernels.h"
#include "printer/rasterpack/core/doc_setup.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "shared/swath_state.h"

namespace rasterpack {
namespace {

// Measures what a swath would print before it is packed: the byte range that holds dots, and how
// heavily columns are inked. ScanSwathExtent stores the range of the black rows or of the colour
// planes in the SwathState, and the coverage checks return the overload code and set the density
// level. All of them find rows through DelayRowOffset, because a plane's rows may start at any
// point of its ring. In one draft case the scan also moves black dots into the colour planes, so
// coverage counted before that scan would differ from coverage counted after it.
constexpr int kKindOverloaded = 6;
constexpr int kColorGroupBytes = 75;

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// First and one-past-last non-zero byte over rows [0, rows) of a plane.
void Extent(const SwathState& s, int plane, int rows, int* left, int* right) {
  // left and right are both input and output: they keep the widest range found so far, so one pair
  // can run over several planes. The caller must start them at the empty values.
  const int lineBytes = s.wLineBytes;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* row = s.pDelayBuf[plane] + DelayRowOffset(s, plane, r);
    // Zero runs a word at a time, then the byte that ends them.
    const int stop = *left < lineBytes ? *left : lineBytes;
    // Only bytes left of the best edge so far can improve it. With left at 40 and a first dot in
    // byte 12, left becomes 12 and later rows are read only up to byte 11.
    int b = 0;
    while (b + 8 <= stop && Load64(row + b) == 0) b += 8;
    while (b < stop && row[b] == 0) ++b;
    if (b < stop) *left = b;
    int e = lineBytes;
    while (e - 8 >= *right && Load64(row + e - 8) == 0) e -= 8;
    while (e > *right && row[e - 1] == 0) --e;
    if (e > *right) *right = e;
  }
}

std::uint8_t Density(std::uint64_t total, std::uint64_t all) {
  // Exactly a quarter or a half stays in the lower level, and an empty swath of zero possible dots
  // gives 0.
  if (total <= all / 4) return 0;
  if (total <= all / 2) return 1;
  if (total > 3 * all / 4) return 3;
  return 2;
}

int ColorCoverage(DVDATAREC* record, int firstPlane) {
  SwathState* s = record->pSwathState;
  const int n = s->wColorRows;
  const int lineBytes = s->wLineBytes;
  // A full group is 75 bytes, or 600 dots a row, so 450 is three quarters of one plane and 900 is
  // half of the 1800 dots of three planes.
  const std::uint64_t perPlane = 450ull * n;
  const std::uint64_t allPlanes = 900ull * n;
  int result = 0;
  std::uint64_t total = 0;
  const bits::SpanCount how = bits::ChooseSpanCount();
  int rowStart = 0, rowStep = 1;
  bool groupCheck = true;
  switch (s->bResolution) {
    case 2: break;
    // The buffer holds two interleaved rows per head row here, and the swath number's parity picks
    // the set: swath 5 counts rows 1, 3, 5 and so on, n rows in total.
    case 3: rowStart = s->wCurSwath % 2 == 0 ? 0 : 1, rowStep = 2; break;
    case 4: rowStep = 2, groupCheck = false; break;
    default: groupCheck = false; break;
  }
  for (int g = 0; g < lineBytes; g += kColorGroupBytes) {
    const int width = lineBytes - g < kColorGroupBytes ? lineBytes - g : kColorGroupBytes;
    std::uint64_t group = 0;
    for (int p = firstPlane; p < firstPlane + 3; ++p) {
      const std::uint8_t* buf = s->pDelayBuf[p];
      // A plane without a buffer adds no dots, yet the density below still divides by three
      // planes.
      if (!buf) continue;
      std::uint64_t planeDots = 0;
      for (int i = 0, r = rowStart; i < n; ++i, r += rowStep)
        planeDots += bits::CountSpanBits(buf + DelayRowOffset(*s, p, r) + g, width, how);
      if (groupCheck && planeDots > perPlane) result = kKindOverloaded;
      group += planeDots;
    }
    if (groupCheck && group > allPlanes) result = kKindOverloaded;
    total += group;
  }
  s->bDensity = Density(total, static_cast<std::uint64_t>(lineBytes) * n * 24);
  return result;
}

}  // namespace

int ScanSwathExtent(DVDATAREC* record, int mode) {
  SwathState* s = record->pSwathState;
  const int factor = s->bResolution >= 3 ? 2 : 1;
  const int lineBytes = s->wLineBytes;
  if (mode == 0) {
    int left = swath::kExtentEmptyLeft, right = swath::kExtentEmptyRight;
    const int rows = s->wKRows * factor;
    // The row check keeps the scan inside the plane's buffer. If it fails, the empty extent is
    // stored and the result is 0.
    if (s->pDelayBuf[3] && rows <= CurrentRows(*s, 3)) Extent(*s, 3, rows, &left, &right);
    s->wKScanLeft = static_cast<std::uint16_t>(left);
    s->wKScanRight = static_cast<std::uint16_t>(right);
    return right > 0 ? 1 : 0;
  }
  if (mode != 1) return 0;
  const int rows = s->wColorRows * factor;
  int left = swath::kExtentEmptyLeft, right = swath::kExtentEmptyRight;
  for (int p = 0; p < 3; ++p)
    if (s->pDelayBuf[p]) Extent(*s, p, rows, &left, &right);
  // Draft mode on plain paper: the colour head prints black with its three
  // inks in the bands that have colour, and the black head leaves them.
  if (right > 0 && s->bResolution == 0 && record->bMedia == 0 && s->pDelayBuf[3] &&
      GetPrintHead(s->bColorPlanes) == kHeadColorBlack) {
    const int c = s->wColorRows;
    for (int i = 0; i < c; ++i) {
      // Colour row i lies beside black row c + i. Clearing the black row after the merge keeps its
      // dots from printing twice.
      std::uint8_t* black = s->pDelayBuf[3] + DelayRowOffset(*s, 3, c + i);
      for (int p = 0; p < 3; ++p) {
        std::uint8_t* colour = s->pDelayBuf[p] + DelayRowOffset(*s, p, i);
        for (int j = 0; j < lineBytes; ++j) colour[j] |= black[j];
      }
      std::memset(black, 0, lineBytes);
    }
    left = swath::kExtentEmptyLeft, right = swath::kExtentEmptyRight;
    // Black may reach further out than the colour did, so the extent is measured again from the
    // empty values.
    for (int p = 0; p < 3; ++p) Extent(*s, p, rows, &left, &right);
  }
  s->wColorScanLeft = static_cast<std::uint16_t>(left);
  s->wColorScanRight = static_cast<std::uint16_t>(right);
  return right > 0 ? 1 : 0;
}

int CheckBlackCoverage(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  int group = 40, rows = s->wKRows;
  switch (s->bResolution) {
    case 0: group = 20; break;
    case 2: break;
    case 3:
    case 4: rows = 2 * s->wKRows; break;
    default: break;
  }
  const int lineBytes = s->wLineBytes;
  // Each half of the rows is held to half its dots: 40 bytes by 100 rows gives a limit of 8000,
  // against 50 x 320 = 16000 dots in a half.
  const std::uint64_t limit = 2ull * group * rows;
  const std::uint8_t* buf = s->pDelayBuf[3];
  int result = 0;
  std::uint64_t total = 0;
  if (buf && rows <= CurrentRows(*s, 3)) {
    const bits::SpanCount how = bits::ChooseSpanCount();
    for (int g = 0; g < lineBytes; g += group) {
      const int width = lineBytes - g < group ? lineBytes - g : group;
      std::uint64_t top = 0, bottom = 0;
      for (int r = 0; r < rows / 2; ++r) top += bits::CountSpanBits(buf + DelayRowOffset(*s, 3, r) + g, width, how);
      for (int r = rows / 2; r < rows; ++r)
        bottom += bits::CountSpanBits(buf + DelayRowOffset(*s, 3, r) + g, width, how);
      if (top > limit || bottom > limit) result = kKindOverloaded;
      total += top + bottom;
    }
  }
  s->bDensity = Density(total, static_cast<std::uint64_t>(lineBytes) * 8 * s->wKRows);
  return result;
}

int CheckColorCoverage(DVDATAREC* record) { return ColorCoverage(record, 0); }
int CheckPhotoCoverage(DVDATAREC* record) { return ColorCoverage(record, 3); }

}  // namespace rasterpack
