// Test-side stream builder (see stream_builder.h). It lays out swaths as the
// intake and the packers do for whole bands and writes exact paper moves.
#include "tools/cmddecode/tests/stream_builder.h"

#include <algorithm>
#include <map>

#include "shared/command_packet.h"
#include "tools/cmddecode/geometry.h"

namespace cmdtest {
namespace {

using cmddec::InputLine;
using cmddec::PrintMode;

void Put(Bytes* out, std::uint8_t cmd, std::uint8_t a = 0, std::uint8_t b = 0, std::uint8_t c = 0, std::uint8_t d = 0,
         std::uint8_t e = 0) {
  cmdpkt::CommandPacket p = cmdpkt::MakePacket(cmd, a, b, c, d, e);
  out->insert(out->end(), p.bytes, p.bytes + 8);
}

// One head as the packers see it.
struct Head {
  // Selects the case in PageBuilder::Start and is handed to PassFlagV; Run also tells the two
  // heads of a six-plane job apart by it.
  int code;
  bool black;
  int rows;
  // Nozzles skipped before staging row 0: row s prints with nozzle offset + 1 + s, so offset 8
  // with 128 rows uses nozzles 9 to 136.
  int offset;
  // Columns added for the nozzle delays. It equals the head's largest delay, which keeps the last
  // dot of a delayed nozzle inside the swath.
  int margin;
  int q;            // head shift of the carriage positions
  int extra;        // blank columns at the end
  int row_base;     // line of staging row 0 less the swath's line
  // An entry of -1 marks a head row that does not exist; Swath skips it.
  int planes[3];    // line plane of head rows 0..2
  int delay_even[3];
  int delay_odd[3];
  std::uint8_t bit7;
};

struct Layout {
  PrintMode mode;
  int config;
  int line_bytes;
  // d is the dots of a line byte one pass prints, g the spacing between them (d * g = 8), and u
  // the start position units per line byte.
  int d, g, u;
  bool interleaved;
  int band;         // E, lines per band of the main head
  int lag;          // K, bands between buffer row 0 and the band being filled
  bool plain;
  std::vector<Head> heads;
  int top_margin, first_feed, pos_base;
  bool bidi;
};

// Only head row 0 is used. Odd nozzles print `shift` columns later than even ones, and the margin
// is that same shift.
Head Black(const Layout& l, int code, int rows, int offset, int plane) {
  int shift = l.mode.resolution == 0 ? 5 : 10;
  int r = l.mode.resolution;
  Head h = {code, true, rows, offset, shift, r == 0 ? 2 * shift : shift + 2, (r == 2 || r == 3 || r == 4) ? 2 : 0,
            0, {plane, -1, -1}, {0, 0, 0}, {shift, 0, 0}, 0x00};
  return h;
}

// Head rows 0, 1, 2 print line planes 2, 1, 0, or 3, 5, 4 for the photo head.
Head Colour(const Layout& l, int code, int rows, int offset, bool photo, std::uint8_t bit7) {
  bool r0 = l.mode.resolution == 0;
  Head h = {code, false, rows, offset, r0 ? 59 : 118, r0 ? 118 : 118, 0, 0, {2, 1, 0}, {0, 0, 0}, {0, 0, 0}, bit7};
  if (photo) {
    h.planes[0] = 3;
    h.planes[1] = 5;
    h.planes[2] = 4;
  }
  // Each head row lags the one before by 54 columns, odd nozzles by 10 more. The largest delay is
  // 2 * 54 + 10 = 118, the margin; at resolution 0 it is 2 * 27 + 5 = 59.
  for (int i = 0; i < 3; ++i) {
    h.delay_even[i] = (r0 ? 27 : 54) * i;
    h.delay_odd[i] = h.delay_even[i] + (r0 ? 5 : 10);
  }
  return h;
}

// Derives everything about a job that does not depend on its dots. The heads are stored in the
// order Run visits them at each position, with the main head, whose rows set the band, first.
Layout MakeLayout(const PrintMode& m) {
  Layout l;
  l.mode = m;
  l.config = m.planes == 1 ? 0 : m.planes == 3 ? 1 : m.planes == 4 ? 2 : 5;
  l.line_bytes = cmddec::LineBytes(m);
  int r = m.resolution;
  l.d = r == 4 ? 4 : r == 6 ? 2 : r == 8 ? 1 : 8;
  l.g = 8 / l.d;
  l.u = r == 0 ? 32 : r <= 3 ? 16 : r == 4 ? 8 : r == 6 ? 4 : 2;
  l.interleaved = r >= 3;
  l.plain = r == 0;
  l.bidi = (m.planes == 1 && r <= 4) || (m.planes == 3 && (r <= 2 || ((r == 3 || r == 4) && m.media != 1 && m.media != 2))) ||
           (m.planes == 4 && r <= 2);
  // align_d counts nozzles from 1, offsets from 0.
  int dd = m.align_d - 1;
  int main_rows = 0;
  int first_code = 0;
  switch (l.config) {
    case 0:
      l.heads.push_back(Black(l, 0, 300, 0, 0));
      main_rows = 300;
      break;
    case 1:
      l.heads.push_back(Colour(l, 1, 144, 0, false, 0x80));
      main_rows = 144;
      first_code = 1;
      break;
    case 5:
      l.heads.push_back(Colour(l, 5, 128, 8, false, 0x80));
      l.heads.push_back(Colour(l, 7, 128, dd, true, 0x00));
      main_rows = 128;
      first_code = 5;
      break;
    default: {
      const int C = 136, G = 12;
      // Offset 8 plus 136 rows ends exactly at nozzle 144, the last of a colour head row.
      l.heads.push_back(Colour(l, 3, C, 8, false, 0x80));
      Head k = Black(l, 4, l.plain ? 2 * C : C, dd + (l.plain ? 12 : 0), 3);
      // Black row 0 from where the intake stores the band being filled:
      // colour at (b-1)E + m, black at (2b-1)N*H/b + G*H + m.
      if (l.plain) {
        // The black head has 272 rows here, two colour bands, and reaches back over the previous
        // band as well as the current one. That is why Run lets it print at odd positions only.
        k.row_base = -C;
      } else {
        // At resolution 3, H = 2, b = 2 and E = 136: colour row 0 lies at -136 and black row 0 at
        // -(408 + 24) = -432, so row_base is -296. E must agree with l.band computed below.
        int H = r >= 3 ? 2 : 1, b = r == 4 ? 4 : 2, E = C * H / b;
        int colour_row0 = -(b - 1) * E;
        int black_row0 = -((2 * b - 1) * C * H / b + G * H);
        k.row_base = black_row0 - colour_row0;
      }
      l.heads.push_back(k);
      main_rows = C;
      first_code = 3;
      break;
    }
  }
  l.band = l.plain ? main_rows : l.interleaved ? main_rows / l.g : main_rows / 2;
  l.lag = l.plain ? 0 : l.interleaved ? 2 * l.g - 1 : 1;
  l.top_margin = cmddec::TopMarginTable(l.config, r, m.paper);
  l.first_feed = cmddec::FirstFeedTable(first_code, m.media, r, m.paper);
  l.pos_base = cmddec::PosBaseTable(l.config, m.media, r, m.paper);
  return l;
}

// Nozzle number -> (byte, bit) of an unreversed column, from the maps'
// formulas.
struct BitPos {
  // Stays -1 for index 0, which is no nozzle.
  int byte = -1;
  int bit = 0;
};

// Nozzle numbers start at 1 and index the table directly, hence 301 and 145 entries. Colour nozzle
// n of head row i is found at i * 145 + n.
std::vector<BitPos> NozzleBits(bool black) {
  std::vector<BitPos> pos(black ? 301 : 3 * 145);
  if (black) {
    for (int k = 0; k < 19; ++k)
      for (int half = 0; half < 2; ++half)
        for (int j = 0; j < 4; ++j) {
          // For k = 0, half = 0 and j = 0 this gives odd nozzle 1 at byte 0 bit 7 and even nozzle
          // 28 at byte 0 bit 6; j = 1 gives 39 and 66 on bits 5 and 4.
          int odd = 38 * j + 2 * ((1 + 4 * k) % 19) - 1 + 152 * half;
          int even = 38 * j + 2 * ((14 + 4 * k) % 19) + 152 * half;
          // 38 bytes have 304 bits for 300 nozzles. The formulas also yield -1, 0, 301 and 302,
          // which must not be stored.
          if (odd >= 1 && odd <= 300) pos[odd] = {2 * k + half, 7 - 2 * j};
          if (even >= 1 && even <= 300) pos[even] = {2 * k + half, 6 - 2 * j};
        }
  } else {
    for (int k = 0; k < 18; ++k) {
      // 4k modulo 18 repeats after nine steps and hits even values only; adding k / 9 shifts the
      // second nine to the odd values, so a takes each of 0..17 once.
      int a = (4 * k + k / 9) % 18, b = (a + 11) % 18;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
          pos[i * 145 + 36 * j + 2 * a + 1] = {3 * k + i, 7 - 2 * j};
          pos[i * 145 + 36 * j + 2 * b + 2] = {3 * k + i, 6 - 2 * j};
        }
    }
  }
  return pos;
}

class PageBuilder {
 public:
  // The layout and the options are kept by reference and must outlive the builder.
  PageBuilder(const Layout& l, const std::vector<InputLine>& lines, const BuildOptions& o, Bytes* out)
      : l_(l), o_(o), out_(out), kbits_(NozzleBits(true)), cbits_(NozzleBits(false)) {
    // Rows are brought to full size: short input is padded with blanks, excess bytes are dropped,
    // and two entries for the same line are merged by OR.
    for (const InputLine& in : lines) {
      Bytes& row = lines_[in.line];
      row.resize(static_cast<std::size_t>(l.mode.planes) * l.line_bytes, 0);
      for (std::size_t i = 0; i < in.bytes.size() && i < row.size(); ++i) row[i] |= in.bytes[i];
    }
  }
  void Run();

