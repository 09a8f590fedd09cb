// Status reply decoding and the panel packets.
#include "printer/devlib/core/status_packet.h"

#include <cstring>

namespace langmon::status {

namespace {

// Decodes the device's 56-byte blocks and builds the panel packets, keeping no state: callers pass
// the block in, and some functions change it in place. Both type getters share the nibble mapping
// here and differ in that only GetCartType also looks at the fault bits. For example, byte 11 =
// 0x35 gives left type 3 and right type 2.
CartTypes KindsAsTypes(const std::uint8_t* s) {
  CartTypes t;
  switch (s[kCartridges] >> 4) {
    case 0: t.left = kCartNone; break;
    case 3: t.left = 3; break;
    case 4: t.left = 5; break;
    default: t.left = kCartFaulty; break;
  }
  switch (s[kCartridges] & 0x0F) {
    case 0: t.right = kCartNone; break;
    case 1: t.right = 1; break;
    case 2: t.right = 4; break;
    case 5: t.right = 2; break;
    case 6: t.right = 6; break;
    default: t.right = kCartFaulty; break;
  }
  return t;
}

}  // namespace

// The types are written even when the result is false, so a caller must test it before using them.
bool GetCartTypeStrict(const std::uint8_t* s, CartTypes* types) {
  *types = KindsAsTypes(s);
  return types->left != kCartFaulty && types->right != kCartFaulty;
}

void MaskFaultyCartridges(std::uint8_t* s) {
  // 0xF2 clears bits 0x01, 0x04 and 0x08 (left new, low, out); 0xCD below clears 0x02, 0x10 and
  // 0x20 for the right.
  if (s[kFaults] & kLeftFault) s[kInk] &= 0xF2;
  if (s[kFaults] & kRightFault) s[kInk] &= 0xCD;
}

CartTypes GetCartType(const std::uint8_t* s) {
  CartTypes t = KindsAsTypes(s);
  // An absent side stays kCartNone even with its fault bit set.
  if (t.left != kCartNone && (s[kFaults] & kLeftFault)) t.left = kCartFaulty;
  if (t.right != kCartNone && (s[kFaults] & kRightFault)) t.right = kCartFaulty;
  return t;
}

bool IsPhotoCart(std::uint8_t rightType) { return rightType == 2 || rightType == 6; }

void NormaliseStatus(std::uint8_t* s) {
  if (!LeftPresent(s)) {
    s[kFaults] &= static_cast<std::uint8_t>(~kLeftFault);
    s[kInk] &= static_cast<std::uint8_t>(~(kLeftNew | kLeftLow | kLeftOut));
  }
  if (!RightPresent(s)) {
    s[kFaults] &= static_cast<std::uint8_t>(~kRightFault);
    s[kInk] &= static_cast<std::uint8_t>(~(kRightNew | kRightLow | kRightOut));
  }
}

Read Classify(const std::uint8_t* b) {
  if (b[0] == 0x1B && b[2] == 0x02 && b[1] == 0x81) return Read::kStatus;
  if (b[0] == 0x1B && b[2] == 0x02 && b[1] == 0x91) return Read::kAlert;
  if (b[0] != 0xAA) return Read::kOther;
  const bool replyBehind = b[1] == 0xAA && b[8] == 0x1B && (b[9] == 0x81 || b[9] == 0x91);
  if (!replyBehind) return Read::kFlow;
  // A reply of another kind behind the flow packet is kOther, not kFlow, so that a caller does not
  // read past it as mere flow control.
  return b[10] == 0x02 ? Read::kPrefixed : Read::kOther;
}

void UnwrapPrefixed(std::uint8_t* block) {
  // Source and target overlap by 40 bytes, hence memmove.
  std::memmove(block, block + 8, 48);
  std::memset(block + 48, 0, 8);
}

cmdpkt::CommandPacket PanelCancelPacket() { return cmdpkt::MakePacket(cmdpkt::CMD_PANEL, 0x70); }
cmdpkt::CommandPacket PanelResumePacket() { return cmdpkt::MakePacket(cmdpkt::CMD_PANEL, 0x11); }
cmdpkt::CommandPacket ScanStartPacket() { return cmdpkt::MakePacket(cmdpkt::CMD_PANEL, 0x80); }

std::uint32_t NextSkipDialog(std::uint32_t mask, const std::uint8_t* s, bool eitherEndsBoth) {
  if (LeftPresent(s)) mask &= ~kSkipLeftMissing;
  if (RightPresent(s)) mask &= ~kSkipRightMissing;
  const bool colourOk = !(s[kInk] & kLeftLow);
  const bool blackOk = !(s[kInk] & kRightLow);
  if (colourOk) mask &= ~kSkipColourLow;
  if (blackOk) mask &= ~kSkipBlackLow;
  // With mask 0x1C, colour no longer low and black still low, the result is 0x08 when
  // eitherEndsBoth is set and 0x18 otherwise.
  if (eitherEndsBoth ? (colourOk || blackOk) : (colourOk && blackOk)) mask &= ~kSkipBothLow;
  return mask;
}

}  // namespace langmon::status
