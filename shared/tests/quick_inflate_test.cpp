// The fast inflate against zlib: every stream zlib writes inflates to its
// source, and whatever the fast inflate accepts zlib accepts with the same
// bytes.
#include "shared/quick_inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/testsupport/plain_kernels.h"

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

// A zlib stream of one dynamic block with chosen code lengths, written
// symbol by symbol: the cases a compressor seldom makes on purpose.
class BlockWriter {
 public:
  BlockWriter(const std::vector<int>& litLens, const std::vector<int>& distLens)
      : litLens_(litLens), distLens_(distLens), litCodes_(Canonical(litLens)), distCodes_(Canonical(distLens)) {
    Put(1, 1);  // the last block
    Put(2, 2);  // dynamic codes
    Put(static_cast<unsigned>(litLens.size() - 257), 5);
    Put(static_cast<unsigned>(distLens.size() - 1), 5);
    Put(15, 4);  // all 19 code length code lengths
    // Code lengths 0-15 each in four bits, no repeat codes.
    static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int sym : kOrder) Put(sym < 16 ? 4 : 0, 3);
    for (int len : litLens) PutCode(static_cast<unsigned>(len), 4);
    for (int len : distLens) PutCode(static_cast<unsigned>(len), 4);
  }
  void Literal(int byte) { PutCode(litCodes_[byte], litLens_[byte]); }
  void Match(int lengthSym, unsigned lengthExtra, int distSym, unsigned distExtra) {
    PutCode(litCodes_[lengthSym], litLens_[lengthSym]);
    Put(lengthExtra, kLengthExtra[lengthSym - 257]);
    PutCode(distCodes_[distSym], distLens_[distSym]);
    Put(distExtra, kDistExtra[distSym]);
  }
  // The end code, the padding and the adler-32 of what the block says.
  Bytes Finish(const Bytes& content) {
    PutCode(litCodes_[256], litLens_[256]);
    while (bitCount_ % 8) Put(0, 1);
    Bytes out = {0x78, 0x01};
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    const auto adler = static_cast<std::uint32_t>(adler32(1, content.data(), static_cast<uInt>(content.size())));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(adler >> shift));
    return out;
  }

  static constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr int kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  static constexpr int kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

 private:
  static std::vector<unsigned> Canonical(const std::vector<int>& lens) {
    int count[16] = {};
    for (int len : lens) ++count[len];
    count[0] = 0;
    unsigned next[16] = {};
    for (int len = 1; len < 16; ++len) next[len] = (next[len - 1] + static_cast<unsigned>(count[len - 1])) << 1;
    std::vector<unsigned> codes(lens.size());
    for (std::size_t s = 0; s < lens.size(); ++s)
      if (lens[s]) codes[s] = next[lens[s]]++;
    return codes;
  }
  void Put(unsigned value, int n) {
    for (int i = 0; i < n; ++i, ++bitCount_) {
      if (bitCount_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | ((value >> i) & 1u) << (bitCount_ % 8));
    }
  }
  void PutCode(unsigned code, int len) {  // Huffman codes go first bit first
    for (int i = len - 1; i >= 0; --i) Put(code >> i, 1);
  }

  std::vector<int> litLens_, distLens_;
  std::vector<unsigned> litCodes_, distCodes_;
  Bytes bytes_;
  std::size_t bitCount_ = 0;
};

