// libvips as the peer of the image benchmarks: started once with one worker
// thread and its operation cache off, images wrapped from memory, results
// written to memory as a caller of the library would.
#pragma once

#include <vips/vips.h>

#include <cstdint>

namespace vipspeer {

// Starts the library once (one worker, no operation cache); false when it
// cannot start.
bool Start();

// An 8-bit image of `bands` channels over the caller's tight rows (kept
// alive by the caller).
VipsImage* Wrap(const std::uint8_t* pixels, int width, int height, int bands);

// Writes an operation's result to memory and frees both; returns the
// output pixel count, 0 when the operation failed.
std::uint64_t Finish(int status, VipsImage* out);

}  // namespace vipspeer
