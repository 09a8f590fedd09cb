// The job status window's texts: lines of a running job, the printer line's
// cut, the status line's state and titles, and names read from a record that
// another process may have filled with anything.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "printer/status/jobwatch/core/job_texts.h"

namespace jobwatch {
namespace {

// Builds job fields by hand, passes them through UpdateJobTexts and compares each line of the
// window with the expected English, where Bracket marks the pieces that went through the
// translator. What is carried from tick to tick lies in TextState, whose lastRowsDone tells
// whether rows have moved since the previous call; tests seed it or run several ticks on one
// state. One test starts earlier, at ReadJobFields, with a raw PageInfo. CPrnStatDlg::ShowTick
// runs the same chain: record, fields, texts, controls.
Text W(const char* ascii) { return Widen(ascii); }

// Cuts each wide unit down to one char, which is lossless only for the ASCII texts used here; it
// lets a failed comparison print readable strings.
std::string Narrow(const Text& text) { return std::string(text.begin(), text.end()); }

// A translator that shows each piece it was given.
Text Bracket(const Text& english) { return W("[") + english + W("]"); }

// Two copies of a three-page job, uncollated, on its third page and first
// copy, half of the page printed.
JobFields RunningJob() {
  JobFields job;
  job.printerName = W("TX6200 on desk");
  job.portName = W("USB001");
  job.jobId = 7;
  job.copies = 2;
  job.totalPages = 3;
  job.curPage = 3;
  job.curCopy = 1;
  job.paperLength = 12756;
  job.rowsDone = 6378;
  job.flags = pageinfo::PI_ACTIVE | pageinfo::PI_TOTAL_KNOWN;
  job.status = pageinfo::kStatusNoError;
  return job;
}

// Brackets show where translation stops: labels, state, button and title pass through the
// translator, while the document name, the numbers and the printer line do not. Page and copy
// lines end in a space when they carry a total, and the comparison includes it.
TEST(JobTexts, LinesOfARunningJobAreTranslatedPieceByPiece) {
  TextState state;
  const JobTexts t = UpdateJobTexts(RunningJob(), W("report.doc"), 1, state, &Bracket);
  EXPECT_EQ("TX6200 on desk - USB001", Narrow(t.printerAndPort));
  EXPECT_EQ("[Document Name:] report.doc", Narrow(t.document));
  EXPECT_EQ("[Pages:] 3 - 3 ", Narrow(t.pages));
  EXPECT_EQ("[Copies:] 1 - 2 ", Narrow(t.copies));
  EXPECT_TRUE(t.statusChanged);
  EXPECT_EQ("[Printing Status:] [Printing]", Narrow(t.status));
  EXPECT_EQ("[Cancel Printing]", Narrow(t.button));
  EXPECT_EQ("[Vantor TX6200 Series Multifunction - USB port]", Narrow(t.title)) << "langmon looks for this title";
  EXPECT_FALSE(t.errorTitle);
  EXPECT_EQ(6378u, state.lastRowsDone);
}

// With the total unknown the page line has neither dash nor trailing space. Zero counters show as
// 1, each on its own, so page 2 of total 0 reads "2 - 1". The last case would turn negative if the
// page were printed as a signed number.
TEST(JobTexts, PageAndCopyLines) {
  // total known, page, total, copy, copies: page line, copy line
  const struct {
    bool totalKnown;
    std::uint32_t page, total, copy, copies;
    const char* pages;
    const char* copiesLine;
  } cases[] = {
      {false, 3, 0, 1, 2, "[Pages:] 3", "[Copies:] 1 - 2 "},
      {true, 0, 3, 0, 2, "[Pages:] 1 - 3 ", "[Copies:] 1 - 2 "},
      {true, 2, 0, 1, 0, "[Pages:] 2 - 1 ", "[Copies:] 1 - 1 "},
      {true, 5000, 5000, 9999, 10000, "[Pages:] 5000 - 5000 ", "[Copies:] 9999 - 10000 "},
      {false, 0xFFFFFFFFu, 0, 1, 1, "[Pages:] 4294967295", "[Copies:] 1 - 1 "},
  };
  for (const auto& c : cases) {
    JobFields job = RunningJob();
    job.flags = pageinfo::PI_ACTIVE | (c.totalKnown ? pageinfo::PI_TOTAL_KNOWN : 0);
    job.curPage = c.page;
    job.totalPages = c.total;
    job.curCopy = c.copy;
    job.copies = c.copies;
    TextState state;
    const JobTexts t = UpdateJobTexts(job, W("d"), 1, state, &Bracket);
    EXPECT_EQ(c.pages, Narrow(t.pages)) << "page " << c.page;
    EXPECT_EQ(c.copiesLine, Narrow(t.copies)) << "copy " << c.copy;
  }
}

// The dots are added to the 36 characters, not counted among them, so a cut name takes 39. A name
// of exactly 36 stays whole, and an empty one still leaves the separator before the port.
TEST(JobTexts, PrinterLineShowsThirtySixCharactersOfALongName) {
  // name, printer line
  const struct {
    std::string name;
    std::string line;
  } cases[] = {
      {std::string(40, 'P'), std::string(36, 'P') + "... - USB001"},
      {std::string(36, 'P'), std::string(36, 'P') + " - USB001"},
      {"", " - USB001"},
  };
  for (const auto& c : cases) {
    JobFields job = RunningJob();
    job.printerName = W(c.name.c_str());
    TextState state;
    EXPECT_EQ(c.line, Narrow(UpdateJobTexts(job, W("d"), 1, state, &Bracket).printerAndPort)) << c.name.size();
  }
}

TEST(JobTexts, NamesAreReadAtMost128UnitsFromAnUnterminatedRecord) {
  PageInfo record;
  std::memset(&record, 0, sizeof record);
  // Both arrays are filled to their last unit, so no terminator stops the reader: only its own
  // limit keeps it from running on into the fields behind.
  for (auto& c : record.szPrinterName) c = 'N';
  for (auto& c : record.szPortName) c = 'Q';
  record.dwJobId = 9;
  record.dwCopies = 2;
  record.dwTotalPages = 3;
  record.dwCurPage = 3;
  record.dwCurCopy = 1;
  record.dwPaperLength = 100;
  record.dwRowsDone = 50;
  // An arbitrary pattern that only has to arrive unchanged; nothing in this test acts on the
  // flags.
  record.dwFlags = 0x51;
  record.dwCancel = 1;
  record.dwStatus = 8;
  const JobFields job = ReadJobFields(record);
  EXPECT_EQ(Text(128, 'N'), job.printerName);
  EXPECT_EQ(Text(128, 'Q'), job.portName);
  const std::uint32_t fields[] = {job.jobId,       job.copies,   job.totalPages, job.curPage, job.curCopy,
                                  job.paperLength, job.rowsDone, job.flags,      job.cancel,  job.status};
  const std::uint32_t expected[] = {9, 2, 3, 3, 1, 100, 50, 0x51, 1, 8};
  for (std::size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(expected[i], fields[i]) << "field " << i;
  TextState state;
  // Only the printer name is shortened for display; the port name appears with all 128 units.
  EXPECT_EQ(std::string(36, 'N') + "... - " + std::string(128, 'Q'),
            Narrow(UpdateJobTexts(job, W("d"), 1, state, &Bracket).printerAndPort));
}

// The cases fix the order of the rules. A cancel request wins even when rows stand still on tick
// 3. A fully printed page (100 of 100) stays "Printing" although its rows no longer move. Other
// still rows leave the line alone unless the tick is a multiple of 8. Moving rows mean "Printing"
// only if page and copy are both above 0. Tick 0 occurs in the window when its 16-bit counter
// wraps, and counts as a multiple of 8.
TEST(JobTexts, StateOfTheStatusLine) {
  // cancel, rows done, page length, last rows, tick, page, copy: state (null: line left alone)
  const struct {
    std::uint32_t cancel, rows, length, lastRows;
    std::uint16_t tick;
    std::uint32_t page, copy;
    const char* state;
  } cases[] = {
      {1, 10, 100, 5, 3, 1, 1, "[Cancel Printing]"},
      {1, 10, 100, 10, 3, 1, 1, "[Cancel Printing]"},
      {0, 100, 100, 100, 3, 1, 1, "[Printing]"},
      {0, 10, 100, 10, 7, 1, 1, nullptr},
      {0, 10, 100, 10, 8, 1, 1, "[Data Processing]"},
      {0, 10, 100, 10, 0, 1, 1, "[Data Processing]"},
      {0, 20, 100, 10, 7, 1, 1, "[Printing]"},
      {0, 20, 100, 10, 7, 0, 1, "[Data Processing]"},
      {0, 20, 100, 10, 7, 1, 0, "[Data Processing]"},
  };
  for (const auto& c : cases) {
    JobFields job = RunningJob();
    job.cancel = c.cancel;
    job.rowsDone = c.rows;
    job.paperLength = c.length;
    job.curPage = c.page;
    job.curCopy = c.copy;
    TextState state;
    state.lastRowsDone = c.lastRows;
    const JobTexts t = UpdateJobTexts(job, W("d"), c.tick, state, &Bracket);
    const std::string where = "rows " + std::to_string(c.rows) + " last " + std::to_string(c.lastRows) + " tick " +
                              std::to_string(c.tick);
    // ASSERT rather than EXPECT, so that a line left alone is not compared as if it held a text.
    ASSERT_EQ(c.state != nullptr, t.statusChanged) << where;
    if (c.state != nullptr) {
      EXPECT_EQ(std::string("[Printing Status:] ") + c.state, Narrow(t.status)) << where;
    }
    // The row count is stored whatever state was chosen, also under a cancel, or the next tick
    // would compare with an old value.
    EXPECT_EQ(c.rows, state.lastRowsDone) << where;
  }
}

// The rows stay at 6378 of 12756, short of the page's end, so the full-page rule does not apply.
// Of ticks 1 to 16 only 8 and 16 renew the line, which at the window's 100 ms tick is once every
// 800 ms.
TEST(JobTexts, StillRowsRenewTheStatusLineOnlyEveryEighthTick) {
  JobFields job = RunningJob();
  TextState state;
  int renewed = 0;
  for (std::uint16_t tick = 1; tick <= 16; ++tick) {
    const JobTexts t = UpdateJobTexts(job, W("d"), tick, state, &Bracket);
    if (tick == 1) continue;  // the rows moved since the start
    if (t.statusChanged) {
      ++renewed;
      EXPECT_EQ(0, tick % 8) << tick;
      EXPECT_EQ("[Printing Status:] [Data Processing]", Narrow(t.status));
    }
  }
  EXPECT_EQ(2, renewed);
}

// Codes 0 and 3 count as no error here. A code without a text of its own, such as 0x250000, keeps
// the running state on the line but still sets errorTitle. ShowTick then returns before
// UpdateJobProgress, so neither the bar nor its remembered value moves on that tick.
TEST(JobTexts, StatusCodesReplaceTheStateAndHoldTheBar) {
  // dwStatus: state shown, error title (bar held)
  const struct {
    std::uint32_t status;
    const char* state;
    bool errorTitle;
  } cases[] = {
      {pageinfo::kStatusNoError, "[Printing]", false},
      {0, "[Printing]", false},
      {3, "[Printing]", false},
      {1, "[Color Cartridge Missing]", true},
      {8, "[Ink Low]", true},
      {0x50000, "[Out of Paper]", true},
      {0x110000, "[Cartridge Check Wizard]", true},
      {0x140000, "[Ink Out]", true},
      {0x270000, "[Cancel Printing]", true},
      {0x250000, "[Printing]", true},
      {0x10001, "[Printing]", true},
  };
  for (const auto& c : cases) {
    JobFields job = RunningJob();
    job.status = c.status;
    TextState state;
    const JobTexts t = UpdateJobTexts(job, W("d"), 1, state, &Bracket);
    EXPECT_EQ(std::string("[Printing Status:] ") + c.state, Narrow(t.status)) << std::hex << c.status;
    EXPECT_EQ(c.errorTitle, t.errorTitle) << std::hex << c.status;
  }
  // On a tick that leaves the status line alone the code is not looked at.
  JobFields job = RunningJob();
  job.status = 8;
  TextState state;
  // Equal row counts and a tick that is no multiple of 8 are both needed to reach the path that
  // skips the line; with the default state the rows would count as moved.
  state.lastRowsDone = job.rowsDone;
  const JobTexts skipped = UpdateJobTexts(job, W("d"), 3, state, &Bracket);
  EXPECT_FALSE(skipped.statusChanged);
  EXPECT_FALSE(skipped.errorTitle);
}

TEST(JobTexts, WithoutATranslatorTheEnglishTextsShow) {
  TextState state;
  // A default-constructed Translator holds no function, so calling it unchecked would fail; the
  // English pieces must come through as they are.
  const JobTexts t = UpdateJobTexts(RunningJob(), W("report.doc"), 1, state, Translator());
  EXPECT_EQ("Printing Status: Printing", Narrow(t.status));
  EXPECT_EQ("Vantor TX6200 Series Multifunction - USB port", Narrow(t.title));
}

}  // namespace
}  // namespace jobwatch
