// The packers' column gathering built with SSE2 (PackColumnsSse2): whole
// blocks of one dot a byte by movemask, every full block by unpacks; run
// where the processor has SSE2.
#define RASTERPACK_SSE2
#include "printer/rasterpack/core/pack_columns.cpp"
