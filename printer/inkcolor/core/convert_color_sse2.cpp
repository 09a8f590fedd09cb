// The colour row methods' vector build: memo groups and interpolation
// with SSE2, run where the processor has it.
#define INKCOLOR_SSE2
#include "printer/inkcolor/core/convert_color.cpp"
