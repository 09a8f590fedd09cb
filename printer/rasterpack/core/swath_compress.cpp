// Column compression of packed swaths: zero suppression (header 0x40) and
// repeat suppression (header 0xC0), one flag bit per column byte. The
// plain build; the vector kernel (swath_compress_ssse3.cpp) runs where the
// processor has SSSE3.
#include <cstring>

#include "printer/rasterpack/core/column_forms.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/core/swath_send.h"
#include "shared/cpu_features.h"
#include "shared/memory.h"
#include "shared/swath_state.h"

namespace rasterpack {
namespace {

// The columns of a swath one after another into `work`, from the last
// column back when the swath prints backwards; the bytes written. The
// literals are taken lowest first: a sparse column costs its few literals,
// not its 54 bytes.
template <int kN, int kHeaderBytes>
std::size_t ColumnsOneByOne(const std::uint8_t* packed, int c, bool forward, std::uint8_t* work) {
  std::size_t total = 0;
  for (int k = 0; k < c; ++k) {
    const std::uint8_t* column = packed + static_cast<std::size_t>(forward ? k : c - 1 - k) * kN;
    std::uint8_t* out = work + total;
    const std::uint64_t keep = ColumnHeader<false>(column, kN, kHeaderBytes, out);
    const int count = Literals(column, keep, out + kHeaderBytes);
    total += static_cast<std::size_t>(kHeaderBytes + Padded(out + kHeaderBytes, count));
  }
  return total;
}

template <int kN, int kHeaderBytes>
int Compress(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  const int n = kN;
  const int c = s->wColumns > 0 ? s->wColumns : 0;
  const std::uint8_t* packed = s->pPackedSwath;
  const bool forward = s->bForward == 1;

  mem::HeapFree0(s->pSwathOut);
  s->pSwathOut = nullptr;
  // The work area, at its worst-case size, is kept for the document. The
  // swath goes out from it: it is lent as pSwathOut until the swath is sent
  // (ReleaseSwathOut), so the result is neither copied nor cleared.
  const std::size_t need = static_cast<std::size_t>(c) * (kN + kHeaderBytes) + kColumnSlack;
  if (!s->pPackScratch || s->dwPackScratchBytes < need) {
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
  std::size_t total;
  if (cpu::Vector(cpu::kSSSE3))
    total = detail::CompressColumnsByShuffle(packed, c, kN, forward, work, cpu::Vector(cpu::kSSSE3 | cpu::kPopcnt));
  else
    total = ColumnsOneByOne<kN, kHeaderBytes>(packed, c, forward, work);
  const std::size_t raw = static_cast<std::size_t>(c) * n;
  int result = static_cast<int>(total);
  if (total >= raw) {
    for (int k = 0; k < c; ++k) {
      const int col = forward ? k : c - 1 - k;
      std::memcpy(work + static_cast<std::size_t>(k) * n, packed + static_cast<std::size_t>(col) * n, n);
    }
    result = 0;
  }
  s->pSwathOut = work;
  s->pPackScratch = nullptr;
  mem::HeapFree0(s->pPackedSwath);
  s->pPackedSwath = nullptr;
  return result;
}

}  // namespace

namespace detail {

int CompressColumn(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out, bool shuffles) {
  if (shuffles) return CompressColumnByShuffle(column, n, headerBytes, out, cpu::Vector(cpu::kSSSE3 | cpu::kPopcnt));
  const std::uint64_t keep = ColumnHeader<false>(column, n, headerBytes, out);
  return headerBytes + Padded(out + headerBytes, Literals(column, keep, out + headerBytes));
}

}  // namespace detail

int CompressColumn(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out) {
  return detail::CompressColumn(column, n, headerBytes, out, cpu::Vector(cpu::kSSSE3));
}

void ReleaseSwathOut(SwathState* s) {
  // pSwathOut is the work area that Compress lent, of dwPackScratchBytes,
  // unless a work area has been made since.
  if (!s->pPackScratch) s->pPackScratch = s->pSwathOut;
  else mem::HeapFree0(s->pSwathOut);
  s->pSwathOut = nullptr;
}

int CompressBlackSwath(DVDATAREC* record) { return Compress<38, 6>(record); }
int CompressColorSwath(DVDATAREC* record) { return Compress<54, 8>(record); }

}  // namespace rasterpack
