// driverui's layout page as a window under Wine: the watermark list over the
// real settings store, its link with the main page, apply into the record
// and "pconfig.dat", and the page driven in the printer-UI host.
#include <windows.h>
#include <commctrl.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/printui/host.h"
#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/screenshot.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/main_page.h"
#include "printer/ui/shell/pages.h"
#include "printer/ui/shell/ui_state.h"
#include "printer/ui/tests/frame_fixture.h"
#include "printer/ui/tests/main_page_fixture.h"
#include "shared/win/utf8.h"

namespace driverui {
namespace {

using testing::PageHost;

constexpr LANGID kEnglish = 0x0409;

std::wstring ProfileFile() {
  wchar_t folder[MAX_PATH] = {};
  GetWindowsDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\pconfig.dat";
}

int ProfileValue(const wchar_t* key) {
  return static_cast<int>(GetPrivateProfileIntW(L"WB", key, -99, ProfileFile().c_str()));
}

QUINCEDEVMODE StoredRecord() {
  QUINCEDEVMODE r = {};
  HANDLE printer = nullptr;
  OpenPrinterW(const_cast<wchar_t*>(testing::kPrinter), &printer, nullptr);
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed && GetPrinterW(printer, 2, info.data(), needed, &needed)) {
    const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
    if (dm) std::memcpy(&r, dm, sizeof r);
  }
  ClosePrinter(printer);
  return r;
}

// Puts `record` back as the printer's settings.
bool StoreRecord(QUINCEDEVMODE record) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<wchar_t*>(testing::kPrinter), &printer, &admin)) return false;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  bool ok = needed != 0 && GetPrinterW(printer, 2, info.data(), needed, &needed);
  if (ok) {
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    p2->pDevMode = reinterpret_cast<DEVMODEW*>(&record);
    p2->pSecurityDescriptor = nullptr;
    ok = SetPrinterW(printer, 2, info.data(), 0) != FALSE;
  }
  ClosePrinter(printer);
  return ok;
}

class LayoutHost : public PageHost {
 public:
  explicit LayoutHost(QUINCEDEVMODE* record) : PageHost(record, kEnglish, 109, LayoutPageProc) {}
  std::wstring EntryText(int at) const {
    wchar_t text[300] = {};
    SendDlgItemMessageW(page(), IDC_WATERMARK, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
  void Add(const wchar_t* text) const {
    SetDlgItemTextW(page(), IDC_WATERMARK, text);
    Click(IDC_WM_ADD);
  }
};

class LayoutPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(testing::InstallMainPageFiles());
    SetEnvironmentVariableW(L"QTEST_HTMLHELP", L"1");
    SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
    SetEnvironmentVariableW(L"QTEST_BROADCAST", L"1");
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    LoadUiResources(GetModuleHandleW(nullptr));
    ASSERT_TRUE(langmon_.Load());
  }
  static void TearDownTestSuite() { ReleaseUi(); }
  void SetUp() override {
    ASSERT_NE(Ui().resources, nullptr);
    langmon_.Script(1, 1, 3, 1);
  }
  static testing::FakeLangmon langmon_;
};

testing::FakeLangmon LayoutPageTest::langmon_;

