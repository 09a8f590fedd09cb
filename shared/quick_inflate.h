// A fast inflate for spool bands: a whole zlib stream held in memory,
// inflated into a buffer of exactly the size it must fill.
//
// It answers only "this stream is sound and fills the buffer exactly"; for
// anything else (a damaged stream, a preset dictionary, a Huffman code zlib
// would take but this decoder does not build, output too short or too
// long) it answers false and the caller asks zlib, whose answer and error
// lines stay those of the job. Where it answers true, zlib gives the same
// bytes: deflate decodes one way only, and every check zlib makes on a
// stream (header, code sets, distances, the adler-32) is made here too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qinflate {

// Inflates the zlib stream in[0, inSize) into out[0, outSize). true when
// the stream ends (with a matching adler-32) exactly as out is full; out is
// scratch otherwise. Bytes after the stream's end are not read.
bool InflateExact(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize);

// zlib's adler-32 of n bytes, continuing from `adler` (1 to start).
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t n);

namespace detail {

constexpr std::uint32_t kAdlerBase = 65521;
constexpr std::size_t kAdlerRun = 5552;  // bytes before the sums must be reduced

// Adler32's vector kernel (quick_inflate_sse2.cpp), run where the processor
// has SSE2: the sums s1, s2 (reduced) carried over the whole sixteen-byte
// blocks of data[0, n); returns the bytes taken.
std::size_t Adler32BlocksSse2(std::uint32_t* s1, std::uint32_t* s2, const std::uint8_t* data, std::size_t n);

}  // namespace detail

}  // namespace qinflate
