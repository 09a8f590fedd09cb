// CPort::WritePort's piece loop: one packet (or its data) to the port
// monitor in pieces of 4096, each after the device record's events, with
// the retry rules of a print job's port writes.
#pragma once

#include <cstdint>

namespace langmon::portwrite {

class PortSide {
 public:
  virtual ~PortSide() = default;
  // The device record's events before a piece (no alert, buffer ready,
  // port free in read-delay mode); false when the wait failed (logged).
  virtual bool WaitReady() = 0;
  // One call of the port monitor's write.
  virtual bool WritePiece(const std::uint8_t* data, std::uint32_t size, std::uint32_t* written,
                          std::uint32_t* error) = 0;
  // After each call: the read delay and the port-free event in read-delay mode.
  virtual void AfterPiece() = 0;
  virtual bool Linked() = 0;
  virtual void Pause(std::uint32_t ms) = 0;
  virtual void SetOffline() = 0;
};

constexpr std::uint32_t kPiece = 4096;

// All of `size` bytes, or false. A call that moved only part goes on with
// the rest; a failed call or one that moved nothing advances by the bytes it
// reported (never more than asked) and is retried after 1000 ms and the
// events; a count beyond the piece, a device no longer linked or the third
// failure in a row puts the record off-line.
bool WritePieces(PortSide& side, const std::uint8_t* data, std::uint32_t size);

}  // namespace langmon::portwrite