TEST_F(LayoutPageTest, WatermarksAddedAppliedAndDeletedThroughTheStore) {
  QUINCEDEVMODE r = testing::NewRecord();
  r.dmPrivate.dmPrivateFields = 0x20;
  r.dmPrivate.dmNup = 2;
  auto first = std::make_unique<LayoutHost>(&r);
  const LayoutHost& host = *first;
  ASSERT_NE(host.page(), nullptr);
  EXPECT_TRUE(host.Checked(IDC_NUP));
  EXPECT_TRUE(host.Checked(IDC_NUP_2));
  EXPECT_FALSE(host.Enabled(IDC_POSTER));
  EXPECT_TRUE(host.Enabled(IDC_NUP_4));
  ASSERT_EQ(host.Count(IDC_WATERMARK), 1);
  EXPECT_EQ(host.EntryText(0), L"(none)");
  EXPECT_EQ(host.SelectedData(IDC_WATERMARK), -1);
  EXPECT_FALSE(host.Enabled(IDC_WM_DELETE));

  host.Add(L"(none)");
  EXPECT_EQ(host.Count(IDC_WATERMARK), 1) << "the no-watermark entry's text is listed";
  host.Add(L"Draft");
  ASSERT_EQ(host.Count(IDC_WATERMARK), 2);
  const LPARAM number = host.SelectedData(IDC_WATERMARK);
  EXPECT_GE(number, 0);
  EXPECT_TRUE(host.Enabled(IDC_WM_DELETE));
  EXPECT_GT(PageHost::Counts().changed, 0);

  host.Apply();
  EXPECT_EQ(r.dmPrivate.dmWaterMark, 2);
  EXPECT_EQ(r.dmPrivate.dmWaterMarkIndex, number);
  EXPECT_EQ(r.dmPrivate.dmPrivateFields, 0x20u | 0x1000);
  EXPECT_EQ(ProfileValue(L"Watermark"), 1);
  EXPECT_EQ(ProfileValue(L"WMIndex"), number);

  // The store held open by another: nothing changes, the user is told.
  {
    testsupport::DebugCapture capture;
    const std::wstring store = testing::DriverFile(L"QV28PD.dat");
    HANDLE held = CreateFileW(store.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    host.Add(L"Other");
    host.Click(IDC_WM_DELETE);
    CloseHandle(held);
    EXPECT_EQ(host.Count(IDC_WATERMARK), 2);
    EXPECT_TRUE(capture.Contains("MessageBox: The watermark list could not be changed")) << capture.Text();
  }

  // A page filled anew finds it in the store, selected by the record.
  first.reset();
  LayoutHost again(&r);
  ASSERT_EQ(again.Count(IDC_WATERMARK), 2);
  EXPECT_EQ(again.EntryText(1), L"Draft");
  EXPECT_EQ(again.SelectedData(IDC_WATERMARK), number);

  again.Click(IDC_WM_DELETE);
  EXPECT_EQ(again.Count(IDC_WATERMARK), 1);
  EXPECT_EQ(again.SelectedData(IDC_WATERMARK), -1);
  EXPECT_FALSE(again.Enabled(IDC_WM_DELETE));
  again.Apply();
  EXPECT_EQ(ProfileValue(L"Watermark"), 0);
  EXPECT_EQ(r.dmPrivate.dmPrivateFields, 0x20u);
}

TEST_F(LayoutPageTest, PagesPerSheetAndTheMainPagesBorderlessExcludeEachOther) {
  QUINCEDEVMODE main = testing::NewRecord();
  QUINCEDEVMODE layoutRecord = testing::NewRecord();
  layoutRecord.dmPublic.dmOrientation = 2;
  layoutRecord.dmPrivate.dmPrivateFields = 0x20;
  layoutRecord.dmPrivate.dmNup = 4;
  PageHost mainHost(&main, kEnglish);
  Ui().pages[core::kMainPage] = mainHost.page();
  {
    LayoutHost layout(&layoutRecord);
    EXPECT_TRUE(layout.Checked(IDC_NUP));
    // The main page turns borderless on: pages per sheet off and disabled.
    mainHost.Click(IDC_BORDERLESS);
    EXPECT_FALSE(layout.Checked(IDC_NUP));
    for (int id : {IDC_NUP, IDC_POSTER, IDC_NUP_2, IDC_PAGE_BORDER, IDC_POSTER_3}) EXPECT_FALSE(layout.Enabled(id)) << id;
    mainHost.Click(IDC_BORDERLESS);
    EXPECT_TRUE(layout.Enabled(IDC_NUP));
    EXPECT_TRUE(layout.Enabled(IDC_POSTER));
    // Checking pages per sheet clicks the main page's borderless off (its
    // box checked as a page filled from a borderless record shows it).
    CheckDlgButton(mainHost.page(), IDC_BORDERLESS, BST_CHECKED);
    layout.Click(IDC_NUP);
    EXPECT_TRUE(layout.Checked(IDC_NUP));
    EXPECT_FALSE(mainHost.Checked(IDC_BORDERLESS));
    EXPECT_FALSE(layout.Enabled(IDC_POSTER));
  }
  // Filled while the main page shows borderless: both boxes off and disabled.
  mainHost.Click(IDC_BORDERLESS);
  ASSERT_TRUE(mainHost.Checked(IDC_BORDERLESS));
  LayoutHost layout(&layoutRecord);
  EXPECT_FALSE(layout.Checked(IDC_NUP));
  EXPECT_FALSE(layout.Checked(IDC_POSTER));
  for (int id : {IDC_NUP, IDC_POSTER, IDC_NUP_2, IDC_NUP_6, IDC_PAGE_BORDER, IDC_POSTER_2}) {
    EXPECT_FALSE(layout.Enabled(id)) << id;
  }
  Ui().pages[core::kMainPage] = nullptr;
}

std::string HostLog(const printui::HostReport& report) {
  std::string all;
  for (const auto& l : report.log) all += l + "\n";
  return all;
}

TEST_F(LayoutPageTest, DrivenInTheHostAWatermarkReachesThePrinter) {
  ASSERT_TRUE(spooladmin::InstallDriverFiles({testing::BinFolder() + L"driverui.dll"}));
  const std::string shot = testsupport::ScreenshotPath("driverui.bmp");
  const std::wstring shots = qwin::Wide(shot.substr(0, shot.find_last_of("\\/")).c_str());
  const struct { LANGID language; const char* suffix; } cases[] = {{0x0409, "en"}, {0x0401, "ar"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.suffix);
    ASSERT_TRUE(testing::WriteMessageFile(c.language));
    ASSERT_TRUE(StoreRecord(testing::NewRecord()));
    const std::string s = c.suffix;
    const std::string text = "Host" + s;
    printui::HostOptions options;
    options.printer = testing::kPrinter;
    options.shots = shots;
    options.script = {"page 1", "wait 300", "click 1092", "click 1095", "click 1096", "click 1100",
                      "text 1102 " + text, "click 1088", "wait 300", "shot driverui_layout_page_" + s, "ok"};
    printui::HostReport report;
    ASSERT_TRUE(printui::RunHost(options, &report)) << HostLog(report);
    const std::string log = HostLog(report);
    EXPECT_NE(log.find("record stored"), std::string::npos) << log;
    EXPECT_NE(log.find("shot driverui_layout_page_" + s + "\n"), std::string::npos) << log;
    const QUINCEDEVMODE stored = StoredRecord();
    EXPECT_EQ(stored.dmPrivate.dmPrivateFields & 0x1000u, 0x1000u);
    EXPECT_EQ(stored.dmPrivate.dmPrivateFields & (0x20u | 0x80 | 0x40000), 0x20u | 0x80 | 0x40000);
    EXPECT_EQ(stored.dmPrivate.dmNup, 6);
    EXPECT_EQ(stored.dmPrivate.dmRotate, 2);
    EXPECT_EQ(stored.dmPrivate.dmWaterMark, 2);
    EXPECT_EQ(ProfileValue(L"Watermark"), 1);
    EXPECT_EQ(ProfileValue(L"WMIndex"), stored.dmPrivate.dmWaterMarkIndex);
  }
  ASSERT_TRUE(testing::WriteMessageFile(kEnglish));
}

}  // namespace
}  // namespace driverui