 private:
  // Line under staging row 0 at position q. With 72-line bands and a lag of 1, q = 0 gives line
  // -72. Interleaved positions alternate between even and odd lines; the double modulo keeps the
  // parity 0 or 1 for negative q.
  int Line0(int q) const {
    if (l_.plain) return first_ + q * l_.band;
    return (q - l_.lag) * l_.band + (l_.interleaved ? ((q % 2) + 2) % 2 : 0);
  }
  // Paper position of position q in feed units, as the first feed and exact
  // moves put it (the first feed leaves out the row parity).
  long Paper(int q) const {
    long upl = l_.interleaved ? 1 : 2;
    long x = upl * (l_.plain ? Line0(q) : static_cast<long>(q - l_.lag) * l_.band);
    // Parity counts relative to the first printed position, so qfirst_ must be set before Paper is
    // called; for q = qfirst_ the term is zero.
    if (l_.interleaved) x += (((q % 2) + 2) % 2) - (((qfirst_ % 2) + 2) % 2);
    return l_.top_margin + l_.first_feed + x;
  }
  bool Swath(const Head& h, int q, bool forward, int pass_count, Bytes* swath, std::uint8_t* flags, int* cols,
             int* left, int* right);
  std::uint16_t Start(const Head& h, bool forward, int left, int right) const;

