// Maintenance jobs through the monitor's parser against the printer
// simulator: the pattern file chosen by the cartridges, the settings and
// shared record of a pattern page, a jam during it, the pattern records fed
// into a running job, and missing cartridges.
#include "printer/langmon/tests/monitor_fixture.h"

#include <string>
#include <vector>

#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/pattern_table.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/langmon/tests/parser_fake.h"
#include "shared/page_info.h"
#include "tools/patterngen/patterngen.h"

namespace lmtest {
namespace {

class MonitorPattern : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    langmon::SetParseBufferStandIn(nullptr);
    const std::wstring wide = DriverFolder();
    std::string error;
    ASSERT_EQ(patterngen::WriteAll(std::string(wide.begin(), wide.end()), true, &error), patterngen::kFileCount)
        << error;
  }
  // A maintenance job of `pattern` on a new port; the port stays open for
  // a look at the job, the result is the write's.
  bool RunPatternJob(std::uint32_t pattern, HANDLE* portOut) {
    HANDLE port = OpenPort();
    const wchar_t* names[] = {L"Print Test Pattern", L"Clean Nozzles", L"Alignment"};
    const DWORD job = NewJob(names[(pattern - 1) % 3]);
    if (port == nullptr || job == 0 || !StartJob(port, job, names[(pattern - 1) % 3])) {
      ADD_FAILURE() << "no job started\n" << capture.Text();
      return false;
    }
    *portOut = port;
    std::uint8_t data[langmon::pattern::kJobBytes];
    langmon::pattern::JobData(pattern, data);
    DWORD written = 0;
    return langmon::VantorMonWritePort(port, data, sizeof data, &written) && written == sizeof data &&
           !(JobOf(port)->dwJobFlags & langmon::JB_DISCARD);
  }
  std::vector<psim::PageRecord> Pages() {
    std::vector<psim::PageRecord> pages;
    sim.With([&](const psim::Device& d) { pages = d.pages(); });
    return pages;
  }
};

// Every pattern file through the parser to the simulator, chosen by the
// cartridges the device reports.
TEST_F(MonitorPattern, EveryPatternFilePlays) {
  struct Heads {
    patterngen::Heads heads;
    const char* kinds;  // simulator cartridge kinds: left right
    std::size_t inks;   // of the page printed
  };
  // heads -> simulator kinds, inks printed
  const Heads heads[] = {
      {patterngen::Heads::kColourOnly, "3 0", 3},
      {patterngen::Heads::kColourPhoto, "3 6", 6},
      {patterngen::Heads::kColourBlack, "3 1", 4},
      {patterngen::Heads::kBlackOnly, "0 1", 1},
  };
  StartDevice();
  for (const patterngen::PatternFile& f : patterngen::kFiles) {
    const Heads* h = nullptr;
    for (const Heads& c : heads)
      if (c.heads == f.heads) h = &c;
    ASSERT_NE(h, nullptr);
    Sim(std::string("set cartridges ") + h->kinds);
    const std::size_t before = Pages().size();
    HANDLE port = nullptr;
    ASSERT_TRUE(RunPatternJob(f.pattern, &port)) << f.name << "\n" << capture.Text();
    const langmon::COneJob* job = JobOf(port);
    EXPECT_EQ(job->pdm->dmPublic.dmCopies, 1) << f.name;
    EXPECT_EQ(job->pdm->dmPublic.dmPaperLength, 2700) << f.name;
    EXPECT_EQ(job->pdm->dmPublic.dmPrintQuality, -2) << f.name;
    EXPECT_TRUE(job->dwJobFlags & langmon::JB_TOTALPAGES) << f.name;
    const PageInfo* info = langmon::JobDataMapping();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->dwTotalPages, 1u) << f.name;
    const std::uint32_t flags = pageinfo::PI_TOTAL_KNOWN | (f.pattern == 3 ? pageinfo::PI_ALIGNMENT : 0);
    EXPECT_EQ(info->dwFlags & (pageinfo::PI_TOTAL_KNOWN | pageinfo::PI_ALIGNMENT), flags) << f.name;
    EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
    langmon::VantorMonClosePort(port);
    const std::vector<psim::PageRecord> pages = Pages();
    ASSERT_EQ(pages.size(), before + 1) << f.name << "\n" << capture.Text();
    EXPECT_TRUE(pages.back().printed) << f.name;
    EXPECT_TRUE(pages.back().errors.empty()) << f.name << ": " << pages.back().errors.front();
    EXPECT_EQ(pages.back().inks.size(), h->inks) << f.name;
    EXPECT_EQ(pages.back().outside, 0u) << f.name;
  }
}

