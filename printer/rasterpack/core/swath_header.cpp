// Swath header and carriage positioning. Positions are carriage units in
// 16-bit arithmetic that wraps, as the device counts them.
#include "printer/rasterpack/core/swath_header.h"

#include <cstring>

#include "printer/rasterpack/core/commands.h"
#include "printer/rasterpack/core/device_tables.h"
#include "printer/rasterpack/core/output_paths.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "shared/command_packet.h"
#include "shared/debug_print.h"

namespace rasterpack {
namespace {

// Builds the four packets that go ahead of a swath's data and tracks where carriage and paper
// stand. BuildSwathHeader drives it: the first swath gets a paper feed and a carriage move, later
// ones continue from the stored positions. SwathFormat, SwathAdvance and SwathDataCmd then run in
// that order, since the first sets the start position the last one sends and the carriage position
// the second one works from. Whole heads send each packet at once. The parts of the
// colour-and-black head write into a swath block, which CompleteHeldBlock patches and sends when
// the following swath is known.
constexpr std::uint8_t kPreMoveUp = 0x1C;
constexpr std::uint8_t kPreMoveDown = 0x18;
constexpr std::uint8_t kMoveUp = 0x14;
constexpr std::uint8_t kMoveDown = 0x10;
// Places of the four packets in the swath block.
constexpr std::uint32_t kBlockDensity = 0;
// The packets lie eight bytes apart, which lets CompleteHeldBlock find the format and advance
// packets again and change them in place.
constexpr std::uint32_t kBlockFormat = 8;
constexpr std::uint32_t kBlockAdvance = 16;
constexpr std::uint32_t kBlockData = 24;

using U16 = std::uint16_t;
// Keeps the low 16 bits, so a negative sum wraps: -10 becomes 65526.
inline U16 W16(int v) { return static_cast<U16>(v); }

// The range test relies on the codes 2, 3 and 4 being consecutive, and it takes in the undivided
// code 2 as well.
bool IsTwoHeadPart(std::uint8_t code) { return code >= kHeadColorBlack && code <= kHeadBlackPart; }
bool IsBlackCode(std::uint8_t code) { return code == kHeadBlack || code == kHeadBlackPart; }

// The positions the carriage formulas below combine, in carriage units;
// the one-letter names are the formulas' terms, each from the SwathState
// field named beside it.
struct Positions {
  int u;          // carriage units per byte column at the resolution
  int q;          // the printing head's shift (wKHeadShift or wColorHeadShift)
  int o;          // carriage origin (wCarriageOrigin)
  int b;          // base position (wPosBase)
  int h;          // home position (wPosHome)
  int p, k, p2;   // photo, black and second photo positions (wPosPhoto, wPosBlack, wPosPhoto2)
  int e, e2;      // the two edge positions (wPosEdge, wPosEdge2)
  int c;          // where the carriage is (wCarriagePos)
  int left, right;            // this swath's extent (wSwathLeft, wSwathRight)
  int aheadLeft, aheadRight;  // the next swath's extent (wAheadLeft, wAheadRight)
  int colorLeft, colorRight;  // the colour part's scan (wColorScanLeft, wColorScanRight)
  int blackLeft, blackRight;  // the black part's scan (wKScanLeft, wKScanRight)
};

// A snapshot: c is the carriage position at the time of the call, so a caller that needs the
// position after a move must call again.
Positions PositionsOf(const SwathState& s) {
  Positions x{};
  x.u = CarriageUnits(s.bResolution);
  if (IsBlackCode(s.bPrintHead))
    x.q = s.bResolution == 0 ? 2 * s.wKHeadShift : s.wKHeadShift + 2;
  else
    x.q = s.bResolution == 0 ? 2 * s.wColorHeadShift : s.wColorHeadShift;
  x.o = s.wCarriageOrigin;
  x.b = s.wPosBase;
  x.h = s.wPosHome;
  x.p = s.wPosPhoto;
  x.k = s.wPosBlack;
  x.p2 = s.wPosPhoto2;
  x.e = s.wPosEdge;
  x.e2 = s.wPosEdge2;
  x.c = s.wCarriagePos;
  // Extents are byte columns and become carriage units here: column 100 is 3200 units at
  // resolution 0 and 800 at resolution 4. An empty left of 6000 at 32 units wraps to 60928.
  x.left = W16(s.wSwathLeft * x.u);
  x.right = W16(s.wSwathRight * x.u);
  x.aheadLeft = W16(s.wAheadLeft * x.u);
  x.aheadRight = W16(s.wAheadRight * x.u);
  x.colorLeft = W16(s.wColorScanLeft * x.u);
  x.colorRight = W16(s.wColorScanRight * x.u);
  x.blackLeft = W16(s.wKScanLeft * x.u);
  x.blackRight = W16(s.wKScanRight * x.u);
  return x;
}

// Where the colour-and-black head's part starts its swath.
U16 TwoHeadTarget(const SwathState& s, const Positions& x) {
  // A forward swath is approached from e units before its left edge, a backward one from beyond
  // its right edge, with twice the head shift added. The two parts differ in their offset: colour
  // subtracts p, black adds k.
  const bool forward = s.bForward == 1;
  if (s.bPrintHead == kHeadColorPart)
    return forward ? W16(x.h - x.e - x.p + x.b + x.colorLeft + x.o)
                   : W16(2 * x.q + x.colorRight - x.p + x.e + x.h + x.b + x.o);
  return forward ? W16(x.h - x.e + x.k + x.b + x.blackLeft + x.o)
                 : W16(2 * x.q + x.blackRight + x.e + x.h + x.k + x.b + x.o);
}

// Rows per swath of the head.
int HeadRows(const SwathState& s) { return s.bPrintHead == kHeadBlack ? s.wKRows : s.wColorRows; }

// With an interval of 4 this holds at counts 0, 5 and 10. The added 1 also keeps the divisor from
// being zero when the interval is 0, which makes every swath due.
bool SpitDueNow(const SwathState& s) { return s.wSwathCounter % (s.wSpitInterval + 1) == 0; }

// A packet by OutToFile, or into the swath block of the colour-and-black head.
int Emit(DVDATAREC* record, const cmdpkt::CommandPacket& packet, std::uint32_t blockOffset) {
  // The offset counts only for the block; a packet sent directly ignores it.
  if (IsTwoHeadPart(record->pSwathState->bPrintHead))
    return CopyToSwathBlock(record, packet.bytes, sizeof packet.bytes, blockOffset);
  return OutToFile(record, packet.bytes, sizeof packet.bytes);
}

// Byte 7 is the checksum, so every change to a packet already in the block has to be followed by
// this call.
void Renew(std::uint8_t* packet) { packet[7] = cmdpkt::CommandChecksum(packet); }

// In 64 bits: the feed goes out as 16 bits, whatever a swath number holds.
std::int64_t FirstFeed(const DVDATAREC* record) {
  const SwathState& s = *record->pSwathState;
  const std::int64_t n = HeadRows(s);
  const std::int64_t top = s.wTopMargin;
  const std::int64_t feed = tables::FirstSwathFeed(record->bMedia, s.bPrintHead, s.bResolution, record->bPaper);
  const std::int64_t cur = s.wCurSwath;
  if (IsTwoHeadPart(s.bPrintHead)) {
    switch (s.bShingle) {
      // Two feed units make one head row. Without shingling, this head adds whole swaths of 2 * n
      // units to the top row, where the other heads use wCurTop alone.
      case 0: return top + feed + 2 * n * cur + 2 * static_cast<std::int64_t>(s.wCurTop);
      case 1: return top + feed + (cur - 1) * n;
      case 2: return top + feed + (n >> 1) * cur - ((3 * n) >> 1);
      default: return top;
    }
  }
  // Each shingled swath moves 2 * n units divided by the number of passes, and the subtracted term
  // makes the offset zero at swath number passes - 1. In mode 2 with n = 48, swath 3 gives 72 - 72
  // = 0 and swath 5 gives 120 - 72 = 48.
  switch (s.bShingle) {
    case 0: return top + feed + 2 * static_cast<std::int64_t>(s.wCurTop);
    case 1: return top + feed + (cur - 1) * n;
    case 2: return top + feed + (n >> 1) * cur - ((3 * n) >> 1);
    case 3: return top + feed + (2 * n * cur) / 3 - (4 * n) / 3;
    case 4: return top + feed + (n >> 2) * cur - ((7 * n) >> 2);
    case 5: return top + feed + (n >> 3) * cur - ((15 * n) >> 3);
    default: return top;
  }
}

// From resolution code 3 on the passes interleave rows: swath s lies at
// s x (its band's rows) + (s mod 2). A move between two swaths therefore
// changes the row parity along with the swath number's, over any number of
// bands, not only over one: without it every row below a white gap of an
// odd number of bands prints a line off.
std::int64_t ParityStep(std::int32_t from, std::int32_t to) { return std::int64_t{to & 1} - (from & 1); }

// Paper advance of the held block's swath, to the swath now starting.
std::int64_t HeldBlockAdvance(const SwathState& s) {
  const std::int64_t n = s.wColorRows;
  // The distance is counted from the swath whose header is in the block, so wPrevHeaderSwath must
  // still hold the old number here.
  const std::int64_t d = static_cast<std::int64_t>(s.wCurSwath) - s.wPrevHeaderSwath;
  if (s.bResolution < 3) {
    switch (s.bShingle) {
      // Two parts with the same swath number print at one paper position, hence no advance.
      // Otherwise the tail rows shorten it: n = 64, d = 1 and 10 tail rows give 128 - 20 = 108.
      case 0: return d == 0 ? 0 : 2 * n * d - 2 * s.wTailRows;
      case 1: return n * d;
      case 2: return (n >> 1) * d;
      default: return 0;
    }
  }
  const std::int64_t parity = ParityStep(s.wPrevHeaderSwath, s.wCurSwath);
  // With n = 64, going from swath 4 to 5 gives 64 + 1 = 65, and from 5 to 6 gives 64 - 1 = 63.
  if (s.bResolution == 3) return n * d + parity;
  if (s.bResolution == 4) return (n * d) / 2 + parity;
  return 0;
}

// The held block of the colour-and-black head gets the carriage move to the
// new swath and its paper advance, then goes out.
int CompleteHeldBlock(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  const std::int64_t advance = HeldBlockAdvance(*s);
  // The maintenance move comes before the positions are read, so the distance below starts from
  // whatever carriage position it leaves.
  if (SpitDueNow(*s) && !MaintenanceMoveCmd(record)) return 0;
  const Positions x = PositionsOf(*s);
  const U16 before = s->wCarriagePos;
  const U16 target = TwoHeadTarget(*s, x);
  // An unchanged position counts as down, with distance 0.
  const bool up = target > before;
  const int distance = up ? target - before : before - target;
  s->wCarriagePos = target;
  // Packets carry carriage distances in steps of two units.
  const U16 half = W16(distance / 2);
  std::uint8_t* format = s->pSwathBlock + kBlockFormat;
  std::uint8_t* adv = s->pSwathBlock + kBlockAdvance;
  // Bit 0x40 is the direction flag SwathFormat put in the held packet; bForward, in contrast,
  // already describes the new swath.
  const bool held = (format[2] & 0x40) != 0;
  // The carriage gets to the new swath by lengthening the held swath's run,
  // by the held swath's pre-move, or, when neither fits the direction, the
  // distance is carried into the new swath's run.
  if ((held && up) || (!held && !up)) {
    // The move continues the held swath's own direction, so its run just gets longer: a field of
    // 400 and a move from 1000 to 1600 give 400 + 300 = 700.
    cmdpkt::PutBE16(format + 5, W16(cmdpkt::GetBE16(format + 5) + half));
    Renew(format);
    s->wHeaderCarriagePos = target;
  } else if (held && !up && s->bForward == 1) {
    // SwathAdvance has already written the downward pre-move code for a part, so only the distance
    // is missing.
    cmdpkt::PutBE16(adv + 3, half);
    s->wHeaderCarriagePos = target;
  } else if (!held && up && s->bForward == 0) {
    // The packet was built with the downward code, so the direction has to be changed along with
    // the distance.
    adv[2] = kPreMoveUp;
    cmdpkt::PutBE16(adv + 3, half);
    s->wHeaderCarriagePos = target;
  } else {
    // SwathFormat adds this carry to the run of the new swath. Until then the header position
    // stays where the carriage was before the move.
    s->bHeaderCarry = 1;
    s->wHeaderCarry = static_cast<std::int16_t>(half);
    s->wHeaderCarriagePos = before;
  }
  cmdpkt::PutBE16(adv + 5, static_cast<U16>(advance));
  // The checksum is renewed in every branch, because the paper advance is always written, even
  // when the pre-move is untouched.
  Renew(adv);
  if (!OutToFile(record, s->pSwathBlock, swath::kSwathBlockHeader + s->dwBlockData)) return 0;
  // The block stops being pending only after it has gone out; a failed send leaves the flag set.
  s->bBlockPending = 0;
  return 1;
}

}  // namespace

// Units in one byte column. They halve as the columns get finer, and a code not listed counts as
// draft.
int CarriageUnits(int res) {
  switch (res) {
    case 0: return 32;
    case 2: case 3: return 16;
    case 4: return 8;
    case 6: return 4;
    case 8: return 2;
    default: return 32;
  }
}

// Feeds the paper and adds the feed to wPaperPos. A position other than zero is what tells
// BuildSwathHeader that the page's first feed is done. If the maintenance step fails, the result
// is 0 although the feed is already sent and counted.
int LineFeed(DVDATAREC* record, std::uint16_t rows) {
  SwathState* s = record->pSwathState;
  cmdpkt::CommandPacket feed = cmdpkt::MakePacket(cmdpkt::CMD_LINE_FEED, 0x10, static_cast<std::uint8_t>(rows >> 8),
                                                  static_cast<std::uint8_t>(rows), 0xFE, 0x00);
  if (!OutToFile(record, feed.bytes, sizeof feed.bytes)) return 0;
  s->wPaperPos += rows;
  // The 300 dpi draft quality does without the spit after a line feed.
  if (record->lPrintQuality != -1 && !MaintenanceCmd_LF(record)) {
    dbg::DebugPrint("LineFeed: MaintenanceCmd_LF fail\n");
    return 0;
  }
  return 1;
}

// Brings the carriage to the start of the page's first swath; later swaths are reached by the
// moves inside the format and advance packets.
int CarriageMove(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  const Positions x = PositionsOf(*s);
  U16 target;
  if (IsTwoHeadPart(s->bPrintHead)) {
    target = TwoHeadTarget(*s, x);
  } else {
    // Whole heads start e units before the left edge whatever bForward says; the photo codes also
    // subtract the photo position.
    target = W16(x.h - x.e + x.b + x.o + x.left);
    if (s->bPrintHead == kHeadPhoto || s->bPrintHead == kHeadPhotoPart) target = W16(target - x.p);
  }
  const U16 c = s->wCarriagePos;
  std::uint8_t direction;
  // With no distance to go, a packet with distance 0 is still built, and the head type alone
  // decides its direction code.
  if (target < c)
    direction = kMoveDown;
  else if (target > c)
    direction = kMoveUp;
  else
    direction = IsTwoHeadPart(s->bPrintHead) ? kMoveDown : kMoveUp;
  const int distance = target > c ? target - c : c - target;
  const bool draftBlack = s->bPrintHead == kHeadBlack && s->bResolution == 0;
  if (!(target >= c && draftBlack)) s->wCarriagePos = target;
  // The black head in draft mode starts from where it stands.
  if (draftBlack) return 1;
  cmdpkt::CommandPacket move = cmdpkt::MakePacket(cmdpkt::CMD_CARRIAGE_MOVE, direction,
                                                  static_cast<std::uint8_t>((distance / 2) >> 8),
                                                  static_cast<std::uint8_t>(distance / 2));
  return OutToFile(record, move.bytes, sizeof move.bytes);
}

int SwathFormat(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  const std::uint8_t code = s->bPrintHead;
  const bool black = IsBlackCode(code);
  // 6 is the value the coverage checks return for an overloaded column group.
  const bool heavy = s->wSwathKind == 6;
  const bool hot = s->wEnvTemp > 35;

  // For black, heat takes precedence over heavy ink: at resolution 0 a heavy swath gets 5, but 4
  // once the temperature is above 35. Colour ignores the temperature.
  int shade = 2;
  switch (s->bResolution) {
    case 0:
    case 1: shade = black ? (hot ? 4 : heavy ? 5 : 3) : (heavy ? 1 : 3); break;
    case 2:
    case 3: shade = black ? (hot ? 4 : heavy ? 4 : 5) : (heavy ? 0 : 2); break;
    case 4: shade = black ? (hot ? 4 : 5) : 2; break;
    default: shade = 2; break;
  }
  // One-way printing always counts as forward. The photo head prints its first part forward and
  // the photo part on the way back, whatever bForward holds.
  int f = 1;
  switch (code) {
    case kHeadBlack:
    case kHeadColor: f = s->bBidirectional == 1 ? s->bForward : 1; break;
    case kHeadColorPart:
    case kHeadBlackPart: f = s->bForward; break;
    case kHeadPhoto: f = 1; break;
    case kHeadPhotoPart: f = 0; break;
  }
  const bool colourHead = !(code == kHeadBlack || code == kHeadBlackPart || code == kHeadPhotoPart);
  // Bit 7 marks the colour heads, bit 6 the direction, bits 3 to 5 the shade, and the pass phase
  // is or'ed in. A forward colour swath of shade 2 gives 0xD0 before the phase bits.
  const std::uint8_t flags =
      static_cast<std::uint8_t>((colourHead ? 0x80 : 0) | (f ? 0x40 : 0) | (shade & 7) << 3 |
                                tables::PassPhaseBits(s->bResolution, code, s->bBidirectional == 1, s->wCurSwath));

  const Positions x = PositionsOf(*s);
  int run = 0, start = 0;
  const bool forward = s->bForward == 1;
  switch (code) {
    case kHeadBlack:
    case kHeadColor:
      if (s->bBidirectional != 1) {
        run = x.e2 + 2 * x.q + x.o + x.b + x.h + x.right - x.c;
        start = x.o + x.b + x.h + x.left;
      } else if (f == 1) {
        // The run goes on to the further right edge of this swath and the next, so the way back
        // can start beyond the next one: with edges at 3200 and 4000 it is 800 units longer.
        run = x.e2 + 2 * x.q + x.o + x.b + x.h + (x.right > x.aheadRight ? x.right : x.aheadRight) - x.c;
        start = x.o + x.b + x.h + x.left;
      } else {
        // On the way back the same is done at the left, with the lower of the two left edges.
        run = x.e + x.c - x.o - x.b - x.h - (x.left < x.aheadLeft ? x.left : x.aheadLeft);
        start = x.o + 2 * x.q + x.b + x.h + x.right;
      }
      break;
    case kHeadColorPart:
      // The run of a part depends on its width and not on x.c, because CarriageMove or
      // CompleteHeldBlock has already dealt with getting to its start.
      run = 2 * x.q + (x.right - x.left) + x.e2 + x.e;
      start = forward ? x.h - x.p + x.b + x.left + x.o : 2 * x.q + x.right - x.p + x.h + x.b + x.o;
      break;
    case kHeadBlackPart:
      run = 2 * x.q + (x.right - x.left) + x.e2 + x.e;
      start = forward ? x.h + x.k + x.b + x.left + x.o : 2 * x.q + x.right + x.h + x.k + x.b + x.o;
      break;
    case kHeadPhoto: {
      // a0 is the photo swath's lead-in point. A carriage left of it runs from where it stands;
      // otherwise the run is counted from a0, which is the first formula with a0 in place of x.c.
      const U16 a0 = W16(x.o - x.p - x.e + x.b + x.h + x.left);
      if (x.c < a0)
        run = x.e2 + x.p2 + 2 * x.q - x.c + x.o + x.b + x.h + x.right;
      else
        run = x.e2 + x.p2 + 2 * x.q - x.left + x.p + x.e + x.right;
      start = x.o - x.p + x.b + x.h + x.left;
      break;
    }
    case kHeadPhotoPart:
      run = x.e2 + x.e + x.p - (x.left < x.aheadLeft ? x.left : x.aheadLeft) + 2 * x.q + x.p2 + x.right;
      start = x.h + x.b + x.o + 2 * x.q + x.p2 + x.right;
      break;
  }
  const U16 w = W16(run);
  s->wSwathStart = W16(start);

  // Whole heads have their maintenance move here; the parts have theirs in CompleteHeldBlock,
  // before the held block goes out.
  if (code == kHeadBlack || code == kHeadColor) {
    ++s->wSpitCount;
    if (SpitDueNow(*s) && !MaintenanceMoveCmd(record)) return 0;
  }
  // The stored position is used and not x.c, so a change made by the maintenance move is kept.
  s->wCarriagePos = forward ? W16(s->wCarriagePos + w) : W16(s->wCarriagePos - w);
  // Halved and rounded up so that the run is not cut short: 1001 units give 501.
  int field = (w + 1) / 2;
  if (s->bHeaderCarry == 1) {
    field += s->wHeaderCarry;
    // Cleared at once, so that a carried distance lengthens one swath only.
    s->bHeaderCarry = 0;
  }
  const int columns = s->bResolution == 0 ? 2 * s->wColumns : s->wColumns;
  cmdpkt::CommandPacket density = cmdpkt::MakePacket(cmdpkt::CMD_SWATH_DENSITY, s->bDensity);
  cmdpkt::CommandPacket format = cmdpkt::MakePacket(
      s->bCompressed == 1 ? cmdpkt::CMD_SWATH_FORMAT_COMPRESSED : cmdpkt::CMD_SWATH_FORMAT_RAW, flags,
      static_cast<std::uint8_t>(columns >> 8), static_cast<std::uint8_t>(columns),
      static_cast<std::uint8_t>(W16(field) >> 8), static_cast<std::uint8_t>(field));
  if (!Emit(record, density, kBlockDensity) || !Emit(record, format, kBlockFormat)) return 0;
  // The direction turns only after both packets were accepted, so a failure leaves bForward as it
  // was.
  if (s->bBidirectional == 1) s->bForward = static_cast<std::uint8_t>(1 - f);
  return 1;
}

int SwathAdvance(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  const std::uint8_t code = s->bPrintHead;
  // A head that prints one way has to travel back before its next swath, and this packet can carry
  // that move.
  const bool oneWay = (code == kHeadBlack || code == kHeadColor) && s->bBidirectional != 1;
  int preMove = 0;
  bool up = true;
  if (oneWay) {
    const Positions x = PositionsOf(*s);
    // An empty next swath has its left above its right and asks for no move.
    if (x.aheadLeft < x.aheadRight) {
      const U16 target = W16(x.o - x.e + x.b + x.h + x.aheadLeft);
      const U16 c = s->wCarriagePos;
      const int distance = target > c ? target - c : c - target;
      up = target > c;
      s->wCarriagePos = target;
      preMove = (distance + 1) / 2;
    }
  }
  // With no next swath the current one stands in, which makes the paper advance 0.
  if (s->wNextSwath == swath::kNone) s->wNextSwath = s->wCurSwath;
  if (s->wNextTop == swath::kNone) s->wNextTop = s->wCurTop;

  std::int64_t advance = 0;
  // The colour and black parts keep 0 here and get their advance in CompleteHeldBlock. The first
  // photo part keeps 0 too, since the photo part that follows it carries the advance.
  if (code == kHeadBlack || code == kHeadColor || code == kHeadPhotoPart) {
    const std::int64_t n = HeadRows(*s);
    const std::int64_t bands = static_cast<std::int64_t>(s->wNextSwath) - s->wCurSwath;
    if (s->bResolution < 3) {
      switch (s->bShingle) {
        // Two units per row again: tops of 100 and 130 give 60.
        case 0: advance = 2 * (static_cast<std::int64_t>(s->wNextTop) - s->wCurTop); break;
        case 1: advance = bands * n; break;
        case 2: advance = (bands * n) / 2; break;
        case 3: advance = (2 * n * bands) / 3; break;
      }
    } else {
      const int g = s->bResolution == 3 ? 1 : s->bResolution == 4 ? 2 : s->bResolution == 6 ? 4 : 8;
      // With n = 64 at resolution 6, swath 4 to 5 advances 16 + 1 = 17 and swath 5 to 6 advances
      // 16 - 1 = 15.
      advance = (bands * n) / g + ParityStep(s->wCurSwath, s->wNextSwath);
    }
  }
  s->wPaperPos += static_cast<std::int32_t>(advance);

  std::uint8_t direction = kPreMoveDown;
  int field = 0;
  // True one count before SpitDueNow: with an interval of 4, at count 4. The packet then carries
  // no pre-move.
  const bool spitNext = s->wSwathCounter % (s->wSpitInterval + 1) == s->wSpitInterval;
  if (oneWay && !spitNext) {
    direction = up ? kPreMoveUp : kPreMoveDown;
    field = preMove;
  }
  cmdpkt::CommandPacket packet =
      cmdpkt::MakePacket(cmdpkt::CMD_SWATH_ADVANCE, direction, static_cast<std::uint8_t>(W16(field) >> 8),
                         static_cast<std::uint8_t>(field), static_cast<std::uint8_t>(static_cast<U16>(advance) >> 8),
                         static_cast<std::uint8_t>(advance));
  return Emit(record, packet, kBlockAdvance);
}

int SwathDataCmd(DVDATAREC* record, std::uint32_t dataLength) {
  SwathState* s = record->pSwathState;
  // wSwathStart comes from SwathFormat for this same swath. The length has three bytes, enough for
  // 16777215.
  const U16 half = W16(s->wSwathStart / 2);
  std::uint8_t length[3];
  cmdpkt::PutBE24(length, dataLength);
  cmdpkt::CommandPacket packet = cmdpkt::MakePacket(cmdpkt::CMD_SWATH_DATA, length[0], length[1], length[2],
                                                    static_cast<std::uint8_t>(half >> 8),
                                                    static_cast<std::uint8_t>(half));
  return Emit(record, packet, kBlockData);
}

int BuildSwathHeader(DVDATAREC* record, std::uint32_t dataLength) {
  SwathState* s = record->pSwathState;
  const bool twoHead = IsTwoHeadPart(s->bPrintHead);
  if (s->wPaperPos == 0) {
    if (!LineFeed(record, static_cast<U16>(FirstFeed(record))) || !CarriageMove(record)) return 0;
  } else if (twoHead && s->bBlockPending) {
    if (!CompleteHeldBlock(record)) return 0;
  }
  // Set only after the held block is complete, since its advance is measured from the earlier
  // number.
  if (twoHead) s->wPrevHeaderSwath = s->wCurSwath;
  if (!SwathFormat(record) || !SwathAdvance(record) || !SwathDataCmd(record, dataLength)) return 0;
  return 1;
}

int CopyToSwathBlock(DVDATAREC* record, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t offset) {
  SwathState* s = record->pSwathState;
  // The offset is tested first, so the subtraction cannot go below zero, and no sum of offset and
  // count is formed that could wrap. Nothing is written when the bytes do not fit.
  if (!s->pSwathBlock || offset > swath::kSwathBlockBytes || count > swath::kSwathBlockBytes - offset) {
    dbg::DebugPrint("CopyToSwathBlock: %lu bytes at %lu do not fit the swath block\n",
                    static_cast<unsigned long>(count), static_cast<unsigned long>(offset));
    return 0;
  }
  std::memcpy(s->pSwathBlock + offset, bytes, count);
  return 1;
}

}  // namespace rasterpack
