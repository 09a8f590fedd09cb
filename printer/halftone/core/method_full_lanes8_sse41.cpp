// The SSE4.1 lane passes at eight dots a pixel (FullPassEightDotsSse41),
// built apart with their own scheduling (see CMakeLists.txt).
#define HALFTONE_LANES_SSE41
#define HALFTONE_LANES_EIGHT
#include "printer/halftone/core/method_full_lanes_sse2.cpp"