TEST_F(MonitorPattern, MissingCartridgesFailTheJob) {
  struct Case {
    std::uint32_t pattern;
    const char* cartridges;
    std::vector<std::string> lines;
  };
  // pattern, simulator kinds -> debug lines
  const Case cases[] = {
      {2, "0 5", {"CleanNozzle: Only photo cartridge available\n", "ParseTag: CleanNozzle fail\n"}},
      {1, "0 6", {"CheckNozzle: Only photo cartridge available\n", "ParseTag: CheckNozzle fail\n"}},
      {3, "0 5", {"DoAlignment: Only photo cartridge available\n"}},
  };
  StartDevice();
  for (const Case& c : cases) {
    Sim(std::string("set cartridges ") + c.cartridges);
    capture.Clear();
    const std::size_t before = Pages().size();
    HANDLE port = nullptr;
    EXPECT_FALSE(RunPatternJob(c.pattern, &port)) << c.pattern;
    for (const std::string& line : c.lines) EXPECT_TRUE(capture.Has(line)) << line << capture.Text();
    if (port != nullptr) {
      langmon::VantorMonEndDocPort(port);
      langmon::VantorMonClosePort(port);
    }
    EXPECT_EQ(Pages().size(), before) << c.pattern;
  }
}

TEST_F(MonitorPattern, JamDuringThePatternPlaysItAgain) {
  langmon::msgdlg::UseScript("0x40000 2\n");
  StartDevice("at page=1 jam");
  HANDLE port = nullptr;
  ASSERT_TRUE(RunPatternJob(1, &port)) << capture.Text();
  EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
  langmon::VantorMonClosePort(port);
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 2u) << capture.Text();
  EXPECT_EQ(pages[0].dropped, "jam");
  EXPECT_TRUE(pages[1].printed);
  EXPECT_TRUE(pages[1].errors.empty());
}

// A document after a pattern page in the same job: its start forgets the
// pattern's page total, so that the spooler's count of the document is read.
TEST_F(MonitorPattern, ADocumentAfterAPatternPageTakesItsOwnTotal) {
  StartDevice();
  HANDLE port = nullptr;
  ASSERT_TRUE(RunPatternJob(1, &port)) << capture.Text();
  ASSERT_TRUE(JobOf(port)->dwJobFlags & langmon::JB_TOTALPAGES);
  PageInfo* info = langmon::JobDataMapping();
  ASSERT_NE(info, nullptr);
  std::vector<std::uint8_t> document = parsetest::Record(tagstream::TAG_JOB, parsetest::U32(2));
  for (const auto& r : {parsetest::Record(tagstream::TAG_DVMD, parsetest::Settings(1, 0)),
                        parsetest::Record(tagstream::TAG_CDTS, {})})
    document.insert(document.end(), r.begin(), r.end());
  DWORD written = 0;
  ASSERT_TRUE(langmon::VantorMonWritePort(port, document.data(), static_cast<DWORD>(document.size()), &written))
      << capture.Text();
  // The spooler still spools the job: its count is not final yet, and the
  // job goes on reading it.
  EXPECT_FALSE(JobOf(port)->dwJobFlags & langmon::JB_TOTALPAGES);
  EXPECT_FALSE(info->dwFlags & pageinfo::PI_TOTAL_KNOWN);
  langmon::VantorMonEndDocPort(port);
  langmon::VantorMonClosePort(port);
}

}  // namespace
}  // namespace lmtest
