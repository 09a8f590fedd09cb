// End-to-end page runs through the core's nine functions.
#include "printer/rasterpack/tests/page_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "printer/rasterpack/core/entry_points.h"
#include "printer/rasterpack/tests/dot_page.h"
#include "printer/rasterpack/tests/testkit.h"
#include "shared/swath_state.h"

namespace rptest {
namespace {

// The case's own page height replaces the preset's, so a case can print a page of another length
// at the same scale. A dpi other than 300 takes the 600 layout.
testpage::PageFormat PageFormatOf(const PageCase& c) {
  testpage::PageFormat layout = c.dpi == 300 ? testpage::kA4At300 : testpage::kA4At600;
  layout.height = c.pageRows;
  return layout;
}

// The widths here must equal swath_width in ModeOf: the job encodes with one and the decoder reads
// the stream with the other.
JobSpec JobOf(const PageCase& c) {
  JobSpec layout;
  layout.planes = c.planes;
  layout.res = c.res;
  layout.media = c.media;
  layout.paper = c.paper;
  layout.width = c.dpi == 300 ? 2608 : 5200;
  layout.printQuality = c.dpi == 300 ? -1 : -2;
  layout.model = 0x10;
  return layout;
}

// One instance serves the whole process, so the digest file is read once, at the first check, and
// later checks work on the map in memory.
class Golden {
 public:
  static Golden& Get() {
    static Golden golden;
    return golden;
  }
  // An entry is the digest and the byte count in one string, so a change in either one fails the
  // check. The function returns void because ASSERT_NE needs that.
  void Check(const std::string& name, const std::vector<std::uint8_t>& stream) {
    const std::string digest = Digest(stream);
    std::lock_guard<std::mutex> lock(mutex_);
    // Write mode compares nothing. Each call writes the whole map out again in name order, so
    // entries of pages that did not run in this process keep the values read at the start.
    if (write_) {
      entries_[name] = digest + " " + std::to_string(stream.size());
      std::ofstream out(RASTERPACK_GOLDEN_FILE);
      for (const auto& e : entries_) out << e.first << " " << e.second << "\n";
      return;
    }
    auto it = entries_.find(name);
    // The assertion leaves the function when the name is unknown, so the end iterator is not
    // dereferenced below.
    ASSERT_NE(it, entries_.end()) << name << " has no reviewed digest; it makes " << digest << " "
                                  << stream.size();
    EXPECT_EQ(it->second, digest + " " + std::to_string(stream.size()))
        << name << ": the command stream changed; if on purpose, decode it, review it and write the digests again";
  }

