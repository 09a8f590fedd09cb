// Table-driven inflate: a 64-bit bit buffer refilled eight bytes at a time,
// one table look-up per code (11-bit literal/length and 8-bit distance
// tables with subtables for longer codes; a match whose length and
// distance codes fit in the 11 bits together takes one), literals and
// matches copied sixteen bytes at a time, and the adler-32 summed with
// SSE2 where the processor has it (quick_inflate_sse2.cpp).
#include "shared/quick_inflate.h"

#include <algorithm>
#include <cstring>

#include "shared/cpu_features.h"

namespace qinflate {
namespace {

// A table entry: bits 0-4 the bits a code takes with its extra bits (one
// shift consumes them); bit 5 an invalid code; bit 6 a subtable pointer;
// bit 7 the end of the block; bits 8-11 the code's own length; bits 12-15 a
// pointer's subtable index bits; bits 16-30 the literal, the length or
// distance base, or a pointer's subtable start; bit 31 a literal. An entry
// with none of bits 5, 6, 7 and 31 is a length or distance base.
//
// A root literal/length entry may instead hold a whole match (bit 30, with
// none of 5, 6, 7 and 31): a length code, its extra bits and the distance
// code after them, all within the root index. Bits 0-4 are then the bits
// of all three and the distance's extra bits, bits 8-11 the bits before
// the distance's extra bits, bits 16-20 the distance symbol plus one and
// bits 21-29 the length.
constexpr std::uint32_t kInvalid = 1u << 5;
constexpr std::uint32_t kSubtable = 1u << 6;
constexpr std::uint32_t kEndOfBlock = 1u << 7;
constexpr std::uint32_t kMatch = 1u << 30;
constexpr std::uint32_t kLiteral = 1u << 31;
constexpr std::uint32_t kNotBase = kInvalid | kSubtable | kEndOfBlock | kLiteral;

constexpr unsigned Taken(std::uint32_t e) { return e & 31; }
constexpr unsigned ValueOf(std::uint32_t e) { return (e >> 16) & 0x7FFF; }
constexpr unsigned MatchLength(std::uint32_t e) { return (e >> 21) & 511; }
// A whole match's distance symbol plus one: a literal's bits masked to
// zero read as 0, no distance (kMatchDistance).
constexpr unsigned MatchDistanceSymbol(std::uint32_t e) { return (e >> 16) & 31; }

constexpr int kLitBits = 11;
constexpr int kDistBits = 8;
constexpr int kCodeLengthBits = 7;
// Room for the root table and every subtable of a complete code set
// (at most 2342 and 402 entries at these root sizes).
constexpr int kLitEntries = 4096;
constexpr int kDistEntries = 1024;

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
// The distance bases by a whole match's distance symbol plus one, 0 first.
struct MatchDistances {
  std::uint16_t base[32];
  constexpr MatchDistances() : base() {
    for (int q = 0; q < 30; ++q) base[q + 1] = kDistBase[q];
  }
};
constexpr MatchDistances kMatchDistance;
constexpr std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

std::uint32_t LitEntry(int sym) {
  if (sym < 256) return static_cast<std::uint32_t>(sym) << 16 | kLiteral;
  if (sym == 256) return kEndOfBlock;
  if (sym < 286) return static_cast<std::uint32_t>(kLengthBase[sym - 257]) << 16 | kLengthExtra[sym - 257];
  return kInvalid;
}

std::uint32_t DistEntry(int sym) {
  if (sym < 30) return static_cast<std::uint32_t>(kDistBase[sym]) << 16 | kDistExtra[sym];
  return kInvalid;
}

std::uint32_t CodeLengthEntry(int sym) { return static_cast<std::uint32_t>(sym) << 16 | kLiteral; }

unsigned Reverse(unsigned code, int len) {
  unsigned r = 0;
  for (int i = 0; i < len; ++i, code >>= 1) r = r << 1 | (code & 1u);
  return r;
}

// The decoding table of a canonical Huffman code, and where `codes` is given
// each coded symbol's code bit-reversed as it is read (codes[s]). false for
// a code set that is over-subscribed or incomplete: zlib refuses all of
// those but a lone one-bit code (and an empty distance set), which are left
// to zlib.
bool BuildTable(const std::uint8_t* lens, int count, int rootBits, std::uint32_t* table, int capacity,
                std::uint32_t (*entryOf)(int), std::uint16_t* codes = nullptr) {
  int lenCount[16] = {};
  for (int s = 0; s < count; ++s) ++lenCount[lens[s]];
  int left = 1;
  for (int len = 1; len <= 15; ++len) {
    left = (left << 1) - lenCount[len];
    if (left < 0) return false;
  }
  if (left != 0) return false;
  int offset[16] = {};
  for (int len = 1; len < 15; ++len) offset[len + 1] = offset[len] + lenCount[len];
  std::uint16_t sorted[288];
  for (int s = 0; s < count; ++s)
    if (lens[s]) sorted[offset[lens[s]]++] = static_cast<std::uint16_t>(s);

  const unsigned rootSize = 1u << rootBits;
  int remaining[16];
  std::memcpy(remaining, lenCount, sizeof remaining);
  int next = static_cast<int>(rootSize);
  int subStart = 0, subBits = 0;
  unsigned subPrefix = ~0u;
  unsigned code = 0;
  int index = 0;
  for (int len = 1; len <= 15; ++len, code <<= 1) {
    for (int k = 0; k < lenCount[len]; ++k, ++code, --remaining[len]) {
      // entryOf gives the extra bits in the low field; the code adds its own.
      const int symbol = sorted[index++];
      const std::uint32_t entry =
          (entryOf(symbol) + static_cast<std::uint32_t>(len)) | static_cast<std::uint32_t>(len) << 8;
      const unsigned reversed = Reverse(code, len);
      if (codes) codes[symbol] = static_cast<std::uint16_t>(reversed);
      if (len <= rootBits) {
        for (unsigned i = reversed; i < rootSize; i += 1u << len) table[i] = entry;
        continue;
      }
      const unsigned prefix = reversed & (rootSize - 1);
      if (prefix != subPrefix) {
        // A subtable as deep as the longest code left under this prefix.
        int bits = len - rootBits;
        int room = 1 << bits;
        while (bits + rootBits < 15) {
          room -= remaining[bits + rootBits];
          if (room <= 0) break;
          ++bits;
          room <<= 1;
        }
        if (next + (1 << bits) > capacity) return false;
        subPrefix = prefix, subStart = next, subBits = bits;
        next += 1 << bits;
        table[prefix] = static_cast<std::uint32_t>(subStart) << 16 | kSubtable | static_cast<std::uint32_t>(subBits) << 12;
      }
      for (unsigned i = reversed >> rootBits; i < (1u << subBits); i += 1u << (len - rootBits))
        table[subStart + static_cast<int>(i)] = entry;
    }
  }
  return true;
}

// Turns the root literal/length entries where a length code, its extra bits
// and the distance code that follows all lie within the index into whole
// matches: such a match then takes one look-up, as a literal does, and only
// the distance's extra bits are read after it. Filled code by code (at most
// 29 x 30 pairs), so a block pays for the entries it writes, not for a pass
// over the root. The codes are BuildTable's, bit-reversed, by symbol.
void JoinMatches(const std::uint8_t* litLens, const std::uint16_t* litCodes, int litCount,
                 const std::uint8_t* distLens, const std::uint16_t* distCodes, int distCount, std::uint32_t* lit) {
  for (int s = 257; s < litCount; ++s) {
    const unsigned lengthLen = litLens[s];
    const unsigned lengthBits = lengthLen + kLengthExtra[s - 257];
    if (lengthLen == 0 || lengthBits >= kLitBits) continue;
    for (int q = 0; q < distCount; ++q) {
      const unsigned codeBits = lengthBits + distLens[q];
      if (distLens[q] == 0 || codeBits > kLitBits) continue;
      const std::uint32_t fields =
          (codeBits + kDistExtra[q]) | codeBits << 8 | static_cast<std::uint32_t>(q + 1) << 16 | kMatch;
      const unsigned start = litCodes[s] | static_cast<unsigned>(distCodes[q]) << lengthBits;
      for (unsigned extra = 0; extra < (1u << kLengthExtra[s - 257]); ++extra) {
        const std::uint32_t entry = fields | static_cast<std::uint32_t>(kLengthBase[s - 257] + extra) << 21;
        for (unsigned i = start | extra << lengthLen; i < (1u << kLitBits); i += 1u << codeBits) lit[i] = entry;
      }
    }
  }
}

inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

inline void Copy16(std::uint8_t* dst, const std::uint8_t* src) {
  std::uint8_t chunk[16];
  std::memcpy(chunk, src, 16);
  std::memcpy(dst, chunk, 16);
}

// A match of `length` bytes from `dist` back, written sixteen bytes at a
// time: up to 15 bytes past its end are written too (the caller leaves room).
inline void CopyMatchWide(std::uint8_t* dst, std::size_t dist, unsigned length) {
  std::uint8_t* const stop = dst + length;
  if (dist >= 16) {
    const std::uint8_t* src = dst - dist;
    do {
      Copy16(dst, src);
      dst += 16, src += 16;
    } while (dst < stop);
    return;
  }
  if (dist == 1) {
    std::uint8_t run[16];
    std::memset(run, dst[-1], 16);
    do {
      std::memcpy(dst, run, 16);
      dst += 16;
    } while (dst < stop);
    return;
  }
  // The run repeats every `dist` bytes, so also every `period` bytes, the
  // first multiple of dist of at least 16: once period - dist bytes are
  // written one by one, sixteen-byte copies from period back never overlap.
  const std::size_t period = dist * ((16 + dist - 1) / dist);
  std::uint8_t* const head = dst + (period - dist);
  for (; dst < head && dst < stop; ++dst) *dst = dst[-static_cast<std::ptrdiff_t>(dist)];
  for (; dst < stop; dst += 16) Copy16(dst, dst - period);
}

// Every byte value followed by the next fifteen: sixteen bytes read from
// entry v start with v.
struct ByteRamp {
  std::uint8_t bytes[256 + 15];
  constexpr ByteRamp() : bytes() {
    for (int i = 0; i < 256 + 15; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  }
};
constexpr ByteRamp kByteRamp;

// The bit buffer: `count` bits of the input held in `bits`, first bit
// lowest; `in` is the next byte not yet taken in. Past `count` the buffer
// may hold copies of the bytes at `in`, which the next refill ORs again.
struct Bits {
  const std::uint8_t* in;
  std::uint64_t bits = 0;
  unsigned count = 0;

