// cmddecode: reads a printer command stream, checks and lists its packets,
// places the dots of every ink and writes per-ink and composite pictures.
//
//   cmddecode FILE --width W [--planes N] [--res R] [--media M] [--paper P]
//             [--align-d D] [--list] [--swaths] [--png PREFIX] [--scale N]
//             [--advance after|before] [--fine-shift table|direct|mirror]
//             [--vertical paper|interleave]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/cmddecode/cmddecode.h"
#include "tools/common/png_io.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: cmddecode FILE --width W [--planes 1|3|4|6] [--res 0|2|3|4|6|8] [--media M] [--paper P]\n"
               "                 [--align-d D] [--list] [--swaths] [--png PREFIX] [--scale N]\n"
               "                 [--advance after|before] [--fine-shift table|direct|mirror]\n"
               "                 [--vertical paper|interleave]\n");
  return 2;
}

// Resolution code and photo cartridge from ESC 'a' when the caller gave none.
void FromBeginJob(const cmddec::ReadResult& read, cmddec::PrintMode* mode, bool have_res, bool have_planes) {
  for (const cmddec::Packet& p : read.packets) {
    if (p.command() != 0x61) continue;
    const int by_class[] = {0, 2, 4, 6, 8};
    if (!have_res && p.bytes[2] < 5) mode->resolution = by_class[p.bytes[2]];
    if (!have_planes && p.bytes[4] == 1) mode->planes = 6;
    return;
  }
}

// Ink colours for the composite: the fraction of R, G, B each ink keeps.
struct InkTint {
  const char* name;
  double keep[3];
};
const InkTint kTints[] = {
    {"C", {0.0, 1.0, 1.0}}, {"M", {1.0, 0.0, 1.0}}, {"Y", {1.0, 1.0, 0.0}},
    {"K", {0.0, 0.0, 0.0}}, {"LC", {0.6, 1.0, 1.0}}, {"LM", {1.0, 0.6, 1.0}},
};

bool WritePictures(const cmddec::Page& page, const cmddec::PrintMode& mode, const std::string& prefix, int index,
                   int scale) {
  std::vector<std::string> inks = cmddec::InkNames(mode.planes);
  int lines = 0;
  for (const cmddec::DotPlane& p : page.planes) lines = std::max(lines, p.line_count());
  const int bits = cmddec::LineBytes(mode) * 8;
  if (scale <= 0) scale = std::max(1, (bits + 1999) / 2000);
  // Square pixels: dots along the line are 9600 / u per inch (u carriage
  // units per byte of 8 dots, 1200 units per inch), lines 600 per inch below
  // resolution 3 and 1200 from it on.
  const int res = mode.resolution;
  const int dots_per_inch = res == 0 ? 300 : res <= 3 ? 600 : res == 4 ? 1200 : res == 6 ? 2400 : 4800;
  const int lines_per_inch = res < 3 ? 600 : 1200;
  const int scale_y = std::max(1, (scale * lines_per_inch + dots_per_inch / 2) / dots_per_inch);
  const int w = (bits + scale - 1) / scale, h = std::max(1, (lines + scale_y - 1) / scale_y);
  const double cell = static_cast<double>(scale) * scale_y;
  pngio::Image composite;
  composite.width = w;
  composite.height = h;
  composite.channels = 3;
  std::vector<double> rgb(static_cast<std::size_t>(w) * h * 3, 1.0);
  std::string error;
  for (std::size_t p = 0; p < page.planes.size(); ++p) {
    std::vector<std::uint32_t> count(static_cast<std::size_t>(w) * h, 0);
    for (int line = 0; line < page.planes[p].line_count(); ++line) {
      const std::uint8_t* row = page.planes[p].Row(line);
      if (!row) continue;
      std::uint32_t* out = count.data() + static_cast<std::size_t>(line / scale_y) * w;
      for (int b = 0; b < bits / 8; ++b)
        if (row[b])
          for (int t = 0; t < 8; ++t)
            if ((row[b] >> (7 - t)) & 1) ++out[(8 * b + t) / scale];
    }
    pngio::Image ink;
    ink.width = w;
    ink.height = h;
    ink.channels = 1;
    ink.pixels.resize(count.size());
    const InkTint* tint = &kTints[3];
    for (const InkTint& t : kTints)
      if (inks[p] == t.name) tint = &t;
    for (std::size_t i = 0; i < count.size(); ++i) {
      double cover = std::min(1.0, count[i] / cell);
      ink.pixels[i] = static_cast<std::uint8_t>(255.0 - 255.0 * cover + 0.5);
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] *= 1.0 - cover * (1.0 - tint->keep[c]);
    }
    std::string path = prefix + "-p" + std::to_string(index) + "-" + inks[p] + ".png";
    if (!pngio::Write(path, ink, &error)) {
      std::fprintf(stderr, "cmddecode: %s\n", error.c_str());
      return false;
    }
    std::printf("  wrote %s (%dx%d, a pixel is %d dots by %d lines)\n", path.c_str(), w, h, scale, scale_y);
  }
  composite.pixels.resize(rgb.size());
  for (std::size_t i = 0; i < rgb.size(); ++i) composite.pixels[i] = static_cast<std::uint8_t>(255.0 * rgb[i] + 0.5);
  std::string path = prefix + "-p" + std::to_string(index) + "-composite.png";
  if (!pngio::Write(path, composite, &error)) {
    std::fprintf(stderr, "cmddecode: %s\n", error.c_str());
    return false;
  }
  std::printf("  wrote %s\n", path.c_str());
  return true;
}

