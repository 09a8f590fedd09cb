// Column compression of packed swaths: zero suppression (header 0x40) and
// repeat suppression (header 0xC0), one flag bit per column byte.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__i386__) || defined(__x86_64__))
#include <cpuid.h>
#include <tmmintrin.h>
#define RASTERPACK_SHUFFLE_LITERALS 1
#endif

#include "printer/rasterpack/core/bit_kernels.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/core/swath_send.h"
#include "shared/memory.h"
#include "shared/swath_state.h"

namespace rasterpack {
namespace {

constexpr std::uint8_t kZeroForm = 0x40;
constexpr std::uint8_t kRepeatForm = 0xC0;

// Bit i set where column byte i is zero (columns are at most 54 bytes). SSE2
// compares sixteen bytes at a time where the build has it; the last window
// overlaps the one before so that nothing past the column is read.
std::uint64_t ZeroFlags(const std::uint8_t* column, int n) {
  std::uint64_t flags = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i zero = _mm_setzero_si128();
    auto at = [&](int off) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + off));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << off;
    };
    int off = 0;
    for (; off + 16 <= n; off += 16) flags |= at(off);
    if (off < n) flags |= at(n - 16);
    return flags;
  }
#endif
  for (int i = 0; i < n; ++i) flags |= static_cast<std::uint64_t>(column[i] == 0) << i;
  return flags;
}

// Bit i set where byte i repeats byte i - 1 (never for byte 0).
std::uint64_t RepeatFlags(const std::uint8_t* column, int n) {
  std::uint64_t flags = 0;
#if defined(__SSE2__)
  if (n >= 17) {
    auto at = [&](int off) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + off));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + off + 1));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)))) << (off + 1);
    };
    int off = 0;
    for (; off + 17 <= n; off += 16) flags |= at(off);
    if (off + 1 < n) flags |= at(n - 17);
    return flags;
  }
#endif
  for (int i = 1; i < n; ++i) flags |= static_cast<std::uint64_t>(column[i] == column[i - 1]) << i;
  return flags;
}

// The unflagged bytes of a column, lowest first (`keep`: bit i for byte i).
int Literals(const std::uint8_t* column, std::uint64_t keep, std::uint8_t* literals) {
  int count = 0;
  for (std::uint64_t left = keep; left; left &= left - 1) literals[count++] = column[__builtin_ctzll(left)];
  return count;
}

#if defined(RASTERPACK_SHUFFLE_LITERALS)
// For each set of kept bytes among eight, their positions in order, then
// zeros; and how many there are.
struct GroupOrders {
  std::uint8_t order[256][8];
  std::uint8_t count[256];
};
constexpr GroupOrders MakeGroupOrders() {
  GroupOrders t{};
  for (int kept = 0; kept < 256; ++kept) {
    int k = 0;
    for (int i = 0; i < 8; ++i)
      if (kept >> i & 1) t.order[kept][k++] = static_cast<std::uint8_t>(i);
    t.count[kept] = static_cast<std::uint8_t>(k);
  }
  return t;
}
constexpr GroupOrders kGroupOrders = MakeGroupOrders();

// Literals() with one byte shuffle per whole group of eight column bytes,
// the last bytes (n not a multiple of eight) one by one. Each group's store
// is eight bytes wide, and what it writes past its literals lies below
// literals + n, to be written over or left beyond the result.
__attribute__((target("ssse3"))) int LiteralsByShuffle(const std::uint8_t* column, int n, std::uint64_t keep,
                                                        std::uint8_t* literals) {
  int count = 0;
  int at = 0;
  for (; at + 8 <= n; at += 8) {
    const unsigned kept = static_cast<unsigned>(keep >> at) & 0xFF;
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + at));
    const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kGroupOrders.order[kept]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(literals + count), _mm_shuffle_epi8(bytes, order));
    count += kGroupOrders.count[kept];
  }
  return count + Literals(column + at, keep >> at, literals + count);
}
#endif

