// Virtual-time front of the clock; platform sleeps in clock_*.cpp.
#include "shared/clock.h"

#include <atomic>

#include "shared/test_switches.h"

namespace clk {
namespace {

std::atomic<int> g_virtual{-1};  // -1: not yet decided from the environment
std::atomic<std::uint32_t> g_tick{0};
std::atomic<std::uint32_t> g_sleeps{0};
std::atomic<std::uint64_t> g_slept{0};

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
  g_virtual.store(on ? 1 : 0);
}

void Sleep(std::uint32_t ms) {
  if (VirtualTime()) {
    g_tick.fetch_add(ms);
    g_sleeps.fetch_add(1);
    g_slept.fetch_add(ms);
    detail::PlatformSleep(0);  // let other threads run, as a real wait would
    return;
  }
  detail::PlatformSleep(ms);
}

std::uint32_t TickMs() { return VirtualTime() ? g_tick.load() : detail::PlatformTickMs(); }
std::uint32_t SleepCount() { return g_sleeps.load(); }
std::uint64_t SleptMs() { return g_slept.load(); }

}  // namespace clk
