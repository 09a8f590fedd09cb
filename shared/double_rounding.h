// IEEE double rounding for computations whose bytes follow it, also where
// doubles are computed on the x87 unit (the i686 deliverables): there each
// result keeps the 64-bit mantissa of the unit unless its precision control
// says 53 bits, and the calling program's setting may say 64. For the scope
// of a guard the unit rounds every result to 53 bits, which for the normal
// numbers these computations meet is the result SSE gives; the caller's
// control word comes back at its end. Nothing where doubles are computed
// with SSE.
#pragma once

namespace fp {

class DoubleRounding {
 public:
#if (defined(__i386__) || defined(__x86_64__)) && !defined(__SSE2_MATH__)
  DoubleRounding() {
    __asm__ volatile("fnstcw %0" : "=m"(saved_) : : "memory");
    const unsigned short doubles =
        static_cast<unsigned short>((saved_ & ~0x0300u) | 0x0200u);  // precision bits 8-9: 53 bits
    __asm__ volatile("fldcw %0" : : "m"(doubles) : "memory");
  }
  ~DoubleRounding() { __asm__ volatile("fldcw %0" : : "m"(saved_) : "memory"); }

 private:
  unsigned short saved_ = 0;
#else
  DoubleRounding() {}
  ~DoubleRounding() {}
#endif
  DoubleRounding(const DoubleRounding&) = delete;
  DoubleRounding& operator=(const DoubleRounding&) = delete;
};

}  // namespace fp
