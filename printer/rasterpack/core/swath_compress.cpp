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
// overlaps the one before so that nothing past the column is read. Inlined
// with a constant n, the windows unroll.
inline std::uint64_t ZeroFlags(const std::uint8_t* column, int n) {
  std::uint64_t flags = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i zero = _mm_setzero_si128();
    auto at = [&](int off) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + off));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << off;
    };
    int off = 0;
#pragma GCC unroll 4
    for (; off + 16 <= n; off += 16) flags |= at(off);
    if (off < n) flags |= at(n - 16);
    return flags;
  }
#endif
  for (int i = 0; i < n; ++i) flags |= static_cast<std::uint64_t>(column[i] == 0) << i;
  return flags;
}

// Bit i set where byte i repeats byte i - 1 (never for byte 0).
inline std::uint64_t RepeatFlags(const std::uint8_t* column, int n) {
  std::uint64_t flags = 0;
#if defined(__SSE2__)
  if (n >= 17) {
    auto at = [&](int off) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + off));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + off + 1));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)))) << (off + 1);
    };
    int off = 0;
#pragma GCC unroll 4
    for (; off + 17 <= n; off += 16) flags |= at(off);
    if (off + 1 < n) flags |= at(n - 17);
    return flags;
  }
#endif
  for (int i = 1; i < n; ++i) flags |= static_cast<std::uint64_t>(column[i] == column[i - 1]) << i;
  return flags;
}

// The unflagged bytes of a column, lowest first (`keep`: bit i for byte i).
inline int Literals(const std::uint8_t* column, std::uint64_t keep, std::uint8_t* literals) {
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

// The kept bytes among the eight at `bytes`, in order, stored eight bytes
// wide at `literals`; how many there are.
__attribute__((target("ssse3"), always_inline)) inline int ShuffleGroup(const std::uint8_t* bytes, unsigned kept,
                                                          std::uint8_t* literals) {
  const __m128i group = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
  const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kGroupOrders.order[kept]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(literals), _mm_shuffle_epi8(group, order));
  return kGroupOrders.count[kept];
}

// Literals() with one byte shuffle per group of eight column bytes. Where n
// is not a multiple of eight, the last group is the column's last eight
// bytes with the ones already taken left out, so that nothing past the
// column is read. Each store is eight bytes wide: it may write up to
// kColumnSlack bytes past literals + n.
__attribute__((target("ssse3"), always_inline)) inline int LiteralsByShuffle(const std::uint8_t* column, int n,
                                                                             std::uint64_t keep,
                                                                             std::uint8_t* literals) {
  if (n < 8) return Literals(column, keep, literals);
  int count = 0;
  int at = 0;
#pragma GCC unroll 8
  for (; at + 8 <= n; at += 8)
    count += ShuffleGroup(column + at, static_cast<unsigned>(keep >> at) & 0xFF, literals + count);
  if (at < n) {
    const unsigned taken = 0xFFu >> (8 - (n - at)) << (8 - (n - at));  // the group's last n - at bytes
    count += ShuffleGroup(column + n - 8, static_cast<unsigned>(keep >> (n - 8)) & taken & 0xFF, literals + count);
  }
  return count;
}
#endif

