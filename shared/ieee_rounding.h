// IEEE rounding for computations whose bytes follow it, also where they are
// computed on the x87 unit (the i686 deliverables): there each result keeps
// the unit's 64-bit mantissa unless its precision control says 53 bits
// (doubles) or 24 (floats), and the calling program's setting may say 64.
// For the scope of a guard the unit rounds every result to the type's
// mantissa, which for the normal numbers these computations meet is the
// result SSE gives; the caller's control word comes back at its end. Nothing
// where the type is computed with SSE.
#pragma once

namespace fp {

// kPrecision: the control word's precision bits 8-9 (0x0000 for 24 bits,
// 0x0200 for 53); kSse: whether the compiler computes the type with SSE.
template <unsigned short kPrecision, bool kSse>
class Rounding {
 public:
#if defined(__i386__) || defined(__x86_64__)
  Rounding() {
    if (kSse) return;
    __asm__ volatile("fnstcw %0" : "=m"(saved_) : : "memory");
    const unsigned short rounded = static_cast<unsigned short>((saved_ & ~0x0300u) | kPrecision);
    __asm__ volatile("fldcw %0" : : "m"(rounded) : "memory");
  }
  ~Rounding() {
    if (!kSse) __asm__ volatile("fldcw %0" : : "m"(saved_) : "memory");
  }

 private:
  unsigned short saved_ = 0;
#else
  Rounding() {}
  ~Rounding() {}
#endif
  Rounding(const Rounding&) = delete;
  Rounding& operator=(const Rounding&) = delete;
};

#if defined(__SSE2_MATH__)
using DoubleRounding = Rounding<0x0200, true>;
#else
using DoubleRounding = Rounding<0x0200, false>;
#endif
#if defined(__SSE_MATH__)
using FloatRounding = Rounding<0x0000, true>;
#else
using FloatRounding = Rounding<0x0000, false>;
#endif

}  // namespace fp
