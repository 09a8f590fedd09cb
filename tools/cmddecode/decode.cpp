// Places the dots of every swath: follows pages, line feeds and paper
// advances, undoes the column compression and the nozzle order, and maps
// each nozzle bit back to a line and a bit index of the halftoned line.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shared/command_packet.h"
#include "tools/cmddecode/cmddecode.h"
#include "tools/cmddecode/geometry.h"
#include "tools/cmddecode/swath_data.h"

namespace cmddec {
namespace {

using cmdpkt::GetBE16;
using cmdpkt::GetBE24;

// Lines beyond this are taken as misplaced, not stored (about 18 feet at
// the finest line pitch).
constexpr std::int64_t kMaxLine = 1 << 18;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

// Where one nozzle bit of a sent column lands: its line relative to the
// swath's first line, its column delay and its plane; and for one swath,
// whether its line takes dots, the dot of column 0 on the line and, once
// the swath has set a dot there, the line's row of the plane.
struct BitPlace {
  enum State : std::uint8_t { kOnLine, kNoNozzle, kOffPage, kHandedOver };
  std::int32_t line;
  std::int16_t delay;
  std::int8_t plane;  // -1: a bit without a nozzle
  State state;
  std::int64_t dot0;
  std::uint8_t* row;
};

class PageDecoder {
 public:
  PageDecoder(const std::uint8_t* data, const Geometry& geo, const Readings& readings, Decoded* out,
              LineSink* sink);

  void Run();

 private:
  void StartPage(std::size_t offset);
  void EndPage(const Packet& pk);
  void LineFeed(const Packet& pk);
  void Swath(const Packet& data_packet);
  void SwathBody(const Packet& data_packet, const Packet& format);
  void Advance(std::uint32_t rows, std::size_t offset);
  bool Place(const Packet& data_packet, const HeadGeometry& head, bool forward, int columns, int fine,
             const std::vector<std::uint8_t>& cols, SwathInfo* info);
  // The line of the page's staging row 0 at the present paper position.
  std::int64_t BaseLine() const {
    return FloorDiv(paper_pos_ - geo_.top_margin - geo_.first_feed, geo_.feed_per_line) + parity0_ + interleave_fix_;
  }
  // Hands the page's lines below `end` to the sink and lets them go.
  void HandOver(std::int64_t end);
  void Fail(std::size_t offset, ErrorKind kind, const std::string& message) {
    out_->errors.push_back({offset, kind, message});
  }
  void Note(std::size_t offset, const std::string& text) {
    char b[32];
    std::snprintf(b, sizeof b, "%08zx  ", offset);
    out_->notes.push_back(b + text);
  }

  const std::uint8_t* data_;
  const Geometry& geo_;
  const Readings& readings_;
  Decoded* out_;
  LineSink* sink_;
  // Lowest line a swath can reach relative to BaseLine(): the paper only
  // moves on, so lines below BaseLine() + reach_ are final.
  std::int64_t reach_ = 0;

