// Windows sleeps and ticks (GetTickCount: Windows 2000 has no 64-bit tick).
#include <windows.h>

#include "shared/clock.h"

namespace clk::detail {

void PlatformSleep(std::uint32_t ms) { ::Sleep(ms); }
std::uint32_t PlatformTickMs() { return GetTickCount(); }

}  // namespace clk::detail