  const Layout& l_;
  const BuildOptions& o_;
  Bytes* out_;
  std::vector<BitPos> kbits_, cbits_;
  std::map<int, Bytes> lines_;
  int first_ = 0;
  int qfirst_ = 0;
};

// Packs what head h prints at position q into columns, compressed if that helps. Returns false,
// with the outputs untouched, when no line under the head has a dot for this pass; Run then writes
// no packets for it.
bool PageBuilder::Swath(const Head& h, int q, bool forward, int pass_count, Bytes* swath, std::uint8_t* flags,
                        int* cols, int* left, int* right) {
  const int k = l_.interleaved ? 2 : 1;
  const int nb = l_.line_bytes;
  const int res = l_.mode.resolution;
  const int period = cmddec::PhasePeriod(res);
  const int sub = cmddec::SubPosition(res, ((q % period) + period) % period);
  // Bits of a byte this pass takes: 7 - sub - g·t.
  unsigned mask = 0;
  // With d = 4, g = 2 and sub = 1 the mask is 0x55: every second dot, starting from the second.
  for (int t = 0; t < l_.d; ++t) mask |= 0x80u >> (sub + l_.g * t);
  // The line under each staging row of each head row.
  std::vector<const std::uint8_t*> src(3 * static_cast<std::size_t>(h.rows), nullptr);
  // Start values that leave lo >= hi when no dot is found.
  int lo = nb, hi = 0;
  for (int i = 0; i < 3; ++i) {
    if (h.planes[i] < 0) continue;
    for (int s = 0; s < h.rows; ++s) {
      // Lines the page does not have keep a null source and print nothing. Interleaved rows lie
      // two lines apart.
      auto it = lines_.find(Line0(q) + h.row_base + k * s);
      if (it == lines_.end()) continue;
      const std::uint8_t* row = it->second.data() + static_cast<std::size_t>(h.planes[i]) * nb;
      src[i * h.rows + s] = row;
      // The extent looks at this pass's dots only, but before the checkerboard, so a swath at
      // resolution 2 can be wider than the dots it prints.
      for (int b = 0; b < nb; ++b)
        if (row[b] & mask) {
          lo = std::min(lo, b);
          break;
        }
      for (int b = nb - 1; b >= 0; --b)
        if (row[b] & mask) {
          hi = std::max(hi, b + 1);
          break;
        }
    }
  }
  if (lo >= hi) return false;
  *left = lo;
  *right = hi;
  const int n = h.black ? 38 : 54, group = h.black ? 2 : 3, groups = n / group;
  // For a colour head with d = 8 and the byte extent 10 to 20 this is 118 + 80 + 0 = 198 columns.
  const int columns = h.margin + l_.d * (hi - lo) + h.extra;
  const std::vector<BitPos>& bits = h.black ? kbits_ : cbits_;
  Bytes packed(static_cast<std::size_t>(columns) * n, 0);
  for (int i = 0; i < 3; ++i) {
    for (int s = 0; s < h.rows; ++s) {
      const std::uint8_t* row = src[i * h.rows + s];
      int nz = h.offset + 1 + s;
      if (!row || nz > (h.black ? 300 : 144)) continue;
      const BitPos& at = bits[h.black ? nz : i * 145 + nz];
      // Backward the groups of bytes come in reverse order while the place within a group stays:
      // black byte 0 becomes 36 and byte 22 becomes 14.
      int byte = forward ? at.byte : (groups - 1 - at.byte / group) * group + at.byte % group;
      const std::uint8_t bit = static_cast<std::uint8_t>(1u << at.bit);
      int delay = (nz & 1) ? h.delay_odd[i] : h.delay_even[i];
      // Column c prints pass dot t = d·L + c - delay of the line.
      for (int t = l_.d * lo; t < l_.d * hi; ++t) {
        // Turns pass dot t into a dot of the line: with d = 4, g = 2 and sub = 1, t = 9 is the
        // second dot taken from byte 2, x = 16 + 1 + 2 = 19.
        int x = 8 * (t / l_.d) + sub + l_.g * (t % l_.d);
        if (!((row[x >> 3] >> (7 - (x & 7))) & 1)) continue;
        if (res == 2 && ((s + x + h.margin + pass_count) & 1)) continue;  // checkerboard
        // Stays below `columns`, since the delay is at most the margin. The same c counts from the
        // far end when printing backward.
        int c = t - l_.d * lo + delay;
        std::uint8_t& out = packed[static_cast<std::size_t>(forward ? c : columns - 1 - c) * n + byte];
        out = static_cast<std::uint8_t>(out | bit);
      }
    }
  }
  // An empty result stands for raw data, whether asked for or because compression saved nothing.
  Bytes compressed = o_.raw ? Bytes() : CompressColumns(packed.data(), columns, n);
  *swath = compressed.empty() ? packed : compressed;
  int v = cmddec::PassFlagV(res, h.code, l_.bidi, ((q % period) + period) % period);
  *flags = static_cast<std::uint8_t>(h.bit7 | (forward ? 0x40 : 0) | (2 << 3) | v);
  *cols = compressed.empty() ? -columns : columns;  // negative: raw
  return true;
}

// wSwathStart by the swath header's formulas.
std::uint16_t PageBuilder::Start(const Head& h, bool fwd, int left, int right) const {
  // Forward swaths start from the left edge, backward ones from the right edge plus twice the head
  // shift. Codes 5 and 7 ignore fwd because Run sends them in one fixed direction, 5 forward and 7
  // backward.
  const int O = 156, H = 12600, P = 800, K = 630, P2 = 550, B = l_.pos_base, Q = h.q;
  const int L = left * l_.u, R = right * l_.u;
  int s = 0;
  switch (h.code) {
    case 0:
    case 1: s = fwd ? O + B + H + L : O + 2 * Q + B + H + R; break;
    case 3: s = fwd ? H - P + B + L + O : 2 * Q + R - P + H + B + O; break;
    case 4: s = fwd ? H + K + B + L + O : 2 * Q + R + H + K + B + O; break;
    case 5: s = O - P + B + H + L; break;
    case 7: s = H + B + O + 2 * Q + P2 + R; break;
  }
  return static_cast<std::uint16_t>(s);
}

void PageBuilder::Run() {
  Put(out_, 0x21, 0x10, 0, 0, static_cast<std::uint8_t>(o_.load_bytes >> 8), static_cast<std::uint8_t>(o_.load_bytes));
  // A page without lines is still loaded and ejected, but gets no line feed and no swath.
  if (lines_.empty()) {
    Put(out_, 0x30, 0, 0, 0x13, 0, 1);
    Put(out_, 0x22, 0x10, 0x41, 0xA0, o_.eject_byte, 0);
    return;
  }
  first_ = lines_.begin()->first;
  int last = lines_.rbegin()->first;
  int reach = 0;  // lines any head reaches beyond its swath line
  for (const Head& h : l_.heads) reach = std::max(reach, std::abs(h.row_base) + 2 * h.rows);
  // The range is deliberately wider than the page, because lag, row_base and interleaving move
  // lines away from their band. Surplus positions cost nothing: Swath finds no dots there.
  int qlo = l_.plain ? -2 : (first_ - reach) / l_.band - 2 * l_.lag - 2;
  int qhi = (l_.plain ? (last - first_) : last + reach) / l_.band + 2 * l_.lag + 2;

  bool fed = false;
  // The advance after a swath depends on where the next one with dots lies, so its packet is
  // written with zero and patched later. An offset is kept, not a pointer, since the vector may
  // reallocate; the last advance of a page stays zero.
  std::size_t pending_advance = 0;  // offset of the last advance packet's bytes 5-6
  long pending_paper = 0;
  bool forward = true;
  for (int q = qlo; q <= qhi; ++q) {
    for (const Head& h : l_.heads) {
      if (l_.plain && l_.config == 2 && h.black && (q % 2 == 0)) continue;  // black every other band
      // Six-plane jobs print code 5 forward and code 7 backward; four-plane jobs above resolution
      // 0 print black forward and colour backward. Otherwise the direction alternates if the
      // layout allows it, or stays forward.
      bool fwd = true;
      if (l_.config == 5) fwd = h.code == 5;
      else if (l_.config == 2 && !l_.plain) fwd = h.black;
      else if (l_.bidi) fwd = forward;
      // Checkerboard phase: the packers' pass counts advance once per head
      // position; the photo swath sees the count the colour swath advanced.
      int passes = ((q % 2) + 2) % 2;
      if (h.code == 7) passes ^= 1;
      Bytes data;
      std::uint8_t flags;
      int cols = 0, left = 0, right = 0;
      if (!Swath(h, q, fwd, passes, &data, &flags, &cols, &left, &right)) continue;
      // Flipped only after a swath that is really written, so skipped positions do not disturb the
      // alternation.
      if (l_.bidi && !(l_.config == 2 && !l_.plain)) forward = !forward;
      if (!fed) {
        qfirst_ = q;
        long feed = Paper(q);
        Put(out_, 0x23, 0x10, static_cast<std::uint8_t>(feed >> 8), static_cast<std::uint8_t>(feed), 0xFE, 0);
        Put(out_, 0x31, 0x14, 0, 100, 0, 0);
        fed = true;
      } else {
        long move = Paper(q) - pending_paper;
        // With E = 128, a move of three bands plus a parity step, 385, gives dq = 3 and is sent as
        // 384, whereas 129 gives dq = 1 and keeps its step.
        if (o_.parts_advance && l_.interleaved && move > 0) {
          // The swath header's formula for a move of D bands: N·D / g, with
          // the parity step only for D = 1.
          long e = l_.band, dq = (move + e / 2) / e;
          if (dq != 1) move = dq * e;
        }
        cmdpkt::PutBE16(out_->data() + pending_advance, static_cast<std::uint32_t>(move));
        // pending_advance points at byte 5, so the packet begins five bytes earlier. Its checksum
        // was made for a zero move and must be renewed after the patch.
        std::uint8_t* pk = out_->data() + pending_advance - 5;
        pk[7] = cmdpkt::CommandChecksum(pk);
      }
      pending_paper = Paper(q);
      bool raw = cols < 0;
      int columns = raw ? -cols : cols;
      Put(out_, 0x39, 0);
      // The packet's column field counts double at resolution 0, so 13 columns are sent as 26.
      std::uint32_t cfield = l_.mode.resolution == 0 ? 2 * columns : columns;
      Put(out_, raw ? 0x41 : 0x40, flags, static_cast<std::uint8_t>(cfield >> 8), static_cast<std::uint8_t>(cfield), 0, 1);
      Put(out_, 0x42, 0x18, 0, 0, 0, 0);
      // Must directly follow the 0x42 packet, as it finds that packet by the current end of the
      // stream.
      pending_advance = out_->size() - 8 + 5;
      std::uint16_t start = Start(h, fwd, left, right);
      std::uint8_t len[3];
      cmdpkt::PutBE24(len, static_cast<std::uint32_t>(data.size()));
      Put(out_, 0x43, len[0], len[1], len[2], static_cast<std::uint8_t>((start / 2) >> 8),
          static_cast<std::uint8_t>(start / 2));
      out_->insert(out_->end(), data.begin(), data.end());
      Put(out_, 0x30, 0, 0, 3, 0, 1);  // a spit between swaths changes nothing
    }
  }
  Put(out_, 0x30, 0, 0, 0x13, 0, 1);
  Put(out_, 0x22, 0x10, 0x41, 0xA0, o_.eject_byte, 0);
}

}  // namespace

