// The four-plane pass built for SSE4.1 (FullPassFourPlanesSse41), run where
// the processor has it.
#define HALFTONE_LANES_SSE41
#include "printer/halftone/core/method_full_x4_sse2.cpp"
