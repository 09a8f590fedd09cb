// The simulated device's input: splits the bytes the host writes into the
// host's own packets (queries, panel commands, the thermal read and table),
// which the device answers, and the print stream, which it prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace psim {

struct InputItem {
  enum Kind {
    kQuery,         // 1B 80: information, status, dot count, alignment queries
    kPanel,         // 1B 90: panel cancel, resume, scan start
    kThermalRead,   // 1B C0
    kThermalTable,  // 1B 's' with its 250 bytes of tables
    kPrint,         // a packet of the print stream with its data
    kStray,         // bytes that begin no known packet (print stream too)
  };
  Kind kind;
  const std::uint8_t* data;
  std::size_t size;
  bool checksumOk;  // packets only
};

class InputSplitter {
 public:
  using Sink = std::function<void(const InputItem&)>;

  // Takes bytes; every item completed by them goes to `sink` in order.
  // Bytes of an unfinished packet wait for the next call.
  void Feed(const std::uint8_t* data, std::size_t size, const Sink& sink);
  // Bytes waiting for the rest of their packet.
  std::size_t Held() const { return buffer_.size() - start_; }
  // Drops what waits (the link went down); the sink may call it, which
  // ends the Feed that called the sink.
  void Reset();

  // True when one write holds exactly one host query or panel command with
  // a good checksum; `item` then describes it.
  static bool WholeHostCommand(const std::uint8_t* data, std::size_t size, InputItem* item);

 private:
  bool Deliver(const InputItem& item, const Sink& sink);

  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;
  unsigned resets_ = 0;
};

}  // namespace psim
