// Compares a decoded page with the halftoned lines it was made from, line by
// line as the decoder hands them over, or a whole page at once.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "tools/cmddecode/cmddecode.h"
#include "tools/cmddecode/geometry.h"

namespace cmddec {
namespace {

// Sizes the per-plane arrays on the stack in CompareLine, so no mode with more planes may get past
// MakeGeometry.
constexpr int kMostPlanes = 6;

unsigned Pop(unsigned v) { return static_cast<unsigned>(__builtin_popcount(v)); }

// A null row counts as blank, since a plane without dots on a line is handed over as nullptr.
bool Blank(const std::uint8_t* row, int nb) {
  return !row || std::all_of(row, row + nb, [](std::uint8_t b) { return b == 0; });
}

// Given lines as an input source: the lines themselves when they come in
// order, each once and whole (as a page run gives them); else merged copies
// (lines given more than once are merged, short ones padded).
class GivenLines : public InputSource {
 public:
  // One line of the wrong size, out of order or repeated sends the whole input through the merge.
  // On the direct path only pointers into `lines` are kept, so the caller's vector must outlive
  // this source and stay unchanged.
  GivenLines(const std::vector<InputLine>& lines, std::size_t line_size) {
    bool direct = true;
    for (std::size_t i = 0; i < lines.size() && direct; ++i)
      direct = lines[i].bytes.size() == line_size && (i == 0 || lines[i - 1].line < lines[i].line);
    if (direct) {
      lines_.reserve(lines.size());
      for (const InputLine& in : lines) lines_.emplace_back(in.line, in.bytes.data());
      return;
    }
    // The map sorts by line number, giving the rising order InputSource promises. Repeats are
    // ORed: 0x80 and 0x01 for the same byte become 0x81. Bytes beyond line_size are dropped.
    for (const InputLine& in : lines) {
      std::vector<std::uint8_t>& row = merged_[in.line];
      row.resize(line_size, 0);
      const std::size_t n = std::min(in.bytes.size(), row.size());
      for (std::size_t i = 0; i < n; ++i) row[i] |= in.bytes[i];
    }
    for (const auto& m : merged_) lines_.emplace_back(m.first, m.second.data());
  }
  bool Next(std::int32_t* line, const std::uint8_t** bytes) override {
    if (next_ == lines_.size()) return false;
    *line = lines_[next_].first;
    *bytes = lines_[next_].second;
    ++next_;
    return true;
  }