  // At least 56 bits held; eight bytes must be readable at `in`.
  void RefillFast() {
    bits |= Load64(in) << count;
    in += (63 - count) >> 3;
    count |= 56;
  }
  void Consume(unsigned n) {
    bits >>= n;
    count -= n;
  }
  // The entry of the code the held bits begin with.
  std::uint32_t Look(const std::uint32_t* table, int rootBits) const {
    std::uint32_t e = table[bits & ((1u << rootBits) - 1)];
    if (e & kSubtable)
      e = table[(e >> 16) + (static_cast<unsigned>(bits >> rootBits) & ((1u << ((e >> 12) & 15)) - 1))];
    return e;
  }
  // The extra bits after an entry's code, consumed with it.
  unsigned TakeExtra(std::uint32_t e) {
    const unsigned taken = Taken(e), len = (e >> 8) & 15;
    const unsigned extra = (static_cast<std::uint32_t>(bits) & ((1u << taken) - 1)) >> len;
    Consume(taken);
    return extra;
  }
  // A length or distance code's value with its extra bits, consumed.
  unsigned Take(std::uint32_t e) { return ValueOf(e) + TakeExtra(e); }
  // A whole match's distance, its codes and extra bits consumed.
  unsigned TakeMatchDistance(std::uint32_t e) { return kMatchDistance.base[MatchDistanceSymbol(e)] + TakeExtra(e); }
};

class Decoder {
 public:
  Decoder(const std::uint8_t* in, const std::uint8_t* inEnd, std::uint8_t* out, std::uint8_t* outEnd, std::size_t window)
      : b_{in}, inEnd_(inEnd), outStart_(out), out_(out), outEnd_(outEnd), window_(window) {}

