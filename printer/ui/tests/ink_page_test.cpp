// driverui's ink and maintenance page and its maintenance exports under
// Wine: bars from the recording langmon, the buttons, the ink-low alert with
// and without administrator rights, the hyperlink, and the page in the host.
#include <windows.h>
#include <commctrl.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/printui/host.h"
#include "platform/testsupport/debug_capture.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/ui/driverui_api.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/page_dialog.h"
#include "printer/ui/shell/ui_state.h"
#include "printer/ui/tests/frame_fixture.h"
#include "printer/ui/tests/main_page_fixture.h"
#include "shared/win/proc_lookup.h"

namespace driverui {
namespace {

using testing::HostLog;
using testing::PageHost;

// Runs the real ink page against a scripted language monitor and a spooler whose administrator
// rights can be withdrawn. Each test sets the monitor's answer first, then opens an InkHost or
// calls the DLL's exports, and reads the effects back from control rectangles, the monitor's run
// counters, the printer's stored InkLowAlert value and the captured debug output. The order
// matters, because the page shows the state it finds when it opens. The last test drives the page
// inside the separate host with a list of steps for each language.
constexpr LANGID kEnglish = 0x0409;

class InkHost : public PageHost {
 public:
  explicit InkHost(QUINCEDEVMODE* record) : PageHost(record, kEnglish, core::kInkPage) {}
  // A control's rectangle in the page's client coordinates.
  RECT Place(int id) const {
    RECT r = {};
    GetWindowRect(GetDlgItem(page(), id), &r);
    // A RECT is passed as two points, so the count of 2 converts both corners from screen to page
    // coordinates.
    MapWindowPoints(nullptr, page(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  LONG Height(int id) const {
    const RECT r = Place(id);
    return r.bottom - r.top;
  }
};

DWORD AlertValue(DWORD* type) {
  HANDLE printer = nullptr;
  OpenPrinterW(const_cast<wchar_t*>(testing::kPrinter), &printer, nullptr);
  // Neither 0 nor 1, so a read that stores nothing cannot pass for a real alert value.
  DWORD value = 0xFFFF, needed = 0;
  GetPrinterDataW(printer, const_cast<wchar_t*>(L"InkLowAlert"), type, reinterpret_cast<BYTE*>(&value), sizeof value,
                  &needed);
  ClosePrinter(printer);
  return value;
}

void SetAlert(DWORD value) {
  HANDLE printer = nullptr;
  // Writing printer data needs administer access, which opening with null defaults, as AlertValue
  // does for reading, would not request.
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  OpenPrinterW(const_cast<wchar_t*>(testing::kPrinter), &printer, &admin);
  SetPrinterDataW(printer, const_cast<wchar_t*>(L"InkLowAlert"), REG_DWORD, reinterpret_cast<BYTE*>(&value),
                  sizeof value);
  ClosePrinter(printer);
}

class InkPageTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // In the order cyan, magenta, yellow, black. The first test expects heights 28, 0 and 57 from
    // the first, third and fourth counts.
    const std::uint32_t counts[4] = {210000000, 210000000, 0, 400000000};
    langmon_.Ink(counts, 1, 1);
    // Clears faults such as deny_admin that an earlier test may have left on the same printer.
    spooladmin::SetFaults(testing::kPrinter, qspool::Faults());
  }
};

TEST_F(InkPageTest, BarsFromTheLanguageMonitorAndTheButtons) {
  QUINCEDEVMODE r = testing::NewRecord();
  {
    // The inner scope destroys this page before the monitor's script changes, so the second page
    // below starts from the new answer.
    InkHost host(&r);
    EXPECT_EQ(host.Height(IDC_BAR_CYAN), 28);
    EXPECT_EQ(host.Height(IDC_BAR_YELLOW), 0);
    EXPECT_EQ(host.Height(IDC_BAR_BLACK), 57) << "bounded to the capacity";
    const RECT frame = host.Place(IDC_COLOR_FRAME), black = host.Place(IDC_BLACK_FRAME);
    // Offsets are taken from the frame's own corner, which makes them comparable with the numbers
    // in the model's rectangle test.
    EXPECT_EQ(host.Place(IDC_BAR_CYAN).left - frame.left, 49);
    EXPECT_EQ(host.Place(IDC_BAR_MAGENTA).left - frame.left, 73);
    EXPECT_EQ(host.Place(IDC_BAR_YELLOW).right - frame.left, 118);
    EXPECT_EQ(host.Place(IDC_BAR_BLACK).left - black.left, 42);
    EXPECT_EQ(host.Place(IDC_BAR_CYAN).top - frame.top, 25);
    for (int id : {IDC_NOZZLE_CHECK, IDC_CLEANING, IDC_ALIGNMENT}) EXPECT_TRUE(host.Enabled(id)) << id;

    // The buttons run the maintenance with the record's printer.
    host.Click(IDC_NOZZLE_CHECK);
    host.Click(IDC_CLEANING);
    host.Click(IDC_ALIGNMENT);
    std::int32_t checks = 0, cleanings = 0, alignments = 0, queries = 0;
    // Starts at 99 so that the expected 0 must have been written by Runs.
    std::uint32_t mode = 99;
    langmon_.Runs(&checks, &cleanings, &alignments, &mode, &queries);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(cleanings, 1);
    EXPECT_EQ(alignments, 1);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(queries, 1);
  }
  // Not attached: full bars, no maintenance.
  langmon_.Script(0, 1, 5, 1);
  InkHost host(&r);
  for (int id : {IDC_BAR_CYAN, IDC_BAR_YELLOW, IDC_BAR_BLACK}) EXPECT_EQ(host.Height(id), 57) << id;
  for (int id : {IDC_NOZZLE_CHECK, IDC_CLEANING, IDC_ALIGNMENT}) EXPECT_FALSE(host.Enabled(id)) << id;
}

TEST_F(InkPageTest, InkLowAlertIsWrittenOnlyWithAdministratorRights) {
  // Must precede the page, which takes the box's initial state from the stored value.
  SetAlert(1);
  QUINCEDEVMODE r = testing::NewRecord();
  InkHost host(&r);
  ASSERT_TRUE(host.Checked(IDC_INK_ALERT));

  testsupport::DebugCapture capture;
  qspool::Faults deny;
  deny.deny_admin = true;
  // Rights are withdrawn only once the page is open, so the refusal happens at the click and not
  // while the page is filled.
  ASSERT_TRUE(spooladmin::SetFaults(testing::kPrinter, deny));
  host.Click(IDC_INK_ALERT);
  EXPECT_TRUE(host.Checked(IDC_INK_ALERT)) << "refused: the box stays";
  char line[128];
  // 0x10010 is MB_ICONERROR with MB_SETFOREGROUND. The comma and blank after the handle keep a
  // longer handle with the same leading digits from matching.
  std::snprintf(line, sizeof line, "MessageBox style: 0x10010, owner 0x%llX, ",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(host.page())));
  EXPECT_TRUE(capture.Contains(line)) << capture.Text();
  DWORD type = 0;
  // The stored value has to stay 1 too, in step with the box that stayed checked.
  EXPECT_EQ(AlertValue(&type), 1u);

