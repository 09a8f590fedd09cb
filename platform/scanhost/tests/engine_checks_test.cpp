// The simulated host's checks of the engine commands: a sound block is
// taken, and each wrong one is refused with its fault.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/scanhost/core/engine_checks.h"

namespace scanhost {
namespace {

// Compares the text that EngineOptionsFault, DescribeEngineOptions and CalibrationFault return
// with the exact text expected, an empty text meaning accepted. The first test starts from the
// block and flag that LaunchEngineOptions fills in, and applies one change per case to a fresh
// byte copy, so no case sees the change of another. It then varies the length and the pointer, and
// at last leaves out the block to compare with. The second test passes a source number where a
// data size would go.
TEST(SimulatorEngineChecks, WrongOptionBlocksAreRefusedWithTheirFault) {
  panel::EngineOptionBlock passed;
  std::uint8_t flag = 0;
  LaunchEngineOptions(&passed, &flag);
  // case, change to the sound block (compression on along XY, sizes
  // lowered to 256 KB), fault expected ("" taken)
  struct Case {
    const char* name;
    // Works on the raw bytes sent, the block and then the flag at offset
    // sizeof(EngineOptionBlock), so a case can reach the flag as well as an option.
    std::function<void(std::uint8_t*)> change;
    const char* fault;
  };
  const Case cases[] = {
      {"sound", [](std::uint8_t*) {}, ""},
      {"a switch of 2", [](std::uint8_t* b) { b[offsetof(panel::EngineOptionBlock, backtrack)] = 2; }, "switch backtrack 2"},
      {"a byte switch of 255", [](std::uint8_t* b) { b[offsetof(panel::EngineOptionBlock, lutProcess)] = 255; },
       "switch lut 255"},
      {"no axis with compression", [](std::uint8_t* b) { b[offsetof(panel::EngineOptionBlock, compressAxis)] = 0; },
       "axis 0"},
      {"an axis changed without compression",
       [](std::uint8_t* b) { b[offsetof(panel::EngineOptionBlock, compress)] = 0; }, "axis 130"},
      {"reads beyond the spool", [](std::uint8_t* b) { b[offsetof(panel::EngineOptionBlock, commandReadSize) + 2] = 8; },
       "sizes 524288 262144"},
      {"a size in bytes", [](std::uint8_t* b) { b[offsetof(panel::EngineOptionBlock, spoolSize)] = 1; },
       "sizes 262144 262145"},
      {"a reserved byte changed", [](std::uint8_t* b) { b[offsetof(panel::EngineOptionBlock, carried66) + 9] ^= 1; },
       "reserved bytes"},
      {"the flag changed", [](std::uint8_t* b) { b[sizeof(panel::EngineOptionBlock)] = 0; }, "flag 0"},
  };
  for (const Case& c : cases) {
    panel::EngineOptionBlock sound = passed;
    sound.compress = 1;
    // 0x82 is 130, the number in the fault "axis 130" once a case sets compress back to 0.
    sound.compressAxis = 0x82;
    // 262144 is stored as the bytes 0, 0, 4, 0. An 8 in byte 2 of the read size makes 524288, more
    // than the spool; a 1 in byte 0 of the spool size makes 262145.
    sound.commandReadSize = sound.spoolSize = 256 * 1024;
    std::uint8_t bytes[panel::kEngineOptionsSent];
    std::memcpy(bytes, &sound, sizeof(sound));
    bytes[sizeof(sound)] = flag;
    c.change(bytes);
    EXPECT_EQ(EngineOptionsFault(bytes, sizeof(bytes), &passed, flag), c.fault) << c.name;
  }
  // One byte longer than a full message, so the lengths 76, 77 and 78 can be tried on one buffer
  // without reading past its end.
  std::uint8_t bytes[panel::kEngineOptionsSent + 1] = {};
  std::memcpy(bytes, &passed, sizeof(passed));
  bytes[sizeof(passed)] = flag;
  EXPECT_EQ(EngineOptionsFault(bytes, sizeof(passed), &passed, flag), "size 76");
  EXPECT_EQ(EngineOptionsFault(bytes, sizeof(bytes), &passed, flag), "size 78");
  EXPECT_EQ(EngineOptionsFault(nullptr, panel::kEngineOptionsSent, &passed, flag), "size 77");
  // A host that did not launch the panel checks the block alone.
  bytes[sizeof(passed)] = 0;
  // The flag byte was just set to 0, which the table above refuses as "flag 0"; with no launch
  // block to compare with, it is accepted.
  EXPECT_EQ(EngineOptionsFault(bytes, panel::kEngineOptionsSent, nullptr, flag), "");
  EXPECT_EQ(DescribeEngineOptions(passed),
            "shading 0 backtrack 0 sharpen 0 film-hue 0 film-color 0 negative-gain 0 compress 0 stagger 0 curve 0 "
            "threads 0 gray-balance 0 lut 0 axis 0x0 test 0 read 65536 spool 524288");
}

TEST(SimulatorEngineChecks, CalibrationsNameASourceTheDeviceHas) {
  // data size, film unit, fault expected
  struct Case {
    std::uint32_t size;
    bool film;
    const char* fault;
  };
  // Source 4 needs the film unit, while 1 is accepted without one.
  const Case cases[] = {{1, false, ""},
                        {2, true, ""},
                        {4, true, ""},
                        {4, false, "film source 4 without a film unit"},
                        {0, true, "source 0"},
                        {3, true, "source 3"},
                        {77, true, "source 77"}};
  for (const Case& c : cases) EXPECT_EQ(CalibrationFault(nullptr, c.size, c.film), c.fault) << c.size;
  // Source 1 is accepted above with a null pointer, so here it is the pointer alone that causes
  // the refusal.
  const std::uint8_t source = 1;
  EXPECT_EQ(CalibrationFault(&source, 1, true), "data with the source");
}

}  // namespace
}  // namespace scanhost
