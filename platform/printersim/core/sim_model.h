// The printer simulator's device model: who the device says it is, its
// cartridges and stored values, the conditions a script can raise and the
// table that says how each one shows in the 56-byte status reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace psim {

constexpr std::size_t kBlockBytes = 56;

// What the printer information reply (1B 81 01) says. The defaults are the
// device that a Write2Prn job assumes: serial "2" (model word 0x40), full
// speed without a read delay.
struct Identity {
  std::string model = "Finch";  // bytes 16..23 (up to eight characters)
  char variant = '0';           // byte 21, written over the model's sixth character
  std::string firmware = "106"; // bytes 24..26
  std::string serial = "2";     // bytes 40..42 (up to three characters)
  std::uint8_t speed = 0x02;    // byte 54: low nibble 1 full speed (high nibble = read delay), 2 high speed
  std::uint8_t firmwareState = 2;  // byte 55: 2 firmware runs
};

// The decoder's print mode where the stream does not carry it; 0 (or -1 for
// the resolution and the media) takes the device's own choice.
struct ModeOverride {
  int planes = 0;       // else 6 with ESC 'a''s photo flag, else by the cartridges present
  int resolution = -1;  // else from ESC 'a''s resolution class
  int width = 0;        // else 2608 at resolution code 0, 5200 above
  int media = -1;       // else from the page's paper load and eject, then the media that places its dots
  int paper = 0;
};

// Conditions a script raises and clears. Each has its bits in the status
// reply; some send an alert (1B 91 02) when they arise.
enum class Cond : int {
  kPaperOut,
  kJam,
  kCoverOpen,
  kWrongSize,
  kErrorCode,    // printer error with a code (byte 10)
  kError2,
  kSwathError,
  kLeftFault,
  kRightFault,
  kError4,
  kError8,
  kUnsupported,
  kLeftLow,
  kLeftOut,
  kRightLow,
  kRightOut,
  kLeftNew,
  kRightNew,
  kLeftRemoved,
  kRightRemoved,
  kBusy,         // the device works on its own (byte 13 bits from the argument), not ready
  kChart,        // alignment chart printed, waiting for its scan
  kCount
};
constexpr int kCondCount = static_cast<int>(Cond::kCount);

// What ends a condition besides `clear`.
enum class ClearBy : std::uint8_t {
  kControl,    // only `clear` (the user fixes it at the device)
  kResume,     // also the panel resume command (paper loaded, sheet removed)
  kAlignment,  // also an alignment packet (the host wrote the alignment back)
  kScanStart,  // also the scan-start command
};

struct CondInfo {
  Cond cond;
  const char* name;      // the script's name
  int byte;              // status byte of its bit, or -1 (cartridge removal, busy)
  std::uint8_t bit;
  bool alert;            // arising sends an alert
  bool blocksReady;      // clears the ready bit while it lasts
  ClearBy clearBy;
};

const CondInfo& InfoOf(Cond cond);
// The condition of a script name; false when there is none.
bool CondByName(const std::string& name, Cond* cond);

// Device replies and blocks.
enum class QueryKind : std::uint8_t { kInfo = 1, kStatus = 2, kDots = 3, kAlign = 4 };
const char* QueryName(std::uint8_t kind);
// Bytes as "1B 81 01" (the log and the report).
std::string Hex(const std::uint8_t* p, std::size_t n);  // "info", "status", "dots", "align", or "unknown"

// Flow-control block bytes: AA, any, AA (may send) or CC (buffer full).
constexpr std::uint8_t kFlowByte = 0xAA;
constexpr std::uint8_t kFlowReady = 0xAA;
constexpr std::uint8_t kFlowFull = 0xCC;
// A block of noise (a garbled transfer): every byte this one.
constexpr std::uint8_t kNoiseByte = 0x3F;

// Panel commands (byte 2 of 1B 90).
constexpr std::uint8_t kPanelCancel = 0x70;
constexpr std::uint8_t kPanelResume = 0x11;
constexpr std::uint8_t kPanelScan = 0x80;

}  // namespace psim