  // With the rights back, the same click goes through on the open page: 1 becomes 0, and the next
  // click makes it 1 again.
  ASSERT_TRUE(spooladmin::SetFaults(testing::kPrinter, qspool::Faults()));
  host.Click(IDC_INK_ALERT);
  EXPECT_FALSE(host.Checked(IDC_INK_ALERT));
  EXPECT_EQ(AlertValue(&type), 0u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  host.Click(IDC_INK_ALERT);
  EXPECT_TRUE(host.Checked(IDC_INK_ALERT));
  EXPECT_EQ(AlertValue(&type), 1u);
}

TEST_F(InkPageTest, LinksOpenOnlyWebAddresses) {
  QUINCEDEVMODE r = testing::NewRecord();
  InkHost host(&r);
  testsupport::DebugCapture capture;
  HWND link = GetDlgItem(host.page(), IDC_LINK);
  ASSERT_NE(GetPropW(link, L"LinkProp"), nullptr);
  SendMessageW(link, WM_LBUTTONUP, 0, 0);
  EXPECT_TRUE(capture.Contains("Launch: open https://www.vantor.example/")) << capture.Text();
  host.Click(IDC_WEB_SITE);
  host.Click(IDC_SUPPORT);
  EXPECT_TRUE(capture.Contains("Launch: open https://support.vantor.example/asp/Front/VantorMain.asp?MenuHead=125&"))
      << capture.Text();
  // Drops the launches recorded above; otherwise the final check for no launch at all would find
  // them.
  capture.Clear();
  for (const wchar_t* text : {L"file:///c:/windows/system32/calc.exe", L"calc.exe", L"https://a.example/ -x"}) {
    // The link's window text is what gets checked at the click, so replacing it is enough to offer
    // another address. The third text starts as a valid one and is refused for its blank.
    SetWindowTextW(link, text);
    SendMessageW(link, WM_LBUTTONUP, 0, 0);
  }
  EXPECT_FALSE(capture.Contains("Launch:")) << capture.Text();
}

TEST_F(InkPageTest, MaintenanceExports) {
  HMODULE dll = LoadLibraryW((testing::BinFolder() + L"driverui.dll").c_str());
  ASSERT_NE(dll, nullptr);
  api::MaintenanceFn check = nullptr, clean = nullptr;
  api::DoAlignmentFn align = nullptr;
  api::InstallCartridgeFn install = nullptr;
  ASSERT_TRUE(qwin::BindProc(dll, "CUI_CheckNozzle", check) && qwin::BindProc(dll, "CUI_CleanNozzle", clean) &&
              qwin::BindProc(dll, "PGUI_DoAlignment", align) && qwin::BindProc(dll, "PGUI_InstallCartridge", install));
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(testing::kPrinter), &printer, nullptr));
  std::int32_t checks = 0, cleanings = 0, alignments = 0, queries = 0;
  std::uint32_t mode = 0;
  // The results are discarded: this call sets the starting point, as the counts expected below
  // cover only what ran since the previous Runs.
  langmon_.Runs(&checks, &cleanings, &alignments, &mode, &queries);

