// A printer for the core's tests: each status query is answered by the
// next scripted status (a read fails when none is left, unless the last one
// is kept), other reads by flow control; every write kept.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "printer/devlib/core/device_host.h"
#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/tests/fake_host.h"

namespace iwtest {

using lmtest::Block;

// A status reply with bytes 8, 9, 11, 12 and 13.
inline Block Reply(std::uint8_t b8, std::uint8_t b9, std::uint8_t b11, std::uint8_t b12, std::uint8_t b13) {
  Block b = lmtest::Status(b8, b9, b11, b12);
  b[13] = b13;
  return b;
}

class PrinterFake : public langmon::DeviceHost {
 public:
  std::deque<Block> statuses;
  std::vector<Block> writes;
  std::vector<std::string> boxes;
  int queries = 0;
  // The last scripted status answers every later query.
  bool keepLast = false;

  bool WriteOut(DVDATAREC*, const std::uint8_t* data, std::uint32_t count) override {
    writes.emplace_back(data, data + count);
    const cmdpkt::CommandPacket q = langmon::reply::QueryPacket(langmon::reply::kStatus);
    if (count == 8 && std::memcmp(data, q.bytes, 8) == 0) {
      asked_ = true;
      ++queries;
    }
    return true;
  }
  bool ReadIn(DVDATAREC*, std::uint8_t* buffer, std::uint32_t count) override {
    if (count != 56) return false;
    if (!asked_) {
      std::memcpy(buffer, lmtest::Flow().data(), 56);
      return true;
    }
    if (statuses.empty()) return false;
    std::memcpy(buffer, statuses.front().data(), 56);
    if (!keepLast || statuses.size() > 1) statuses.pop_front();
    asked_ = false;
    return true;
  }
  void WarnUser(const std::string& text) override { boxes.push_back(text); }

  // How many writes were exactly `packet`.
  int Count(const Block& want) const {
    int n = 0;
    for (const Block& w : writes) n += w == want;
    return n;
  }

 private:
  bool asked_ = false;
};

inline const Block kResume = {0x1B, 0x90, 0x11, 0, 0, 0, 0, 0xA1};
inline const Block kCancel = {0x1B, 0x90, 0x70, 0, 0, 0, 0, 0x00};
inline const Block kScan = {0x1B, 0x90, 0x80, 0, 0, 0, 0, 0x10};

}  // namespace iwtest
