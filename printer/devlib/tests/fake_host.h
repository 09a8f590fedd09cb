// A device library platform for the portable protocol's tests: replies from
// a script, every write kept, boxes and status notes recorded.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "printer/devlib/core/device_host.h"

namespace lmtest {

using Block = std::vector<std::uint8_t>;

// A 56-byte block beginning with `head`.
inline Block MakeBlock(std::initializer_list<std::uint8_t> head) {
  Block b(56, 0);
  std::copy(head.begin(), head.end(), b.begin());
  return b;
}
inline Block Flow() { return MakeBlock({0xAA, 0xAA, 0xAA}); }
// A status reply (or alert) with bytes 8, 9, 11 and 12.
inline Block Status(std::uint8_t b8, std::uint8_t b9 = 0, std::uint8_t b11 = 0x42, std::uint8_t b12 = 0,
                    bool alert = false) {
  Block b = MakeBlock({0x1B, static_cast<std::uint8_t>(alert ? 0x91 : 0x81), 0x02});
  b[8] = b8, b[9] = b9, b[11] = b11, b[12] = b12;
  return b;
}

// Captured lines that begin with `prefix`.
inline int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

class FakeHost : public langmon::DeviceHost {
 public:
  std::deque<Block> replies;
  std::vector<Block> writes;
  std::vector<std::string> boxes;
  std::vector<Block> statusSeen;
  bool failWrite = false;

  bool WriteOut(DVDATAREC*, const std::uint8_t* data, std::uint32_t count) override {
    writes.emplace_back(data, data + count);
    return !failWrite;
  }
  bool ReadIn(DVDATAREC*, std::uint8_t* buffer, std::uint32_t count) override {
    if (replies.empty() || count != 56) return false;
    std::memcpy(buffer, replies.front().data(), 56);
    replies.pop_front();
    return true;
  }
  void WarnUser(const std::string& text) override { boxes.push_back(text); }
  void StatusSeen(const std::uint8_t* status) override { statusSeen.emplace_back(status, status + 56); }
};

}  // namespace lmtest
