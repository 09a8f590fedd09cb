// The fast inflate against zlib: every stream zlib writes inflates to its
// source, and whatever the fast inflate accepts zlib accepts with the same
// bytes.
#include "shared/quick_inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Deflate(const Bytes& src, int level, int windowBits, int strategy) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
  Bytes out(deflateBound(&z, static_cast<uLong>(src.size())) + 16);
  z.next_in = const_cast<Bytef*>(src.data());
  z.avail_in = static_cast<uInt>(src.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// zlib's one-call answer, as the band readers ask it.
bool ZlibInflate(const Bytes& stream, std::size_t size, Bytes* out) {
  out->assign(size, 0);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out->data();
  z.avail_out = static_cast<uInt>(size);
  const int rc = inflate(&z, Z_FINISH);
  const bool whole = rc == Z_STREAM_END && z.total_out == size;
  inflateEnd(&z);
  return whole;
}

bool Quick(const Bytes& stream, std::size_t size, Bytes* out) {
  out->assign(size, 0xCC);
  return qinflate::InflateExact(stream.data(), stream.size(), out->data(), size);
}

// Band-like contents: rows of pixels with runs, repeats at short and row
// distances, noise, and text.
Bytes Sample(int kind, std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) {
    switch (kind) {
      case 0: b[i] = static_cast<std::uint8_t>(rng()); break;                                  // noise
      case 1: b[i] = i % 3 == 0 ? 0xFF : static_cast<std::uint8_t>(i / 3000); break;            // runs of period 3
      case 2: b[i] = static_cast<std::uint8_t>((i % 1500) / 7 + (rng() % 4 == 0 ? rng() % 3 : 0)); break;  // rows
      case 3: b[i] = "the quick brown fox jumps over the lazy dog "[rng() % 20 < 19 ? i % 44 : rng() % 44]; break;
      default: b[i] = static_cast<std::uint8_t>(i < size / 2 ? 0 : (i / (1 + i % 13)) & 0x0F); break;  // mixed periods
    }
  }
  return b;
}

TEST(QuickInflate, InflatesWhatZlibWrites) {
  struct Setting {
    int level, windowBits, strategy;
  };
  const Setting settings[] = {{0, 15, Z_DEFAULT_STRATEGY}, {1, 15, Z_DEFAULT_STRATEGY}, {6, 15, Z_DEFAULT_STRATEGY},
                              {9, 15, Z_DEFAULT_STRATEGY}, {6, 15, Z_FILTERED},         {6, 15, Z_HUFFMAN_ONLY},
                              {6, 15, Z_RLE},              {6, 15, Z_FIXED},            {9, 9, Z_DEFAULT_STRATEGY},
                              {6, 12, Z_FIXED}};
  const std::size_t sizes[] = {0, 1, 17, 300, 4099, 70001, 400000};
  for (const Setting& s : settings)
    for (int kind = 0; kind < 5; ++kind)
      for (std::size_t size : sizes) {
        const Bytes src = Sample(kind, size, static_cast<std::uint32_t>(size * 7 + kind));
        const Bytes stream = Deflate(src, s.level, s.windowBits, s.strategy);
        Bytes out;
        ASSERT_TRUE(Quick(stream, size, &out))
            << "level " << s.level << " window " << s.windowBits << " strategy " << s.strategy << " kind " << kind
            << " size " << size;
        ASSERT_EQ(out, src);
      }
}