 private:
  std::map<std::int32_t, std::vector<std::uint8_t>> merged_;
  std::vector<std::pair<std::int32_t, const std::uint8_t*>> lines_;
  std::size_t next_ = 0;
};

}  // namespace

std::string Comparison::Summary() const {
  // Five counts of up to 20 digits plus the text come to under 160 characters, so the buffer holds
  // them.
  char b[200];
  std::snprintf(b, sizeof b, "matched %llu, missing %llu, extra %llu, composite black %llu, unplaced %llu",
                static_cast<unsigned long long>(matched), static_cast<unsigned long long>(missing),
                static_cast<unsigned long long>(extra), static_cast<unsigned long long>(composite),
                static_cast<unsigned long long>(outside));
  std::string s = b;
  for (const DotDiff& d : first) {
    std::snprintf(b, sizeof b, "\n  plane %d line %d dot %d %s (byte %d: want %02X got %02X)", d.plane, d.line, d.x,
                  d.missing ? "missing" : "extra", d.x / 8, d.want, d.got);
    s += b;
  }
  return s;
}

LineComparison::LineComparison(const PrintMode& mode, InputSource& input, std::size_t page, std::size_t max_diffs)
    : input_(input), page_(page), max_diffs_(max_diffs) {
  Geometry geo;
  std::string why;
  // planes_ stays 0 and no input is read, so Line() ignores what it is given and Finish() reports
  // only the unplaced dots.
  if (!MakeGeometry(mode, &geo, &why)) return;
  planes_ = mode.planes;
  line_bytes_ = geo.line_bytes;
  composite_ = geo.composite_black && planes_ == 4;
  // Reads one line ahead; Line() and Finish() rely on more_ telling whether an input line is
  // waiting.
  TakeInput();
}

void LineComparison::Line(std::size_t page, std::int32_t line, const std::uint8_t* const* rows) {
  if (page != page_ || planes_ == 0) return;
  for (; more_ && input_line_ < line; TakeInput()) CompareLine(input_line_, input_bytes_, nullptr);
  if (more_ && input_line_ == line) {
    // Must come before TakeInput(), which may invalidate input_bytes_.
    CompareLine(line, input_bytes_, rows);
    TakeInput();
  } else {
    CompareLine(line, nullptr, rows);
  }
}

Comparison LineComparison::Finish(const Page& page) {
  for (; more_; TakeInput()) CompareLine(input_line_, input_bytes_, nullptr);
  result_.outside = page.outside;
  return result_;
}

// Turns a mask within one byte into dot positions, leftmost bit first: byte 2 with bits 0x20 gives
// dot 18. Only this list stops at max_diffs_; the totals are counted by the caller.
void LineComparison::Record(int plane, std::int32_t line, int byte, unsigned bits, bool missing, unsigned want,
                            unsigned got) {
  for (int t = 0; t < 8 && bits && result_.first.size() < max_diffs_; ++t)
    if (bits & (0x80u >> t))
      result_.first.push_back(
          {plane, line, byte * 8 + t, missing, static_cast<std::uint8_t>(want), static_cast<std::uint8_t>(got)});
}

void LineComparison::CompareLine(std::int32_t line, const std::uint8_t* input, const std::uint8_t* const* rows) {
  const int nb = line_bytes_;
  const std::uint8_t* in_row[kMostPlanes];
  const std::uint8_t* dec_row[kMostPlanes];
  bool alike = true;  // every plane printed as given
  for (int p = 0; p < planes_; ++p) {
    in_row[p] = input ? input + static_cast<std::size_t>(p) * nb : nullptr;
    dec_row[p] = rows ? rows[p] : nullptr;
    // With one side null, the planes still agree if the other holds no dots. After the first
    // mismatch the remaining planes are only set up, not compared.
    if (alike)
      alike = in_row[p] && dec_row[p] ? std::memcmp(in_row[p], dec_row[p], nb) == 0
                                      : Blank(in_row[p], nb) && Blank(dec_row[p], nb);
  }
  Comparison& r = result_;
  if (alike) {
    for (int p = 0; p < planes_; ++p)
      if (in_row[p]) r.matched += CountDots(in_row[p], static_cast<std::size_t>(nb));
    return;
  }
  for (int byte = 0; byte < nb; ++byte) {
    unsigned in[kMostPlanes] = {}, dec[kMostPlanes] = {};
    for (int p = 0; p < planes_; ++p) {
      in[p] = in_row[p] ? in_row[p][byte] : 0;
      dec[p] = dec_row[p] ? dec_row[p][byte] : 0;
    }
    // Black printed with the three colour inks on purpose.
    const unsigned moved = composite_ ? (in[3] & ~dec[3] & dec[0] & dec[1] & dec[2]) & 0xFF : 0;
    // For example, K wants 0xC0 but prints 0x40, while C, M and Y all print 0x80: moved is 0x80,
    // one composite dot. It is then masked out of K's missing and the colours' extra bits. Were Y
    // not printed there, moved would be 0, and K would count as missing with C and M extra.
    r.composite += Pop(moved);
    for (int p = 0; p < planes_; ++p) {
      const bool colour_of_composite = composite_ && p < 3;
      unsigned missing = in[p] & ~dec[p] & 0xFF;
      if (p == 3) missing &= ~moved;
      unsigned extra = dec[p] & ~in[p] & 0xFF;
      if (colour_of_composite) extra &= ~moved;
      r.matched += Pop(in[p] & dec[p]);
      r.missing += Pop(missing);
      r.extra += Pop(extra);
      Record(p, line, byte, missing, true, in[p], dec[p]);
      Record(p, line, byte, extra, false, in[p], dec[p]);
    }
  }
}

Comparison Compare(const Page& page, const PrintMode& mode, const std::vector<InputLine>& lines,
                   std::size_t max_diffs) {
  if (!CheckMode(mode).empty()) {
    Comparison r;
    r.outside = page.outside;
    return r;
  }
  // Declared before the comparison, which holds a reference to it.
  GivenLines input(lines, static_cast<std::size_t>(mode.planes) * LineBytes(mode));
  LineComparison comparison(mode, input, 0, max_diffs);
  // The page's lines in order, as the decoder hands them over.
  int count = 0;
  for (const DotPlane& p : page.planes) count = std::max(count, p.line_count());
  std::vector<const std::uint8_t*> rows(mode.planes);
  for (int line = 0; line < count; ++line) {
    bool any = false;
    for (int p = 0; p < mode.planes; ++p) {
      rows[p] = static_cast<std::size_t>(p) < page.planes.size() ? page.planes[p].Row(line) : nullptr;
      if (rows[p]) any = true;
    }
    // Lines without dots are skipped here as in the decoder; input waiting for them is counted as
    // missing by the next Line() or by Finish().
    if (any) comparison.Line(0, line, rows.data());
  }
  return comparison.Finish(page);
}

}  // namespace cmddec
