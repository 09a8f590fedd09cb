// Column compression of packed swaths: zero suppression (header 0x40) and
// repeat suppression (header 0xC0), one flag bit per column byte.
#include <cstring>

#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/core/swath_send.h"
#include "shared/memory.h"
#include "shared/swath_state.h"

namespace rasterpack {
namespace {

constexpr std::uint8_t kZeroForm = 0x40;
constexpr std::uint8_t kRepeatForm = 0xC0;
constexpr int kMaxColumnBytes = 54;

// Flag position of column byte i: bytes 0..5 in header byte 1 (bit 5 for
// byte 0 down to bit 0), then one header byte per group of eight.
inline void SetFlag(std::uint8_t* header, int i) {
  if (i < 6)
    header[1] = static_cast<std::uint8_t>(header[1] | (1u << (5 - i)));
  else
    header[2 + (i - 6) / 8] = static_cast<std::uint8_t>(header[2 + (i - 6) / 8] | (0x80u >> ((i - 6) % 8)));
}

bool AllZero(const std::uint8_t* column, int n) {
  std::uint64_t any = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, column + i, 8);
    any |= v;
  }
  for (; i < n; ++i) any |= column[i];
  return any == 0;
}

int Compress(DVDATAREC* record, int columnBytes, int headerBytes, int workStride) {
  SwathState* s = record->pSwathState;
  const int n = columnBytes;
  const int c = s->wColumns > 0 ? s->wColumns : 0;
  const std::uint8_t* packed = s->pPackedSwath;
  const bool forward = s->bForward == 1;

  mem::HeapFree0(s->pSwathOut);
  s->pSwathOut = nullptr;
  // The work area, at its worst-case size, is the packers' scratch of the
  // document: the packer is done with it when its swath is compressed.
  const std::size_t need = static_cast<std::size_t>(c) * workStride;
  if (s->dwPackScratchBytes < need) {
    mem::HeapFree0(s->pPackScratch);
    s->pPackScratch = static_cast<std::uint8_t*>(mem::HeapAlloc0(need));
    s->dwPackScratchBytes = s->pPackScratch ? static_cast<std::uint32_t>(need) : 0;
  }
  std::uint8_t* work = s->pPackScratch;
  if (!work || !packed) {
    mem::HeapFree0(s->pPackedSwath);
    s->pPackedSwath = nullptr;
    return -1;
  }
  std::size_t total = 0;
  for (int k = 0; k < c; ++k) {
    const int col = forward ? k : c - 1 - k;
    total += static_cast<std::size_t>(CompressColumn(packed + static_cast<std::size_t>(col) * n, n, headerBytes,
                                                     work + total));
  }
  const std::size_t raw = static_cast<std::size_t>(c) * n;
  int result;
  if (total < raw) {
    s->pSwathOut = static_cast<std::uint8_t*>(mem::HeapAlloc0(total));
    if (s->pSwathOut) std::memcpy(s->pSwathOut, work, total);
    result = static_cast<int>(total);
  } else {
    s->pSwathOut = static_cast<std::uint8_t*>(mem::HeapAlloc0(raw));
    if (s->pSwathOut)
      for (int k = 0; k < c; ++k) {
        const int col = forward ? k : c - 1 - k;
        std::memcpy(s->pSwathOut + static_cast<std::size_t>(k) * n, packed + static_cast<std::size_t>(col) * n, n);
      }
    result = 0;
  }
  mem::HeapFree0(s->pPackedSwath);
  s->pPackedSwath = nullptr;
  return s->pSwathOut ? result : -1;
}

}  // namespace

int CompressColumn(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out) {
  if (AllZero(column, n)) {
    // Most columns of a sparse swath: every flag set, no literal.
    out[0] = kZeroForm;
    out[1] = 0x3F;
    std::memset(out + 2, 0xFF, headerBytes - 2);
    return headerBytes;
  }
  std::uint8_t zeroHeader[8] = {kZeroForm};
  std::uint8_t repeatHeader[8] = {kRepeatForm};
  std::uint8_t zeroLiterals[kMaxColumnBytes + 1];
  std::uint8_t repeatLiterals[kMaxColumnBytes + 1];
  int zeros = 0, repeats = 0;
  repeatLiterals[repeats++] = column[0];
  if (column[0] == 0)
    SetFlag(zeroHeader, 0);
  else
    zeroLiterals[zeros++] = column[0];
  for (int i = 1; i < n; ++i) {
    const std::uint8_t v = column[i];
    if (v == 0)
      SetFlag(zeroHeader, i);
    else
      zeroLiterals[zeros++] = v;
    if (v == column[i - 1])
      SetFlag(repeatHeader, i);
    else
      repeatLiterals[repeats++] = v;
  }
  if (zeros & 1) zeroLiterals[zeros++] = 0;
  if (repeats & 1) repeatLiterals[repeats++] = 0;
  const bool zeroForm = zeros < repeats;
  std::memcpy(out, zeroForm ? zeroHeader : repeatHeader, headerBytes);
  std::memcpy(out + headerBytes, zeroForm ? zeroLiterals : repeatLiterals, zeroForm ? zeros : repeats);
  return headerBytes + (zeroForm ? zeros : repeats);
}

int CompressBlackSwath(DVDATAREC* record) { return Compress(record, 38, 6, 38 + 6); }
int CompressColorSwath(DVDATAREC* record) { return Compress(record, 54, 8, 62); }

}  // namespace rasterpack
