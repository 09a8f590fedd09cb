// The port write's pieces: 4096 at a time, partial and failed calls going
// on with the rest only, and the ways to off-line.
#include <gtest/gtest.h>

#include <vector>

#include "printer/langmon/core/port_pieces.h"

namespace {

using langmon::portwrite::PortSide;

// One scripted answer of the port: the result of the call and the bytes it claims to have taken.
struct Step {
  bool ok;
  int written;  // -1: all asked
};

class FakePort : public PortSide {
 public:
  std::vector<Step> steps;
  std::vector<std::uint32_t> asked;
  std::vector<std::uint8_t> received;
  std::uint32_t paused = 0;
  bool linked = true, offline = false, ready = true;
  int waits = 0;

  bool WaitReady() override {
    ++waits;
    return ready;
  }
  bool WritePiece(const std::uint8_t* data, std::uint32_t size, std::uint32_t* written, std::uint32_t*) override {
    asked.push_back(size);
    // The size was recorded just before, so asked.size() - 1 is the index of this call. Calls
    // beyond the script succeed in full.
    const Step s = asked.size() <= steps.size() ? steps[asked.size() - 1] : Step{true, -1};
    *written = s.written < 0 ? size : static_cast<std::uint32_t>(s.written);
    // A step may claim more than it was given. Nothing is copied then, as that would read past the
    // piece.
    if (*written <= size) received.insert(received.end(), data, data + *written);
    return s.ok;
  }
  void AfterPiece() override {}
  bool Linked() override { return linked; }
  // Pauses are only added up, so the retries take no real time.
  void Pause(std::uint32_t ms) override { paused += ms; }
  void SetOffline() override { offline = true; }
};

std::vector<std::uint8_t> Data(std::size_t n) {
  std::vector<std::uint8_t> d(n);
  for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return d;
}

TEST(PortPieces, PiecesAndPartialWrites) {
  const auto data = Data(10000);
  FakePort port;
  ASSERT_TRUE(langmon::portwrite::WritePieces(port, data.data(), 10000));
  // 10000 is 4096 + 4096 + 1808, and the port is waited for once before each piece.
  EXPECT_EQ(port.asked, (std::vector<std::uint32_t>{4096, 4096, 1808}));
  EXPECT_EQ(port.waits, 3);

  // Part of a piece taken, a failure after 100 bytes, a success of 0 bytes:
  // each goes on with the rest only, every byte arrives once.
  FakePort odd;
  // What is left goes 10000, 9000, 8900, 8900, 4804, 708. Each call asks for the smaller of that
  // and 4096, so only the sixth asks for less.
  odd.steps = {{true, 1000}, {false, 100}, {true, 0}, {true, -1}, {true, -1}, {true, -1}};
  ASSERT_TRUE(langmon::portwrite::WritePieces(odd, data.data(), 10000));
  EXPECT_EQ(odd.asked, (std::vector<std::uint32_t>{4096, 4096, 4096, 4096, 4096, 708}));
  EXPECT_EQ(odd.received, data);
  EXPECT_EQ(odd.paused, 2000u);
  EXPECT_FALSE(odd.offline);
}

TEST(PortPieces, WaysToOffLine) {
  const auto data = Data(5000);
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool linked;
    std::size_t calls;
  } cases[] = {
      {"three failures in a row", {{false, 0}, {true, 0}, {false, 0}}, true, 3},
      {"device gone", {{false, 0}}, false, 1},
      {"more than asked", {{true, 5000}}, true, 1},
  };
  // A success of 0 bytes counts as a failure: otherwise the first case would go on to a fourth
  // call, which succeeds. A lost link ends the write without a retry, and so does a claim of 5000
  // bytes for a piece of 4096.
  for (const Case& c : cases) {
    FakePort port;
    port.steps = c.steps;
    port.linked = c.linked;
    EXPECT_FALSE(langmon::portwrite::WritePieces(port, data.data(), 5000)) << c.name;
    EXPECT_TRUE(port.offline) << c.name;
    EXPECT_EQ(port.asked.size(), c.calls) << c.name;
  }
  // A port that never becomes ready fails the write before any piece is sent, and WritePieces does
  // not itself set it off-line.
  FakePort notReady;
  notReady.ready = false;
  EXPECT_FALSE(langmon::portwrite::WritePieces(notReady, data.data(), 5000));
  EXPECT_TRUE(notReady.asked.empty());
  EXPECT_FALSE(notReady.offline);
}

}  // namespace
