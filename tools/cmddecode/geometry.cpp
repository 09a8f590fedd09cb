// Print-mode geometry: which heads print, their rows, nozzle offsets and
// delays, and the packed-column nozzle maps, worked out as the swath engine
// lays them out.
#include "tools/cmddecode/geometry.h"

namespace cmddec {
namespace {

constexpr int kCarriageOrigin = 156;  // wCarriageOrigin
constexpr int kPosHome = 12600;       // wPosHome
constexpr int kPosPhoto = 800;        // wPosPhoto
constexpr int kPosBlack = 630;        // wPosBlack
constexpr int kPosPhoto2 = 550;       // wPosPhoto2
constexpr int kKExtraRows = 12;       // wKExtraRows of the black-and-colour head

bool ValidResolution(int res) { return res == 0 || res == 2 || res == 3 || res == 4 || res == 6 || res == 8; }

// The result is both the head layout selector in MakeGeometry and the key for the device tables;
// -1 makes MakeGeometry reject the mode.
int ConfigOf(int planes) {
  switch (planes) {
    case 1: return 0;
    case 3: return 1;
    case 4: return 2;
    case 6: return 5;
    default: return -1;
  }
}

bool Bidirectional(const PrintMode& m) {
  int r = m.resolution;
  switch (m.planes) {
    case 1: return r == 0 || r == 2 || r == 3 || r == 4;
    case 3: return r == 0 || r == 2 || ((r == 3 || r == 4) && m.media != 1 && m.media != 2);
    case 4: return r == 0 || r == 2;
    default: return false;
  }
}

// Reads the resolution from g.mode, so MakeGeometry must store the mode before calling this. Only
// head row 0 gets a plane; the other two rows keep kNoPlane.
void SetBlack(const Geometry& g, HeadGeometry* h, int code, int rows, int offset, int plane) {
  int res = g.mode.resolution;
  h->code = code;
  h->black = true;
  h->column_bytes = 38;
  h->rows = rows;
  h->nozzle_offset = offset;
  int shift = res == 0 ? 5 : 10;  // wKHeadShift
  h->margin = shift;
  // Q is 2 * 5 = 10 at resolution 0 and 10 + 2 = 12 at the others.
  h->q_shift = res == 0 ? 2 * shift : shift + 2;
  h->extra_columns = (res == 2 || res == 3 || res == 4) ? 2 : 0;
  h->plane_of_row[0] = plane;
  h->delay_even[0] = 0;
  h->delay_odd[0] = shift;
}

// Colour (planes 2, 1, 0 on head rows 0, 1, 2) or photo head (3, 5, 4).
void SetColour(const Geometry& g, HeadGeometry* h, int code, int rows, int offset, bool photo) {
  int res = g.mode.resolution;
  h->code = code;
  h->black = false;
  h->column_bytes = 54;
  h->rows = rows;
  h->nozzle_offset = offset;
  int shift = res == 0 ? 59 : 118;  // wColorHeadShift
  h->margin = shift;
  h->q_shift = res == 0 ? 2 * shift : shift;
  const int colour[3] = {2, 1, 0};
  const int photo_planes[3] = {3, 5, 4};
  // The longest delay equals the margin: 2 * 27 + 5 = 59 at resolution 0, 2 * 54 + 10 = 118
  // otherwise. Change step, stagger and shift together, or the staggered start no longer covers
  // the last head row.
  int step = res == 0 ? 27 : 54;
  int stagger = res == 0 ? 5 : 10;
  for (int i = 0; i < 3; ++i) {
    h->plane_of_row[i] = photo ? photo_planes[i] : colour[i];
    h->delay_even[i] = step * i;
    h->delay_odd[i] = step * i + stagger;
  }
}

}  // namespace

int DotsPerPixel(const PrintMode& m) {
  switch (m.resolution) {
    case 2: return (m.media == 0 && m.planes == 4) ? 1 : 2;
    case 3: return ((m.media == 1 || m.media == 2) && (m.planes == 3 || m.planes == 6)) ? 2 : 1;
    case 4: return 2;
    case 6: return 4;
    case 8: return 8;
    default: return 1;
  }
}

// The two special cases test the same modes as DotsPerPixel and must stay in step with it: 1 dot
// goes with 1 line, and 2 dots at resolution 3 with 4 lines.
int LinesPerRow(const PrintMode& m) {
  if (m.resolution == 2 && m.media == 0 && m.planes == 4) return 1;
  if (m.resolution == 3 && (m.media == 1 || m.media == 2) && (m.planes == 3 || m.planes == 6)) return 4;
  return 2;
}

// Rounds up to whole bytes before scaling, so a width of 10 at 2 dots per pixel gives 2 * 2 = 4
// bytes, not the 3 that 20 packed dots would need.
int LineBytes(const PrintMode& m) { return (m.swath_width + 7) / 8 * DotsPerPixel(m); }

// The order is the plane numbering used by plane_of_row: colour rows 2, 1, 0 are Y, M, C and photo
// rows 3, 5, 4 are K, LM, LC.
std::vector<std::string> InkNames(int planes) {
  switch (planes) {
    case 1: return {"K"};
    case 3: return {"C", "M", "Y"};
    case 4: return {"C", "M", "Y", "K"};
    case 6: return {"C", "M", "Y", "K", "LC", "LM"};
    default: return {};
  }
}

std::string CheckMode(const PrintMode& m) {
  Geometry g;
  std::string why;
  if (!MakeGeometry(m, &g, &why)) return why;
  return std::string();
}

// Clears *g before reading m, so m must not refer to g->mode. On failure *g holds just the mode
// and config, and why must point to a string; on success *why is left untouched.
bool MakeGeometry(const PrintMode& m, Geometry* g, std::string* why) {
  *g = Geometry();
  g->mode = m;
  g->config = ConfigOf(m.planes);
  int res = m.resolution;
  // The comma operator stores the message and then returns false.
  if (g->config < 0) return *why = "planes must be 1, 3, 4 or 6", false;
  if (!ValidResolution(res)) return *why = "resolution must be 0, 2, 3, 4, 6 or 8", false;
  if ((g->config == 0 || g->config == 2) && (res == 6 || res == 8))
    return *why = "resolution 6 and 8 need 3 or 6 planes", false;
  if (m.swath_width <= 0 || m.swath_width > 20000) return *why = "swath width must be 1..20000 dots", false;
  if (m.align_d < 1 || m.align_d > 16) return *why = "alignment value D must be 1..16", false;
  if (m.media < 0 || m.paper < 0) return *why = "media and paper indices must not be negative", false;

  g->line_bytes = LineBytes(m);
  g->dots_per_byte = res == 4 ? 4 : res == 6 ? 2 : res == 8 ? 1 : 8;
  // A byte column spans 8 dot positions and one pass fills d of them, so gap is the number of
  // sub-positions: 1 at resolutions 0, 2 and 3, then 2, 4 and 8 at 4, 6 and 8.
  g->gap = 8 / g->dots_per_byte;
  g->units_per_byte = res == 0 ? 32 : (res == 2 || res == 3) ? 16 : res == 4 ? 8 : res == 6 ? 4 : 2;
  bool interleaved = res >= 3;
  // Feed per line times nozzle step is 2 in both cases, so neighbouring nozzles stay two feed
  // units apart.
  g->feed_per_line = interleaved ? 1 : 2;
  g->nozzle_step = interleaved ? 2 : 1;
  g->bidirectional = Bidirectional(m);
  g->composite_black = g->config == 2 && res == 0 && m.media == 0;
  // The table lookups come after the checks, so they see no config of -1 and no negative media or
  // paper index.
  g->top_margin = TopMarginTable(g->config, res, m.paper);
  g->pos_base = PosBaseTable(g->config, m.media, res, m.paper);

  bool p2829 = m.paper == 28 || m.paper == 29;
  // The 1-based alignment value becomes an offset of 0 to 15 nozzles, applied to the second head
  // when there are two.
  int d = m.align_d - 1;
  int first_code = 0;
  int first_rows = 0;
  switch (g->config) {
    case 0: {
      int rows = p2829 ? 200 : 300;
      SetBlack(*g, &g->heads[1], 0, rows, p2829 ? 60 : 0, 0);
      g->has_head[1] = true;
      first_code = 0;
      first_rows = rows;
      break;
    }
    case 1: {
      int rows = p2829 ? 128 : 144;
      SetColour(*g, &g->heads[0], 1, rows, 0, false);
      g->has_head[0] = true;
      first_code = 1;
      first_rows = rows;
      break;
    }
    case 5:
      SetColour(*g, &g->heads[0], 5, 128, 8, false);
      SetColour(*g, &g->heads[1], 7, 128, d, true);
      g->has_head[0] = g->has_head[1] = true;
      first_code = 5;
      first_rows = 128;
      break;
    case 2: {
      bool plain = res == 0;  // the only resolution without shingling here
      int colour_rows = p2829 ? 72 : 136;
      int k_rows = plain ? 2 * colour_rows : colour_rows;
      // With D = 5, paper 28 and resolution 0 this is 4 + 64 + 12 = 80. The largest reach is 15 +
      // 12 + 272 = 299 on other papers, which still fits the 300 nozzles of the black map.
      int k_offset = d + (p2829 ? 64 : 0) + (plain ? 12 : 0);
      SetColour(*g, &g->heads[0], 3, colour_rows, 8, false);
      SetBlack(*g, &g->heads[1], 4, k_rows, k_offset, 3);
      // The black rows sit above the colour rows in the black area: one
      // colour band without shingling, else the bands of the area's layout
      // plus the extra rows.
      if (plain) g->heads[1].row_base = -colour_rows;
      else if (res == 2) g->heads[1].row_base = -(colour_rows + kKExtraRows);
      else g->heads[1].row_base = -2 * (colour_rows + kKExtraRows);
      g->has_head[0] = g->has_head[1] = true;
      first_code = 3;
      first_rows = colour_rows;
      break;
    }
  }
  g->first_feed = FirstFeedTable(first_code, m.media, res, m.paper);
  // Code 5 at resolution 6 gives 128 / 4 = 32 rows; 0 marks a mode that is not interleaved.
  g->band_rows = interleaved ? first_rows / g->gap : 0;
  return true;
}

std::uint16_t StartBase(const Geometry& g, const HeadGeometry& h, bool forward) {
  int base = kCarriageOrigin + g.pos_base + kPosHome;
  // A backward swath starts two Q further on. Code 4 at resolution 2 has Q = 12, so its backward
  // base is 156 + 12600 + 24 + 630 = 13410 plus pos_base.
  if (!forward) base += 2 * h.q_shift;
  switch (h.code) {
    case 3: base -= kPosPhoto; break;
    case 4: base += kPosBlack; break;
    case 5: base -= kPosPhoto; break;
    case 7: base += kPosPhoto2; break;
    default: break;
  }
  return static_cast<std::uint16_t>(base);
}

// The first two readings compute the sub-position from V, while kByTable searches the phases of
// the mode. Only the search can set *ambiguous, so its caller has to check that flag as well as
// the result.
int FineShiftFromFlags(const Geometry& g, const HeadGeometry& h, bool forward, int v, FineShift reading,
                       bool* ambiguous) {
  *ambiguous = false;
  int res = g.mode.resolution;
  int period = PhasePeriod(res);
  if (period == 1) return v == 0 ? 0 : -1;
  // One of the 8 positions in a byte column is u / 8 units, or u / 2 quarters. At resolution 6 the
  // scale is 2, so V = 0, 2, 4, 6 mean sub-positions 0 to 3; mirrored backward, V = 6 gives 0.
  int scale = g.units_per_byte / 2;  // V counts quarters of a carriage unit
  switch (reading) {
    case FineShift::kDirect:
      return (v % scale == 0 && v / scale < g.gap) ? v / scale : -1;
    case FineShift::kMirrorBackward:
      if (v % scale != 0 || v / scale >= g.gap) return -1;
      return forward ? v / scale : g.gap - 1 - v / scale;
    case FineShift::kByTable:
      break;
  }
  int found = -1;
  // Runs through all phases even after a match, since a later one may share V with a different
  // sub-position. The first match is returned; repeats of the same sub-position are not ambiguous.
  for (int phase = 0; phase < period; ++phase) {
    if (PassFlagV(res, h.code, g.bidirectional, phase) != v) continue;
    int sub = SubPosition(res, phase);
    if (found >= 0 && found != sub) *ambiguous = true;
    if (found < 0) found = sub;
  }
  return found;
}

namespace {

struct ColumnMaps {
  NozzleRef black[38 * 8];
  NozzleRef colour[54 * 8];
  ColumnMaps();
};

ColumnMaps::ColumnMaps() {
  {
    NozzleRef* map = black;
    for (int k = 0; k < 19; ++k) {
      // 4 and 19 have no common factor, so a and e each take all values 0 to 18 once. Byte 0
      // starts with a = 1 and e = 14, putting nozzle 1 in bit 7 and nozzle 28 in bit 6.
      int a = (1 + 4 * k) % 19;
      int e = (14 + 4 * k) % 19;
      for (int half = 0; half < 2; ++half) {
        int byte = 2 * k + half;
        for (int j = 0; j < 4; ++j) {
          int odd = 38 * j + 2 * a - 1 + 152 * half;
          int even = 38 * j + 2 * e + 152 * half;
          NozzleRef& o = map[byte * 8 + 2 * j];      // bit 7 - 2j
          NozzleRef& v = map[byte * 8 + 2 * j + 1];  // bit 6 - 2j
          // The 304 bits outnumber the 300 nozzles. The formulas yield -1, 0, 301 and 302 once
          // each, and those four bits become nozzle 0.
          o = {0, static_cast<std::uint16_t>(odd >= 1 && odd <= 300 ? odd : 0)};
          v = {0, static_cast<std::uint16_t>(even >= 1 && even <= 300 ? even : 0)};
        }
      }
    }
  }
  {
    NozzleRef* map = colour;
    for (int k = 0; k < 18; ++k) {
      // Stepping by 4 modulo 18 reaches only even values; k / 9 adds 1 from k = 9 on, so the
      // second half gives the odd ones. Without it nozzles would repeat and others be missing. All
      // 432 bits carry one of 3 * 144 nozzles.
      int a = (4 * k + k / 9) % 18;
      int b = (a + 11) % 18;
      for (int i = 0; i < 3; ++i) {
        int byte = 3 * k + i;
        for (int j = 0; j < 4; ++j) {
          map[byte * 8 + 2 * j] = {static_cast<std::uint8_t>(i), static_cast<std::uint16_t>(36 * j + 2 * a + 1)};
          map[byte * 8 + 2 * j + 1] = {static_cast<std::uint8_t>(i), static_cast<std::uint16_t>(36 * j + 2 * b + 2)};
        }
      }
    }
  }
}

const ColumnMaps& Maps() {
  // Built on the first call and kept until the program ends, so the pointers handed out below stay
  // valid.
  static const ColumnMaps maps;
  return maps;
}

}  // namespace

const NozzleRef* BlackColumnMap() { return Maps().black; }
const NozzleRef* ColourColumnMap() { return Maps().colour; }

}  // namespace cmddec
