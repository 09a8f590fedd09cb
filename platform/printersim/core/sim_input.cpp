// Splitting the host's bytes into packets.
#include "platform/printersim/core/sim_input.h"

#include "shared/command_packet.h"

namespace psim {
namespace {

constexpr std::size_t kPacket = cmdpkt::kPacketSize;

// Bytes of a host packet, or 0 when the command belongs to the print stream.
std::size_t HostPacketSize(std::uint8_t command, InputItem::Kind* kind) {
  switch (command) {
    case cmdpkt::CMD_DEVICE_QUERY: *kind = InputItem::kQuery; return kPacket;
    case cmdpkt::CMD_PANEL: *kind = InputItem::kPanel; return kPacket;
    case cmdpkt::CMD_THERMAL_READ: *kind = InputItem::kThermalRead; return kPacket;
    case cmdpkt::CMD_THERMAL_TABLE: *kind = InputItem::kThermalTable; return 258;
    default: return 0;
  }
}

}  // namespace

void InputSplitter::Feed(const std::uint8_t* data, std::size_t size, const Sink& sink) {
  buffer_.insert(buffer_.end(), data, data + size);
  for (;;) {
    const std::uint8_t* p = buffer_.data() + start_;
    const std::size_t held = buffer_.size() - start_;
    if (held == 0) break;
    if (p[0] != cmdpkt::kEsc) {
      // Stray bytes up to the next ESC.
      std::size_t n = 1;
      while (n < held && p[n] != cmdpkt::kEsc) ++n;
      if (!Deliver(InputItem{InputItem::kStray, p, n, false}, sink)) return;
      start_ += n;
      continue;
    }
    if (held < kPacket) break;
    const bool sumOk = cmdpkt::CommandChecksum(p) == p[7];
    InputItem::Kind kind = InputItem::kPrint;
    std::size_t length = HostPacketSize(p[1], &kind);
    if (length == 0) {
      length = cmdpkt::CommandLength(p);
      if (length == 0) kind = InputItem::kStray, length = kPacket;  // unknown command
    }
    if (held < length) break;
    if (!Deliver(InputItem{kind, p, length, sumOk}, sink)) return;
    start_ += length;
  }
  // Keep the buffer from growing with what was consumed.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 65536 && start_ * 2 > buffer_.size()) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
}

bool InputSplitter::WholeHostCommand(const std::uint8_t* data, std::size_t size, InputItem* item) {
  if (size != kPacket || data[0] != cmdpkt::kEsc || cmdpkt::CommandChecksum(data) != data[7]) return false;
  InputItem::Kind kind = InputItem::kPrint;
  if (HostPacketSize(data[1], &kind) != kPacket || kind == InputItem::kThermalRead) return false;
  *item = InputItem{kind, data, size, true};
  return true;
}

bool InputSplitter::Deliver(const InputItem& item, const Sink& sink) {
  const unsigned resets = resets_;
  sink(item);
  return resets == resets_;  // a Reset from the sink dropped the rest
}

void InputSplitter::Reset() {
  buffer_.clear();
  start_ = 0;
  ++resets_;
}

}  // namespace psim
