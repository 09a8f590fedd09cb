// Head alignment packet and the spits (ESC '0') of job start, page end,
// line feeds and the moves between swaths.
#include "printer/rasterpack/core/commands.h"
#include "printer/rasterpack/core/device_tables.h"
#include "printer/rasterpack/core/output_paths.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "shared/command_packet.h"
#include "shared/debug_print.h"

namespace rasterpack {
namespace {

// Sends the alignment packet and the spit packets that bracket a job, a page and the moves between
// swaths. A spit count is looked up by temperature, packed, sent, and then added to the page's dot
// counts. Job start and page end write through WriteToMon, line feeds and moves through OutToFile.
// The moves and line feeds are linked by wSpitMode: a move without a due spit sets it, and the
// next line feed that spits uses it up.
constexpr int kSecondSpits = 1500;     // the second packet of every spit pair
constexpr std::uint32_t kBlackNozzles = 300;
constexpr std::uint32_t kColorNozzles = 144;

using Path = int (*)(DVDATAREC*, const std::uint8_t*, std::uint32_t);

int Send(DVDATAREC* record, Path path, const cmdpkt::CommandPacket& packet) {
  return path(record, packet.bytes, sizeof packet.bytes);
}

// Four and six planes share selector 3.
std::uint8_t HeadSelector(const SwathState& s) {
  if (s.bColorPlanes == 1) return 1;
  if (s.bColorPlanes == 3) return 2;
  return 3;
}

// The count travels high byte first: 1500 is 0x05DC and goes out as 0x05, 0xDC.
cmdpkt::CommandPacket SpitPacket(int spits, std::uint8_t head, std::uint8_t mode) {
  return cmdpkt::MakePacket(cmdpkt::CMD_SPIT, static_cast<std::uint8_t>(spits >> 8), static_cast<std::uint8_t>(spits),
                            head, mode, 1);
}

// Every nozzle fires `spits` times: the page's ink dot counts include them.
void AddSpitDots(SwathState* s, int spits) {
  // The second packet alone adds 1500 * 300 = 450000 dots, far beyond 16 bits.
  const std::uint32_t black = static_cast<std::uint32_t>(spits) * kBlackNozzles;
  const std::uint32_t colour = static_cast<std::uint32_t>(spits) * kColorNozzles;
  switch (s->bColorPlanes) {
    case 1:
      s->dwPageDots[0] += black;
      break;
    case 3:
      for (int p = 0; p < 3; ++p) s->dwPageDots[p] += colour;
      break;
    case 4:
      for (int p = 0; p < 3; ++p) s->dwPageDots[p] += colour;
      s->dwPageDots[3] += black;
      break;
    case 6:
      for (int p = 0; p < 6; ++p) s->dwPageDots[p] += colour;
      break;
  }
}

// A spit and the 1500-spit packet that always follows it.
int SpitPair(DVDATAREC* record, Path path, int spits, std::uint8_t mode) {
  SwathState* s = record->pSwathState;
  std::uint8_t head = HeadSelector(*s);
  // Dots are added only after a successful send, so if the second packet fails, the first one
  // stays counted.
  if (!Send(record, path, SpitPacket(spits, head, mode))) return 0;
  AddSpitDots(s, spits);
  if (!Send(record, path, SpitPacket(kSecondSpits, head, 0))) return 0;
  AddSpitDots(s, kSecondSpits);
  return 1;
}

// Sign and magnitude, not two's complement: minus 3 gives 0x83. The magnitude has to stay below
// 128 or it runs into the sign bit.
std::uint8_t SignedByte(int magnitude, bool negative) {
  return static_cast<std::uint8_t>((negative ? 0x80 : 0) | (magnitude & 0xFF));
}

}  // namespace

// With a = 8, b = 4 and c = 8, a non-photo head gets b2 = 8, b3 = 8, x = 16 and y = 8, so b4 is
// 0x08. For photo b3 is 16, x is -16 and y is 12, so b4 is 28, or 0x1C.
int Alignment(DVDATAREC* record) {
  const SwathState* s = record->pSwathState;
  const int a = s->bAlign[0], b = s->bAlign[1], c = s->bAlign[2], d = s->bAlign[3];
  const bool photo = s->bPrintHead == kHeadPhoto;
  const int b2 = b + 4;
  const int b3 = photo ? a + 8 : a;
  const int x = photo ? 2 * c - 32 : 2 * (16 - c);
  const int y = (b3 + 1) / 2 + (b2 + 1) / 2;
  // The two cartridge kinds count the third offset in opposite directions.
  std::uint8_t b4 = photo ? (x >= y ? SignedByte(x - y, true) : SignedByte(y - x, false))
                          : (x >= y ? SignedByte(x - y, false) : SignedByte(y - x, true));
  // Counts from the middle value 8: d = 10 gives 0x02 and d = 5 gives 0x83.
  std::uint8_t b5 = d >= 8 ? SignedByte(d - 8, false) : SignedByte(8 - d, true);
  cmdpkt::CommandPacket packet =
      cmdpkt::MakePacket(photo ? cmdpkt::CMD_ALIGN_PHOTO : cmdpkt::CMD_ALIGN, static_cast<std::uint8_t>(b2),
                         static_cast<std::uint8_t>(b3), b4, b5, 0);
  if (!Send(record, WriteToMon, packet)) {
    dbg::DebugPrint("CPGMarmot::Alignment: WriteToMon fail\n");
    return 0;
  }
  return 1;
}

int MaintenanceCmd(DVDATAREC* record) {
  unsigned temp = record->pSwathState->wEnvTemp;
  int spits = tables::SpitsFor(tables::SpitKind::kJobStart, temp);
  if (temp > 50) dbg::DebugPrint("MaintenanceCmd: EnvTemp out of range\n");
  return SpitPair(record, WriteToMon, spits, 1);
}

// The packet carries a count of zero, so no dots are added.
int MaintenanceCmd_EP(DVDATAREC* record) {
  return Send(record, WriteToMon, cmdpkt::MakePacket(cmdpkt::CMD_SPIT, 0x00, 0x00, 0x13, 0x00, 0x01));
}

int MaintenanceCmd_LF(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  unsigned temp = s->wEnvTemp;
  int spits = tables::SpitsFor(s->wSpitMode != 0 ? tables::SpitKind::kLineFeed : tables::SpitKind::kLineFeedIdle, temp);
  if (temp > 50) dbg::DebugPrint("MaintenanceCmd_LF: EnvTemp out of range\n");
  // Returning here leaves wSpitMode set, so the request waits for a later line feed.
  if (spits < 0) return 1;
  // Copied first, because the field is cleared before the packets that carry it are sent.
  std::uint8_t mode = static_cast<std::uint8_t>(s->wSpitMode);
  s->wSpitMode = 0;
  return SpitPair(record, OutToFile, spits, mode);
}

int MaintenanceMoveCmd(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  if (s->bSpitDue == 1) {
    unsigned temp = s->wEnvTemp;
    int spits = tables::SpitsFor(tables::SpitKind::kMove, temp);
    if (temp > 50) dbg::DebugPrint("MaintenanceMoveCmd: EnvTemp out of range\n");
    // A move sends this one packet, without the 1500-spit follow-up. The due flag is cleared only
    // once it has gone out.
    if (!Send(record, OutToFile, SpitPacket(spits, HeadSelector(*s), 0))) return 0;
    AddSpitDots(s, spits);
    s->bSpitDue = 0;
  } else {
    if (!Send(record, OutToFile, cmdpkt::MakePacket(cmdpkt::CMD_SPIT, 0x00, 0x00, 0x03, 0x00, 0x01))) return 0;
    // The fewer spits counted, the higher the mode: 19 gives 3, 20 to 40 give 2, and 41 gives 1.
    s->wSpitMode = s->wSpitCount <= 19 ? 3 : (s->wSpitCount <= 40 ? 2 : 1);
    s->wSpitCount = 0;
  }
  const bool twoHeadPart = s->bPrintHead >= kHeadColorBlack && s->bPrintHead <= kHeadBlackPart;
  const int position = twoHeadPart ? s->wHeaderCarriagePos : s->wCarriagePos;
  // Half the distance from home, sent high byte first: 600 units become 300, or 0x01, 0x2C.
  const int distance = (position - static_cast<int>(swath::kCarriageHome)) / 2;
  if (!Send(record, OutToFile,
            cmdpkt::MakePacket(cmdpkt::CMD_CARRIAGE_MOVE, 0x14, static_cast<std::uint8_t>(distance >> 8),
                               static_cast<std::uint8_t>(distance))))
    return 0;
  s->wSpitInterval = swath::kNoSpitInterval;
  return 1;
}

}  // namespace rasterpack
