// The lane passes built for SSE4.1 (FullPassInLanesSse41): the SSE2 source
// with SSE4.1's 32-bit multiply, run where the processor has it.
#define HALFTONE_LANES_SSE41
#include "printer/halftone/core/method_full_lanes_sse2.cpp"
