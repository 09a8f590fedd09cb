// cmddecode: reads a printer command stream, checks and lists its packets,
// places the dots of every ink and writes per-ink and composite pictures.
//
//   cmddecode FILE --width W [--planes N] [--res R] [--media M] [--paper P]
//             [--align-d D] [--list] [--swaths] [--png PREFIX [--composite-only]] [--scale N]
//             [--page WxH[,WxH...]] [--advance after|before] [--fine-shift table|direct|mirror]
//             [--vertical paper|interleave]
//             [--compare PICTURE.png --area WxH]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/cmddecode/cmddecode.h"
#include "tools/cmddecode/grid_compare.h"
#include "tools/common/png_io.h"

namespace {

// Drives the tool from arguments to exit status. It parses the options, loads the whole file,
// reads the packets once for the listing and the mode, then decodes and handles each page in turn:
// report, pictures, comparison. FromBeginJob must run between ReadPackets and CheckMode, because
// it can still change the resolution and plane count that CheckMode and Decode receive. Bad usage
// or a rejected mode exits with 2; file, write, decode and comparison failures exit with 1.
int Usage() {
  std::fprintf(stderr,
               "usage: cmddecode FILE --width W [--planes 1|3|4|6] [--res 0|2|3|4|6|8] [--media M] [--paper P]\n"
               "                 [--align-d D] [--list] [--swaths] [--png PREFIX [--composite-only]] [--scale N]\n"
               "                 [--page WxH[,WxH...]] [--advance after|before] [--fine-shift table|direct|mirror]\n"
               "                 [--vertical paper|interleave] [--compare PICTURE.png --area WxH]\n");
  return 2;
}

// Resolution code and photo cartridge from ESC 'a' when the caller gave none.
void FromBeginJob(const cmddec::ReadResult& read, cmddec::PrintMode* mode, bool have_res, bool have_planes) {
  // Only the first 0x61 packet counts; the loop returns after it, and without one the mode stays
  // as it was.
  for (const cmddec::Packet& p : read.packets) {
    if (p.command() != 0x61) continue;
    const int by_class[] = {0, 2, 4, 6, 8};
    // The class byte indexes the table, so class 2 gives resolution 4. A class of 5 or more would
    // run past its end and leaves the resolution alone.
    if (!have_res && p.bytes[2] < 5) mode->resolution = by_class[p.bytes[2]];
    if (!have_planes && p.bytes[4] == 1) mode->planes = 6;
    return;
  }
}

bool WritePicture(const cmddec::Picture& picture, const std::string& path) {
  pngio::Image image;
  image.width = picture.width;
  image.height = picture.height;
  image.channels = picture.channels;
  image.pixels = picture.pixels;
  std::string error;
  if (!pngio::Write(path, image, &error)) {
    std::fprintf(stderr, "cmddecode: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool WritePictures(const cmddec::Page& page, const cmddec::PrintMode& mode, const std::string& prefix, int index,
                   int scale, cmddec::PaperPixels paper, bool compositeOnly) {
  const cmddec::PagePictures pictures = cmddec::RenderPage(page, mode, scale, paper);
  // Prefix "out" and index 1 give out-p1-C.png for an ink and out-p1-composite.png for the
  // composite.
  const std::string base = prefix + "-p" + std::to_string(index) + "-";
  // The composite-only flag is part of the loop condition, so it skips every ink picture while the
  // composite below is still written.
  for (std::size_t p = 0; p < pictures.planes.size() && !compositeOnly; ++p) {
    const std::string path = base + pictures.inks[p] + ".png";
    if (!WritePicture(pictures.planes[p], path)) return false;
    std::printf("  wrote %s (%dx%d, a pixel is %d dots by %d lines)\n", path.c_str(), pictures.planes[p].width,
                pictures.planes[p].height, pictures.scale, pictures.scale_y);
  }
  const std::string path = base + "composite.png";
  if (!WritePicture(pictures.composite, path)) return false;
  std::printf("  wrote %s\n", path.c_str());
  return true;
}

// The page beside the picture it was printed from, fitted into the printable
// area as an application fits it.
bool ComparePage(const cmddec::Page& page, const cmddec::PrintMode& mode, const std::string& path, int area_w,
                 int area_h) {
  pngio::Image image;
  std::string error;
  if (!pngio::ReadRGB(path, &image, &error)) {
    std::fprintf(stderr, "cmddecode: %s\n", error.c_str());
    return false;
  }
  const cmddec::PictureOnPage place = cmddec::FitIntoArea(image.width, image.height, area_w, area_h);
  // The printable area is the whole region compared, so margins left by the fitting are checked
  // for ink as well. The cell size is the default of 64.
  const cmddec::GridCheck grid = cmddec::CompareWithPicture(
      page, mode, area_w, area_h,
      [&](int y, std::uint8_t* rgb) {
        // Copies one row of three bytes per pixel. The row number stays below image.height because
        // place carries that height and PictureDarkness scales into it.
        std::memcpy(rgb, &image.pixels[static_cast<std::size_t>(y) * image.width * 3], image.width * 3u);
      },
      place);
  std::printf("  grid comparison with %s: %s\n", path.c_str(), grid.Summary().c_str());
  return grid.Passed();
}

// Accepts a whole decimal number within plus or minus 1000000 and leaves *out untouched otherwise.
bool ParseInt(const char* s, int* out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  // An empty string leaves *end at the terminator, so it needs its own test; *end catches trailing
  // text such as "12x". Numbers too big for a long are clamped by strtol and fail the range test.
  if (!*s || *end || v < -1000000 || v > 1000000) return false;
  *out = static_cast<int>(v);
  return true;
}

// "WxH[,WxH...]": each page's paper in its pixels, the last one repeating.
bool ParsePapers(const char* s, std::vector<cmddec::PaperPixels>* out) {
  out->clear();
  // The loop has no condition: it ends at the terminator with true, or at the first malformed part
  // with false.
  for (const char* p = s;;) {
    cmddec::PaperPixels paper;
    int used = 0;
    // %n stores how many characters were taken and does not count as a conversion, hence the test
    // for 2. The width of 7 keeps each number within an int.
    if (std::sscanf(p, "%7dx%7d%n", &paper.width, &paper.height, &used) != 2 || paper.width <= 0 || paper.height <= 0)
      return false;
    out->push_back(paper);
    p += used;
    if (*p == 0) return true;
    // Steps over the comma. For "100x200,300x400" used is 7, so p then stands on the 3; a trailing
    // comma fails at the next sscanf.
    if (*p++ != ',') return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // The first argument is taken as the file name whatever it looks like; options start at argv[2].
  std::string file = argv[1], png, picture;
  int area_w = 0, area_h = 0;
  cmddec::PrintMode mode;
  cmddec::Readings readings;
  bool list = false, swaths = false, have_res = false, have_planes = false, composite_only = false;
  int scale = 0;
  std::vector<cmddec::PaperPixels> papers;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Looks ahead for the option's value. It is null at the last argument, so an option that lacks
    // its value ends in the usage text.
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    // Steps past the value only when it parsed, so i always stands on the last argument consumed.
    auto number = [&](int* out) {
      if (!v || !ParseInt(v, out)) return false;
      ++i;
      return true;
    };
    bool ok = true;
    // For --planes and --res the parse result is kept in have_planes and have_res as well, which
    // stops FromBeginJob from replacing the caller's value.
    if (a == "--list") list = true;
    else if (a == "--swaths") swaths = true;
    else if (a == "--width") ok = number(&mode.swath_width);
    else if (a == "--planes") ok = have_planes = number(&mode.planes);
    else if (a == "--res") ok = have_res = number(&mode.resolution);
    else if (a == "--media") ok = number(&mode.media);
    else if (a == "--paper") ok = number(&mode.paper);
    else if (a == "--align-d") ok = number(&mode.align_d);
    else if (a == "--scale") ok = number(&scale);
    else if (a == "--page" && v) ok = ParsePapers(argv[++i], &papers);
    else if (a == "--png" && v) png = argv[++i];
    else if (a == "--composite-only") composite_only = true;
    else if (a == "--compare" && v) picture = argv[++i];
    else if (a == "--area" && v)
      ok = std::sscanf(argv[++i], "%dx%d", &area_w, &area_h) == 2 && area_w > 0 && area_h > 0;
    else if (a == "--advance" && v) {
      std::string s = argv[++i];
      ok = s == "after" || s == "before";
      // An unknown word also sets a reading here, but ok is false then and the run ends in Usage
      // before it is used.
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
  // An accepted --area has positive sides, so a zero width means the option was not given.
  if (!picture.empty() && area_w == 0) return Usage();

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cmddecode: cannot open %s\n", file.c_str());
    return 1;
  }
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure; clamping to 0 keeps that from becoming a huge size.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0, std::ios::beg);
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
    std::fprintf(stderr, "cmddecode: cannot read %s\n", file.c_str());
    return 1;
  }
  // The time reported covers reading, the optional listing, the mode check and decoding, but not
  // loading the file.
  auto t0 = std::chrono::steady_clock::now();
  cmddec::ReadResult read = cmddec::ReadPackets(data.data(), data.size());
  if (list) std::fputs(cmddec::ListPackets(read).c_str(), stdout);
  // Runs after the options are parsed, so values from the stream only fill what the caller left
  // open.
  FromBeginJob(read, &mode, have_res, have_planes);
  std::string why = cmddec::CheckMode(mode);
  if (!why.empty()) {
    std::fprintf(stderr, "cmddecode: %s\n", why.c_str());
    return 2;
  }
  // Decode gets the raw bytes again, not the earlier result; the packet count printed below comes
  // from its own d.read.
  cmddec::Decoded d = cmddec::Decode(data.data(), data.size(), mode, readings);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  std::printf("%zu bytes, %zu packets, %zu pages; planes %d, resolution %d, %d bytes per plane line; %.2f s\n",
              data.size(), d.read.packets.size(), d.pages.size(), mode.planes, mode.resolution,
              cmddec::LineBytes(mode), seconds);
  for (const std::string& note : d.notes) std::printf("note %s\n", note.c_str());
  // Named from the final plane count; the dot counts of each page are matched to these names by
  // index.
  std::vector<std::string> inks = cmddec::InkNames(mode.planes);
  // Pages of several papers are drawn at one scale, so that their pictures
  // compare as the papers do: about 2000 pixels across the widest.
  if (scale == 0 && !papers.empty()) {
    int widest = 0;
    for (const cmddec::PaperPixels& paper : papers) widest = std::max(widest, paper.width);
    // Rounds up so the widest paper stays within 2000 pixels: 5100 pixels at 2 dots each give
    // (10200 + 1999) / 2000 = 6, a picture 1700 wide.
    scale = std::max(1, (widest * cmddec::DotsPerPixel(mode) + 1999) / 2000);
  }
  // A failed comparison is only remembered, so later pages are still reported and compared; it
  // counts in the exit status.
  bool compared_ok = true;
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
    // With two papers, the third page (i = 2) uses min(2, 1) = 1, the second paper. Without --page
    // the default-constructed value is passed on.
    const cmddec::PaperPixels paper = papers.empty() ? cmddec::PaperPixels{} : papers[std::min(i, papers.size() - 1)];
    // Unlike a failed comparison, a failed write ends the run at once.
    if (!png.empty() && !WritePictures(p, mode, png, static_cast<int>(i + 1), scale, paper, composite_only)) return 1;
    if (!picture.empty() && !ComparePage(p, mode, picture, area_w, area_h)) compared_ok = false;
  }
  // Decode errors do not suppress the pages that were recovered; they follow on stderr and make
  // the status 1.
  for (const cmddec::Error& e : d.errors)
    std::fprintf(stderr, "error at %08zx (%s): %s\n", e.offset, cmddec::ErrorKindName(e.kind), e.message.c_str());
  return d.ok() && compared_ok ? 0 : 1;
}
