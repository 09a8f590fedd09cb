// Native sleeps and ticks over std::chrono.
#include <chrono>
#include <thread>

#include "shared/clock.h"

namespace clk::detail {

void PlatformSleep(std::uint32_t ms) {
  if (ms == 0) {
    // A plain yield serves zero, the value that clk::Sleep passes in virtual time.
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::uint32_t PlatformTickMs() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the tick wraps after about 49.7 days.
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace clk::detail
