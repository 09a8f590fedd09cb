// driverui's layout page as a window under Wine: the watermark list over the
// real settings store, its link with the main page, apply into the record
// and "pconfig.dat", and the page driven in the printer-UI host.
#include <windows.h>
#include <commctrl.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/printui/host.h"
#include "platform/testsupport/debug_capture.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/main_page.h"
#include "printer/ui/shell/page_dialog.h"
#include "printer/ui/shell/ui_state.h"
#include "printer/ui/tests/frame_fixture.h"
#include "printer/ui/tests/main_page_fixture.h"

namespace driverui {
namespace {

using testing::HostLog;
using testing::PageHost;
using testing::StoredRecord;
using testing::StoreRecord;

constexpr LANGID kEnglish = 0x0409;

// The profile lies in the Windows folder, not in the driver folder that holds the store.
std::wstring ProfileFile() {
  wchar_t folder[MAX_PATH] = {};
  GetWindowsDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\pconfig.dat";
}

// The fallback -99 keeps a missing file or key apart from the values the tests expect (0, 1 or an
// entry number of 0 and up); the cast turns the unsigned result back into -99.
int ProfileValue(const wchar_t* key) {
  return static_cast<int>(GetPrivateProfileIntW(L"WB", key, -99, ProfileFile().c_str()));
}

// Entries are read by list position, not by item data. CB_GETLBTEXT takes no buffer size, so an
// entry must stay under 300 characters; a position outside the list leaves the text empty.
class LayoutHost : public PageHost {
 public:
  explicit LayoutHost(QUINCEDEVMODE* record) : PageHost(record, kEnglish, core::kLayoutPage) {}
  std::wstring EntryText(int at) const {
    wchar_t text[300] = {};
    SendDlgItemMessageW(page(), IDC_WATERMARK, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Writes into the combo box's edit field first, because the add button takes its text from
  // there.
  void Add(const wchar_t* text) const {
    SetDlgItemTextW(page(), IDC_WATERMARK, text);
    Click(IDC_WM_ADD);
  }
};

using LayoutPageTest = testing::PageTest;

TEST_F(LayoutPageTest, WatermarksAddedAppliedAndDeletedThroughTheStore) {
  QUINCEDEVMODE r = testing::NewRecord();
  // Bit 0x20 with dmNup 2 opens the page with pages per sheet and its 2-up button checked, which
  // in turn disables the poster box.
  r.dmPrivate.dmPrivateFields = 0x20;
  r.dmPrivate.dmNup = 2;
  // Held by pointer so that the page can be closed in mid-test and a second one opened on the same
  // record.
  auto first = std::make_unique<LayoutHost>(&r);
  const LayoutHost& host = *first;
  ASSERT_NE(host.page(), nullptr);
  EXPECT_TRUE(host.Checked(IDC_NUP));
  EXPECT_TRUE(host.Checked(IDC_NUP_2));
  EXPECT_FALSE(host.Enabled(IDC_POSTER));
  EXPECT_TRUE(host.Enabled(IDC_NUP_4));
  ASSERT_EQ(host.Count(IDC_WATERMARK), 1);
  // The text is checked as well as the data, since SelectedData gives -1 both for this entry and
  // for no selection at all.
  EXPECT_EQ(host.EntryText(0), L"(none)");
  EXPECT_EQ(host.SelectedData(IDC_WATERMARK), -1);
  EXPECT_FALSE(host.Enabled(IDC_WM_DELETE));

  host.Add(L"(none)");
  EXPECT_EQ(host.Count(IDC_WATERMARK), 1) << "the no-watermark entry's text is listed";
  host.Add(L"Draft");
  ASSERT_EQ(host.Count(IDC_WATERMARK), 2);
  // The entry's number is not assumed but kept, and compared below with the record, the profile
  // and the reopened page.
  const LPARAM number = host.SelectedData(IDC_WATERMARK);
  EXPECT_GE(number, 0);
  EXPECT_TRUE(host.Enabled(IDC_WM_DELETE));
  EXPECT_GT(PageHost::Counts().changed, 0);

  host.Apply();
  // Record and profile code the same state differently: with a watermark chosen the record holds 2
  // and the profile 1.
  EXPECT_EQ(r.dmPrivate.dmWaterMark, 2);
  EXPECT_EQ(r.dmPrivate.dmWaterMarkIndex, number);
  // Apply adds its own bit and leaves the one the record came with: 0x20 becomes 0x1020.
  EXPECT_EQ(r.dmPrivate.dmPrivateFields, 0x20u | 0x1000);
  EXPECT_EQ(ProfileValue(L"Watermark"), 1);
  EXPECT_EQ(ProfileValue(L"WMIndex"), number);

  // The store held open by another: nothing changes, the user is told.
  {
    testsupport::DebugCapture capture;
    const std::wstring store = testing::DriverFile(L"QV28PD.dat");
    // Share mode 0 refuses further opens of the store while this handle lives, so both the add and
    // the delete below must leave the list at two entries.
    HANDLE held = CreateFileW(store.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    host.Add(L"Other");
    host.Click(IDC_WM_DELETE);
    // Released before the page is opened again, which has to read the store.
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

  // Deleting the selected entry drops the selection back to the no-watermark entry, whose data is
  // -1.
  again.Click(IDC_WM_DELETE);
  EXPECT_EQ(again.Count(IDC_WATERMARK), 1);
  EXPECT_EQ(again.SelectedData(IDC_WATERMARK), -1);
  EXPECT_FALSE(again.Enabled(IDC_WM_DELETE));
  again.Apply();
  EXPECT_EQ(ProfileValue(L"Watermark"), 0);
  // Without a watermark apply takes bit 0x1000 out again: 0x1020 returns to 0x20.
  EXPECT_EQ(r.dmPrivate.dmPrivateFields, 0x20u);
}

TEST_F(LayoutPageTest, PagesPerSheetAndTheMainPagesBorderlessExcludeEachOther) {
  QUINCEDEVMODE main = testing::NewRecord();
  QUINCEDEVMODE layoutRecord = testing::NewRecord();
  layoutRecord.dmPublic.dmOrientation = 2;
  layoutRecord.dmPrivate.dmPrivateFields = 0x20;
  layoutRecord.dmPrivate.dmNup = 4;
  PageHost mainHost(&main, kEnglish);
  // The pages reach each other through this shared table, so the main page's window is entered
  // before a layout page opens.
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
    // CheckDlgButton set the mark without sending a click, so the layout page has not been
    // disabled and its box can still be clicked here.
    layout.Click(IDC_NUP);
    EXPECT_TRUE(layout.Checked(IDC_NUP));
    EXPECT_FALSE(mainHost.Checked(IDC_BORDERLESS));
    EXPECT_FALSE(layout.Enabled(IDC_POSTER));
  }
  // Filled while the main page shows borderless: both boxes off and disabled.
  mainHost.Click(IDC_BORDERLESS);
  ASSERT_TRUE(mainHost.Checked(IDC_BORDERLESS));
  // The same record showed pages per sheet checked in the block above, so the cleared box comes
  // from the main page's state and not from the record.
  LayoutHost layout(&layoutRecord);
  EXPECT_FALSE(layout.Checked(IDC_NUP));
  EXPECT_FALSE(layout.Checked(IDC_POSTER));
  for (int id : {IDC_NUP, IDC_POSTER, IDC_NUP_2, IDC_NUP_6, IDC_PAGE_BORDER, IDC_POSTER_2}) {
    EXPECT_FALSE(layout.Enabled(id)) << id;
  }
  // The table outlives this test while the window does not, so the entry is cleared before
  // mainHost is destroyed.
  Ui().pages[core::kMainPage] = nullptr;
}

TEST_F(LayoutPageTest, DrivenInTheHostAWatermarkReachesThePrinter) {
  ASSERT_TRUE(spooladmin::InstallDriverFiles({testing::BinFolder() + L"driverui.dll"}));
  for (const auto& c : testing::kHostLanguages) {
    SCOPED_TRACE(c.suffix);
    ASSERT_TRUE(testing::WriteMessageFile(c.language));
    // A fresh record for each language, so that values stored by the first round cannot satisfy
    // the checks of the second.
    ASSERT_TRUE(StoreRecord(testing::NewRecord()));
    const std::string s = c.suffix;
    // Gives "Hosten" and "Hostar": the store is not rewritten between rounds, so each round adds a
    // text of its own.
    const std::string text = "Host" + s;
    printui::HostReport report;
    ASSERT_TRUE(testing::RunInHost(
        {"page 1", "wait 300", "click 1092", "click 1095", "click 1096", "click 1100", "text 1102 " + text,
         "click 1088", "wait 300", testing::ShotStep("driverui_layout_page_" + s, testing::LayoutPageShot()), "ok"},
        &report))
        << HostLog(report);
    const std::string log = HostLog(report);
    EXPECT_NE(log.find("record stored"), std::string::npos) << log;
    EXPECT_NE(log.find("shot driverui_layout_page_" + s + "\n"), std::string::npos) << log;
    const QUINCEDEVMODE stored = StoredRecord();
    EXPECT_EQ(stored.dmPrivate.dmPrivateFields & 0x1000u, 0x1000u);
    // The mask picks three further bits out of the record, 0x400A0 together, and all three must be
    // set; other bits do not matter here.
    EXPECT_EQ(stored.dmPrivate.dmPrivateFields & (0x20u | 0x80 | 0x40000), 0x20u | 0x80 | 0x40000);
    EXPECT_EQ(stored.dmPrivate.dmNup, 6);
    EXPECT_EQ(stored.dmPrivate.dmRotate, 2);
    EXPECT_EQ(stored.dmPrivate.dmWaterMark, 2);
    EXPECT_EQ(ProfileValue(L"Watermark"), 1);
    EXPECT_EQ(ProfileValue(L"WMIndex"), stored.dmPrivate.dmWaterMarkIndex);
  }
  // The message file stays in the driver folder after the test, so English is put back for the
  // tests that follow.
  ASSERT_TRUE(testing::WriteMessageFile(kEnglish));
}

}  // namespace
}  // namespace driverui
