// Delay-buffer advance by head, mode and swath step.
#include "printer/rasterpack/core/delay_advance.h"

#include <cstring>

#include "printer/rasterpack/core/swath_geometry.h"

namespace rasterpack {
namespace {

void ClearRows(std::uint8_t* block, int from, int to, std::size_t rowBytes) {
  if (to > from) std::memset(block + from * rowBytes, 0, (to - from) * rowBytes);
}

// rows [from, from + count) := rows [src, src + count), an overlapping move.
void MoveRows(std::uint8_t* block, int to, int from, int count, std::size_t rowBytes) {
  if (count > 0) std::memmove(block + to * rowBytes, block + from * rowBytes, count * rowBytes);
}

// One pass: the current rows become the next-band rows, which are cleared.
// Where both blocks hold the same rows they trade places instead of copying.
void ReplaceByNext(SwathState* s, int plane, int rows, std::size_t rowBytes) {
  std::uint8_t*& current = s->pDelayBuf[plane];
  std::uint8_t*& next = s->pNextDelayBuf[plane];
  if (!current || !next) return;
  if (s->alDelayBase[plane] == 0 && CurrentRows(*s, plane) == rows && NextRows(*s, plane) == rows) {
    std::uint8_t* old = current;
    current = next;
    next = old;
  } else {
    std::memcpy(current, next, rows * rowBytes);
  }
  std::memset(next, 0, rows * rowBytes);
}

// Several passes: the rows turn by one band as a ring; the band that was
// on top becomes the last one and is filled from `next` (band rows, which
// are cleared) or cleared. The same rows as ShiftUpOneBand in row order.
void TurnOneBand(SwathState* s, int plane, int rows, int band, std::uint8_t* next, std::size_t rowBytes) {
  std::uint8_t* block = s->pDelayBuf[plane];
  const int base = s->alDelayBase[plane];
  for (int i = 0; i < band; ++i) {
    const int r = base + i < rows ? base + i : base + i - rows;
    if (next)
      std::memcpy(block + r * rowBytes, next + i * rowBytes, rowBytes);
    else
      std::memset(block + r * rowBytes, 0, rowBytes);
  }
  if (next) std::memset(next, 0, band * rowBytes);
  s->alDelayBase[plane] = (base + band) % rows;
}

void GeneralAdvance(SwathState* s, int plane, int headRows, std::uint8_t step) {
  const std::size_t rowBytes = s->wLineBytes;
  std::uint8_t* current = s->pDelayBuf[plane];
  std::uint8_t* next = s->pNextDelayBuf[plane];
  if (!current) return;
  const int passes = Passes(s->bShingle);
  const int rows = headRows * HeightFactor(s->bResolution);
  if (passes == 1) {
    ReplaceByNext(s, plane, rows, rowBytes);
    return;
  }
  const int band = rows / passes;
  if (rows > 0 && rows == CurrentRows(*s, plane)) {
    TurnOneBand(s, plane, rows, band, step == 1 ? next : nullptr, rowBytes);
    return;
  }
  ShiftUpOneBand(current, rows, band, step == 1 ? next : nullptr, rowBytes);
}

}  // namespace

void ShiftUpOneBand(std::uint8_t* block, int rows, int band, std::uint8_t* next, std::size_t rowBytes) {
  MoveRows(block, 0, band, rows - band, rowBytes);
  if (next) {
    std::memcpy(block + (rows - band) * rowBytes, next, band * rowBytes);
    std::memset(next, 0, band * rowBytes);
  } else {
    ClearRows(block, rows - band, rows, rowBytes);
  }
}

void AdvanceDelayBuffers(SwathState* s, AdvanceHead head, std::uint8_t step) {
  const std::size_t rowBytes = s->wLineBytes;
  switch (head) {
    case AdvanceHead::kBlack:
      GeneralAdvance(s, 3, s->wKRows, step);
      break;
    case AdvanceHead::kColor:
      for (int p = 0; p < 3; ++p) GeneralAdvance(s, p, s->wColorRows, step);
      break;
    case AdvanceHead::kPhoto:
      for (int p = 3; p < 6; ++p) GeneralAdvance(s, p, s->wColorRows, step);
      break;
    case AdvanceHead::kColorOfTwo:
      for (int p = 0; p < 3; ++p) {
        if (s->bShingle == 0) {
          GeneralAdvance(s, p, s->wColorRows, step);
        } else if (step == 1 || step == 3) {
          GeneralAdvance(s, p, s->wColorRows, 1);
        } else if (step == 4) {
          GeneralAdvance(s, p, s->wColorRows, 0);
        }
        // Steps 0, 2 and 5 leave the shingled colour planes as they are.
      }
      break;
    case AdvanceHead::kBlackArea: {
      std::uint8_t* area = s->pDelayBuf[3];
      if (!area) return;
      const int c = s->wColorRows;
      if (s->bShingle == 0) {
        // Three colour bands; the black head covers the upper two.
        if (step == 5) {
          MoveRows(area, 0, c, 2 * c, rowBytes);
        } else {
          ClearRows(area, 0, c, rowBytes);
          MoveRows(area, c, 2 * c, c, rowBytes);
        }
        ClearRows(area, 2 * c, 3 * c, rowBytes);
        return;
      }
      const int total = BlackAreaRows(*s);
      const int band = s->bResolution == 3 ? s->wKRows : s->wKRows / 2;
      if (step == 0 || step == 1) {
        ShiftUpOneBand(area, total, band, nullptr, rowBytes);
      } else if (step >= 2 && step <= 4) {
        // The last band (rows stored for the following band) stays.
        ShiftUpOneBand(area, total - band, band, nullptr, rowBytes);
      }
      break;
    }
  }
}

}  // namespace rasterpack
