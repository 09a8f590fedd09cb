// The TEXT path on the scripted DC: lines, printer data values, tabs, pages,
// copies, double-byte characters across reads, pause and cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printer/jobproc/tests/fake_platform.h"

namespace {

using namespace jobproc;
using jobproc_test::FakePlatform;
using jobproc_test::OpenWith;
using Lines = std::vector<std::string>;

// The fake DC: line height 12, character width 5, 80 columns, 20 lines.
class TextJob : public ::testing::Test {
 protected:
  // job_ is set before PrintJob runs, so the on_text and on_block callbacks of the tests below can
  // hand it to ControlJob while the job is still printing.
  bool Print(const std::string& text, const char16_t* parameters = nullptr) {
    fake_.data.assign(text.begin(), text.end());
    job_ = OpenWith(fake_, u"TEXT", parameters);
    EXPECT_NE(job_, nullptr);
    return job_ != nullptr && PrintJob(job_, u"P, Job 7", fake_.seams());
  }
  // Objects are counted after CloseJob, since the job may hold some until then. The drawing log
  // must start with the font for the code page, and the font must be restored in the entry just
  // before the last one.
  void TearDown() override {
    if (job_) {
      EXPECT_TRUE(CloseJob(job_, fake_.seams()));
    }
    EXPECT_EQ(fake_.live_objects(), 0);
    if (!fake_.drawn.empty()) {
      EXPECT_EQ(fake_.drawn.front(), "font " + std::to_string(fake_.code_page));
      EXPECT_EQ(fake_.drawn[fake_.drawn.size() - 2], "restore font") << "the font goes back before the DC";
    }
  }
  Lines TextsAt() const { return fake_.PlacedTexts(); }

