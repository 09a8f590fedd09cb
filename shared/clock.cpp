// Virtual-time front of the clock; platform sleeps in clock_*.cpp.
#include "shared/clock.h"

#include <atomic>

#include "shared/test_switches.h"

namespace clk {

#ifdef Q_TEST_SWITCHES
namespace {

std::atomic<int> g_virtual{-1};  // -1: not yet decided from the environment
std::atomic<std::uint32_t> g_tick{0};
std::atomic<std::uint32_t> g_sleeps{0};
std::atomic<std::uint64_t> g_slept{0};
// The sleeps by length: each slot holds a length plus one (0: free) and its
// count; a length takes the first free slot.
constexpr int kLengths = 16;
std::atomic<std::uint32_t> g_length[kLengths];
std::atomic<std::uint32_t> g_lengthCount[kLengths];

// The slot of `ms`, taken when it has none; null when all are taken.
std::atomic<std::uint32_t>* LengthCount(std::uint32_t ms, bool take) {
  if (ms + 1 == 0) return nullptr;
  for (int i = 0; i < kLengths; ++i) {
    std::uint32_t held = g_length[i].load();
    if (held == 0 && take && g_length[i].compare_exchange_strong(held, ms + 1)) held = ms + 1;
    if (held == ms + 1) return &g_lengthCount[i];
    if (held == 0) return nullptr;
  }
  return nullptr;
}

}  // namespace

bool VirtualTime() {
  int v = g_virtual.load();
  if (v < 0) {
    v = qtest::Switch("QTEST_VIRTUAL_TIME") == "1" ? 1 : 0;
    g_virtual.store(v);
  }
  return v == 1;
}

void UseVirtualTime(bool on) {
  g_tick.store(detail::PlatformTickMs());
  g_sleeps.store(0);
  g_slept.store(0);
  for (int i = 0; i < kLengths; ++i) {
    g_length[i].store(0);
    g_lengthCount[i].store(0);
  }
  g_virtual.store(on ? 1 : 0);
}

void Sleep(std::uint32_t ms) {
  if (VirtualTime()) {
    g_tick.fetch_add(ms);
    g_sleeps.fetch_add(1);
    g_slept.fetch_add(ms);
    if (std::atomic<std::uint32_t>* count = LengthCount(ms, true)) count->fetch_add(1);
    detail::PlatformSleep(0);  // let other threads run, as a real wait would
    return;
  }
  detail::PlatformSleep(ms);
}

std::uint32_t TickMs() { return VirtualTime() ? g_tick.load() : detail::PlatformTickMs(); }
std::uint32_t SleepCount() { return g_sleeps.load(); }
std::uint64_t SleptMs() { return g_slept.load(); }
std::uint32_t SleepsOf(std::uint32_t ms) {
  const std::atomic<std::uint32_t>* count = LengthCount(ms, false);
  return count != nullptr ? count->load() : 0;
}

#else

void Sleep(std::uint32_t ms) { detail::PlatformSleep(ms); }
std::uint32_t TickMs() { return detail::PlatformTickMs(); }

#endif

}  // namespace clk