// The first headerBytes bytes of a big-endian word; the two header sizes in
// one store each.
inline void StoreHeader(std::uint8_t* out, std::uint64_t word, int headerBytes) {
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
inline void PutHeader(std::uint8_t* out, std::uint8_t form, std::uint64_t flags, int headerBytes) {
  StoreHeader(out, static_cast<std::uint64_t>(form) << 56 | bits::Reverse64(flags) >> 10, headerBytes);
}

// One column's form (see CompressColumn in swath_send.h): the flags of the
// form it takes, and the form byte in *form; every flag set for a blank
// column and for no other (byte 0 never repeats). Inlined where n is a
// constant, the flag windows unroll. The flags are counted with the
// processor's popcnt (kPopcnt: in a function built for it) or bit by bit in
// parallel.
template <bool kPopcnt>
__attribute__((always_inline)) inline std::uint64_t ColumnForm(const std::uint8_t* column, int n, std::uint8_t* form) {
  const std::uint64_t zeroFlags = ZeroFlags(column, n);
  const std::uint64_t everyByte = n > 0 && n < 64 ? ~0ull >> (64 - n) : 0;
  *form = kZeroForm;
  if (zeroFlags == everyByte) return zeroFlags;  // most columns of a sparse swath
  // A flagged byte is left out of the literals; each literal run is padded
  // to an even length, and a tie takes the repeat form.
  const std::uint64_t repeatFlags = RepeatFlags(column, n);
  auto count = [](std::uint64_t v) { return kPopcnt ? __builtin_popcountll(v) : bits::Popcount64(v); };
  const int zeros = (n - count(zeroFlags) + 1) & ~1;
  const int repeats = (n - count(repeatFlags) + 1) & ~1;
  if (zeros < repeats) return zeroFlags;
  *form = kRepeatForm;
  return repeatFlags;
}

// The header of a blank column: every flag set, no literal.
inline void PutBlankHeader(std::uint8_t* out, int headerBytes) {
  StoreHeader(out, static_cast<std::uint64_t>(kZeroForm) << 56 | 0x003FFFFFFFFFFFFFull, headerBytes);
}

// One column's header and the bytes it keeps as literals, bit i for byte i:
// none for a blank column.
template <bool kPopcnt>
__attribute__((always_inline)) inline std::uint64_t ColumnHeader(const std::uint8_t* column, int n, int headerBytes,
                                                                 std::uint8_t* out) {
  std::uint8_t form;
  const std::uint64_t flags = ColumnForm<kPopcnt>(column, n, &form);
  const std::uint64_t everyByte = n > 0 && n < 64 ? ~0ull >> (64 - n) : 0;
  if (flags == everyByte) {
    PutBlankHeader(out, headerBytes);
    return 0;
  }
  PutHeader(out, form, flags, headerBytes);
  return ~flags & everyByte;
}

// The literals' bytes, padded to an even count with a zero (written in any
// case: the byte after an even count lies within the column's room).
inline int Padded(std::uint8_t* literals, int count) {
  literals[count] = 0;
  return (count + 1) & ~1;
}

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

#if defined(RASTERPACK_SHUFFLE_LITERALS)
// The same with the literals gathered by shuffles: built for SSSE3, and
// for SSSE3 and popcnt, and chosen at run time (CompressColumns).
// Each byte's bits reversed, by its two halves: a half's bits reversed, to
// the other half of the byte.
alignas(16) constexpr std::uint8_t kHalfToHigh[16] = {0x00, 0x80, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0,
                                                      0x10, 0x90, 0x50, 0xD0, 0x30, 0xB0, 0x70, 0xF0};
alignas(16) constexpr std::uint8_t kHalfToLow[16] = {0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE,
                                                     0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF};

// PutHeader with two half-byte look-ups: read little-endian, the header is
// the form byte or'ed with the flags shifted up by ten, each byte's bits
// reversed.
__attribute__((target("ssse3"), always_inline)) inline void PutHeaderByShuffle(std::uint8_t* out, std::uint8_t form,
                                                                              std::uint64_t flags,
                                                                              int headerBytes) {
  const __m128i half = _mm_set1_epi8(0x0F);
  const __m128i x = _mm_set_epi64x(0, static_cast<long long>(flags << 10));
  const __m128i low = _mm_and_si128(x, half), high = _mm_and_si128(_mm_srli_epi16(x, 4), half);
  const __m128i turned =
      _mm_or_si128(_mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(kHalfToHigh)), low),
                   _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(kHalfToLow)), high));
  const __m128i header = _mm_or_si128(turned, _mm_cvtsi32_si128(form));
  if (headerBytes == 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), header);
  } else {
    std::uint8_t bytes[8];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), header);
    std::memcpy(out, bytes, static_cast<std::size_t>(headerBytes < 8 ? headerBytes : 8));
  }
}

template <bool kPopcnt>
__attribute__((target("ssse3"), always_inline)) inline int ColumnByShuffle(const std::uint8_t* column, int n,
                                                                          int headerBytes, std::uint8_t* out) {
  std::uint8_t form;
  const std::uint64_t flags = ColumnForm<kPopcnt>(column, n, &form);
  const std::uint64_t everyByte = n > 0 && n < 64 ? ~0ull >> (64 - n) : 0;
  int count = 0;
  if (flags == everyByte) {
    PutBlankHeader(out, headerBytes);
  } else {
    PutHeaderByShuffle(out, form, flags, headerBytes);
    count = LiteralsByShuffle(column, n, ~flags & everyByte, out + headerBytes);
  }
  return headerBytes + Padded(out + headerBytes, count);
}

