// The printer-UI host with driverui under Wine: the sheet from compstui with
// driverui's three pages in both languages, the forwarded notifications,
// help, the stored record and a screenshot of every page.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/printui/host.h"
#include "platform/printui/script.h"
#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/screenshot.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/ui/tests/frame_fixture.h"
#include "shared/quince_devmode.h"
#include "shared/win/utf8.h"

namespace printui {
namespace {

// Names the printer in the setup, in the host's options and in the record's device name, so all of
// them must change together.
constexpr wchar_t kPrinter[] = L"TX6200";

// The settings the printer starts with. Both tests run the host over this record, and the first
// compares the stored result with it, so a changed field here needs its expectation changed there
// too.
QUINCEDEVMODE PrinterRecord() {
  QUINCEDEVMODE r = {};
  // At most 31 characters are copied into the zeroed 32-character field, so the name stays
  // terminated. The zeros behind it count as well, because the stored name is later compared over
  // the full 64 bytes.
  std::wcsncpy(reinterpret_cast<wchar_t*>(r.dmPublic.dmDeviceName), kPrinter, 31);
  r.dmPublic.dmSpecVersion = 0x0401;
  // The sizes describe two adjoining parts: 220 public bytes and 172 driver bytes, 392 in all.
  // StoredRecord adds the same two fields to learn how much to copy back.
  r.dmPublic.dmSize = 220;
  r.dmPublic.dmDriverExtra = 172;
  r.dmPublic.dmFields = DM_COPIES | DM_ORIENTATION;
  r.dmPublic.dmOrientation = 1;
  // Three copies rather than the usual one, so that the value found after an apply can be told
  // from a plain default.
  r.dmPublic.dmCopies = 3;
  r.dmPrivate.dmBorderless = 1;
  return r;
}

// Copies the raw bytes of the record, padding included, into the form that the printer setup
// takes.
std::vector<std::uint8_t> Bytes(const QUINCEDEVMODE& r) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
  return std::vector<std::uint8_t>(p, p + sizeof r);
}

// The printer's stored record.
QUINCEDEVMODE StoredRecord() {
  // The record stays all zero when the printer can't be opened or has no settings, so a failed
  // read shows up as a copy count of 0 where 3 is expected.
  QUINCEDEVMODE r = {};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr)) return r;
  DWORD needed = 0;
  // The first call passes no buffer and only learns the size; the second fills a buffer of that
  // size. The settings pointer leads into that buffer, so the record is copied out while `info`
  // still lives.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed && GetPrinterW(printer, 2, info.data(), needed, &needed)) {
    const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
    // Copies the smaller of the local record and the size the stored one states, so a longer
    // driver part can't run past `r` and a shorter one leaves the rest zero.
    if (dm) std::memcpy(&r, dm, std::min<size_t>(sizeof r, dm->dmSize + dm->dmDriverExtra));
  }
  ClosePrinter(printer);
  return r;
}

// Compares whole lines, not parts of them: "page 2" is not found by way of "page 2 shown". The
// tests rely on this when they look for short lines.
bool HasLine(const HostReport& report, const std::string& line) {
  return std::find(report.log.begin(), report.log.end(), line) != report.log.end();
}

// Every "page N size WxH in WxH" line: driverui's page fits the host's.
bool PagesFit(const HostReport& report, int* count) {
  *count = 0;
  // The count is the caller's guard: a log without any size line also returns true, with a count
  // of 0. The first page that doesn't fit ends the loop, so the count is complete only on success.
  for (const std::string& line : report.log) {
    int page, w, h, hostW, hostH;
    // Other lines that begin with "page", such as "page 0 added: yes", fill fewer than five fields
    // and are passed over.
    if (std::sscanf(line.c_str(), "page %d size %dx%d in %dx%d", &page, &w, &h, &hostW, &hostH) != 5) continue;
    ++*count;
    // The width must also reach nine tenths of the host's, in whole numbers: for a host 505 wide
    // the bound is 4545 / 10 = 454, so 454 passes and 453 fails. The height has only an upper
    // bound.
    if (w > hostW || h > hostH || w < hostW * 9 / 10) return false;
  }
  return true;
}

std::string Log(const HostReport& report) {
  std::string all;
  for (const auto& l : report.log) all += l + "\n";
  return all;
}

class PrintUiTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so each starts from a reset spooler with the record as
  // first set. The steps are fatal assertions: when one fails, the test body is not run.
  void SetUp() override {
    ASSERT_TRUE(spooladmin::Reset());
    spooladmin::PrinterSetup setup;
    setup.name = kPrinter;
    setup.devmode = Bytes(PrinterRecord());
    ASSERT_TRUE(spooladmin::AddPrinter(setup));
    ASSERT_TRUE(driverui::testing::InstallFrameFiles(0));
    ASSERT_TRUE(spooladmin::InstallDriverFiles({driverui::testing::BinFolder() + L"driverui.dll"}));
    SetEnvironmentVariableW(L"QTEST_HTMLHELP", L"1");
    const std::string shot = testsupport::ScreenshotPath("driverui.bmp");
    // Keeps only the folder of the screenshot path; the host gets it as its shots folder, and the
    // file names are joined to it again when the pictures are looked for.
    shots_ = qwin::Wide(shot.substr(0, shot.find_last_of("\\/")).c_str());
  }
  std::wstring shots_;
};

