// The export's platform for the core tests: a canvas and platform that write
// down what is drawn and made, one line per call; in-memory job files with
// injectable failures; and pagelayout's core as the layout, over a job
// described in tools/emfspool's words.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "printer/pageexport/core/export_job.h"
#include "printer/pagelayout/core/queries.h"
#include "printer/pagelayout/tests/fake_spool.h"
#include "tools/emfspool/spool_image.h"

namespace pageexport_test {

// Works per UTF-16 unit, so the result is as long as the input and a surrogate pair becomes two
// question marks.
inline std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// %g keeps six significant digits: 4818 prints as "4818" and 0.5 as "0.5", but 1234567 becomes
// "1.23457e+06". Expected lines in tests must be written the same way.
inline std::string Box(const pageexport::RectF& r) {
  char text[96];
  std::snprintf(text, sizeof text, "%g %g %g %g", r.x, r.y, r.width, r.height);
  return text;
}

// Everything drawn and made, in order; "begin N" and "end" bracket a sheet.
using Log = std::vector<std::string>;

// Holds references to a log and a name table it does not own, so both must outlive it. It keeps no
// state per sheet; the bracketing lines come from FakePlatform.
class RecordingSheet : public pageexport::SheetCanvas {
 public:
  RecordingSheet(Log& log, const std::map<pageexport::ImageId, std::string>& names) : log_(log), names_(names) {}
  // Box prints four numbers, so a shift by 10, 20 is logged as "translate 10 20 0 0".
  void TranslateWorld(float dx, float dy) override { Add("translate " + Box({dx, dy, 0, 0})); }
  // The cast drops the fraction: 89.9 degrees is logged as 89.
  void RotateWorld(float degrees) override { Add("rotate " + std::to_string(static_cast<int>(degrees))); }
  void DrawText(const watermark::LogFont& font, const char16_t* text, std::size_t length,
                std::uint32_t argb) override {
    // snprintf cuts the line at 127 characters, so a long text loses the height, charset and
    // colour that follow it.
    char line[128];
    std::snprintf(line, sizeof line, "text '%s' height %d charset %d argb %08X",
                  Narrow(std::u16string(text, length)).c_str(), font.height, font.charSet, argb);
    Add(line);
  }
  // Reports failure and leaves both size outputs unwritten, so a caller must not read them after
  // this call.
  bool LoadImage(const char16_t*, std::int32_t*, std::int32_t*) override {
    Add("overlay image load");
    return false;
  }
  void DrawImage(float, std::int32_t, std::int32_t) override { Add("overlay image draw"); }
  void ResetWorld() override { Add("reset world"); }
  void SetClip(const pageexport::RectF& r) override { Add("clip " + Box(r)); }
  void ResetClip() override { Add("reset clip"); }
  void DrawImageRect(pageexport::ImageId image, const pageexport::RectF& dst, const pageexport::RectF& src) override {
    // The name is looked up at the time of drawing. An image already closed has lost its entry in
    // CloseImage and is logged as "?".
    const auto it = names_.find(image);
    Add("image " + (it == names_.end() ? std::string("?") : it->second) + " to " + Box(dst) + " from " + Box(src));
  }
  void DrawRectangle(const pageexport::RectF& r, std::uint32_t argb, float width) override {
    char line[64];
    std::snprintf(line, sizeof line, " argb %08X width %g", argb, width);
    Add("rect " + Box(r) + line);
  }

 private:
  void Add(const std::string& line) { log_.push_back(line); }
  Log& log_;
  const std::map<pageexport::ImageId, std::string>& names_;
};

// Files kept in memory under names "page<k>" and "sheet<s>".
class MemoryFiles : public pageexport::JobFiles {
 public:
  bool Create() override {
    // Counted before the result is chosen, so a failed attempt is included.
    ++creates;
    return !failCreate;
  }
  std::u16string WritePage(std::uint32_t page, const std::uint8_t* data, std::size_t size) override {
    // An empty name is the failure result, and nothing is stored for that page. The default
    // failPage of 0 matches no page as long as pages are numbered from 1.
    if (page == failPage) return u"";
    const std::u16string name = u"page" + Digits(page);
    // Copies the bytes, so the caller's buffer may go away; a second write of the same page
    // replaces the first.
    files[name].assign(data, data + size);
    return name;
  }
  std::u16string NewSheet() override {
    // The number is used up even when the call fails: with failSheet 2, three calls return
    // "sheet1", an empty name and "sheet3".
    const std::uint32_t n = ++sheets;
    if (n == failSheet) return u"";
    const std::u16string name = u"sheet" + Digits(n);
    // Indexing alone creates an empty entry, so the sheet can be found in files although no bytes
    // are written to it here.
    files[name];
    return name;
  }
  // Only notes the call; the entries in files stay whether or not it is made.
  void KeepSheets() override { kept = true; }

