// End-to-end runs of rasterpack: a job of one page of the shared test page's
// halftoned lines through the nine functions, the command stream as the
// language monitor would write it to the port, and its digest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printer/rasterpack/rasterpack_api.h"
#include "printer/rasterpack/tests/dot_page.h"
#include "shared/swath_state.h"
#include "tools/cmddecode/cmddecode.h"
#include "tools/testpage/testpage.h"

namespace rptest {

// Bands of the mode left white: lines first x E .. (first + count) x E - 1
// never reach rasterpack, E being the lines of one band of the mode.
struct WhiteBands {
  int first, count;
};

struct PageCase {
  std::string name;
  int planes, res, media, paper;
  int dpi;      // 300 or 600: the swath width and the test page's scale
  int rows;     // page rows (source rows) of the test page printed
  int pageRows; // height of the test page (its length on paper)
  // White gaps; the page then runs on to three bands past the last one.
  std::vector<WhiteBands> gaps = {};
};

// Lines of one band of the job's mode: the head's rows over the passes.
int BandLines(const SwathState& s);

struct PageRun {
  bool ok = false;
  std::string failure;                    // why the job did not run through
  std::vector<std::uint8_t> stream;       // buffers 3 and 4 in call order
  std::vector<cmddec::InputLine> lines;   // when kept
  std::uint64_t inputDots[6] = {};
  std::uint32_t pageDots[6] = {};         // the page's dot counts for the language monitor
  int linesPerRow = 0;
};

// The nine functions a run drives: the core's, or a DLL's exports.
struct Entries {
  PFN_PGSTARTDOC PGStartDoc;
  PFN_PGSTARTPAGE PGStartPage;
  PFN_PGPOPSCANLINE PGPopScanLine;
  PFN_PGENDPAGE PGEndPage;
  PFN_PGENDDOC PGEndDoc;
  PFN_RNCSTARTDOC RNCStartDoc;
  PFN_RNCSTARTPAGE RNCStartPage;
  PFN_RNCENDPAGE RNCEndPage;
  PFN_RNCENDDOC RNCEndDoc;
};
const Entries& CoreEntries();

// Runs the job; `keepLines` keeps every halftoned line for a comparison.
PageRun RunPage(const PageCase& c, bool keepLines, const Entries& entries = CoreEntries());

cmddec::PrintMode ModeOf(const PageCase& c);

// The page's halftoned lines made again, line by line as a comparison
// takes them (no copy of the page kept), for a page too long to keep.
class PageLines : public cmddec::InputSource {
 public:
  explicit PageLines(const PageCase& c);
  bool Next(std::int32_t* line, const std::uint8_t** bytes) override;

 private:
  int linesPerRow_;
  DotPage dots_;
  std::int32_t next_ = 1;  // the next line number of the page
  std::vector<std::uint8_t> line_;
};

// FNV-1a 64 of a byte stream, as 16 hex digits.
std::string Digest(const std::vector<std::uint8_t>& bytes);

// Checks a stream against the reviewed digests of golden_streams.txt (one
// "name digest bytes" line each), as a GoogleTest failure. With the
// environment variable RASTERPACK_WRITE_GOLDEN=1 it writes the stream's
// digest into the file instead, for the review of a deliberate change.
void CheckDigest(const std::string& name, const std::vector<std::uint8_t>& stream);

}  // namespace rptest