  bool Run() {
    for (bool last = false; !last;) {
      Refill();
      last = (b_.bits & 1) != 0;
      const unsigned type = static_cast<unsigned>(b_.bits >> 1) & 3;
      Consume(3);
      bool ok = false;
      if (type == 0) ok = Stored();
      else if (type == 1) ok = Fixed() && Block();
      else if (type == 2) ok = Dynamic() && Block();
      if (!ok || Overran()) return false;
    }
    return out_ == outEnd_;
  }

  // The four bytes after the last block, big-endian (the adler-32).
  bool Trailer(std::uint32_t* value) {
    const std::uint8_t* p = nullptr;
    if (!AlignToByte(&p) || inEnd_ - p < 4) return false;
    *value = static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
             static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    return true;
  }

 private:
  void Consume(unsigned n) { b_.Consume(n); }

  // At least 56 bits in the buffer. Past the input's end zero bytes are
  // added and counted; Overran() tells whether any of them were used.
  void Refill() {
    if (inEnd_ - b_.in >= 8) {
      b_.RefillFast();
      return;
    }
    for (; b_.count <= 56; b_.count += 8) {
      if (b_.in < inEnd_) b_.bits |= static_cast<std::uint64_t>(*b_.in++) << b_.count;
      else ++padding_;
    }
  }
  bool Overran() const { return padding_ * 8 > b_.count; }