  static std::u16string Digits(std::uint32_t n) {
    std::u16string s;
    for (char c : std::to_string(n)) s += static_cast<char16_t>(c);
    return s;
  }

  // Pages and sheets share this map, which sorts by text: "page10" comes before "page2".
  std::map<std::u16string, std::vector<std::uint8_t>> files;
  int creates = 0;
  std::uint32_t sheets = 0;
  bool kept = false;
  bool failCreate = false;
  std::uint32_t failPage = 0;   // this page's write fails
  std::uint32_t failSheet = 0;  // this sheet file cannot be made
};

// pagelayout's core over the job's settings records.
class CoreLayout : public pageexport::Layout {
 public:
  // The spool is kept by reference and must outlive the layout.
  explicit CoreLayout(pagelayout_test::FakeSpool& spool) : spool_(spool) {}
  std::uint32_t MaxPageNum() override { return maxPages >= 0 ? maxPages : pagelayout::MaxPageNum(spool_); }
  bool PrintFuncPara(PageLayoutRecord* records, std::uint32_t capacity, std::uint32_t* pages,
                     std::uint32_t* sheets) override {
    // failLayout is tested first, so an injected failure leaves the records and both counts
    // untouched.
    if (failLayout || !pagelayout::PrintFuncPara(spool_, nullptr, records, capacity, pages, sheets)) return false;
    *sheets = static_cast<std::uint32_t>(static_cast<std::int64_t>(*sheets) + extraSheets);
    return true;
  }
  void WMAndBGJudge(std::int32_t* w, std::int32_t* b, std::int32_t* wi, std::int32_t* bi) override {
    pagelayout::WMAndBGJudge(spool_, w, b, wi, bi);
  }
  // 64 bits wide so that each 32-bit count, 0 included, can be forced while -1 still means no
  // override.
  std::int64_t maxPages = -1;  // >= 0: what MaxPageNum answers
  bool failLayout = false;
  // May be negative: -1 turns 2 sheets into 1. The sum is narrowed to 32 bits unsigned, so -1 on 0
  // sheets gives 4294967295.
  std::int32_t extraSheets = 0;  // added to the sheets the layout counts

 private:
  pagelayout_test::FakeSpool& spool_;
};

// Owns the layout, files, log and canvas that it hands out by pointer or reference, so callers
// must not delete them or use them after the platform is gone. Platform calls and canvas calls
// write to the same log, which lets a test check their order against each other.
class FakePlatform : public pageexport::ExportPlatform {
 public:
  explicit FakePlatform(pagelayout_test::FakeSpool& spool) : layout(spool) {}

  pageexport::Layout* BindLayout() override { return missingLayout ? nullptr : &layout; }
  bool BindOverlay() override { return !missingOverlay; }
  bool StartGraphics() override { return !failGraphics; }
  pageexport::JobFiles& Files() override { return files; }

