// The device's status reply (and the alert of the same layout): its bits,
// the cartridge types it names, its normal form, the panel packets that
// answer an alert, and the SkipDialog rule that follows every reply.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/command_packet.h"

namespace langmon::status {

// Bytes of the 56-byte reply.
constexpr std::size_t kState = 8;
constexpr std::size_t kFaults = 9;
constexpr std::size_t kErrorCode = 10;
constexpr std::size_t kCartridges = 11;  // high nibble left, low nibble right
constexpr std::size_t kInk = 12;
constexpr std::size_t kScan = 13;
constexpr std::size_t kScanResult = 14;

// Byte 8.
constexpr std::uint8_t kReady = 0x01;
constexpr std::uint8_t kCoverOpen = 0x02;
constexpr std::uint8_t kPaperOut = 0x04;
constexpr std::uint8_t kPaperJam = 0x08;
constexpr std::uint8_t kCodedError = 0x10;  // error kind 1, the code in byte 10
constexpr std::uint8_t kError2 = 0x20;
constexpr std::uint8_t kWrongSize = 0x40;   // page shorter than expected
constexpr std::uint8_t kSwathError = 0x80;  // the swath data cannot be printed
// Byte 9.
constexpr std::uint8_t kLeftFault = 0x04;
constexpr std::uint8_t kRightFault = 0x08;
constexpr std::uint8_t kError4 = 0x10;
constexpr std::uint8_t kError8 = 0x20;
constexpr std::uint8_t kUnsupported = 0x40;
constexpr std::uint8_t kCancelling = 0x80;
// Byte 12.
constexpr std::uint8_t kLeftNew = 0x01;
constexpr std::uint8_t kRightNew = 0x02;
constexpr std::uint8_t kLeftLow = 0x04;
constexpr std::uint8_t kLeftOut = 0x08;
constexpr std::uint8_t kRightLow = 0x10;
constexpr std::uint8_t kRightOut = 0x20;
// Byte 13 (0x20 is not work of the scanner) and byte 14.
constexpr std::uint8_t kScanRunning = 0x01;
constexpr std::uint8_t kChartPrinted = 0x04;
constexpr std::uint8_t kScannerIdle = 0x20;
constexpr std::uint8_t kScanFailed = 0x01;
constexpr std::uint8_t kScanCancelled = 0x02;

// Cartridge types as the device record keeps them.
constexpr std::uint8_t kCartNone = 0;
constexpr std::uint8_t kCartFaulty = 10;

struct CartTypes {
  std::uint8_t left;
  std::uint8_t right;
};

// Byte 11's kinds as types; a present cartridge that byte 9 reports faulty
// is type 10.
CartTypes GetCartType(const std::uint8_t* status);
bool IsPhotoCart(std::uint8_t rightType);

inline bool LeftPresent(const std::uint8_t* s) { return (s[kCartridges] >> 4) != 0; }
inline bool RightPresent(const std::uint8_t* s) { return (s[kCartridges] & 0x0F) != 0; }
inline bool LeftFault(const std::uint8_t* s) { return (s[kFaults] & kLeftFault) && LeftPresent(s); }
inline bool RightFault(const std::uint8_t* s) { return (s[kFaults] & kRightFault) && RightPresent(s); }

// A side without a cartridge reports no fault, ink state or new cartridge.
void NormaliseStatus(std::uint8_t* status);
// The status monitor's first step: a faulty cartridge's ink and
// new-cartridge bits are dropped as for an absent one.
void MaskFaultyCartridges(std::uint8_t* status);
// Byte 11's kinds as types without fault marking; an unknown kind gives 10
// for its side and false.
bool GetCartTypeStrict(const std::uint8_t* status, CartTypes* types);

// What a 56-byte read holds.
enum class Read {
  kStatus,    // 1B 81 02
  kAlert,     // 1B 91 02
  kFlow,      // first byte AA
  kPrefixed,  // an 8-byte flow packet, then 1B 81 02 or 1B 91 02 at byte 8
  kOther,     // anything else, other replies and flow packets with those behind them included
};
Read Classify(const std::uint8_t* block);
// Moves the reply behind a flow packet to the start of the block and zeroes
// the last 8 bytes, so nothing stale is read as status bits.
void UnwrapPrefixed(std::uint8_t* block);

// The panel commands.
cmdpkt::CommandPacket PanelCancelPacket();  // 1B 90 70 00 00 00 00 00
cmdpkt::CommandPacket PanelResumePacket();  // 1B 90 11 00 00 00 00 A1
cmdpkt::CommandPacket ScanStartPacket();    // 1B 90 80 00 00 00 00 10

// SkipDialog bits (the warning message ids).
constexpr std::uint32_t kSkipLeftMissing = 1;
constexpr std::uint32_t kSkipRightMissing = 2;
constexpr std::uint32_t kSkipColourLow = 4;
constexpr std::uint32_t kSkipBlackLow = 8;
constexpr std::uint32_t kSkipBothLow = 16;
// The mask once the warnings whose condition is gone are forgotten: a
// cartridge present again, an ink no longer low (both: the joint warning).
// The status monitor forgets the joint warning as soon as either ink is
// no longer low (`eitherEndsBoth`).
std::uint32_t NextSkipDialog(std::uint32_t mask, const std::uint8_t* status, bool eitherEndsBoth = false);

}  // namespace langmon::status