// The first headerBytes bytes of a big-endian word; the two header sizes in
// one store each.
void StoreHeader(std::uint8_t* out, std::uint64_t word, int headerBytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  const std::uint64_t bigEndian = word;
#else
  const std::uint64_t bigEndian = __builtin_bswap64(word);
#endif
  if (headerBytes == 8) {
    std::memcpy(out, &bigEndian, 8);
  } else if (headerBytes == 6) {
    std::memcpy(out, &bigEndian, 6);
  } else {
    for (int b = 0; b < headerBytes; ++b) out[b] = static_cast<std::uint8_t>(word >> (56 - 8 * b));
  }
}

// The header: the form byte, then column byte 0's flag in bit 5 of byte 1
// down to byte 5's in bit 0, then one byte per eight column bytes, the first
// in bit 7. Read as one big-endian word, column byte i's flag is bit 53 - i.
void PutHeader(std::uint8_t* out, std::uint8_t form, std::uint64_t flags, int headerBytes) {
  StoreHeader(out, static_cast<std::uint64_t>(form) << 56 | bits::Reverse64(flags) >> 10, headerBytes);
}

// Whether this processor has the byte shuffle, asked once.
bool Shuffles() {
  static const bool shuffles = detail::ProcessorShuffles();
  return shuffles;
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
  const bool shuffles = Shuffles();
  std::size_t total = 0;
  for (int k = 0; k < c; ++k) {
    const int col = forward ? k : c - 1 - k;
    total += static_cast<std::size_t>(
        detail::CompressColumn(packed + static_cast<std::size_t>(col) * n, n, headerBytes, work + total, shuffles));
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

namespace detail {

bool ProcessorShuffles() {
#if defined(RASTERPACK_SHUFFLE_LITERALS)
  unsigned a, b, c, d;
  return __get_cpuid(1, &a, &b, &c, &d) && (c & 1u << 9) != 0;  // leaf 1, ECX bit 9: SSSE3
#else
  return false;
#endif
}

int CompressColumn(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out, bool shuffles) {
  const std::uint64_t zeroFlags = ZeroFlags(column, n);
  const std::uint64_t everyByte = n > 0 && n < 64 ? ~0ull >> (64 - n) : 0;
  if (zeroFlags == everyByte) {
    // Most columns of a sparse swath: every flag set, no literal.
    StoreHeader(out, static_cast<std::uint64_t>(kZeroForm) << 56 | 0x003FFFFFFFFFFFFFull, headerBytes);
    return headerBytes;
  }
  // A flagged byte is left out of the literals; each literal run is padded
  // to an even length, and a tie takes the repeat form.
  const std::uint64_t repeatFlags = RepeatFlags(column, n);
  const int zeros = (n - bits::Popcount64(zeroFlags) + 1) & ~1;
  const int repeats = (n - bits::Popcount64(repeatFlags) + 1) & ~1;
  const bool zeroForm = zeros < repeats;
  const std::uint64_t flags = zeroForm ? zeroFlags : repeatFlags;
  PutHeader(out, zeroForm ? kZeroForm : kRepeatForm, flags, headerBytes);
  // The literals are the unflagged bytes, taken lowest first: a sparse
  // column costs its few literals, not its 54 bytes.
  std::uint8_t* literals = out + headerBytes;
  const std::uint64_t keep = ~flags & everyByte;
#if defined(RASTERPACK_SHUFFLE_LITERALS)
  int count = shuffles ? LiteralsByShuffle(column, n, keep, literals) : Literals(column, keep, literals);
#else
  (void)shuffles;
  int count = Literals(column, keep, literals);
#endif
  if (count & 1) literals[count++] = 0;
  return headerBytes + count;
}

}  // namespace detail

int CompressColumn(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out) {
  return detail::CompressColumn(column, n, headerBytes, out, Shuffles());
}

int CompressBlackSwath(DVDATAREC* record) { return Compress(record, 38, 6, 38 + 6); }
int CompressColorSwath(DVDATAREC* record) { return Compress(record, 54, 8, 62); }

}  // namespace rasterpack