  bool CreatePageDevice(std::uint32_t spool_page, pageexport::PageDevice* out) override {
    log.push_back("device " + std::to_string(spool_page));
    // The page number doubles as the device handle, so "delete device 3" can be paired with
    // "device 3".
    out->dc = spool_page;
    out->horzRes = 4818;
    out->vertRes = 6874;
    out->horzSize = 204;
    out->vertSize = 291;
    // Failure is decided last: a failed device has still been logged and filled in. With
    // failDevice 0, spool pages counted from 1 all succeed.
    return spool_page != failDevice;
  }
  void DeletePageDevice(const pageexport::PageDevice& device) override {
    log.push_back("delete device " + std::to_string(device.dc));
  }
  std::u16string ExportWatermarkFile(const pageexport::PageDevice&, std::int32_t index, LayoutRect* rect) override {
    log.push_back("export watermark " + std::to_string(index));
    *rect = {0, 0, 4817, 6873};
    // Watermarks and backgrounds draw on one counter, so a watermark followed by a background
    // gives "wm1" and "bg2". No file is created; the name is just a label for later log lines.
    return u"wm" + MemoryFiles::Digits(++overlays);
  }
  std::u16string ExportBackgroundFile(const pageexport::PageDevice&, std::int32_t index, LayoutRect* rect) override {
    log.push_back("export background " + std::to_string(index));
    *rect = {0, 0, 4817, 6873};
    return u"bg" + MemoryFiles::Digits(++overlays);
  }
  void RemoveOverlayFile(const std::u16string& path) override { log.push_back("remove " + Narrow(path)); }
  // Succeeds for each index and writes no log line. The record takes the rectangle's left and top
  // corner, and the angle is 315 for rotation 0 and 45 for any other rotation.
  bool AutoWatermark(const LayoutRect& rect, std::int32_t rotation, std::int32_t index,
                     watermark::WatermarkRecord* out) override {
    *out = watermark::NewRecord(u"DRAFT");
    out->x = rect.left;
    out->y = rect.top;
    out->angle = rotation == 0 ? 315 : 45;
    (void)index;
    return true;
  }
  pageexport::ImageId OpenImage(const std::u16string& path) override {
    // Incremented before use, so the first id is 1; closing an image does not free its id for
    // reuse.
    const pageexport::ImageId id = ++nextImage;
    names[id] = Narrow(path);
    ++openImages;
    return id;
  }
  // The counter drops even for an id that is not open, so a double close shows up as a negative
  // openImages.
  void CloseImage(pageexport::ImageId image) override {
    names.erase(image);
    --openImages;
  }
  pageexport::SheetCanvas* BeginSheet(std::uint32_t sheet, const pageexport::PageDevice&,
                                      const pageexport::RectF& frame) override {
    log.push_back("begin " + std::to_string(sheet) + " frame " + Box(frame));
    // Each sheet gets the same canvas; the log lines around its calls are what separate one sheet
    // from the next.
    return &canvas;
  }
  void EndSheet() override { log.push_back("end"); }

  // The lines of sheet s (from 0), without its brackets.
  Log Sheet(std::uint32_t s) const {
    Log out;
    bool in = false;
    for (const std::string& line : log) {
      // rfind from position 0 tests the start of the line only. The space after the number keeps
      // sheet 1 from matching "begin 10 frame ...".
      if (line.rfind("begin " + std::to_string(s) + " ", 0) == 0) {
        in = true;
      } else if (in && line == "end") {
        return out;
      } else if (in) {
        // Platform lines logged between the brackets, such as "device 2", are returned along with
        // the drawing.
        out.push_back(line);
      }
    }
    // Reached when the sheet never began, with an empty result, or never ended, with the lines so
    // far.
    return out;
  }

  CoreLayout layout;
  MemoryFiles files;
  Log log;
  std::map<pageexport::ImageId, std::string> names;
  RecordingSheet canvas{log, names};
  pageexport::ImageId nextImage = 0;
  // Opens minus closes: 0 after a run means the two balance.
  int openImages = 0;
  int overlays = 0;
  std::uint32_t failDevice = 0;
  bool missingLayout = false;
  bool missingOverlay = false;
  bool failGraphics = false;
};

// A described job: its spool pages, and a spool file whose page k holds a
// small metafile of its own (bounds naming the page).
struct Job {
  explicit Job(const std::string& description) : spool(description) {
    std::vector<QUINCEDEVMODE> records;
    // Spool pages count from 1, while records and metafiles count from 0.
    for (std::uint32_t p = 1; p <= spool.PageCount(); ++p) records.push_back(spool.page(p));
    std::vector<std::vector<std::uint8_t>> metafiles;
    for (std::uint32_t p = 1; p <= records.size(); ++p) {
      const std::int32_t n = static_cast<std::int32_t>(p);
      // Page 3 gets bounds {3, 3, 300, 300}, so each page's bytes differ and a mixed-up page can
      // be noticed.
      metafiles.push_back(emfspool::MinimalEmf({n, n, 100 * n, 100 * n}, 4818, 6874, 600));
    }
    file = emfspool::BuildSpoolFile(u"job", records, metafiles);
    // Kept apart from the built file so that a test can compare an exported page with its source
    // bytes.
    pageData = metafiles;
  }
  pagelayout_test::FakeSpool spool;
  std::vector<std::uint8_t> file;
  std::vector<std::vector<std::uint8_t>> pageData;  // spool page p at p - 1
};

}  // namespace pageexport_test
