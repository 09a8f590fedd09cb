// The simulated host's checks of engine options and calibrations.
#include "platform/scanhost/core/engine_checks.h"

#include <cstdio>
#include <cstring>

namespace scanhost {
namespace {

// The block's switches: name and value, in the block's order.
struct Switch {
  const char* name;
  std::uint32_t value;
};

// Must equal the number of rows in Switches. With a larger count the remaining rows would have a
// null name, which both users of the table append to a string.
constexpr int kSwitchCount = 12;

// The one table of names and values for both the check and the log text, so a fault names a switch
// just as the log does.
void Switches(const panel::EngineOptionBlock& b, Switch out[kSwitchCount]) {
  const Switch all[kSwitchCount] = {{"shading", b.hostShading},
                                    {"backtrack", b.backtrack},
                                    {"sharpen", b.defaultSharpen},
                                    {"film-hue", b.filmHueSaturation},
                                    {"film-color", b.filmColorProcessing},
                                    {"negative-gain", b.negativeGainTable},
                                    {"compress", b.compress},
                                    {"stagger", b.staggerFilter},
                                    {"curve", b.defaultCurve},
                                    {"threads", b.multiThread},
                                    {"gray-balance", b.grayBalanceTable},
                                    {"lut", b.lutProcess}};
  for (int i = 0; i < kSwitchCount; ++i) out[i] = all[i];
}

}  // namespace

void LaunchEngineOptions(panel::EngineOptionBlock* block, std::uint8_t* flag) {
  *block = {};
  // Both sizes satisfy the check in EngineOptionsFault: 65536 and 524288 are multiples of 1024,
  // and the first is not above the second.
  block->commandReadSize = 64 * 1024;
  block->spoolSize = 512 * 1024;
  // Each byte is one more than the one before (0x33, 0x34 and so on), so bytes that come back
  // shifted, or swapped with the other range, differ from what was passed.
  for (std::size_t i = 0; i < sizeof(block->carried33); ++i) block->carried33[i] = static_cast<std::uint8_t>(0x33 + i);
  for (std::size_t i = 0; i < sizeof(block->carried66); ++i) block->carried66[i] = static_cast<std::uint8_t>(0x66 + i);
  *flag = 0x5A;
}

// The checks run from the block alone to the comparison with what was passed, and the first that
// fails decides the text. The size check must stay first, as the copy and the flag read depend on
// it.
std::string EngineOptionsFault(const void* data, std::uint32_t size, const panel::EngineOptionBlock* passed,
                               std::uint8_t flag) {
  // Null data is reported by its size too, so a null pointer with the right size gives "size 77".
  if (data == nullptr || size != panel::kEngineOptionsSent) return "size " + std::to_string(size);
  panel::EngineOptionBlock b;
  std::memcpy(&b, data, sizeof(b));
  Switch switches[kSwitchCount];
  Switches(b, switches);
  for (const Switch& s : switches)
    if (s.value > 1) return std::string("switch ") + s.name + " " + std::to_string(s.value);
  // Two rules in one condition: with compression on, the axis must lie in 0x80 to 0x82; with it
  // off, it is compared only if a block was passed. The text is decimal, so 0x83 with compression
  // on reads "axis 131".
  if (b.compress ? b.compressAxis < 0x80 || b.compressAxis > 0x82 : passed && b.compressAxis != passed->compressAxis)
    return "axis " + std::to_string(b.compressAxis);
  if (b.commandReadSize % 1024 != 0 || b.spoolSize % 1024 != 0 || b.commandReadSize > b.spoolSize)
    return "sizes " + std::to_string(b.commandReadSize) + " " + std::to_string(b.spoolSize);
  // From here on there must be something to compare with; without it the flag is not looked at
  // either.
  if (passed == nullptr) return std::string();
  if (std::memcmp(b.carried33, passed->carried33, sizeof(b.carried33)) != 0 ||
      std::memcmp(b.carried66, passed->carried66, sizeof(b.carried66)) != 0)
    return "reserved bytes";
  // The flag travels as the byte right behind the block, so it is read from the data and not from
  // the copy.
  const std::uint8_t sentFlag = static_cast<const std::uint8_t*>(data)[sizeof(b)];
  if (sentFlag != flag) return "flag " + std::to_string(sentFlag);
  return std::string();
}

// For the block made at launch the text starts "shading 0 backtrack 0" and ends "axis 0x0 test 0
// read 65536 spool 524288".
std::string DescribeEngineOptions(const panel::EngineOptionBlock& b) {
  Switch switches[kSwitchCount];
  Switches(b, switches);
  std::string text;
  for (const Switch& s : switches) text += std::string(text.empty() ? "" : " ") + s.name + " " + std::to_string(s.value);
  // Room enough for the largest values: with 32-bit numbers the text takes at most 65 characters
  // and its end mark.
  char rest[96];
  std::snprintf(rest, sizeof(rest), " axis 0x%x test %u read %u spool %u", static_cast<unsigned>(b.compressAxis),
                static_cast<unsigned>(b.testMode), static_cast<unsigned>(b.commandReadSize),
                static_cast<unsigned>(b.spoolSize));
  return text + rest;
}

// The source type arrives in the size argument, so a size here is no length and any data pointer
// is a fault. A size of 2 without the film unit gives "film source 2 without a film unit", and 3
// gives "source 3".
std::string CalibrationFault(const void* data, std::uint32_t size, bool filmUnit) {
  if (data != nullptr) return "data with the source";
  if (size == panel::kSourceReflective) return std::string();
  if (size == panel::kSourceTransparency || size == panel::kSourceNegative)
    return filmUnit ? std::string() : "film source " + std::to_string(size) + " without a film unit";
  return "source " + std::to_string(size);
}

}  // namespace scanhost