 private:
  // The three fields are split at white space, so a case name must not contain any. If the file
  // cannot be opened the map stays empty, and outside write mode each check then fails for want of
  // an entry.
  Golden() {
    const char* w = std::getenv("RASTERPACK_WRITE_GOLDEN");
    write_ = w && std::string(w) == "1";
    std::ifstream in(RASTERPACK_GOLDEN_FILE);
    std::string name, digest, size;
    while (in >> name >> digest >> size) entries_[name] = digest + " " + size;
  }
  bool write_ = false;
  std::map<std::string, std::string> entries_;
  std::mutex mutex_;
};

}  // namespace

cmddec::PrintMode ModeOf(const PageCase& c) {
  cmddec::PrintMode mode;
  mode.planes = c.planes;
  mode.resolution = c.res;
  mode.media = c.media;
  mode.paper = c.paper;
  mode.align_d = 8;
  mode.swath_width = c.dpi == 300 ? 2608 : 5200;
  return mode;
}

namespace {

// These forwarders give the core's functions the DV_STDCALL signatures that the Entries table
// holds, so the core and a DLL's exports can be driven through the same pointers.
std::uint32_t DV_STDCALL CoreStartDoc(DVDATAREC* r) { return rasterpack::PGStartDoc(r); }
std::uint32_t DV_STDCALL CoreStartPage(DVDATAREC* r) { return rasterpack::PGStartPage(r); }
std::uint16_t DV_STDCALL CorePopScanLine(DVDATAREC* r, std::int32_t row, std::int32_t first, std::int32_t end,
                                         std::uint8_t* line) {
  return rasterpack::PGPopScanLine(r, row, first, end, line);
}
std::uint32_t DV_STDCALL CoreEndPage(DVDATAREC* r) { return rasterpack::PGEndPage(r); }
std::uint32_t DV_STDCALL CoreEndDoc(DVDATAREC* r) { return rasterpack::PGEndDoc(r); }
std::uint32_t DV_STDCALL CoreRncStartDoc(DVDATAREC* r) { return rasterpack::RNCStartDoc(r); }
std::uint32_t DV_STDCALL CoreRncStartPage(DVDATAREC* r) { return rasterpack::RNCStartPage(r); }
std::uint32_t DV_STDCALL CoreRncEndPage(DVDATAREC* r) { return rasterpack::RNCEndPage(r); }
std::uint32_t DV_STDCALL CoreRncEndDoc(DVDATAREC* r) { return rasterpack::RNCEndDoc(r); }

}  // namespace

const Entries& CoreEntries() {
  // The order must follow the fields of Entries. Eight of the nine functions share one signature,
  // so the compiler would not notice two of them swapped.
  static const Entries entries = {CoreStartDoc,    CoreStartPage,    CorePopScanLine, CoreEndPage,   CoreEndDoc,
                                  CoreRncStartDoc, CoreRncStartPage, CoreRncEndPage,  CoreRncEndDoc};
  return entries;
}

// Codes 3, 4, 6 and 8 fix the number of passes; for other codes the shingle setting picks it. A
// head of 144 rows at code 6, for example, makes 144 / 4 = 36 lines a band.
int BandLines(const SwathState& s) {
  const int rows = s.bPrintHead == 0 ? s.wKRows : s.wColorRows;
  int passes = 1;
  switch (s.bResolution) {
    case 3: passes = 1; break;
    case 4: passes = 2; break;
    case 6: passes = 4; break;
    case 8: passes = 8; break;
    default: passes = s.bShingle == 1 ? 2 : s.bShingle == 2 ? 4 : s.bShingle == 3 ? 3 : 1; break;
  }
  return rows / passes;
}

namespace {

bool InWhiteBand(const std::vector<WhiteBands>& gaps, int band, std::int32_t line) {
  for (const WhiteBands& g : gaps)
    if (line >= g.first * band && line < (g.first + g.count) * band) return true;
  return false;
}

}  // namespace

// The RNC start calls follow their PG counterparts, and at the page's end RNCEndPage follows
// PGEndPage. The first failure is named in the result and skips the calls after it, except
// PGEndDoc, which runs whenever PGStartDoc has succeeded.
PageRun RunPage(const PageCase& c, bool keepLines, const Entries& e) {
  PageRun run;
  Job job(JobOf(c));
  job.port.stream = &run.stream;
  job.port.readScript.push_back(Reply(ThermalReply(0, 28)));  // 26 degrees
  DVDATAREC* rec = &job.rec;
  if (e.PGStartDoc(rec) != 1) {
    run.failure = "PGStartDoc";
    return run;
  }
  // A reference, not a copy, so the dot counts read after PGEndPage are the current ones.
  const SwathState& s = *rec->pSwathState;
  run.linesPerRow = s.wLinesPerRow;
  if (e.RNCStartDoc(rec) != 1 || e.PGStartPage(rec) != 1 || e.RNCStartPage(rec) != 1) {
    run.failure = "document or page start";
    e.PGEndDoc(rec);
    return run;
  }
  const int band = BandLines(s);
  int rows = c.rows;
  // Gaps can only lengthen the page. The division rounds up to whole rows: the gap {2, 1} with 75
  // lines a band needs 6 x 75 = 450 lines, which at 4 lines a row makes 113 rows.
  for (const WhiteBands& g : c.gaps)
    rows = std::max(rows, ((g.first + g.count + 3) * band + s.wLinesPerRow - 1) / s.wLinesPerRow);
  DotPage page(PageFormatOf(c), c.planes, s.wLinesPerRow, s.wDotsPerPixel, s.wLineBytes, rows);
  // The stream stays below the page's halftoned bytes: room for them at
  // once, so that a whole page's stream is never copied as it grows (room
  // never written takes no memory).
  run.stream.reserve(static_cast<std::size_t>(page.rows()) * s.wLinesPerRow * c.planes * s.wLineBytes);
  // The planes lie one after the other, plane p starting at byte p x wLineBytes.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(c.planes) * s.wLineBytes);
  for (int y = 0; y < page.rows() && run.failure.empty(); ++y) {
    for (int j = 0; j < s.wLinesPerRow; ++j) {
      int first = 0, end = 0;
      const std::int32_t number = y * s.wLinesPerRow + j + 1;
      if (InWhiteBand(c.gaps, band, number) || !page.Line(y, j, line.data(), &first, &end)) continue;
      // Success is 0 here, while the other entry points return 1. The break leaves only the inner
      // loop; the failure text ends the outer one.
      if (e.PGPopScanLine(rec, number, first, end, line.data()) != 0) {
        run.failure = "PGPopScanLine at line " + std::to_string(number);
        break;
      }
      for (int p = 0; p < c.planes; ++p)
        run.inputDots[p] += cmddec::CountDots(line.data() + static_cast<std::size_t>(p) * s.wLineBytes, s.wLineBytes);
      if (keepLines) run.lines.push_back(cmddec::InputLine{number, line});
    }
  }
  if (run.failure.empty() && e.PGEndPage(rec) != 1) run.failure = "PGEndPage";
  // The counts are copied before PGEndDoc closes the document.
  std::memcpy(run.pageDots, s.dwPageDots, sizeof run.pageDots);
  if (run.failure.empty() && e.RNCEndPage(rec) != 1) run.failure = "RNCEndPage";
  if (run.failure.empty() && e.RNCEndDoc(rec) != 1) run.failure = "RNCEndDoc";
  e.PGEndDoc(rec);
  run.ok = run.failure.empty();
  return run;
}

// The geometry comes from the decoder's functions, so no job has to run. linesPerRow_ is declared
// before dots_ and so is ready when dots_ is built from it. The case's gaps are not consulted.
PageLines::PageLines(const PageCase& c)
    : linesPerRow_(cmddec::LinesPerRow(ModeOf(c))),
      dots_(PageFormatOf(c), c.planes, linesPerRow_, cmddec::DotsPerPixel(ModeOf(c)), cmddec::LineBytes(ModeOf(c)),
            c.rows),
      line_(static_cast<std::size_t>(c.planes) * cmddec::LineBytes(ModeOf(c))) {}

bool PageLines::Next(std::int32_t* line, const std::uint8_t** bytes) {
  const std::int32_t pageLines = dots_.rows() * linesPerRow_;
  for (; next_ <= pageLines; ++next_) {
    int first = 0, end = 0;
    // Lines for which the page reports nothing to print are passed over, as in RunPage, so both
    // give the same numbers.
    if (!dots_.Line((next_ - 1) / linesPerRow_, (next_ - 1) % linesPerRow_, line_.data(), &first, &end)) continue;
    *line = next_++;
    *bytes = line_.data();
    return true;
  }
  return false;
}

void CheckDigest(const std::string& name, const std::vector<std::uint8_t>& stream) {
  Golden::Get().Check(name, stream);
}

// The xor comes before the multiplication, which is what makes it the 1a form. An empty stream
// gives the start value, cbf29ce484222325.
std::string Digest(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  char text[17];
  // The zero padding keeps leading zeros, so the text has 16 digits for each value; the 17th char
  // holds the terminator.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

}  // namespace rptest
