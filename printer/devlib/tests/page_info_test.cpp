// The shared job record: the job start, the status code and the name reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/core/page_info_core.h"

namespace {

using dvrec::WideChar;

std::basic_string<WideChar> Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

TEST(PageInfo, PaperRows) {
  // dmPaperLength (0.1 mm), rows at 1200 dpi
  const struct {
    std::int32_t length;
    std::uint32_t rows;
  } cases[] = {{2700, 12756}, {2970, 14031}, {2794, 13200}, {0, 0}, {-5, 0}, {1, 5}, {32767, 154805}};
  for (const auto& c : cases) EXPECT_EQ(langmon::PaperRows(c.length), c.rows) << "length " << c.length;
}

TEST(PageInfo, InitStartsTheRecordAfresh) {
  // alignment job, dmPrintQuality, expected flags
  const struct {
    bool alignment;
    std::int32_t quality;
    std::uint32_t flags;
  } cases[] = {{false, -2, 0x10}, {false, -1, 0x14}, {true, -3, 0x18}, {true, -1, 0x1C}};
  for (const auto& c : cases) {
    PageInfo info;
    std::memset(&info, 0xAB, sizeof info);  // stale bytes of an earlier job
    DVDATAREC rec{};
    const auto printer = Wide("TX6200");
    const auto port = Wide("USB001");
    langmon::JobStart start;
    start.printerName = printer.c_str();
    start.portName = port.c_str();
    start.jobId = 17;
    start.copies = 3;
    start.paperLength = 2970;
    start.printQuality = c.quality;
    start.alignmentJob = c.alignment;
    ASSERT_TRUE(langmon::InitPageInfo(&info, &rec, start));
    EXPECT_EQ(rec.pPageInfo, &info);
    EXPECT_EQ(std::basic_string<WideChar>(info.szPrinterName), printer);
    EXPECT_EQ(std::basic_string<WideChar>(info.szPortName), port);
    EXPECT_EQ(info.dwJobId, 17u);
    EXPECT_EQ(info.dwCopies, 3u);
    EXPECT_EQ(info.dwTotalPages, 0u);
    EXPECT_EQ(info.dwCurPage, 0u);
    EXPECT_EQ(info.dwCurCopy, 0u);
    EXPECT_EQ(info.dwPaperLength, 14031u);
    EXPECT_EQ(info.dwRowsDone, 0u);
    EXPECT_EQ(info.dwFlags, c.flags) << "alignment " << c.alignment << " quality " << c.quality;
    EXPECT_EQ(info.dwReserved, 0u);
    EXPECT_EQ(info.dwCancel, 0u);
    EXPECT_EQ(info.dwStatus, 0x10000u);
    // Everything behind the names' terminators is zero too.
    EXPECT_EQ(info.szPrinterName[pageinfo::kNameChars - 1], 0);
  }
}

TEST(PageInfo, InitCutsLongNamesAndTakesNullNames) {
  PageInfo info;
  const auto longName = Wide(std::string(300, 'p'));
  langmon::JobStart start;
  start.printerName = longName.c_str();
  start.copies = -4;  // a malformed settings record
  ASSERT_TRUE(langmon::InitPageInfo(&info, nullptr, start));
  EXPECT_EQ(std::basic_string<WideChar>(info.szPrinterName), longName.substr(0, 127));
  EXPECT_EQ(info.szPortName[0], 0);
  EXPECT_EQ(info.dwCopies, 0u);
}

TEST(PageInfo, InitWithoutTheMapping) {
  testsupport::DebugCapture capture;
  DVDATAREC rec{};
  EXPECT_FALSE(langmon::InitPageInfo(nullptr, &rec, langmon::JobStart{}));
  EXPECT_TRUE(capture.Has("InitPageInfo: pPageInfo is NULL\n")) << capture.Text();
  EXPECT_EQ(rec.pPageInfo, nullptr);
}

TEST(PageInfo, UpdateErrorString) {
  PageInfo info{};
  DVDATAREC rec{};
  rec.pPageInfo = &info;
  info.dwFlags = pageinfo::PI_ACTIVE | pageinfo::PI_UPDATING;
  // status, expected error flag
  const struct {
    std::uint32_t status;
    bool error;
  } cases[] = {{0x50000, true}, {0x10000, false}, {8, true}, {0, true}, {0x10000, false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(langmon::UpdateErrorString(&rec, c.status));
    EXPECT_EQ(info.dwStatus, c.status);
    EXPECT_EQ((info.dwFlags & pageinfo::PI_ERROR) != 0, c.error) << "status " << c.status;
    EXPECT_EQ(info.dwFlags & ~pageinfo::PI_ERROR, pageinfo::PI_ACTIVE | pageinfo::PI_UPDATING);
  }
}

TEST(PageInfo, UpdateErrorStringRefusesMissingRecords) {
  testsupport::DebugCapture capture;
  EXPECT_FALSE(langmon::UpdateErrorString(nullptr, 0x40000));
  DVDATAREC rec{};
  EXPECT_FALSE(langmon::UpdateErrorString(&rec, 0x40000));
  EXPECT_TRUE(capture.Has("UpdateErrorString: lpDataRec is NULL\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("UpdateErrorString: pPageInfo is NULL\n")) << capture.Text();
}

// A job the monitor ends itself: the record names it, its status saying
// why; the next job's start clears the mark.
TEST(PageInfo, AJobEndedByTheMonitorIsMarkedUntilTheNextStart) {
  // the job record's off-line flag, status shown, the user's cancel request, expected status and error flag
  const struct {
    std::uint32_t offline, shown, cancel, status;
    bool error;
  } cases[] = {{1, 0x10000, 0, 0x20000, true},  {0, 0x50000, 0, 0x50000, true}, {0, 0x10000, 0, 0x10000, false},
               {0, 0x50000, 1, 0x270000, true}, {1, 0x50000, 1, 0x20000, true}};
  for (const auto& c : cases) {
    PageInfo info{};
    DVDATAREC rec{};
    langmon::JobStart start;
    start.jobId = 3;
    ASSERT_TRUE(langmon::InitPageInfo(&info, &rec, start));
    langmon::UpdateErrorString(&rec, c.shown);
    rec.dwOffline = c.offline;
    info.dwCancel = c.cancel;
    langmon::PublishJobEnded(&info, 9, langmon::EndedJobStatus(&rec));
    EXPECT_EQ(info.dwJobId, 9u);
    EXPECT_EQ(info.dwStatus, c.status);
    EXPECT_EQ(info.dwFlags & pageinfo::PI_UPDATING, 0u);
    EXPECT_EQ(info.dwFlags & pageinfo::PI_ENDED, pageinfo::PI_ENDED);
    EXPECT_EQ((info.dwFlags & pageinfo::PI_ERROR) != 0, c.error) << std::hex << c.status;
    ASSERT_TRUE(langmon::InitPageInfo(&info, &rec, start));
    EXPECT_EQ(info.dwFlags & pageinfo::PI_ENDED, 0u);
  }
  // Before its record had the shared record: nothing was shown of it.
  DVDATAREC bare{};
  EXPECT_EQ(langmon::EndedJobStatus(&bare), 0x10000u);
  langmon::PublishJobEnded(nullptr, 9, 0x10000);  // no mapping: nothing to tell
}

TEST(PageInfo, ReadNameIsBoundedAndTerminated) {
  PageInfo info;
  // A writer that filled the whole field, and the port field behind it.
  for (auto& c : info.szPrinterName) c = 'n';
  for (auto& c : info.szPortName) c = 'x';
  WideChar out[langmon::kPageInfoNameBuffer];
  EXPECT_EQ(langmon::ReadPageInfoName(info.szPrinterName, out), 128u);
  EXPECT_EQ(std::basic_string<WideChar>(out), Wide(std::string(128, 'n')));

  const auto port = Wide("USB002");
  std::memcpy(info.szPortName, port.c_str(), (port.size() + 1) * sizeof(WideChar));
  EXPECT_EQ(langmon::ReadPageInfoName(info.szPortName, out), 6u);
  EXPECT_EQ(std::basic_string<WideChar>(out), port);
}

}  // namespace
