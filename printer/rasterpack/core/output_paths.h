// rasterpack's output paths: the language monitor's SendToParseBuffer with
// buffer 4 (unparsed) and 3 (parsed, kept in the page copy), and the direct
// port monitor reads and writes of the thermal exchange.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace rasterpack {

// What the port I/O needs from the platform. The core's defaults do not wait,
// report error 0 and take the link as present; the DLL installs the
// platform's event functions, and tests answer the link check.
struct PlatformHooks {
  // Waits up to `ms` for the auto-reset port-free event; the outcome is not used.
  void (*waitPortFree)(void* event, std::uint32_t ms);
  void (*setPortFree)(void* event);
  std::uint32_t (*lastError)();
  // Nonzero while the printer's USB device path still exists.
  bool (*linkPresent)(const dvrec::WideChar* printerName);
};
void SetPlatformHooks(const PlatformHooks& hooks);
const PlatformHooks& Hooks();
PlatformHooks DefaultHooks();

// Chunk of one port monitor write.
constexpr std::uint32_t kPortChunk = 4096;
// A failed try is retried while the retry count is at most this (five tries).
constexpr int kPortRetryLimit = 3;
constexpr std::uint32_t kPortRetryWaitMs = 1000;
constexpr std::uint32_t kPortFreeWaitMs = 1000;

// Job, page and alignment packets: buffer 4. 1 when every byte was taken.
int WriteToMon(DVDATAREC* record, const std::uint8_t* bytes, std::uint32_t count);
// Swath packets and data, line feeds, moves and spits: buffer 3.
int OutToFile(DVDATAREC* record, const std::uint8_t* bytes, std::uint32_t count);
// Direct port monitor write in 4096-byte pieces. 1 only when every byte went out.
int WriteOutPort(DVDATAREC* record, const std::uint8_t* bytes, std::uint32_t count);
// Direct port monitor read of exactly `count` bytes. 1 when they all came.
int ReadInPort(DVDATAREC* record, std::uint8_t* buffer, std::uint32_t count);

}  // namespace rasterpack