  // The 7 given here comes back as the alignment's mode, so installing a cartridge runs an
  // alignment, followed by one query.
  EXPECT_EQ(install(printer, 7), 1);
  EXPECT_EQ(check(printer), 1);
  // A null printer gives 0 and never reaches the monitor: cleanings stays 0, and alignments stays
  // at the 1 that install caused.
  EXPECT_EQ(clean(nullptr), 0);
  EXPECT_EQ(align(nullptr, 1, 0), 0);
  langmon_.Runs(&checks, &cleanings, &alignments, &mode, &queries);
  EXPECT_EQ(alignments, 1);
  EXPECT_EQ(mode, 7u);
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(cleanings, 0);

  // The monitor's own result is passed on.
  const std::uint32_t counts[4] = {};
  // Makes the monitor report failure. The cleaning is still counted as run, but its export returns
  // 0.
  langmon_.Ink(counts, 1, 0);
  EXPECT_EQ(clean(printer), 0);
  EXPECT_EQ(align(printer, 1, 0), 0);
  langmon_.Runs(&checks, &cleanings, &alignments, &mode, &queries);
  EXPECT_EQ(cleanings, 1);
  EXPECT_EQ(queries, 0) << "nothing read back after a failed alignment";

  // Without administrator rights: the message, nothing run.
  testsupport::DebugCapture capture;
  qspool::Faults deny;
  deny.deny_admin = true;
  ASSERT_TRUE(spooladmin::SetFaults(testing::kPrinter, deny));
  // The monitor succeeds again, so the 0 from align can only come from the denied rights.
  langmon_.Ink(counts, 1, 1);
  EXPECT_EQ(align(printer, 1, 0), 0);
  langmon_.Runs(&checks, &cleanings, &alignments, &mode, &queries);
  EXPECT_EQ(alignments, 0);
  // The same message style as on the page, but without an owner window.
  EXPECT_TRUE(capture.Contains("MessageBox style: 0x10010, owner 0x0, ")) << capture.Text();
  ClosePrinter(printer);
  FreeLibrary(dll);
}

TEST_F(InkPageTest, InTheHostWithTheLinkHoveredAndVisited) {
  ASSERT_TRUE(spooladmin::InstallDriverFiles({testing::BinFolder() + L"driverui.dll"}));
  for (const auto& c : testing::kHostLanguages) {
    SCOPED_TRACE(c.suffix);
    ASSERT_TRUE(testing::WriteMessageFile(c.language));
    const std::string s = c.suffix;
    // A new capture for every language, so a launch from one pass cannot satisfy the check in the
    // next.
    testsupport::DebugCapture capture;
    printui::HostReport report;
    const testsupport::ShotRules shot = testing::InkPageShot();
    // The steps run in order: the plain page, the link under the pointer, then a press that
    // launches the address and a second hover that shows the visited state.
    ASSERT_TRUE(testing::RunInHost(
        {"page 2", "wait 300", testing::ShotStep("driverui_ink_page_" + s, shot), "hover 1105", "wait 200",
         testing::ShotStep("driverui_ink_link_hover_" + s, shot), "press 1105", "wait 200", "hover 1105", "wait 200",
         testing::ShotStep("driverui_ink_link_visited_" + s, shot), "ok"},
        &report))
        << HostLog(report);
    const std::string log = HostLog(report);
    for (const char* name : {"driverui_ink_page_", "driverui_ink_link_hover_", "driverui_ink_link_visited_"}) {
      // The closing line break demands the complete shot name, language suffix included.
      EXPECT_NE(log.find("shot " + std::string(name) + s + "\n"), std::string::npos) << log;
    }
    EXPECT_TRUE(capture.Contains("Launch: open https://www.vantor.example/")) << capture.Text();
  }
  // The loop leaves the last language's message file in place, while InkHost opens its pages in
  // English.
  ASSERT_TRUE(testing::WriteMessageFile(kEnglish));
}

}  // namespace
}  // namespace driverui