// Needs no printer or sheet, hence no fixture: it checks only how a shot line is split into its
// name and its two lists. The lists may come in either order, and one may be empty, as in "shot d
// drawn".
TEST(Script, ShotStatesTheControlsDrawnAndShown) {
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(ParseScript({"shot a", "shot b drawn 1054 shown 1019 1", "shot c shown 7 drawn 8 9", "shot d drawn"},
                          &steps, &error))
      << error;
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].name, "a");
  EXPECT_TRUE(steps[0].drawn.empty() && steps[0].shown.empty());
  EXPECT_EQ(steps[1].name, "b");
  EXPECT_EQ(steps[1].drawn, std::vector<int>({1054}));
  EXPECT_EQ(steps[1].shown, std::vector<int>({1019, 1}));
  EXPECT_EQ(steps[2].drawn, std::vector<int>({8, 9}));
  EXPECT_EQ(steps[2].shown, std::vector<int>({7}));
  EXPECT_TRUE(steps[3].drawn.empty());
  // An id before any list, a word or a number that is no control id.
  for (const char* bad : {"shot e 1054", "shot f drawn x", "shot g drawn 12a", "shot h shown 0", "shot i shown 65536",
                          "shot j drawn 5 hidden 6", "shot"}) {
    // Cleared on each pass, so that an error left by the previous bad line can't satisfy the
    // comparison below.
    steps.clear();
    error.clear();
    // A good line goes first, to show that the error holds the offending line and not simply the
    // first one.
    EXPECT_FALSE(ParseScript({"wait 1", bad}, &steps, &error)) << bad;
    EXPECT_EQ(error, bad);
  }
}

TEST_F(PrintUiTest, ThreePagesInBothLanguagesWithApplyHelpAndScreenshots) {
  // message file value, screenshot suffix
  const struct { LANGID language; const char* suffix; } cases[] = {{0x0409, "en"}, {0x0401, "ar"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    // The message file has to be in the chosen language before the host runs, since the pages are
    // made during the run.
    ASSERT_TRUE(driverui::testing::WriteMessageFile(c.language));
    const std::string s = c.suffix;
    HostOptions options;
    options.printer = kPrinter;
    options.shots = shots_;
    options.script = {"wait 300",
                      driverui::testing::ShotStep("driverui_main_" + s, driverui::testing::MainPageShot()),
                      "page 1",
                      "wait 300",
                      driverui::testing::ShotStep("driverui_layout_" + s, driverui::testing::LayoutPageShot()),
                      "page 2",
                      "wait 300",
                      driverui::testing::ShotStep("driverui_ink_" + s, driverui::testing::InkPageShot()),
                      "help 1032",
                      "context 1076",
                      "helpbutton",
                      "ok"};
    // Set up before the host runs, so that the help output checked at the end of the pass falls
    // within its life.
    testsupport::DebugCapture capture;
    HostReport report;
    ASSERT_TRUE(RunHost(options, &report)) << Log(report);
    const std::string log = Log(report);
    for (const char* line : {"reason init", "reason info header", "page 0 added: yes", "page 2 added: yes",
                             "caption Quince For Heron, 3 pages", "page 0 shown", "page 1 shown", "page 2 shown",
                             "PSN_HELP page 2 forwarded: 1", "PSN_APPLY page 0 forwarded: 1",
                             "PSN_APPLY page 2 forwarded: 1", "record stored"}) {
      EXPECT_TRUE(HasLine(report, line)) << line << "\n" << log;
    }
    int sized = 0;
    EXPECT_TRUE(PagesFit(report, &sized)) << "the host's page, from GetFitDlgRes, holds driverui's page\n" << log;
    // Without this count, a log with no size lines would pass the check above.
    EXPECT_EQ(sized, 3);
    for (const char* shot : {"driverui_main_", "driverui_layout_", "driverui_ink_"}) {
      EXPECT_TRUE(HasLine(report, "shot " + std::string(shot) + s)) << log;
      const std::wstring file = shots_ + L"\\" + qwin::Wide((shot + s + ".bmp").c_str());
      EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << qwin::Utf8(file.c_str());
    }
    EXPECT_TRUE(capture.Contains("HtmlHelp: topic ")) << capture.Text();
    EXPECT_TRUE(capture.Contains("::/resdll.txt id 1032 at ")) << capture.Text();
    EXPECT_TRUE(capture.Contains("::/resdll.txt id 1076 at ")) << capture.Text();
  }
  // The main page applied what it showed: the printer's own settings,
  // stored without the host's handle.
  const QUINCEDEVMODE stored = StoredRecord();
  EXPECT_EQ(stored.dmPublic.dmCopies, 3);
  EXPECT_EQ(stored.dmPublic.dmOrientation, 1);
  EXPECT_NE(stored.dmPublic.dmFields & DM_COPIES, 0u);
  EXPECT_EQ(std::memcmp(stored.dmPublic.dmDeviceName, PrinterRecord().dmPublic.dmDeviceName, 64), 0);
  EXPECT_EQ(stored.dmPrivate.dmUiPrinter, 0u);
}

TEST_F(PrintUiTest, CancelStoresNothingAndAMissingDriverUiShowsNoSheet) {
  HostOptions options;
  options.printer = kPrinter;
  // Starts on the last page and never leaves it, so the log can show that page 1 was not made.
  options.startPage = 2;
  options.script = {"wait 200", "cancel"};
  HostReport report;
  ASSERT_TRUE(RunHost(options, &report)) << Log(report);
  EXPECT_TRUE(HasLine(report, "page 2")) << Log(report);
  EXPECT_FALSE(HasLine(report, "record stored")) << Log(report);
  EXPECT_FALSE(HasLine(report, "page 1 shown")) << "pages are made when first shown";

  // The other options stay as they were; only the path changes, so the failed load is the one
  // reason for the different outcome.
  options.driverui = driverui::testing::BinFolder() + L"missing\\driverui.dll";
  HostReport none;
  EXPECT_FALSE(RunHost(options, &none));
  EXPECT_TRUE(HasLine(none, "cannot load driverui")) << Log(none);
}

}  // namespace
}  // namespace printui