  // Drops the bits to the next byte boundary and gives the next unread byte;
  // the bit buffer is left empty.
  bool AlignToByte(const std::uint8_t** next) {
    Consume(b_.count & 7);
    if (Overran()) return false;
    *next = b_.in - (b_.count / 8 - padding_);
    b_.bits = 0, b_.count = 0, padding_ = 0;
    return true;
  }

  bool Stored() {
    const std::uint8_t* p = nullptr;
    if (!AlignToByte(&p) || inEnd_ - p < 4) return false;
    const unsigned len = p[0] | p[1] << 8, nlen = p[2] | p[3] << 8;
    if (len != (~nlen & 0xFFFFu)) return false;
    p += 4;
    if (static_cast<std::size_t>(inEnd_ - p) < len || static_cast<std::size_t>(outEnd_ - out_) < len) return false;
    if (len) std::memcpy(out_, p, len);
    out_ += len;
    b_.in = p + len;
    return true;
  }

  bool Fixed() {
    std::uint8_t lens[288];
    std::memset(lens, 8, 144);
    std::memset(lens + 144, 9, 112);
    std::memset(lens + 256, 7, 24);
    std::memset(lens + 280, 8, 8);
    std::uint8_t dists[32];
    std::memset(dists, 5, sizeof dists);
    return BuildTable(lens, 288, kLitBits, lit_, kLitEntries, LitEntry) &&
           BuildTable(dists, 32, kDistBits, dist_, kDistEntries, DistEntry);
  }