TEST(QuickInflate, RefusesWhatZlibRefuses) {
  const Bytes src = Sample(2, 50000, 5);
  const Bytes stream = Deflate(src, 6, 15, Z_DEFAULT_STRATEGY);
  Bytes out;
  EXPECT_FALSE(Quick(stream, src.size() - 1, &out)) << "more output than room";
  EXPECT_FALSE(Quick(stream, src.size() + 1, &out)) << "less output than room";
  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{100}, stream.size() - 4,
                          stream.size() - 1}) {
    const Bytes part(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(Quick(part, src.size(), &out)) << "cut at " << cut;
  }
  Bytes badSum = stream;
  badSum.back() ^= 1;
  EXPECT_FALSE(Quick(badSum, src.size(), &out));
  Bytes badHeader = stream;
  badHeader[1] ^= 1;
  EXPECT_FALSE(Quick(badHeader, src.size(), &out));
  // A preset dictionary: zlib asks for it, so the band does not inflate.
  Bytes withDictionary = stream;
  withDictionary[1] = static_cast<std::uint8_t>((withDictionary[1] | 0x20) & 0xE0);
  withDictionary[1] = static_cast<std::uint8_t>(withDictionary[1] + (31 - (withDictionary[0] * 256 + withDictionary[1]) % 31) % 31);
  EXPECT_FALSE(Quick(withDictionary, src.size(), &out));
  // A stored block whose length's complement does not match.
  const Bytes plain = Deflate(src, 0, 15, Z_DEFAULT_STRATEGY);
  ASSERT_TRUE(Quick(plain, src.size(), &out));
  Bytes badComplement = plain;
  badComplement[5] ^= 1;  // after the zlib header, the block's header byte and LEN
  EXPECT_FALSE(Quick(badComplement, src.size(), &out));
  // Trailing bytes after the stream are not read.
  Bytes trailing = stream;
  trailing.insert(trailing.end(), {1, 2, 3});
  EXPECT_TRUE(Quick(trailing, src.size(), &out));
  EXPECT_EQ(out, src);
}

// Damaged streams: a flipped bit anywhere either fails both or, where the
// fast inflate accepts, zlib accepts too with the same bytes.
TEST(QuickInflate, NeverAcceptsMoreThanZlib) {
  std::mt19937 rng(11);
  int accepted = 0;
  for (int kind = 0; kind < 5; ++kind) {
    const Bytes src = Sample(kind, 3000, static_cast<std::uint32_t>(kind));
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED}) {
      const Bytes stream = Deflate(src, 6, 15, strategy);
      for (int trial = 0; trial < 400; ++trial) {
        Bytes damaged = stream;
        damaged[rng() % damaged.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        Bytes quick, slow;
        const bool zlibOk = ZlibInflate(damaged, src.size(), &slow);
        if (Quick(damaged, src.size(), &quick)) {
          ++accepted;
          ASSERT_TRUE(zlibOk) << "kind " << kind << " trial " << trial;
          ASSERT_EQ(quick, slow);
        }
      }
    }
  }
  EXPECT_LT(accepted, 5 * 2 * 400);  // most flips must fail the checksum at least
}

// The window the header names bounds the distances taken here; a stream
// reaching further back is left to zlib, which takes it in one call.
TEST(QuickInflate, LeavesDistancesPastTheNamedWindowToZlib) {
  // 600 bytes said twice, then noise: the one long match lies mid-stream.
  Bytes src = Sample(0, 600, 3);
  src.insert(src.end(), src.begin(), src.end());
  const Bytes noise = Sample(0, 3000, 4);
  src.insert(src.end(), noise.begin(), noise.end());
  Bytes stream = Deflate(src, 6, 15, Z_DEFAULT_STRATEGY);
  stream[0] = 0x08;  // a 256-byte window
  stream[1] = static_cast<std::uint8_t>((stream[1] & 0xE0) + (31 - (0x08 * 256 + (stream[1] & 0xE0)) % 31) % 31);
  Bytes quick, slow;
  EXPECT_TRUE(ZlibInflate(stream, src.size(), &slow));
  EXPECT_EQ(slow, src);
  EXPECT_FALSE(Quick(stream, src.size(), &quick));
}

TEST(QuickInflate, AdlerMatchesZlib) {
  Bytes data = Sample(0, 40000, 9);
  Bytes ones(20000, 0xFF);  // the largest sums
  for (const Bytes* b : {&data, &ones})
    for (std::size_t offset : {0, 1, 7, 15})
      for (std::size_t n : {0, 1, 15, 16, 17, 5551, 5552, 5553, 5568, 11104, 19000}) {
        for (std::uint32_t start : {1u, 0xFFF0FFF0u}) {
          const std::uint32_t expect =
              static_cast<std::uint32_t>(adler32(start, b->data() + offset, static_cast<uInt>(n)));
          ASSERT_EQ(qinflate::Adler32(start, b->data() + offset, n), expect) << "offset " << offset << " n " << n;
        }
      }
}

}  // namespace