// Builds each column in both forms and keeps the shorter, the repeat form on a tie. The header
// takes 6 bytes for n = 38 and 8 for n = 54. Returns nothing when the whole swath would not get
// smaller, which tells the caller to send it raw.
Bytes CompressColumns(const std::uint8_t* columns, int count, int n) {
  Bytes out;
  const int header = 2 + (n - 6) / 8;
  for (int c = 0; c < count; ++c) {
    const std::uint8_t* col = columns + static_cast<std::size_t>(c) * n;
    Bytes forms[2];
    for (int f = 0; f < 2; ++f) {  // 0 zero form, 1 repeat form
      Bytes h(header, 0), lit;
      h[0] = f ? 0xC0 : 0x40;
      for (int i = 0; i < n; ++i) {
        // The first byte has no predecessor, so the repeat form always spells it out.
        bool omit = f ? (i > 0 && col[i] == col[i - 1]) : col[i] == 0;
        if (f && i == 0) omit = false;
        if (omit) {
          // A set bit marks an omitted byte: the first six use bits 5..0 of h[1], later ones fill
          // whole bytes from bit 7 down, so byte 6 is 0x80 of h[2].
          if (i < 6) h[1] = static_cast<std::uint8_t>(h[1] | (1u << (5 - i)));
          else h[2 + (i - 6) / 8] = static_cast<std::uint8_t>(h[2 + (i - 6) / 8] | (0x80u >> ((i - 6) % 8)));
        } else {
          lit.push_back(col[i]);
        }
      }
      // Literals are padded to an even count per column. 0x80 followed by 37 zeros therefore needs
      // two literal bytes in either form, a tie.
      if (lit.size() & 1) lit.push_back(0);
      forms[f] = h;
      forms[f].insert(forms[f].end(), lit.begin(), lit.end());
    }
    const Bytes& pick = forms[0].size() < forms[1].size() ? forms[0] : forms[1];
    out.insert(out.end(), pick.begin(), pick.end());
  }
  if (out.size() >= static_cast<std::size_t>(count) * n) return Bytes();
  return out;
}

