// Reading and writing the device for a device record: the retry rules over
// one transport (the port monitor of a print job, or the device path's two
// handles), whatever the platform calls underneath.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace langmon::devio {

// One call of the transport: its result, the bytes it moved and the error
// it reported.
struct Attempt {
  bool ok;
  std::uint32_t done;
  std::uint32_t error;
};

class Transport {
 public:
  virtual ~Transport() = default;
  virtual Attempt Read(std::uint8_t* buffer, std::uint32_t count) = 0;
  virtual Attempt Write(const std::uint8_t* data, std::uint32_t count) = 0;
  // The printer's device path still resolves (the device is present).
  virtual bool LinkPresent() = 0;
};

// How the transport is named in the debug lines.
enum class Path { kPortMonitor, kDevice };

constexpr std::uint32_t kWritePiece = 4096;  // the port takes at most this per call
constexpr int kMaxFailures = 3;              // in a row: the record goes off-line
constexpr std::uint32_t kRetryPauseMs = 1000;

// Reads or writes all `count` bytes. A transfer that moves only part goes
// on with the rest; a failure (or a success that moved nothing) is retried
// after a pause, unless it is the third in a row without a byte moved or
// the device is gone, which puts the record off-line. An off-line record fails at once, and so
// does a null transport ("No port to use"). Reads sleep the record's read
// delay first when its read-delay mode is on.
// `maxFailures` is the run of failed attempts that gives up (the status
// monitor allows 4 retries: 5).
bool ReadIn(DVDATAREC* record, Transport* transport, Path path, std::uint8_t* buffer, std::uint32_t count,
            int maxFailures = kMaxFailures);
bool WriteOut(DVDATAREC* record, Transport* transport, Path path, const std::uint8_t* data, std::uint32_t count,
              int maxFailures = kMaxFailures);

}  // namespace langmon::devio
