// Formatting of debug lines; the platform channel is in debug_sink_*.cpp.
#include "shared/debug_print.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "shared/module_lock.h"

namespace dbg {
namespace {

plat::ModuleLock& BufferLock() {
  static plat::ModuleLock lock;
  return lock;
}

// One buffer for the whole module; the lock keeps one line at a time in it.
char g_line[kLineMax];
std::atomic<Sink> g_sink{nullptr};

}  // namespace

void DebugPrint(const char* format, ...) {
  plat::LockGuard guard(BufferLock());
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(g_line, sizeof g_line, format, args);
  va_end(args);
  if (n < 0) return;
  detail::EmitPlatform(g_line);
  if (Sink sink = g_sink.load()) sink(g_line);
}

void SetSink(Sink sink) { g_sink.store(sink); }

std::size_t FormatHexBytes(const unsigned char* data, std::size_t count, char* out, std::size_t out_size) {
  static const char kHex[] = "0123456789ABCDEF";
  if (out_size == 0) return 0;
  std::size_t pos = 0;
  auto put = [&](char c) {
    if (pos + 1 < out_size) out[pos++] = c;
  };
  put('[');
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0 && i % 8 == 0) {
      put(']');
      put('[');
    }
    put(kHex[data[i] >> 4]);
    put(kHex[data[i] & 15]);
    put(' ');
  }
  put(']');
  out[pos] = '\0';
  return pos;
}

}  // namespace dbg
