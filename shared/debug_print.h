// Debug output of the printer path: one line at a time through the module's
// buffer to the debugger (OutputDebugString on Windows).
#pragma once

#include <cstddef>

namespace dbg {

// Longest line, as with wsprintf's own limit; longer texts are cut.
constexpr std::size_t kLineMax = 1024;

// Formats one line (printf rules) and writes it. Lines of the printer side
// are "FunctionName: what failed, number\n".
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where lines go besides the platform's debugger channel. Tests install a
// sink to read the lines; nullptr restores the default (none).
using Sink = void (*)(const char* line);
void SetSink(Sink sink);

// "[" then each byte as two upper-case hex digits and a blank, "][" between
// groups of eight bytes, and a final "]". Returns the characters written
// (without the terminator); the text is cut to fit out_size.
std::size_t FormatHexBytes(const unsigned char* data, std::size_t count, char* out, std::size_t out_size);

namespace detail {
// The platform's channel (OutputDebugStringW on Windows, nothing natively).
void EmitPlatform(const char* line);
}  // namespace detail

}  // namespace dbg
