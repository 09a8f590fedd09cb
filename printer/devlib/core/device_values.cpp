// Alignment codec, dot counters and where the values live.
#include "printer/devlib/core/device_values.h"

#include "printer/devlib/core/model_words.h"
#include "shared/debug_print.h"

namespace langmon::values {
namespace {

// Bit 0x1 is tested first and wins: a model word of 0x11 answers false without a debug line,
// although it also has a device bit.
bool InDevice(const DVDATAREC* record, const char* unknownLine) {
  if (record->wModel & 0x1) return false;
  if (record->wModel & info::kDeviceModels) return true;
  dbg::DebugPrint(unknownLine, static_cast<unsigned long>(record->wModel));
  return false;
}

bool InRange(int v, int max) { return v >= 1 && v <= max; }

std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v); }

// The decoded value, or its default when outside its range.
std::uint8_t Checked(char name, int v, int max, std::uint8_t fallback) {
  if (InRange(v, max)) return Byte(v);
  dbg::DebugPrint("MFP_QueryAlignment: Alignment %c out of range, %d, take %d\n", name, v, fallback);
  return fallback;
}

// cap, and which totals it caps
struct Cap {
  bool left;
  std::uint8_t type;
  std::uint32_t cap;
  bool inks[kInkCount];
};
// The inks columns follow the Ink enum (cyan, magenta, yellow, black, light cyan, light magenta),
// so a change of its order must be made here too.
const Cap kCaps[] = {
    {true, 3, 420000000u, {true, true, true, false, false, false}},
    {true, 5, 840000000u, {true, true, true, false, false, false}},
    {false, 1, 330000000u, {false, false, false, true, false, false}},
    {false, 4, 650000000u, {false, false, false, true, false, false}},
    {false, 2, 840000000u, {false, false, false, true, true, true}},
    {false, 6, 840000000u, {false, false, false, true, true, true}},
};

// Built byte by byte, so neither the buffer's alignment nor the host's byte order matters: 01 02
// 00 00 gives 513.
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

bool AlignmentInDevice(const DVDATAREC* record) {
  return InDevice(record, "AlignmentInDevice: Unknown model type %lu\n");
}

bool DotCountInDevice(const DVDATAREC* record) {
  return InDevice(record, "DotCountInDevice: Unknown model type %lu\n");
}

cmdpkt::CommandPacket AlignmentPacket(const dvrec::AlignValues& v, bool photo) {
  const int b = InRange(v.b, kMaxB) ? v.b + 4 : 0;
  const int a = InRange(v.a, kMaxA) ? (photo ? v.a + 8 : v.a) : 0;
  // The C byte is sent relative to g, the halves of the sent A and B bytes rounded up, with 0x80
  // marking the other direction. Photo example with A, B and C of 8, 8 and 16: the bytes are 16
  // and 12, g is 8 + 6 = 14, f is 0 and C goes out as 14. The decoder gets (14 - 14) / 2 + 16 = 16
  // back.
  const int g = (a + 1) / 2 + (b + 1) / 2;
  int c = 0;
  if (InRange(v.c, kMaxC)) {
    if (photo) {
      const int f = 2 * v.c - 32;
      c = f < g ? g - f : ((f - g) | 0x80);
    } else {
      const int e = 2 * (16 - v.c);
      c = e >= g ? e - g : ((g - e) | 0x80);
    }
  }
  int d = 0;
  // D is sent as its distance from 8, with 0x80 for values below it: 3 becomes 0x85, 8 becomes 0
  // and 16 becomes 8.
  if (InRange(v.d, 7)) d = (8 - v.d) | 0x80;
  else if (v.d >= 8 && v.d <= kMaxD) d = v.d - 8;
  return cmdpkt::MakePacket(photo ? cmdpkt::CMD_ALIGN_PHOTO : cmdpkt::CMD_ALIGN, Byte(b), Byte(a), Byte(c), Byte(d));
}

DecodedAlignment DecodeAlignmentReply(const std::uint8_t* reply) {
  const int r8 = reply[8], r9 = reply[9], r10 = reply[10], r11 = reply[11];
  const int g = (r9 + 1) / 2 + (r8 + 1) / 2;
  int a = 0, b = 0, c = 0;
  bool known = true;
  if (reply[16] == '4') {
    b = r8 - 4;
    a = r9 - 8;
    // The encoder writes 0x80 itself when f = g: that byte is the second form.
    c = r10 < 0x80 ? (g - r10) / 2 + 16 : (g + r10 - 0x80) / 2 + 16;
  } else if (reply[16] == '5') {
    b = r8 - 4;
    a = r9;
    c = r10 <= 0x80 ? 16 - (g + r10) / 2 : 16 - (g + 0x80 - r10) / 2;
  } else {
    // A, B and C stay 0, which is out of range, so Checked replaces them with the defaults; D does
    // not depend on the form and is still decoded.
    known = false;
    dbg::DebugPrint("MFP_QueryAlignment: Unknown cartridge type\n");
  }
  const int d = r11 > 0x80 ? 0x88 - r11 : r11 + 8;
  const dvrec::AlignValues& def = dvrec::kDefaultAlign;
  DecodedAlignment out;
  out.knownForm = known;
  out.values.a = Checked('A', a, kMaxA, def.a);
  out.values.b = Checked('B', b, kMaxB, def.b);
  out.values.c = Checked('C', c, kMaxC, def.c);
  out.values.d = Checked('D', d, kMaxD, def.d);
  return out;
}

void DecodeDotCounts(const std::uint8_t* reply, bool photo, DotCounts out) {
  out[kYellow] = Le32(reply + 8);
  out[kMagenta] = Le32(reply + 12);
  out[kCyan] = Le32(reply + 16);
  out[kBlack] = Le32(reply + (photo ? 24 : 20));
  out[kLightMagenta] = Le32(reply + 28);
  out[kLightCyan] = Le32(reply + 32);
}

// A type without a row in kCaps leaves its totals alone. With right type 4, a black total of
// 700000000 becomes 650000000.
void CapDotCounts(DotCounts counts, std::uint8_t leftType, std::uint8_t rightType) {
  for (const Cap& cap : kCaps) {
    if (cap.type != (cap.left ? leftType : rightType)) continue;
    for (int i = 0; i < kInkCount; ++i)
      if (cap.inks[i] && counts[i] > cap.cap) counts[i] = cap.cap;
  }
}

}  // namespace langmon::values
