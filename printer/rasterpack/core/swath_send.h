// Swath compression and sending: each packed column in zero or repeat
// suppression (whichever is shorter), the whole swath raw when compression
// would not make it smaller; then the swath header and the data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/dvdatarec.h"

namespace rasterpack {

// 1 when the header and the data went out (or into the held block).
int SendSwath(DVDATAREC* record);

// Compress pPackedSwath into pSwathOut (freeing pPackedSwath): the bytes of
// the compressed swath, or 0 when it goes out raw. -1 when a block could not
// be allocated. pSwathOut is the document's work area (pPackScratch, null
// meanwhile): ReleaseSwathOut gives it back once the swath is sent, and
// freeing it instead is safe too.
int CompressBlackSwath(DVDATAREC* record);
int CompressColorSwath(DVDATAREC* record);
void ReleaseSwathOut(SwathState* s);


// Bytes past a column's worst-case result (headerBytes + n) that the
// column kernel may write: the literals are stored eight at a time.
constexpr int kColumnSlack = 8;

// Kernel: one column of `n` bytes (38 or 54) compressed with a header of
// `headerBytes` (6 or 8) into `out`, which has room for headerBytes + n +
// kColumnSlack bytes; returns the bytes of the result (even). Bytes past
// the result may be written.
int CompressColumn(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out);

namespace detail {

// CompressColumn with the literals gathered eight column bytes at a time by
// a byte shuffle (`shuffles`: only where the processor has SSSE3) or one by
// one; the same bytes either way.
int CompressColumn(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out, bool shuffles);

// The vector kernel (swath_compress_ssse3.cpp), run only where the processor
// has SSSE3 (and popcnt, where `popcnt` is set): a swath's c columns of n
// bytes (38 or 54) into `work`, as the plain build; and one column.
std::size_t CompressColumnsByShuffle(const std::uint8_t* packed, int c, int n, bool forward, std::uint8_t* work,
                                     bool popcnt);
int CompressColumnByShuffle(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out, bool popcnt);

}  // namespace detail

}  // namespace rasterpack