  Page* page_ = nullptr;
  std::int64_t handed_ = 0;      // lines below it went to the sink
  std::int64_t paper_pos_ = 0;   // rows fed on this page
  bool fed_ = false;             // the page's first line feed was seen
  int parity0_ = 0;              // row parity the first line feed leaves out
  std::int64_t interleave_fix_ = 0;
  bool band_known_ = false;      // swath number tracked (interleaved codes)
  std::int64_t band_ = 0;
  const Packet* density_ = nullptr;
  const Packet* format_ = nullptr;
  const Packet* advance_ = nullptr;
  std::vector<std::uint8_t> columns_;
  std::vector<BitPlace> places_;
};

PageDecoder::PageDecoder(const std::uint8_t* data, const Geometry& geo, const Readings& readings, Decoded* out,
                         LineSink* sink)
    : data_(data), geo_(geo), readings_(readings), out_(out), sink_(sink) {
  bool first = true;
  for (int h = 0; h < 2; ++h) {
    if (!geo_.has_head[h]) continue;
    const HeadGeometry& head = geo_.heads[h];
    const NozzleRef* map = head.black ? BlackColumnMap() : ColourColumnMap();
    for (int i = 0; i < head.column_bytes * 8; ++i) {
      if (map[i].nozzle == 0) continue;
      const std::int64_t line = head.row_base + geo_.nozzle_step * (map[i].nozzle - 1 - head.nozzle_offset);
      if (first || line < reach_) reach_ = line;
      first = false;
    }
  }
}

void PageDecoder::HandOver(std::int64_t end) {
  if (!sink_ || !page_) return;
  const int planes = static_cast<int>(page_->planes.size());
  int count = 0;
  for (const DotPlane& plane : page_->planes) count = std::max(count, plane.line_count());
  std::int64_t last = std::min<std::int64_t>(end, count);
  std::vector<const std::uint8_t*> rows(planes);
  for (std::int64_t line = std::max<std::int64_t>(handed_, 0); line < last; ++line) {
    bool any = false;
    for (int p = 0; p < planes; ++p) {
      rows[p] = page_->planes[p].Row(static_cast<int>(line));
      if (rows[p]) any = true;
    }
    if (!any) continue;
    sink_->Line(out_->pages.size() - 1, static_cast<std::int32_t>(line), rows.data());
    for (int p = 0; p < planes; ++p)
      if (rows[p]) {
        page_->dots[p] += CountDots(rows[p], page_->planes[p].line_bytes());
        page_->planes[p].Release(static_cast<int>(line));
      }
  }
  handed_ = std::max(handed_, end);
}

void PageDecoder::StartPage(std::size_t offset) {
  HandOver(kMaxLine);
  out_->pages.emplace_back();
  page_ = &out_->pages.back();
  page_->offset = offset;
  int n = geo_.mode.planes;
  page_->planes.assign(n, DotPlane(geo_.line_bytes));
  page_->dots.assign(n, 0);
  paper_pos_ = 0;
  fed_ = false;
  parity0_ = 0;
  interleave_fix_ = 0;
  band_known_ = false;
  band_ = 0;
  handed_ = 0;
  density_ = format_ = advance_ = nullptr;
}

void PageDecoder::EndPage(const Packet& pk) {
  if (format_ || advance_ || density_) Fail(pk.offset, ErrorKind::kSwathHeader, "page ends inside a swath header");
  density_ = format_ = advance_ = nullptr;
  HandOver(kMaxLine);
  page_ = nullptr;
}

void PageDecoder::LineFeed(const Packet& pk) {
  if (!page_) StartPage(pk.offset);
  std::uint32_t rows = GetBE16(pk.bytes + 3);
  if (!fed_ && geo_.band_rows > 0) {
    // The first feed puts staging row 0 of the band before the first one
    // under the head; at the interleaved codes it leaves out that band's row
    // parity, which the pass's row choice adds.
    std::int64_t x = static_cast<std::int64_t>(rows) - geo_.top_margin - geo_.first_feed;
    std::int64_t e = geo_.band_rows;
    if (FloorMod(x, e) == 0) {
      band_ = FloorDiv(x, e) + 2 * geo_.gap - 1;
      band_known_ = true;
      parity0_ = static_cast<int>(FloorMod(band_, 2));
    } else {
      Note(pk.offset, "first line feed is not on a band of the head; row parity taken as even");
    }
  }
  fed_ = true;
  paper_pos_ += rows;
}

void PageDecoder::Advance(std::uint32_t rows, std::size_t offset) {
  paper_pos_ += rows;
  if (!band_known_ || rows == 0) return;
  // Interleaved codes: a move of D bands has to change the row parity with
  // the parity of the band number; one that does not misplaces every later
  // row, an error (placed as the paper moved, or on request as intended).
  std::int64_t e = geo_.band_rows;
  std::int64_t d = (static_cast<std::int64_t>(rows) + e / 2) / e;
  std::int64_t need = d * e + (FloorMod(band_ + d, 2) - FloorMod(band_, 2));
  if (need != rows) {
    char b[160];
    std::snprintf(b, sizeof b, "advance of %u rows over %lld bands: the row interleave needs %lld%s", rows,
                  static_cast<long long>(d), static_cast<long long>(need),
                  readings_.vertical == Vertical::kInterleave ? " (repaired)" : "; later rows shift by a line");
    Fail(offset, ErrorKind::kPlacement, b);
    if (readings_.vertical == Vertical::kInterleave) interleave_fix_ += need - rows;
  }
  band_ += d;
}

void PageDecoder::Swath(const Packet& pk) {
  if (!page_) StartPage(pk.offset);
  const Packet* fmt = format_;
  const Packet* adv = advance_;
  density_ = format_ = advance_ = nullptr;
  if (!fmt || !adv) {
    Fail(pk.offset, ErrorKind::kSwathHeader, !fmt ? "swath data without a format packet" : "swath data without an advance packet");
    return;
  }
  // The paper moves whether or not this swath can be read, so that later
  // swaths still land where they belong.
  std::uint32_t move = GetBE16(adv->bytes + 5);
  if (readings_.advance == AdvanceTiming::kBeforeSwath) Advance(move, adv->offset);
  SwathBody(pk, *fmt);
  if (readings_.advance == AdvanceTiming::kAfterSwath) Advance(move, adv->offset);
  HandOver(BaseLine() + reach_);
}

void PageDecoder::SwathBody(const Packet& pk, const Packet& format) {
  const Packet* fmt = &format;
  std::uint8_t flags = fmt->bytes[2];
  int head_index = (flags & 0x80) ? 0 : 1;
  if (!geo_.has_head[head_index]) {
    Fail(fmt->offset, ErrorKind::kSwathHeader,
         (flags & 0x80) ? "pass flags name a colour head, the mode has none" : "pass flags name a black or photo head, the mode has none");
    return;
  }
  const HeadGeometry& head = geo_.heads[head_index];
  bool forward = (flags & 0x40) != 0;
  std::uint32_t field = GetBE16(fmt->bytes + 3);
  if (geo_.mode.resolution == 0 && (field & 1)) {
    Fail(fmt->offset, ErrorKind::kSwathHeader, "column count of resolution 0 is not doubled");
    return;
  }
  int columns = static_cast<int>(geo_.mode.resolution == 0 ? field / 2 : field);
  bool ambiguous = false;
  int fine = FineShiftFromFlags(geo_, head, forward, flags & 7, readings_.fine_shift, &ambiguous);
  if (fine < 0) {
    char b[96];
    std::snprintf(b, sizeof b, "pass flags %02X: fine shift %d fits no pass of this mode", flags, flags & 7);
    Fail(fmt->offset, ErrorKind::kSwathHeader, b);
    return;
  }
  if (ambiguous) Note(fmt->offset, "fine shift fits passes with different sub-positions; the first is used");
  bool compressed = fmt->command() == 0x40;
  std::uint32_t length = GetBE24(pk.bytes + 2);
  std::size_t at = 0;
  std::string why;
  if (ExpandSwathData(data_ + pk.data_offset, length, compressed, columns, head.column_bytes, &columns_, &at, &why)) {
    SwathInfo info = {};
    info.offset = pk.offset;
    info.code = head.code;
    info.forward = forward;
    info.compressed = compressed;
    info.columns = columns;
    info.fine_shift = fine;
    info.paper_pos = static_cast<std::uint32_t>(paper_pos_);
    if (Place(pk, head, forward, columns, fine, columns_, &info)) page_->swaths.push_back(info);
  } else {
    Fail(pk.data_offset + at, ErrorKind::kSwathData, why);
  }
}

bool PageDecoder::Place(const Packet& pk, const HeadGeometry& head, bool forward, int columns, int fine,
                        const std::vector<std::uint8_t>& cols, SwathInfo* info) {
  const int u = geo_.units_per_byte;
  const int d = geo_.dots_per_byte;
  const int n = head.column_bytes;
  char msg[160];

  // Left byte column from the start position: the packet holds half of a
  // 16-bit position, so of the two candidates the one on a byte column wins.
  std::uint32_t start2 = 2 * GetBE16(pk.bytes + 5);
  std::uint16_t base = StartBase(geo_, head, forward);
  int edge = -1;
  for (std::uint32_t cand = start2; cand <= start2 + 1 && edge < 0; ++cand) {
    std::uint16_t diff = static_cast<std::uint16_t>(cand - base);
    if (diff % u == 0) edge = diff / u;
  }
  int span = columns - head.margin - head.extra_columns;
  if (edge < 0 || span < 0 || span % d != 0) {
    std::snprintf(msg, sizeof msg, "start %u with %d columns is not a byte extent of code %d", start2, columns,
                  head.code);
    Fail(pk.offset, ErrorKind::kPlacement, msg);
    return false;
  }
  int left = forward ? edge : edge - span / d;
  int right = left + span / d;
  if (left < 0 || right > geo_.line_bytes) {
    std::snprintf(msg, sizeof msg, "swath bytes %d..%d outside the line of %d bytes", left, right, geo_.line_bytes);
    Fail(pk.offset, ErrorKind::kPlacement, msg);
    return false;
  }
  info->left_byte = left;

  std::int64_t rel = paper_pos_ - geo_.top_margin - geo_.first_feed;
  if (FloorMod(rel, geo_.feed_per_line) != 0) {
    std::snprintf(msg, sizeof msg, "paper position %lld lies between two lines", static_cast<long long>(paper_pos_));
    Fail(pk.offset, ErrorKind::kPlacement, msg);
    return false;
  }
  std::int64_t first_line = FloorDiv(rel, geo_.feed_per_line) + parity0_ + interleave_fix_ + head.row_base;
  info->first_line = static_cast<std::int32_t>(first_line);

  // Per swath: where each bit of a sent column lands, by byte b and bit t
  // (0 the least significant) at b * 8 + t. Backward swaths send each
  // column's byte groups in reverse order.
  const NozzleRef* map = head.black ? BlackColumnMap() : ColourColumnMap();
  const int group = head.black ? 2 : 3;
  const int groups = n / group;
  places_.assign(static_cast<std::size_t>(n) * 8, BitPlace{0, 0, -1, BitPlace::kNoNozzle, 0, nullptr});
  for (int b = 0; b < n; ++b) {
    int g = b / group;
    int orig = (forward ? g : groups - 1 - g) * group + b % group;
    for (int t = 0; t < 8; ++t) {
      const NozzleRef& ref = map[orig * 8 + t];
      if (ref.nozzle == 0) continue;
      int s = ref.nozzle - 1 - head.nozzle_offset;
      BitPlace& p = places_[b * 8 + (7 - t)];
      p.line = geo_.nozzle_step * s;
      p.delay = static_cast<std::int16_t>((ref.nozzle & 1) ? head.delay_odd[ref.row] : head.delay_even[ref.row]);
      p.plane = static_cast<std::int8_t>(head.plane_of_row[ref.row]);
      const std::int64_t line = first_line + p.line;
      p.state = p.plane < 0                       ? BitPlace::kNoNozzle
                : line < 0 || line >= kMaxLine    ? BitPlace::kOffPage
                : line < handed_                  ? BitPlace::kHandedOver
                                                  : BitPlace::kOnLine;
      p.dot0 = static_cast<std::int64_t>(d) * left - p.delay;
    }
  }

  // A dot's place on its line: dot / d whole bytes on, then fine + gap x
  // (dot mod d) bits (d is 1, 2, 4 or 8).
  const std::int64_t line_bytes = geo_.line_bytes;
  int d_shift = 0;
  while ((1 << d_shift) < d) ++d_shift;
  std::int64_t byte_of[8];
  std::uint8_t mask_of[8];
  for (int r = 0; r < d; ++r) {
    const int x = fine + geo_.gap * r;
    byte_of[r] = x >> 3;
    mask_of[r] = static_cast<std::uint8_t>(0x80u >> (x & 7));
  }
  std::uint64_t fired = 0, phantom = 0, late = 0;
  for (int i = 0; i < columns; ++i) {
    const std::uint8_t* col = cols.data() + static_cast<std::size_t>(i) * n;
    const std::int64_t c = forward ? i : columns - 1 - i;
    // Set bits eight bytes at a time: most of a column's bits are clear,
    // and a walk byte by byte takes a branch it cannot foresee on each.
    for (int w = 0; w < n; w += 8) {
      std::uint64_t v = 0;
      for (int k = 0; k < 8 && w + k < n; ++k) v |= static_cast<std::uint64_t>(col[w + k]) << (8 * k);
      while (v) {
        const int k = __builtin_ctzll(v);
        v &= v - 1;
        BitPlace& p = places_[w * 8 + k];
        if (p.state == BitPlace::kNoNozzle) {
          ++phantom;
          continue;
        }
        ++fired;
        const std::int64_t dot = p.dot0 + c;
        if (p.state == BitPlace::kOffPage || dot < 0) {
          ++page_->outside;
          continue;
        }
        const std::int64_t r = dot & (d - 1);
        const std::int64_t byte = (dot >> d_shift) + byte_of[r];
        if (byte >= line_bytes) {
          ++page_->outside;
          continue;
        }
        if (p.state == BitPlace::kHandedOver) {
          ++late;
          continue;
        }
        if (!p.row) p.row = page_->planes[p.plane].RowToSet(static_cast<int>(first_line + p.line));
        p.row[byte] = static_cast<std::uint8_t>(p.row[byte] | mask_of[r]);
      }
    }
  }
  info->dots = fired;
  if (late) {
    std::snprintf(msg, sizeof msg, "%llu dots land on lines already handed over, below line %lld",
                  static_cast<unsigned long long>(late), static_cast<long long>(handed_));
    Fail(pk.offset, ErrorKind::kPlacement, msg);
  }
  if (phantom) {
    std::snprintf(msg, sizeof msg, "%llu bits set where the column carries no nozzle",
                  static_cast<unsigned long long>(phantom));
    Fail(pk.offset, ErrorKind::kSwathData, msg);
  }
  return true;
}

void PageDecoder::Run() {
  for (const Packet& pk : out_->read.packets) {
    switch (pk.command()) {
      case 0x21:
        if (page_ && (format_ || advance_)) Fail(pk.offset, ErrorKind::kSwathHeader, "page starts inside a swath header");
        StartPage(pk.offset);
        break;
      case 0x22:
        if (page_) EndPage(pk);
        break;
      case 0x23:
        LineFeed(pk);
        break;
      case 0x39:
        density_ = &pk;
        break;
      case 0x40:
      case 0x41:
        if (format_) Fail(pk.offset, ErrorKind::kSwathHeader, "second format packet before the swath data");
        format_ = &pk;
        break;
      case 0x42:
        if (!format_) Fail(pk.offset, ErrorKind::kSwathHeader, "advance packet without a format packet");
        advance_ = &pk;
        break;
      case 0x43:
        Swath(pk);
        break;
      default:
        break;
    }
  }
  HandOver(kMaxLine);
  for (Page& page : out_->pages)
    for (std::size_t p = 0; p < page.planes.size(); ++p) page.dots[p] += page.planes[p].Count();
}

}  // namespace

const std::uint8_t* DotPlane::Row(int line) const {
  if (line < 0 || line >= line_count() || rows_[line].empty()) return nullptr;
  return rows_[line].data();
}

bool DotPlane::Dot(int line, int x) const {
  const std::uint8_t* row = Row(line);
  if (!row || x < 0 || x >= line_bytes_ * 8) return false;
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void DotPlane::Set(int line, int x) {
  if (line < 0 || x < 0 || x >= line_bytes_ * 8) return;
  std::uint8_t* row = RowToSet(line);
  row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80u >> (x & 7)));
}