bool ParseInt(const char* s, int* out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!*s || *end || v < -1000000 || v > 1000000) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string file = argv[1], png;
  cmddec::PrintMode mode;
  cmddec::Readings readings;
  bool list = false, swaths = false, have_res = false, have_planes = false;
  int scale = 0;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    auto number = [&](int* out) {
      if (!v || !ParseInt(v, out)) return false;
      ++i;
      return true;
    };
    bool ok = true;
    if (a == "--list") list = true;
    else if (a == "--swaths") swaths = true;
    else if (a == "--width") ok = number(&mode.swath_width);
    else if (a == "--planes") ok = have_planes = number(&mode.planes);
    else if (a == "--res") ok = have_res = number(&mode.resolution);
    else if (a == "--media") ok = number(&mode.media);
    else if (a == "--paper") ok = number(&mode.paper);
    else if (a == "--align-d") ok = number(&mode.align_d);
    else if (a == "--scale") ok = number(&scale);
    else if (a == "--png" && v) png = argv[++i];
    else if (a == "--advance" && v) {
      std::string s = argv[++i];
      ok = s == "after" || s == "before";
      readings.advance = s == "before" ? cmddec::AdvanceTiming::kBeforeSwath : cmddec::AdvanceTiming::kAfterSwath;
    } else if (a == "--fine-shift" && v) {
      std::string s = argv[++i];
      ok = s == "table" || s == "direct" || s == "mirror";
      readings.fine_shift = s == "direct"   ? cmddec::FineShift::kDirect
                            : s == "mirror" ? cmddec::FineShift::kMirrorBackward
                                            : cmddec::FineShift::kByTable;
    } else if (a == "--vertical" && v) {
      std::string s = argv[++i];
      ok = s == "paper" || s == "interleave";
      readings.vertical = s == "interleave" ? cmddec::Vertical::kInterleave : cmddec::Vertical::kPaperAdvance;
    } else {
      ok = false;
    }
    if (!ok) return Usage();
  }

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cmddecode: cannot open %s\n", file.c_str());
    return 1;
  }
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto t0 = std::chrono::steady_clock::now();
  cmddec::ReadResult read = cmddec::ReadPackets(data.data(), data.size());
  if (list) std::fputs(cmddec::ListPackets(read).c_str(), stdout);
  FromBeginJob(read, &mode, have_res, have_planes);
  std::string why = cmddec::CheckMode(mode);
  if (!why.empty()) {
    std::fprintf(stderr, "cmddecode: %s\n", why.c_str());
    return 2;
  }
  cmddec::Decoded d = cmddec::Decode(data.data(), data.size(), mode, readings);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  std::printf("%zu bytes, %zu packets, %zu pages; planes %d, resolution %d, %d bytes per plane line; %.2f s\n",
              data.size(), d.read.packets.size(), d.pages.size(), mode.planes, mode.resolution,
              cmddec::LineBytes(mode), seconds);
  for (const std::string& note : d.notes) std::printf("note %s\n", note.c_str());
  std::vector<std::string> inks = cmddec::InkNames(mode.planes);
  for (std::size_t i = 0; i < d.pages.size(); ++i) {
    const cmddec::Page& p = d.pages[i];
    std::printf("page %zu at %08zx: %zu swaths;", i + 1, p.offset, p.swaths.size());
    for (std::size_t k = 0; k < p.dots.size(); ++k)
      std::printf(" %s %llu", inks[k].c_str(), static_cast<unsigned long long>(p.dots[k]));
    if (p.outside) std::printf("; %llu dots off the lines", static_cast<unsigned long long>(p.outside));
    std::printf("\n");
    if (swaths)
      for (const cmddec::SwathInfo& w : p.swaths)
        std::printf("  swath at %08zx: code %d %s %s, %d columns from byte %d, fine shift %d, line %d, fed %u, %llu dots\n",
                    w.offset, w.code, w.forward ? "forward" : "backward", w.compressed ? "compressed" : "raw",
                    w.columns, w.left_byte, w.fine_shift, w.first_line, w.paper_pos,
                    static_cast<unsigned long long>(w.dots));
    if (!png.empty() && !WritePictures(p, mode, png, static_cast<int>(i + 1), scale)) return 1;
  }
  for (const cmddec::Error& e : d.errors)
    std::fprintf(stderr, "error at %08zx (%s): %s\n", e.offset, cmddec::ErrorKindName(e.kind), e.message.c_str());
  return d.ok() ? 0 : 1;
}