  bool Dynamic() {
    Refill();
    const int litCount = static_cast<int>(b_.bits & 31) + 257;
    const int distCount = static_cast<int>((b_.bits >> 5) & 31) + 1;
    const int clCount = static_cast<int>((b_.bits >> 10) & 15) + 4;
    Consume(14);
    if (litCount > 286 || distCount > 30) return false;
    std::uint8_t clLens[19] = {};
    for (int i = 0; i < clCount; ++i) {
      if (b_.count < 3) Refill();
      clLens[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(b_.bits & 7);
      Consume(3);
    }
    std::uint32_t clTable[1 << kCodeLengthBits];
    if (!BuildTable(clLens, 19, kCodeLengthBits, clTable, 1 << kCodeLengthBits, CodeLengthEntry)) return false;
    std::uint8_t lens[286 + 30];
    const int total = litCount + distCount;
    for (int n = 0; n < total;) {
      Refill();  // a code of up to 7 bits and up to 7 extra bits
      const std::uint32_t e = clTable[b_.bits & ((1u << kCodeLengthBits) - 1)];
      Consume(Taken(e));
      const unsigned sym = ValueOf(e);
      if (sym < 16) {
        lens[n++] = static_cast<std::uint8_t>(sym);
        continue;
      }
      std::uint8_t value = 0;
      int repeat = 0;
      if (sym == 16) {
        if (n == 0) return false;
        value = lens[n - 1];
        repeat = 3 + static_cast<int>(b_.bits & 3);
        Consume(2);
      } else if (sym == 17) {
        repeat = 3 + static_cast<int>(b_.bits & 7);
        Consume(3);
      } else {
        repeat = 11 + static_cast<int>(b_.bits & 127);
        Consume(7);
      }
      if (repeat > total - n) return false;
      std::memset(lens + n, value, static_cast<std::size_t>(repeat));
      n += repeat;
    }
    if (Overran() || lens[256] == 0) return false;
    std::uint16_t litCodes[288] = {}, distCodes[32] = {};
    if (!BuildTable(lens, litCount, kLitBits, lit_, kLitEntries, LitEntry, litCodes) ||
        !BuildTable(lens + litCount, distCount, kDistBits, dist_, kDistEntries, DistEntry, distCodes))
      return false;
    // The fixed code has none: its shortest length and distance codes take
    // 7 and 5 bits.
    JoinMatches(lens, litCodes, litCount, lens + litCount, distCodes, distCount, lit_);
    return true;
  }

  // A match's distance, checked against what has been written.
  bool Distance(std::size_t* dist) {
    const std::uint32_t e = b_.Look(dist_, kDistBits);
    if (e & kNotBase) return false;
    *dist = b_.Take(e);
    return *dist <= static_cast<std::size_t>(out_ - outStart_) && *dist <= window_;
  }

  // A block's codes up to its end code. While 16 input bytes and a longest
  // match with its overshoot are left, nothing is checked per byte (and the
  // state lives in locals: the byte stores could alias the members); then
  // one code at a time with every check.
  bool Block() {
    constexpr std::ptrdiff_t kRoom = 258 + 16;
    Bits b = b_;
    std::uint8_t* out = out_;
    const std::uint32_t* const lit = lit_;
    const std::uint32_t* const dists = dist_;
    const std::uint8_t* const inEnd = inEnd_;
    const std::uint8_t* const outEnd = outEnd_;
    std::uint8_t* const outStart = outStart_;
    const std::size_t window = window_;
    // Each code's entry is looked up from the bits already held while the
    // buffer refills beside it, keeping the refill off the chain of
    // dependent look-ups; every step starts with at least 41 bits.
    bool done = false, ok = true;
    auto roomLeft = [&] { return inEnd - b.in >= 16 && outEnd - out >= kRoom; };
    // With room for a step, the steps it surely holds: a step takes at most
    // 7 input bytes and writes at most 258 (its overshoot within kRoom), so
    // the room is checked once for as many steps.
    auto stepsHeld = [&] {
      return 1 + std::min(static_cast<std::size_t>(inEnd - b.in - 16) / 7,
                          static_cast<std::size_t>(outEnd - out - kRoom) / 258);
    };
    if (roomLeft()) {
      b.RefillFast();
      std::uint32_t e = b.Look(lit, kLitBits);
      std::size_t steps = 1;
      do {
        if (e & (kLiteral | kMatch)) {
          // Literals and whole matches take one path without a branch
          // between them (which comes next follows the data and is often
          // guessed wrong): a literal is a match of length 1 with distance
          // 0, copied from its own value in kByteRamp. The selections are
          // masks, which a compiler keeps as they are.
          const std::uint32_t literal = 0u - (e >> 31);  // all ones for a literal
          const std::uint32_t match = e & ~literal;      // a literal's fields as zeros
          const unsigned byte = ValueOf(e) & 255;
          const unsigned length = MatchLength(match) + (e >> 31);
          // A literal has no extra bits: its distance is 0.
          const std::size_t dist = kMatchDistance.base[MatchDistanceSymbol(match)] + b.TakeExtra(e);
          const bool far = dist > static_cast<std::size_t>(out - outStart) || dist > window;
          e = b.Look(lit, kLitBits);  // at least 17 bits are left
          b.RefillFast();
          if (far) {
            done = true, ok = false;
            break;
          }
          if (dist - 1 < 15) {
            CopyMatchWide(out, dist, length);
          } else {
            const std::uintptr_t pick = 0 - static_cast<std::uintptr_t>(literal & 1);
            const std::uint8_t* const src = reinterpret_cast<const std::uint8_t*>(
                (reinterpret_cast<std::uintptr_t>(kByteRamp.bytes + byte) & pick) |
                (reinterpret_cast<std::uintptr_t>(out - dist) & ~pick));
            Copy16(out, src);
            for (unsigned i = 16; i < length; i += 16) Copy16(out + i, src + i);
          }
          out += length;
          continue;
        }
        if (e & kNotBase) {
          b.Consume(Taken(e));
          done = true;
          ok = (e & kEndOfBlock) != 0;
          break;
        }
        const unsigned length = b.Take(e);
        const std::uint32_t d = b.Look(dists, kDistBits);  // at least 21 bits are left
        b.RefillFast();
        const std::size_t dist = b.Take(d);
        if ((d & kNotBase) || dist > static_cast<std::size_t>(out - outStart) || dist > window) {
          done = true, ok = false;
          break;
        }
        e = b.Look(lit, kLitBits);  // at least 28 bits are left
        b.RefillFast();
        CopyMatchWide(out, dist, length);
        out += length;
      } while (--steps != 0 || (roomLeft() && (steps = stepsHeld()) != 0));
    }
    b_ = b, out_ = out;
    if (done) return ok;
    for (;;) {
      Refill();
      const std::uint32_t e = b_.Look(lit_, kLitBits);
      if (e & kNotBase) {
        Consume(Taken(e));
        if (Overran() || (e & kInvalid)) return false;
        if (e & kEndOfBlock) return true;
        if (out_ == outEnd_) return false;
        *out_++ = static_cast<std::uint8_t>(e >> 16);
        continue;
      }
      unsigned length = 0;
      std::size_t dist = 0;
      if (e & kMatch) {
        length = MatchLength(e);
        dist = b_.TakeMatchDistance(e);
        if (dist > static_cast<std::size_t>(out_ - outStart_) || dist > window_) return false;
      } else {
        length = b_.Take(e);
        Refill();
        if (!Distance(&dist)) return false;
      }
      if (Overran() || length > static_cast<std::size_t>(outEnd_ - out_)) return false;
      for (unsigned i = 0; i < length; ++i, ++out_) *out_ = out_[-static_cast<std::ptrdiff_t>(dist)];
    }
  }

  Bits b_;
  const std::uint8_t* const inEnd_;
  std::uint8_t* const outStart_;
  std::uint8_t* out_;
  std::uint8_t* const outEnd_;
  const std::size_t window_;
  unsigned padding_ = 0;  // zero bytes put in past the input's end
  std::uint32_t lit_[kLitEntries];
  std::uint32_t dist_[kDistEntries];
};

}  // namespace

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t n) {
  std::uint32_t s1 = adler & 0xFFFF, s2 = adler >> 16;
  if (cpu::Vector(cpu::kSSE2)) {
    const std::size_t done = detail::Adler32BlocksSse2(&s1, &s2, data, n);
    data += done, n -= done;
  }
  while (n > 0) {
    const std::size_t run = n < detail::kAdlerRun ? n : detail::kAdlerRun;
    for (std::size_t i = 0; i < run; ++i) {
      s1 += data[i];
      s2 += s1;
    }
    data += run, n -= run;
    s1 %= detail::kAdlerBase, s2 %= detail::kAdlerBase;
  }
  return s2 << 16 | s1;
}

bool InflateExact(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
  if (inSize < 2) return false;
  const unsigned cmf = in[0], flg = in[1];
  // Deflate, a window of at most 32 KiB, the check bits, no preset dictionary.
  if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf << 8 | flg) % 31 != 0 || (flg & 0x20) != 0) return false;
  const std::size_t window = std::size_t{1} << ((cmf >> 4) + 8);
  Decoder decoder(in + 2, in + inSize, out, out + outSize, window);  // about 20 KiB of tables
  std::uint32_t stored = 0;
  return decoder.Run() && decoder.Trailer(&stored) && stored == Adler32(1, out, outSize);
}

}  // namespace qinflate