// Codes where a length code, its extra bits and a distance code take up to
// the literal/length table's eleven index bits exactly, and one bit more:
// matches the decoder joins into one look-up beside matches it reads in two.
TEST(QuickInflate, MatchesAtTheRootTablesLimit) {
  // Literal/length codes (complete): symbol, length. Length symbol, its
  // extra bits, and the bits taken with each distance code below:
  // 257 (3+0) with 29 (8): 11; 265 (4+1) with 20 (6): 11, with 24 (7): 12;
  // 269 (5+2) with 10 (4): 11; 273 (6+3) with 0 (2): 11; 277 (7+4): 11
  // alone; 281 (8+5): 13 alone; 285 (8+0) with 0: 10.
  const int litCodes[][2] = {{'a', 2}, {'c', 2}, {'b', 3}, {256, 3}, {257, 3}, {265, 4},
                             {269, 5}, {273, 6}, {277, 7}, {281, 8}, {285, 8}};
  // Distance codes (complete): symbol, length.
  const int distCodes[][2] = {{0, 2}, {2, 2}, {3, 2}, {4, 3}, {10, 4}, {16, 5}, {20, 6}, {24, 7}, {29, 8}, {1, 8}};
  std::vector<int> litLens(286, 0), distLens(30, 0);
  std::vector<int> lengthSyms, distSyms;
  for (const auto& c : litCodes) {
    litLens[c[0]] = c[1];
    if (c[0] > 256) lengthSyms.push_back(c[0]);
  }
  for (const auto& c : distCodes) {
    distLens[c[0]] = c[1];
    distSyms.push_back(c[0]);
  }

  // The pairs the decoder reads in one look-up.
  auto joined = [&](int ls, int q) { return litLens[ls] + BlockWriter::kLengthExtra[ls - 257] + distLens[q] <= 11; };

  // Kinds of stream: valid; one match reaching exactly one byte further
  // back than what is written; valid and ending with a match. Half the
  // streams hold only matches the decoder joins, so that a check missed on
  // that path alone shows.
  enum Kind { kValid, kTooFar, kEndsWithMatch };
  std::mt19937 rng(21);
  int accepted = 0, refused = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const Kind kind = static_cast<Kind>(trial % 3);
    const bool joinedOnly = trial % 6 >= 3;
    // Short streams lie wholly in the per-code checked tail.
    const int symbols = trial % 30 < 6 ? 2 + static_cast<int>(rng() % 8) : 2 + static_cast<int>(rng() % 1500);
    const int tooFarAt = kind == kTooFar ? 1 + static_cast<int>(rng() % static_cast<unsigned>(symbols - 1)) : -1;
    BlockWriter w(litLens, distLens);
    Bytes content;
    bool tooFar = false;
    std::size_t farthest = 0;
    for (int n = 0;; ++n) {
      ASSERT_LT(n, 100000);
      const std::size_t written = content.size();
      const bool pending = kind == kTooFar && !tooFar;
      const bool last = !pending && (n + 1 >= symbols || written >= 19000);
      // The too-far match: at its place (or once 19000 bytes are written)
      // or the first after where one byte past what is written has a
      // distance code, within the 32 KiB window.
      int farSym = -1;
      if (pending && (n >= tooFarAt || written >= 19000))
        for (int q : distSyms)
          if (written + 1 >= static_cast<std::size_t>(BlockWriter::kDistBase[q]) &&
              written + 1 <
                  static_cast<std::size_t>(BlockWriter::kDistBase[q]) + (std::size_t{1} << BlockWriter::kDistExtra[q]))
            farSym = q;
      const bool match = written > 0 && (farSym >= 0 || (kind == kEndsWithMatch && last) || rng() % 3 != 0);
      if (!match) {
        const int byte = "abc"[rng() % 3];
        w.Literal(byte);
        content.push_back(static_cast<std::uint8_t>(byte));
        if (last) break;
        continue;
      }
      // A length and distance code, the distance up to what is written.
      int ls = 0, ds = -1;
      std::size_t dist = 0;
      for (int tries = 0; ds < 0; ++tries) {
        ASSERT_LT(tries, 10000);
        ls = lengthSyms[rng() % lengthSyms.size()];
        const int q = farSym >= 0 ? farSym : distSyms[rng() % distSyms.size()];
        const std::size_t base = static_cast<std::size_t>(BlockWriter::kDistBase[q]);
        if ((joinedOnly && !joined(ls, q)) || (farSym < 0 && base > written)) continue;
        ds = q;
        dist = farSym >= 0 ? written + 1
                           : std::min(base + rng() % (std::size_t{1} << BlockWriter::kDistExtra[q]), written);
      }
      const unsigned lengthExtra = rng() % (1u << BlockWriter::kLengthExtra[ls - 257]);
      const std::size_t length = static_cast<std::size_t>(BlockWriter::kLengthBase[ls - 257]) + lengthExtra;
      w.Match(ls, lengthExtra, ds, static_cast<unsigned>(dist - static_cast<std::size_t>(BlockWriter::kDistBase[ds])));
      farthest = std::max(farthest, dist);
      tooFar = tooFar || dist > written;
      // One too far back reads the byte before the output: 'z' below.
      for (std::size_t i = 0; i < length; ++i)
        content.push_back(content.size() < dist ? 'z' : content[content.size() - dist]);
      if (last) break;
    }
    const Bytes stream = w.Finish(content);
    Bytes quick, slow;
    const bool zlibOk = ZlibInflate(stream, content.size(), &slow);
    // The output follows a 'z', so that a decoder reading one byte too far
    // back would find the stream's adler-32 right.
    Bytes guarded(content.size() + 1, 'z');
    const bool quickOk = qinflate::InflateExact(stream.data(), stream.size(), guarded.data() + 1, content.size());
    quick.assign(guarded.begin() + 1, guarded.end());
    ASSERT_EQ(zlibOk, !tooFar) << "trial " << trial << ": the stream is not as written";
    ASSERT_EQ(tooFar, kind == kTooFar) << "trial " << trial;
    ASSERT_EQ(quickOk, zlibOk) << "trial " << trial << " kind " << kind << " symbols " << symbols;
    if (quickOk) {
      ASSERT_EQ(quick, content) << "trial " << trial;
      ++accepted;
    } else {
      ++refused;
    }
    // The same stream naming a 256-byte window: taken only while no match
    // reaches further.
    Bytes narrow = stream;
    narrow[0] = 0x08;
    narrow[1] = static_cast<std::uint8_t>((31 - (0x08 * 256) % 31) % 31);
    ASSERT_EQ(Quick(narrow, content.size(), &quick), !tooFar && farthest <= 256) << "trial " << trial;
    // The same stream with one bit flipped: never taken where zlib refuses.
    Bytes damaged = stream;
    damaged[2 + rng() % (damaged.size() - 2)] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    if (Quick(damaged, content.size(), &quick)) {
      ASSERT_TRUE(ZlibInflate(damaged, content.size(), &slow)) << "trial " << trial;
      ASSERT_EQ(quick, slow) << "trial " << trial;
    }
  }
  EXPECT_EQ(accepted, 400);
  EXPECT_EQ(refused, 200);
}

// With the vector kernel and with the plain form.
TEST(QuickInflate, AdlerMatchesZlib) {
  Bytes data = Sample(0, 40000, 9);
  Bytes ones(20000, 0xFF);  // the largest sums
  for (bool plain : {false, true})
    for (const Bytes* b : {&data, &ones})
      for (std::size_t offset : {0, 1, 7, 15})
        for (std::size_t n : {0, 1, 15, 16, 17, 5551, 5552, 5553, 5568, 11104, 19000}) {
          for (std::uint32_t start : {1u, 0xFFF0FFF0u}) {
            const std::uint32_t expect =
                static_cast<std::uint32_t>(adler32(start, b->data() + offset, static_cast<uInt>(n)));
            testsupport::PlainKernels forms(plain);
            ASSERT_EQ(qinflate::Adler32(start, b->data() + offset, n), expect)
                << "offset " << offset << " n " << n << (plain ? " plain" : " vector");
          }
        }
}

}  // namespace
