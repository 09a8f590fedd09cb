// Compares a decoded page with the halftoned lines it was made from.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "tools/cmddecode/cmddecode.h"
#include "tools/cmddecode/geometry.h"

namespace cmddec {
namespace {

unsigned Pop(unsigned v) { return static_cast<unsigned>(__builtin_popcount(v)); }

void Record(Comparison* r, std::size_t max, int plane, std::int32_t line, int byte, unsigned bits, bool missing) {
  for (int t = 0; t < 8 && bits && r->first.size() < max; ++t)
    if (bits & (0x80u >> t)) r->first.push_back({plane, line, byte * 8 + t, missing});
}

bool Blank(const std::uint8_t* row, int nb) {
  return !row || std::all_of(row, row + nb, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::string Comparison::Summary() const {
  char b[200];
  std::snprintf(b, sizeof b, "matched %llu, missing %llu, extra %llu, composite black %llu, unplaced %llu",
                static_cast<unsigned long long>(matched), static_cast<unsigned long long>(missing),
                static_cast<unsigned long long>(extra), static_cast<unsigned long long>(composite),
                static_cast<unsigned long long>(outside));
  std::string s = b;
  for (const DotDiff& d : first) {
    std::snprintf(b, sizeof b, "\n  plane %d line %d dot %d %s", d.plane, d.line, d.x,
                  d.missing ? "missing" : "extra");
    s += b;
  }
  return s;
}

Comparison Compare(const Page& page, const PrintMode& mode, const std::vector<InputLine>& lines,
                   std::size_t max_diffs) {
  Comparison r;
  r.outside = page.outside;
  Geometry geo;
  std::string why;
  if (!MakeGeometry(mode, &geo, &why)) return r;
  const int planes = mode.planes;
  const int nb = geo.line_bytes;

  // The input lines by line number, each planes x nb bytes: the given
  // lines themselves when they come in order, each once and whole (as a
  // page run gives them); else merged copies (lines given more than once
  // are merged, short ones padded).
  const std::size_t line_size = static_cast<std::size_t>(planes) * nb;
  bool direct = true;
  for (std::size_t i = 0; i < lines.size() && direct; ++i)
    direct = lines[i].bytes.size() == line_size && (i == 0 || lines[i - 1].line < lines[i].line);
  std::map<std::int32_t, std::vector<std::uint8_t>> merged;
  std::vector<std::pair<std::int32_t, const std::uint8_t*>> input;
  if (direct) {
    input.reserve(lines.size());
    for (const InputLine& in : lines) input.emplace_back(in.line, in.bytes.data());
  } else {
    for (const InputLine& in : lines) {
      std::vector<std::uint8_t>& row = merged[in.line];
      row.resize(line_size, 0);
      std::size_t n = std::min(in.bytes.size(), row.size());
      for (std::size_t i = 0; i < n; ++i) row[i] |= in.bytes[i];
    }
    for (const auto& m : merged) input.emplace_back(m.first, m.second.data());
  }
  int decoded_lines = 0;
  for (const DotPlane& p : page.planes) decoded_lines = std::max(decoded_lines, p.line_count());
  std::int32_t last = decoded_lines - 1;
  if (!input.empty()) last = std::max(last, input.back().first);
  std::int32_t first_line = input.empty() ? 0 : std::min<std::int32_t>(0, input.front().first);

  const bool composite = geo.composite_black && planes == 4;
  std::vector<const std::uint8_t*> in_row(planes), dec_row(planes);
  std::size_t next = 0;  // the first input line not before `line`
  for (std::int32_t line = first_line; line <= last; ++line) {
    while (next < input.size() && input[next].first < line) ++next;
    const bool has_input = next < input.size() && input[next].first == line;
    bool any = has_input;
    bool alike = true;  // every plane printed as given
    for (int p = 0; p < planes; ++p) {
      in_row[p] = has_input ? input[next].second + static_cast<std::size_t>(p) * nb : nullptr;
      dec_row[p] = static_cast<std::size_t>(p) < page.planes.size() ? page.planes[p].Row(line) : nullptr;
      if (dec_row[p]) any = true;
      if (alike)
        alike = in_row[p] && dec_row[p] ? std::memcmp(in_row[p], dec_row[p], nb) == 0
                                        : Blank(in_row[p], nb) && Blank(dec_row[p], nb);
    }
    if (!any) continue;
    if (alike) {
      for (int p = 0; p < planes; ++p)
        if (in_row[p]) r.matched += CountDots(in_row[p], static_cast<std::size_t>(nb));
      continue;
    }
    for (int byte = 0; byte < nb; ++byte) {
      unsigned in[6] = {}, dec[6] = {};
      for (int p = 0; p < planes; ++p) {
        in[p] = in_row[p] ? in_row[p][byte] : 0;
        dec[p] = dec_row[p] ? dec_row[p][byte] : 0;
      }
      // Black printed with the three colour inks on purpose.
      unsigned moved = composite ? (in[3] & ~dec[3] & dec[0] & dec[1] & dec[2]) & 0xFF : 0;
      r.composite += Pop(moved);
      for (int p = 0; p < planes; ++p) {
        bool colour_of_composite = composite && p < 3;
        unsigned missing = in[p] & ~dec[p] & 0xFF;
        if (p == 3) missing &= ~moved;
        unsigned extra = dec[p] & ~in[p] & 0xFF;
        if (colour_of_composite) extra &= ~moved;
        r.matched += Pop(in[p] & dec[p]);
        r.missing += Pop(missing);
        r.extra += Pop(extra);
        Record(&r, max_diffs, p, line, byte, missing, true);
        Record(&r, max_diffs, p, line, byte, extra, false);
      }
    }
  }
  return r;
}

}  // namespace cmddec