// Every page shares one layout, and each gets its own PageBuilder, so line feed and direction
// start afresh between the job's opening and closing packets.
Bytes BuildJob(const PrintMode& mode, const std::vector<std::vector<InputLine>>& pages, const BuildOptions& options) {
  Layout l = MakeLayout(mode);
  Bytes out;
  int cls = mode.resolution == 0 ? 0 : mode.resolution <= 3 ? 1 : mode.resolution == 4 ? 2 : mode.resolution == 6 ? 3 : 4;
  Put(&out, 0x61, static_cast<std::uint8_t>(cls), mode.paper >= 28 ? 2 : 0, mode.planes == 6 ? 1 : 0);
  Put(&out, 0x30, 0x07, 0xD0, 3, 1, 1);
  Put(&out, 0x30, 0x05, 0xDC, 3, 0, 1);
  for (const std::vector<InputLine>& page : pages) PageBuilder(l, page, options, &out).Run();
  Put(&out, 0x33);
  Put(&out, 0x62);
  return out;
}

// The map puts lines in ascending order and gathers the dots of a line from every plane; repeated
// dots merge. Dot 33 of plane 1 sets 0x40 in byte nb + 4.
std::vector<InputLine> LinesFromDots(const PrintMode& mode, const std::vector<Dot>& dots) {
  const int nb = cmddec::LineBytes(mode);
  std::map<int, InputLine> lines;
  for (const Dot& d : dots) {
    InputLine& in = lines[d.line];
    in.line = d.line;
    in.bytes.resize(static_cast<std::size_t>(mode.planes) * nb, 0);
    std::size_t at = static_cast<std::size_t>(d.plane) * nb + d.x / 8;
    in.bytes[at] = static_cast<std::uint8_t>(in.bytes[at] | (0x80u >> (d.x % 8)));
  }
  std::vector<InputLine> out;
  for (auto& kv : lines) out.push_back(kv.second);
  return out;
}

}  // namespace cmdtest
