// The values the device keeps and the host mirrors in the printer data:
// where they live for a model, the alignment packet and reply, the dot
// counter reply and the caps of the running dot totals.
#pragma once

#include <cstdint>

#include "shared/command_packet.h"
#include "shared/dvdatarec.h"

namespace langmon::values {

// TRUE when the device keeps alignment values / dot counters (model word
// with any of 0x70), FALSE for 0x1 and, with a debug line, for anything else.
bool AlignmentInDevice(const DVDATAREC* record);
bool DotCountInDevice(const DVDATAREC* record);

// Ranges of the alignment values.
constexpr int kMaxA = 16, kMaxB = 16, kMaxC = 32, kMaxD = 16;
// The printer data keeps D at most this.
constexpr std::uint8_t kMaxStoredD = 15;

// The alignment packet for the values: command '4' for a photo cartridge,
// else '5'. A value outside its range is sent as 0.
cmdpkt::CommandPacket AlignmentPacket(const dvrec::AlignValues& v, bool photo);

// The values of an alignment reply (1B 81 04): bytes 8..11 hold the packet's
// bytes 2..5, byte 16 its form. A value outside its range (an unknown form
// included) takes its default, with a debug line; `knownForm` is false for
// a form other than '4' or '5'.
struct DecodedAlignment {
  dvrec::AlignValues values;
  bool knownForm;
};
DecodedAlignment DecodeAlignmentReply(const std::uint8_t* reply);

// The six running totals in the printer data's order.
enum Ink { kCyan, kMagenta, kYellow, kBlack, kLightCyan, kLightMagenta, kInkCount };
using DotCounts = std::uint32_t[kInkCount];

// The dot counter reply (1B 81 03): black from bytes 24-27 with a photo
// cartridge, else 20-23.
void DecodeDotCounts(const std::uint8_t* reply, bool photo, DotCounts out);
// Totals above the cap of the installed cartridge types set to the cap.
void CapDotCounts(DotCounts counts, std::uint8_t leftType, std::uint8_t rightType);

}  // namespace langmon::values