std::uint8_t* DotPlane::RowToSet(int line) {
  if (line >= line_count()) rows_.resize(static_cast<std::size_t>(line) + 1);
  std::vector<std::uint8_t>& row = rows_[line];
  if (row.empty()) row.assign(line_bytes_, 0);
  return row.data();
}

std::uint64_t CountDots(const std::uint8_t* bytes, std::size_t n) {
  std::uint64_t dots = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, bytes + i, 8);
    v -= (v >> 1) & 0x5555555555555555ull;
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    dots += (v * 0x0101010101010101ull) >> 56;
  }
  for (; i < n; ++i)
    for (unsigned b = bytes[i]; b; b &= b - 1) ++dots;
  return dots;
}

void DotPlane::Release(int line) {
  if (line >= 0 && line < line_count()) std::vector<std::uint8_t>().swap(rows_[line]);
}

std::uint64_t DotPlane::Count() const {
  std::uint64_t n = 0;
  for (const std::vector<std::uint8_t>& row : rows_) n += CountDots(row.data(), row.size());
  return n;
}

namespace {

Decoded DecodeInto(const std::uint8_t* data, std::size_t size, const PrintMode& mode, const Readings& readings,
                   LineSink* sink) {
  Decoded out;
  out.read = ReadPackets(data, size);
  Geometry geo;
  std::string why;
  if (!MakeGeometry(mode, &geo, &why)) {
    out.errors.push_back({0, ErrorKind::kPlacement, "print mode: " + why});
    return out;
  }
  PageDecoder(data, geo, readings, &out, sink).Run();
  for (const Error& e : out.read.errors) out.errors.push_back(e);
  return out;
}

}  // namespace

Decoded Decode(const std::uint8_t* data, std::size_t size, const PrintMode& mode, const Readings& readings) {
  return DecodeInto(data, size, mode, readings, nullptr);
}

Decoded Decode(const std::uint8_t* data, std::size_t size, const PrintMode& mode, LineSink& sink,
               const Readings& readings) {
  return DecodeInto(data, size, mode, readings, &sink);
}

}  // namespace cmddec