template <int kN, int kHeaderBytes, bool kPopcnt>
__attribute__((target("ssse3"), always_inline)) inline std::size_t ShuffleRun(const std::uint8_t* packed, int c,
                                                                             bool forward, std::uint8_t* work) {
  std::size_t total = 0;
  for (int k = 0; k < c; ++k) {
    const std::uint8_t* column = packed + static_cast<std::size_t>(forward ? k : c - 1 - k) * kN;
    total += static_cast<std::size_t>(ColumnByShuffle<kPopcnt>(column, kN, kHeaderBytes, work + total));
  }
  return total;
}

template <int kN, int kHeaderBytes>
__attribute__((target("ssse3"))) std::size_t ColumnsByShuffle(const std::uint8_t* packed, int c, bool forward,
                                                               std::uint8_t* work) {
  return ShuffleRun<kN, kHeaderBytes, false>(packed, c, forward, work);
}

template <int kN, int kHeaderBytes>
__attribute__((target("ssse3,popcnt"))) std::size_t ColumnsByShuffleAndPopcnt(const std::uint8_t* packed, int c,
                                                                              bool forward, std::uint8_t* work) {
  return ShuffleRun<kN, kHeaderBytes, true>(packed, c, forward, work);
}

__attribute__((target("ssse3"))) int OneColumnByShuffle(const std::uint8_t* column, int n, int headerBytes,
                                                         std::uint8_t* out) {
  return ColumnByShuffle<false>(column, n, headerBytes, out);
}

__attribute__((target("ssse3,popcnt"))) int OneColumnByShuffleAndPopcnt(const std::uint8_t* column, int n,
                                                                       int headerBytes, std::uint8_t* out) {
  return ColumnByShuffle<true>(column, n, headerBytes, out);
}
#endif

// Whether this processor has the byte shuffle, and popcnt beside it, asked
// once.
bool Shuffles() {
  static const bool shuffles = detail::ProcessorShuffles();
  return shuffles;
}

bool ShufflesAndPopcnt() {
#if defined(RASTERPACK_SHUFFLE_LITERALS)
  return Shuffles() && bits::ProcessorPopcnt();
#else
  return false;
#endif
}

// The columns of one head's swaths (kN bytes, a header of kHeaderBytes).
template <int kN, int kHeaderBytes>
std::size_t CompressColumns(const std::uint8_t* packed, int c, bool forward, std::uint8_t* work) {
#if defined(RASTERPACK_SHUFFLE_LITERALS)
  if (ShufflesAndPopcnt()) return ColumnsByShuffleAndPopcnt<kN, kHeaderBytes>(packed, c, forward, work);
  if (Shuffles()) return ColumnsByShuffle<kN, kHeaderBytes>(packed, c, forward, work);
#endif
  return ColumnsOneByOne<kN, kHeaderBytes>(packed, c, forward, work);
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
  const std::size_t total = CompressColumns<kN, kHeaderBytes>(packed, c, forward, work);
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

bool ProcessorShuffles() {
#if defined(RASTERPACK_SHUFFLE_LITERALS)
  unsigned a, b, c, d;
  return __get_cpuid(1, &a, &b, &c, &d) && (c & 1u << 9) != 0;  // leaf 1, ECX bit 9: SSSE3
#else
  return false;
#endif
}

int CompressColumn(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out, bool shuffles) {
#if defined(RASTERPACK_SHUFFLE_LITERALS)
  if (shuffles && ShufflesAndPopcnt()) return OneColumnByShuffleAndPopcnt(column, n, headerBytes, out);
  if (shuffles) return OneColumnByShuffle(column, n, headerBytes, out);
#else
  (void)shuffles;
#endif
  const std::uint64_t keep = ColumnHeader<false>(column, n, headerBytes, out);
  return headerBytes + Padded(out + headerBytes, Literals(column, keep, out + headerBytes));
}

}  // namespace detail

int CompressColumn(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out) {
  return detail::CompressColumn(column, n, headerBytes, out, Shuffles());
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