  FakePlatform fake_;
  ProcessorJob* job_ = nullptr;
};

TEST_F(TextJob, CrLfGivesOneLinePerPair) {
  // Each pair moves down one line of 12, not two. The empty third line draws no text but still
  // takes its row, so "four" lands at 36 and nothing at 24.
  ASSERT_TRUE(Print("one\r\ntwo\r\n\r\nfour"));
  EXPECT_EQ(TextsAt(), (Lines{"0,0 one", "0,12 two", "0,36 four"}));
  EXPECT_EQ(fake_.PageCalls(), (Lines{"doc report.txt", "page", "endpage", "enddoc"}));
}

TEST_F(TextJob, PrinterDataValuesChangeCrAndLf) {
  // Translated, CR and LF each start a new line: y is 0, 12, 24. Without CR translation, CR only
  // goes back to column 0, so "cd" prints over "ab" and LF still starts a line. With no
  // translation at all, LF moves down but keeps the column: two characters of width 5 put "ef" at
  // x 10.
  struct Case {
    const char* name;
    std::vector<std::pair<std::u16string, std::uint32_t>> values;
    Lines texts;
    bool transparent;
  };
  // "ab" CR "cd" LF "ef"
  const Case cases[] = {
      {"translated", {}, {"0,0 ab", "0,12 cd", "0,24 ef"}, false},
      {"no CR translation", {{u"Winprint_TextNoCRTranslation", 1}}, {"0,0 ab", "0,0 cd", "0,12 ef"}, false},
      {"no translation", {{u"Winprint_TextNoTranslation", 1}}, {"0,0 ab", "0,0 cd", "10,12 ef"}, false},
      {"value 0 counts as unset", {{u"Winprint_TextNoTranslation", 0}}, {"0,0 ab", "0,12 cd", "0,24 ef"}, false},
      {"transparency", {{u"Winprint_TextNoCRTranslation", 1}, {u"Transparency", 1}}, {"0,0 ab", "0,0 cd", "0,12 ef"},
       true},
      {"transparency alone is not read", {{u"Transparency", 1}}, {"0,0 ab", "0,12 cd", "0,24 ef"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a platform of its own, so printer data values from one row can't leak into
    // the next. The fixture's fake_ and job_ stay untouched and TearDown has little to check.
    FakePlatform fake;
    for (const auto& v : c.values) fake.data_values[v.first] = v.second;
    fake.data = {'a', 'b', '\r', 'c', 'd', '\n', 'e', 'f'};
    ProcessorJob* job = OpenWith(fake, u"TEXT");
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(PrintJob(job, u"P, Job 7", fake.seams()));
    EXPECT_EQ(fake.PlacedTexts(), c.texts);
    // A transparent job must set the mode once and put it back once.
    const bool set = std::count(fake.drawn.begin(), fake.drawn.end(), "transparent") == 1;
    const bool restored = std::count(fake.drawn.begin(), fake.drawn.end(), "opaque") == 1;
    EXPECT_EQ(set, c.transparent);
    EXPECT_EQ(restored, c.transparent);
    CloseJob(job, fake.seams());
  }
}

TEST_F(TextJob, TabsAndWrapping) {
  // "abc" ends in cell 3 and the tab fills up to cell 8, hence five blanks before "d". The 85
  // characters break after column 80: 80 on the row at 12, the other 5 on the row at 24, and the
  // CR LF then leads to 36.
  const std::string long_line(85, 'x');
  ASSERT_TRUE(Print("abc\td\r\n" + long_line + "\r\nz"));
  EXPECT_EQ(TextsAt(), (Lines{"0,0 abc     d", "0,12 " + std::string(80, 'x'), "0,24 xxxxx", "0,36 z"}));
}

TEST_F(TextJob, TabWiderThanTheLineEnds) {
  // The first tab fills line one with 80 blanks. "X" takes cell 0 of line two, its tab the
  // remaining 79, and "Y" starts line three.
  ASSERT_TRUE(Print("\tX\tY", u"TABS=500;"));
  // Tab stops every 80 cells: each tab fills a line.
  EXPECT_EQ(fake_.Texts(), (Lines{std::string(80, ' '), "X" + std::string(79, ' '), "Y"}));
}

TEST_F(TextJob, DoubleByteCharacterCutByTheReadIsDrawnWhole) {
  fake_.code_page = 932;
  // In code page 932, 0x82 is a lead byte. After 65535 single bytes it sits at offset 65535 and
  // its second byte at 65536, on either side of a 64 KB boundary.
  std::string text(65535, 'x');
  text += "\x82\xA0";
  ASSERT_TRUE(Print(text));
  const Lines texts = fake_.Texts();
  ASSERT_FALSE(texts.empty());
  // 65535 = 819 lines of 80 + 15.
  EXPECT_EQ(texts.back(), std::string(15, 'x') + "\x82\xA0");
  // 819 full lines and one tail. A character drawn in halves would change the last text or add
  // another.
  EXPECT_EQ(texts.size(), 820u);
}

TEST_F(TextJob, FormFeeds) {
  // The leading form feed closes page one with nothing on it, so "ab" starts at the top of page
  // two. The trailing one closes page two, and with no data behind it no third page opens.
  ASSERT_TRUE(Print("\fab\f"));
  EXPECT_EQ(fake_.PageCalls(), (Lines{"doc report.txt", "page", "endpage", "page", "endpage", "enddoc"}))
      << "an empty first page, no page after the last form feed";
  EXPECT_EQ(TextsAt(), (Lines{"0,0 ab"}));
}

TEST_F(TextJob, LinesBeyondThePageStartANewOne) {
  std::string text;
  // A page holds 240 / 12 = 20 lines. L19 is the last at 19 * 12 = 228, and L20 goes to the top of
  // page two. The line end after L21 opens no further page.
  for (int i = 0; i < 22; ++i) text += "L" + std::to_string(i) + "\r\n";
  ASSERT_TRUE(Print(text));
  const Lines texts = TextsAt();
  ASSERT_EQ(texts.size(), 22u);
  EXPECT_EQ(texts[19], "0,228 L19");
  EXPECT_EQ(texts[20], "0,0 L20");
  EXPECT_EQ(fake_.PageCalls(), (Lines{"doc report.txt", "page", "endpage", "page", "endpage", "enddoc"}));
}

TEST_F(TextJob, CopiesShareOneDocument) {
  ASSERT_TRUE(Print("ab", u"COPIES=2;"));
  EXPECT_EQ(fake_.PageCalls(), (Lines{"doc report.txt", "page", "endpage", "page", "endpage", "enddoc"}));
  EXPECT_EQ(fake_.Texts(), (Lines{"ab", "ab"}));
  // The second copy reads the data again from a new open, while the document is started only once.
  EXPECT_EQ(fake_.data_opens, 2);
}

TEST_F(TextJob, ZeroCopiesEndAnEmptyDocument) {
  // No copies is not an error: the document opens and closes without a page, and the job succeeds.
  ASSERT_TRUE(Print("ab", u"COPIES=0;"));
  EXPECT_EQ(fake_.PageCalls(), (Lines{"doc report.txt", "enddoc"}));
}

TEST(TextJobMetrics, UnusableMetricsFailBeforeTheDocument) {
  // The rows sit at the edges of the layout: width 4 / 5 gives no column, 9 / 5 gives one, which
  // is still too few, and height 11 is below the line height of 10 + 2. Zero line height or
  // character width leaves nothing to divide by.
  struct Case {
    const char* name;
    TextMetrics metrics;
    bool fail;
  };
  // name                 height lead width page w  page h
  const Case cases[] = {
      {"no line height", {0, 0, 5, 400, 240}, false},
      {"no width", {10, 2, 0, 400, 240}, false},
      {"no columns", {10, 2, 5, 4, 240}, false},
      {"one column", {10, 2, 5, 9, 240}, false},
      {"no lines", {10, 2, 5, 400, 11}, false},
      {"metrics fail", {10, 2, 5, 400, 240}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    fake.metrics = c.metrics;
    fake.metrics_fail = c.fail;
    fake.data = {'a'};
    ProcessorJob* job = OpenWith(fake, u"TEXT");
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(PrintJob(job, u"P, Job 7", fake.seams()));
    EXPECT_TRUE(fake.PageCalls().empty());
    // The font was already selected when the metrics were refused, so it must be restored on this
    // path too. CloseJob has not run yet, which makes this the last entry here.
    EXPECT_EQ(fake.drawn.back(), "restore font");
    CloseJob(job, fake.seams());
  }
}

TEST_F(TextJob, CancelAbortsTheDocumentAndSucceeds) {
  // The cancel arrives while the first text is drawn. The rest of the text and the other two
  // copies are dropped, and the abort replaces both endpage and enddoc. PrintJob still returns
  // true, as a cancel isn't a failure.
  fake_.on_text = [&](const std::string&) { ControlJob(job_, kControlCancel, fake_.seams()); };
  EXPECT_TRUE(Print("one\r\ntwo\r\nthree", u"COPIES=3;"));
  EXPECT_EQ(fake_.Texts(), (Lines{"one"}));
  EXPECT_EQ(fake_.PageCalls(), (Lines{"doc report.txt", "page", "abort"}));
}

TEST_F(TextJob, PauseWaitsForResume) {
  // The pause set during "one" takes hold before "two". The resume comes from on_block, inside the
  // wait itself, so no second thread is needed, and exactly one wait must have blocked.
  fake_.on_text = [&](const std::string& s) {
    if (s == "one") ControlJob(job_, kControlPause, fake_.seams());
  };
  fake_.on_block = [&] { ControlJob(job_, kControlResume, fake_.seams()); };
  EXPECT_TRUE(Print("one\r\ntwo"));
  EXPECT_EQ(fake_.blocked_waits, 1);
  EXPECT_EQ(fake_.Texts(), (Lines{"one", "two"}));
}

TEST_F(TextJob, FailuresAbortTheDocument) {
  // Page calls count from 0, so StartPage is 0. The failing call is still logged, then the abort
  // takes the place of enddoc.
  fake_.fail_page_call_at = 1;  // the first EndPage
  EXPECT_FALSE(Print("ab"));
  EXPECT_EQ(fake_.PageCalls(), (Lines{"doc report.txt", "page", "endpage", "abort"}));
}

TEST_F(TextJob, UnreadableDataAbortsTheDocument) {
  // The data is stored under another name than the job opens. The document has already started by
  // then, so it has to be aborted, with no page begun.
  fake_.data_name = u"elsewhere";
  EXPECT_FALSE(Print("ab"));
  EXPECT_EQ(fake_.PageCalls(), (Lines{"doc report.txt", "abort"}));
}

}  // namespace
