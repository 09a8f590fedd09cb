// Document set-up (modes, delay heights, buffers), page start, argument
// checks of the PG functions and allocation failures at document start.
#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/rasterpack/core/doc_setup.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/tests/core_fixture.h"

namespace rptest {
namespace {

using rasterpack::PGEndDoc;
using rasterpack::PGEndPage;
using rasterpack::PGPopScanLine;
using rasterpack::PGStartDoc;
using rasterpack::PGStartPage;

// Checks what PGStartDoc and PGStartPage compute for a job and how the PG functions refuse input
// they cannot use. Table-driven cases build a job from planes, resolution code, media, paper and
// width, run the start call and read the results straight from the SwathState behind the record.
// Cases that should succeed mostly use Started, whose destructor ends the document; cases that
// should fail at document start use a plain Job and call PGEndDoc by hand where they need it. The
// allocation test first counts the allocations of a good start, then fails them one after another.
class DocSetup : public CoreTest {};

TEST_F(DocSetup, ModeTables) {
  // The first row holds the inputs and the second the expected state. wLineBytes is width times
  // dots per pixel over 8: 2608 * 2 / 8 = 652, and 5200 * 4 / 8 = 2600. In these cases the shingle
  // code follows res alone and the head code follows planes alone, while the direction flag also
  // depends on media: planes 3 at res 4 gives 1 on media 0 but 0 on media 1.
  struct Case {
    int planes, res, media, width;
    int linesPerRow, dotsPerPixel, lineBytes, shingle, head, bidi;
  };
  // planes res media width  lines dots lineBytes shingle head bidi
  const Case cases[] = {
      {4, 2, 0, 2608, 1, 1, 326, 1, 2, 1},  {4, 2, 3, 2608, 2, 2, 652, 1, 2, 1},
      {3, 3, 1, 2608, 4, 2, 652, 1, 1, 0},  {3, 3, 0, 5200, 2, 1, 650, 1, 1, 1},
      {6, 6, 1, 5200, 2, 4, 2600, 4, 5, 0}, {1, 4, 5, 5200, 2, 2, 1300, 2, 0, 1},
      {1, 0, 0, 2608, 2, 1, 326, 0, 0, 1},  {3, 8, 2, 5200, 2, 8, 5200, 5, 1, 0},
      {3, 4, 1, 5200, 2, 2, 1300, 2, 1, 0}, {3, 4, 0, 5200, 2, 2, 1300, 2, 1, 1},
      {4, 0, 0, 2608, 2, 1, 326, 0, 2, 1},  {4, 4, 0, 5200, 2, 2, 1300, 2, 2, 0},
      {6, 3, 2, 2608, 4, 2, 652, 1, 5, 0},  {6, 2, 0, 2608, 2, 2, 652, 1, 5, 0},
      {1, 3, 0, 5200, 2, 1, 650, 1, 0, 1},
  };
  for (const Case& c : cases) {
    Started job(MakeJob(c.planes, c.res, c.media, 0, c.width));
    ASSERT_EQ(job.ok, 1u) << "planes " << c.planes << " res " << c.res;
    const SwathState& s = job.s();
    EXPECT_EQ(s.wLinesPerRow, c.linesPerRow) << "planes " << c.planes << " res " << c.res << " media " << c.media;
    EXPECT_EQ(s.wDotsPerPixel, c.dotsPerPixel) << "planes " << c.planes << " res " << c.res;
    EXPECT_EQ(s.wLineBytes, c.lineBytes) << "planes " << c.planes << " res " << c.res;
    EXPECT_EQ(s.bShingle, c.shingle) << "res " << c.res;
    EXPECT_EQ(s.bPrintHead, c.head) << "planes " << c.planes;
    EXPECT_EQ(s.bBidirectional, c.bidi) << "planes " << c.planes << " res " << c.res << " media " << c.media;
    // The values from here to the carriage position are the same for every mode, before any reply
    // from the device has been read.
    EXPECT_EQ(s.wEnvTemp, 25);
    EXPECT_EQ(s.wSpitInterval, 30000);
    EXPECT_EQ(s.wCarriagePos, 12600);
    // Both head shifts are halved at res 0, with 5 for 10 and 59 for 118.
    EXPECT_EQ(s.wKHeadShift, c.res == 0 ? 5 : 10);
    EXPECT_EQ(s.wColorHeadShift, c.res == 0 ? 59 : 118);
    // Spot check of the bit-count table: B7 hex is 1011 0111, which has six bits set.
    EXPECT_EQ(s.abBitCount[0xB7], 6);
  }
}

TEST_F(DocSetup, DelayHeightsNozzleOffsetsAndBufferRows) {
  // currentRows is the head's row count, doubled from res 3 up, and nextRows is that divided by
  // the number of passes: 1, 2, 2, 4, 8 and 16 for res 0, 2, 3, 4, 6 and 8. So planes 3 at res 8
  // has 2 * 144 = 288 current rows and 288 / 16 = 18 next rows. A zero in kRows or colorRows means
  // that the value is not checked.
  struct Case {
    int planes, res, paper;
    std::uint8_t d;
    int kRows, colorRows, blackOffset, colorOffset, photoOffset;
    int currentRows, nextRows;  // plane 0, or plane 3 of the black-only head
    // The expected area is twice currentRows plus nextRows, plus 12 extra rows that double with
    // the rows and drop out at res 0. At res 4 that is 2 * 272 + 68 + 24 = 636; at res 0 it is 2 *
    // 136 + 136 = 408.
    int blackArea;              // plane 3 of the colour-and-black head
  };
  // planes res paper D   kRows colour kOff cOff pOff  current next  black area
  const Case cases[] = {
      {1, 0, 0, 8, 300, 0, 0, 0, 0, 300, 300, 0},
      {1, 2, 28, 8, 200, 0, 60, 0, 0, 200, 100, 0},
      {1, 4, 0, 8, 300, 0, 0, 0, 0, 600, 150, 0},
      {3, 2, 0, 8, 0, 144, 0, 0, 0, 144, 72, 0},
      {3, 3, 29, 8, 0, 128, 0, 0, 0, 256, 128, 0},
      {3, 8, 0, 8, 0, 144, 0, 0, 0, 288, 18, 0},
      {6, 6, 0, 5, 0, 128, 0, 8, 4, 256, 32, 0},
      {4, 0, 0, 8, 272, 136, 19, 8, 0, 136, 136, 408},
      {4, 2, 0, 8, 136, 136, 7, 8, 0, 136, 68, 352},
      {4, 3, 0, 8, 136, 136, 7, 8, 0, 272, 136, 704},
      {4, 4, 0, 8, 136, 136, 7, 8, 0, 272, 68, 636},
      {4, 0, 28, 3, 144, 72, 2 + 64 + 12, 8, 0, 72, 72, 216},
      {4, 3, 29, 8, 72, 72, 7 + 64, 8, 0, 144, 72, 2 * 12 + 5 * 72},
      // D outside 1..16 (a bad value from the device) counts as 8.
      {6, 4, 0, 0, 0, 128, 0, 8, 7, 256, 64, 0},
      {6, 4, 0, 200, 0, 128, 0, 8, 7, 256, 64, 0},
      {4, 2, 0, 17, 136, 136, 7, 8, 0, 136, 68, 352},
  };
  for (const Case& c : cases) {
    JobSpec layout = MakeJob(c.planes, c.res, 0, c.paper, c.res >= 4 ? 5200 : 2608);
    // D reaches the set-up through this alignment byte. It moves the nozzle offsets by D - 1: with
    // D 3, res 0 and paper 28 the black offset is 2 + 64 + 12 = 78, and with D 5 the photo offset
    // is 4.
    layout.align[3] = c.d;
    Started job(layout);
    ASSERT_EQ(job.ok, 1u) << "planes " << c.planes << " res " << c.res;
    const SwathState& s = job.s();
    std::string name = "planes " + std::to_string(c.planes) + " res " + std::to_string(c.res) + " paper " +
                       std::to_string(c.paper) + " D " + std::to_string(c.d);
    if (c.kRows) { EXPECT_EQ(s.wKRows, c.kRows) << name; }
    if (c.colorRows) { EXPECT_EQ(s.wColorRows, c.colorRows) << name; }
    EXPECT_EQ(s.bBlackNozzleOffset, c.blackOffset) << name;
    EXPECT_EQ(s.bColorNozzleOffset, c.colorOffset) << name;
    EXPECT_EQ(s.bPhotoNozzleOffset, c.photoOffset) << name;
    // The black-only head has rows in plane 3 alone, so plane 0 would say nothing about it.
    const int plane = c.planes == 1 ? 3 : 0;
    EXPECT_EQ(rasterpack::CurrentRows(s, plane), c.currentRows) << name;
    EXPECT_EQ(rasterpack::NextRows(s, plane), c.nextRows) << name;
    if (c.planes == 4) {
      EXPECT_EQ(rasterpack::CurrentRows(s, 3), c.blackArea) << name;
      EXPECT_EQ(s.wKExtraRows, 12) << name;
      EXPECT_NE(s.pSwathBlock, nullptr) << name;
    }
    for (int p = 0; p < 6; ++p) {
      // A delay buffer must exist exactly for the planes in the head's mask; a missing one and a
      // superfluous one both fail here.
      bool used = (rasterpack::PlaneMask(s.bPrintHead) >> p) & 1;
      EXPECT_EQ(s.pDelayBuf[p] != nullptr, used) << name << " plane " << p;
    }
  }
}

TEST_F(DocSetup, ModesOutsideTheTablesFailTheDocumentStart) {
  struct Case {
    int planes, res;
    const char* line;
  };
  // planes res  debug line
  const Case cases[] = {
      {4, 6, nullptr},  // colour and black head at a code the print-mode tables never give it
      {4, 8, nullptr},
      {3, 5, "GetShingleMode: Unsupported bResolution\n"},
      {2, 2, "InitSwathState: Unsupported bColorPlanes 2\n"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps one case's debug line from satisfying the next.
    testsupport::DebugCapture capture;
    Job job(MakeJob(c.planes, c.res, 0, 0, 5200));
    EXPECT_EQ(PGStartDoc(&job.rec), 0u) << "planes " << c.planes << " res " << c.res;
    EXPECT_EQ(job.rec.pSwathState, nullptr);
    // A null line means that only the return value and the missing state are checked.
    if (c.line) { EXPECT_TRUE(capture.Has(c.line)) << capture.Text(); }
    EXPECT_EQ(PGEndDoc(&job.rec), 1u);
  }
  testsupport::DebugCapture capture;
  // Width 5200 at the same res is accepted in ModeTables, so this case sits just past the limit.
  Job wide(MakeJob(3, 8, 0, 0, 5208));  // 5208 dots at 8 per pixel: longer than any line
  EXPECT_EQ(PGStartDoc(&wide.rec), 0u);
  EXPECT_TRUE(capture.Has("InitSwathState: Unsupported wSwathWidth 5208\n"));
  Job none(MakeJob(3, 2, 0, 0, 0));
  EXPECT_EQ(PGStartDoc(&none.rec), 0u);
}

TEST_F(DocSetup, PageStartAndPositions) {
  // Paper alone can move the position base: planes 3, res 2, media 2 gives 1818 on paper 0, 1795
  // on paper 20 and 1549 on paper 28. The edge is 500 for papers 0 and 1 and 900 for the other
  // papers listed.
  struct Case {
    int planes, res, media, paper;
    int topMargin, posBase, posEdge;
  };
  // planes res media paper  top margin  position base  edge
  const Case cases[] = {
      {1, 0, 0, 0, 600, 3215, 500},  {3, 4, 1, 0, 600, 1800, 500},  {3, 8, 1, 1, 600, 1798, 500},
      {3, 2, 1, 5, 600, 1785, 900},  {4, 2, 0, 28, 400, 2364, 900}, {4, 0, 0, 29, 272, 2364, 900},
      {6, 4, 0, 8, 600, 2553, 900},  {1, 2, 7, 0, 600, 3276, 500},  {3, 2, 2, 28, 448, 1549, 900},
      {3, 2, 2, 20, 600, 1795, 900}, {1, 2, 0, 28, 300, 2996, 900}, {6, 3, 2, 29, 400, 2308, 900},
      {4, 3, 5, 0, 600, 2648, 500},  {6, 4, 4, 0, 600, 2520, 500},  {3, 2, 2, 0, 600, 1818, 500},
  };
  for (const Case& c : cases) {
    Started job(MakeJob(c.planes, c.res, c.media, c.paper, c.res >= 4 ? 5200 : 2608));
    ASSERT_EQ(job.ok, 1u);
    SwathState& s = job.s();
    s.bPrintHead = rasterpack::kHeadColorPart;  // as a failed send on the last page leaves it
    // This and the head code above are spoiled on purpose, so the checks below prove that
    // PGStartPage resets them rather than finding them right from the document start.
    s.wPaperPos = 99;
    ASSERT_EQ(PGStartPage(job.rec()), 1u);
    std::string name = "planes " + std::to_string(c.planes) + " res " + std::to_string(c.res) + " media " +
                       std::to_string(c.media) + " paper " + std::to_string(c.paper);
    EXPECT_EQ(s.bPrintHead, rasterpack::GetPrintHead(static_cast<std::uint8_t>(c.planes))) << name;
    EXPECT_EQ(s.wTopMargin, c.topMargin) << name;
    EXPECT_EQ(s.wPosBase, c.posBase) << name;
    EXPECT_EQ(s.wPosEdge, c.posEdge) << name;
    EXPECT_EQ(s.wPosEdge2, c.posEdge) << name;
    EXPECT_EQ(s.wPosHome, 12600);
    EXPECT_EQ(s.wPosPhoto, 800);
    if (c.planes == 6)
      EXPECT_EQ(s.wPosPhoto2, 550);
    else
      EXPECT_EQ(s.wPosBlack, 630);
    EXPECT_EQ(s.wPaperPos, 0);
    // One below the first valid row, so row 0 is still ahead of it when the page's first line
    // arrives.
    EXPECT_EQ(s.lRow, -1);
    EXPECT_EQ(s.wCarriageOrigin, 156);
    EXPECT_EQ(s.wCurSwath, swath::kNone);
    EXPECT_EQ(s.wNextTop, swath::kNone);
    // 6000 lies beyond the longest line of 5200 bytes, so the first line's left extent replaces it
    // when the minimum is taken. The entry of aPrevBand below shows that the stored bands are
    // reset too.
    EXPECT_EQ(s.wLeft, 6000);
    EXPECT_EQ(s.aPrevBand[14][0], 6000);
    EXPECT_EQ(s.bForward, 1);
    EXPECT_EQ(s.bNormalSwath, 1);
  }
}

TEST_F(DocSetup, LineArgumentsFromTheCallerAreChecked) {
  Started job(MakeJob(3, 2));
  ASSERT_EQ(PGStartPage(job.rec()), 1u);
  // The planes lie one after another in a line, so the buffer needs three times wLineBytes.
  std::vector<std::uint8_t> line(3 * job.s().wLineBytes, 0x80);
  struct Case {
    std::int32_t row;
    bool nullLine;
    const char* text;
  };
  // row    no line  debug line
  const Case cases[] = {
      {-1, false, "PGPopScanLine: Row -1 out of range\n"},
      {-70000, false, "PGPopScanLine: Row -70000 out of range\n"},
      {swath::kMaxPageLines, false, "PGPopScanLine: Row 30000 out of range\n"},
      {5, true, "PGPopScanLine: Line is NULL\n"},
  };
  for (const Case& c : cases) {
    testsupport::DebugCapture capture;
    EXPECT_EQ(PGPopScanLine(job.rec(), c.row, 0, 1, c.nullLine ? nullptr : line.data()), 1) << c.row;
    EXPECT_TRUE(capture.Has(c.text)) << capture.Text();
    // A refused line must leave the page untouched, still marked as having no data.
    EXPECT_EQ(job.s().bPageHasData, 0);
  }
  // The valid rows are 0 to 29999, so the last of them is taken and returns 0, the success value
  // of this function.
  EXPECT_EQ(PGPopScanLine(job.rec(), swath::kMaxPageLines - 1, 0, 1, line.data()), 0);
  EXPECT_EQ(PGPopScanLine(nullptr, 0, 0, 1, line.data()), 1);
  EXPECT_EQ(PGEndPage(nullptr), 0u);
  // A null record fails here, unlike a record without swath state, for which PGEndDoc returns 1.
  EXPECT_EQ(PGEndDoc(nullptr), 0u);
  EXPECT_EQ(PGStartDoc(nullptr), 0u);
}

// Every allocation of the document start, failing in turn, leaves a record
// that every later call refuses cleanly; the sanitizers check that nothing
// leaks and nothing reads freed or null memory.
TEST_F(DocSetup, AllocationFailureAtEachStepOfTheDocumentStart) {
  const JobSpec specs[] = {MakeJob(1, 0), MakeJob(3, 8, 1, 0, 5200), MakeJob(4, 2), MakeJob(4, 4, 0, 0, 5200),
                           MakeJob(6, 6, 1, 0, 5200)};
  for (const JobSpec& layout : specs) {
    // The count starts from zero so that the probe below measures one document of this layout and
    // nothing from the previous one.
    mem::ResetCounts();
    {
      Started probe(layout);
      ASSERT_EQ(probe.ok, 1u);
    }
    const int steps = mem::AllocCount(mem::Kind::kHeap);
    // Guards the loop below, which would pass without testing anything if no allocations were
    // counted.
    ASSERT_GT(steps, 2);
    for (int n = 1; n <= steps; ++n) {
      testsupport::DebugCapture capture;
      Job job(layout);
      // Armed after the Job is built and right before the call under test; n counts from 1. Each n
      // must make the start fail, so no allocation of the set-up may be treated as optional.
      mem::FailNth(mem::Kind::kHeap, n);
      EXPECT_EQ(PGStartDoc(&job.rec), 0u) << "planes " << layout.planes << " allocation " << n;
      // Switched off before the later calls, so that their refusals come from the missing swath
      // state and not from another failed allocation.
      mem::FailNth(mem::Kind::kHeap, 0);
      EXPECT_EQ(job.rec.pSwathState, nullptr);
      std::vector<std::uint8_t> line(8192, 0xFF);
      EXPECT_EQ(PGStartPage(&job.rec), 0u);
      EXPECT_EQ(PGPopScanLine(&job.rec, 0, 0, 10, line.data()), 1);
      EXPECT_EQ(PGEndPage(&job.rec), 0u);
      EXPECT_EQ(rasterpack::RNCStartDoc(&job.rec), 0u);
      EXPECT_EQ(rasterpack::RNCStartPage(&job.rec), 0u);
      EXPECT_EQ(rasterpack::RNCEndPage(&job.rec), 0u);
      EXPECT_EQ(PGEndDoc(&job.rec), 1u);
      EXPECT_TRUE(capture.Has("PGStartPage: SwathState is NULL\n"));
      EXPECT_TRUE(capture.Has("PGPopScanLine: SwathState is NULL\n"));
      // Neither the failed start nor the refused calls may have sent anything to the port.
      EXPECT_TRUE(job.port.sent.empty());
    }
  }
}

}  // namespace
}  // namespace rptest
