// Sleeps and the millisecond tick of the printer path, with a virtual time
// that tests switch on so that fixed waits (25 ms handshakes, 1000 ms retries,
// 3000 ms pause steps) take no real time.
#pragma once

#include <cstdint>

namespace clk {

void Sleep(std::uint32_t ms);
std::uint32_t TickMs();

#ifdef Q_TEST_SWITCHES
// Virtual time: Sleep advances the tick and returns at once. Also switched
// on by the test switch QTEST_VIRTUAL_TIME=1 (shared/test_switches.h), so
// that a deliverable under test follows its test program. Only the trees
// that run tests have it: the shipped deliverables sleep for real and keep
// no records of their sleeps.
void UseVirtualTime(bool on);
bool VirtualTime();
// Sleeps made since virtual time was switched on, and their total.
std::uint32_t SleepCount();
std::uint64_t SleptMs();
// Those of them `ms` long: the pauses a rule makes, told apart from the
// steps of a wait for an event, whose number follows the machine's speed.
// Up to 16 lengths are told apart.
std::uint32_t SleepsOf(std::uint32_t ms);
#else
inline bool VirtualTime() { return false; }
#endif

namespace detail {
void PlatformSleep(std::uint32_t ms);
std::uint32_t PlatformTickMs();
}  // namespace detail

}  // namespace clk
