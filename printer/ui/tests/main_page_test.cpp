// driverui's main page and its two modal dialogs as windows under Wine: the
// lists from the real settings store, the cartridge check through the
// recording langmon, apply, save as default, the language menu, the shared
// working copy and the colour preview through the real inkcolor.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/printui/host.h"
#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/window_shot.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/main_page.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "printer/ui/tests/frame_fixture.h"
#include "printer/ui/tests/main_page_fixture.h"

namespace driverui {
namespace {

using testing::HostLog;
using testing::PageHost;
using testing::StoredRecord;

// Opens the main page on records made by each test, works it by messages, and compares the
// controls, the counted sheet messages, the applied record and the printer's stored record. Some
// state outlives a page: MainSession() keeps the black-cartridge flag, the shared copy, the unit
// and the language menu, so tests set what they depend on before opening a page. Modal dialogs and
// the popup menu block the call that opens them; a timer arranged beforehand acts inside their
// message loops. The last test repeats the main path in the printer-UI host for each language.
constexpr LANGID kEnglish = 0x0409;
// These match the DM_ bits of dmFields in the Windows headers; for example, media type, copies and
// paper size together make 0x2000102.
constexpr std::uint32_t kDmPaperSize = 0x2, kDmPaperWidth = 0x8, kDmCopies = 0x100, kDmMediaType = 0x2000000;

class MainPageTest : public testing::PageTest {
 protected:
  // The base set-up restores langmon's answers; the two session values are cleared here because an
  // earlier test's page may have left them set.
  void SetUp() override {
    PageTest::SetUp();
    MainSession().blackOnly = false;
    MainSession().copy = {};
  }
};

TEST_F(MainPageTest, FillsFromTheStoreUnderTheBlackCartridgeAndApplies) {
  // Scripted before the page opens, because the cartridge is asked for while the page fills.
  langmon_.Script(1, 1, 0, 1);  // no colour cartridge
  QUINCEDEVMODE r = testing::NewRecord();
  r.dmPublic.dmFields = kDmMediaType | kDmCopies | kDmPaperSize;
  r.dmPublic.dmMediaType = 263;
  r.dmPublic.dmCopies = 150;
  r.dmPublic.dmPaperSize = 9;
  // The value is there but its mask bit is not, so the page has to pass it over and come up with
  // Normal.
  r.dmPublic.dmPrintQuality = -3;  // without DM_PRINTQUALITY
  PageHost host(&r, kEnglish);
  ASSERT_NE(host.page(), nullptr);
  std::int32_t usb = 0, query = 0;
  wchar_t printer[64] = {};
  // Opening one page must ask langmon once whether the printer is attached and once for the
  // cartridge, under the printer's own name.
  langmon_.Calls(&usb, &query, printer, 64);
  EXPECT_EQ(usb, 1);
  EXPECT_EQ(query, 1);
  EXPECT_EQ(std::wstring(printer), testing::kPrinter);

  EXPECT_EQ(host.Count(IDC_MEDIA), 6) << "the store's 7 media without the third";
  EXPECT_EQ(host.SelectedData(IDC_MEDIA), 263);
  EXPECT_EQ(host.Count(IDC_PAPER), 30);
  EXPECT_EQ(host.SelectedData(IDC_PAPER), 9);
  // The page keeps copies within 1 to 99: the record's 150 shows as 99, and further down a typed 0
  // becomes 1 and a typed 250 is applied as 99.
  EXPECT_EQ(host.Text(IDC_COPIES), L"99");
  EXPECT_TRUE(host.Checked(IDC_QUALITY_NORMAL));
  EXPECT_FALSE(host.Enabled(IDC_QUALITY_BEST));
  // Black printing is forced by the cartridge; the record itself sets no document type.
  EXPECT_TRUE(host.Checked(IDC_DOC_MONO));
  EXPECT_FALSE(host.Enabled(IDC_DOC_COLOR));
  EXPECT_FALSE(host.Checked(IDC_BORDERLESS));
  EXPECT_FALSE(host.Enabled(IDC_FIT));
  EXPECT_EQ(PageHost::Counts().changed, 0) << "filling is no change";

  host.Type(IDC_COPIES, L"0");
  EXPECT_EQ(host.Text(IDC_COPIES), L"1");
  host.SelectData(IDC_MEDIA, 262);
  EXPECT_GT(PageHost::Counts().changed, 0);
  host.Type(IDC_COPIES, L"250");
  host.Apply();
  // The page writes to the caller's record on apply, so `r` can be checked directly.
  EXPECT_EQ(r.dmPublic.dmMediaType, 262u);
  EXPECT_EQ(r.dmPublic.dmCopies, 99);
  EXPECT_EQ(r.dmPrivate.dmDocType, 1);
  EXPECT_EQ(r.dmPublic.dmPrintQuality, -2);
  // Apply reports back to the sheet once that there are no more pending changes.
  EXPECT_EQ(PageHost::Counts().unchanged, 1);
}

TEST_F(MainPageTest, ALangmonThatWritesNoTypeLeavesColourPrinting) {
  MainSession().blackOnly = false;
  // The last argument 0 leaves the type unwritten. The 0 before it would otherwise mean no colour
  // cartridge, so the full 7 media show that it was not taken for an answer.
  langmon_.Script(1, 1, 0, 0);
  QUINCEDEVMODE r = testing::NewRecord();
  {
    PageHost host(&r, kEnglish);
    EXPECT_EQ(host.Count(IDC_MEDIA), 7);
    EXPECT_TRUE(host.Enabled(IDC_DOC_COLOR));
  }
  // These answers would mean a black cartridge if the question were put; the leading 0 says that
  // the printer is not attached, so the flag must stay false.
  langmon_.Script(0, 1, 0, 1);  // not attached: not asked
  PageHost host(&r, kEnglish);
  EXPECT_FALSE(MainSession().blackOnly);
}

TEST_F(MainPageTest, BorderlessKeepsItsPapersAndTellsTheUser) {
  QUINCEDEVMODE r = testing::NewRecord();
  r.dmPublic.dmFields = kDmPaperSize;
  // Paper 9 is A4, which is not among the borderless papers, so turning borderless on has to move
  // the selection as well as shorten the list.
  r.dmPublic.dmPaperSize = 9;
  PageHost host(&r, kEnglish);
  // Started after the page is filled, so the text captured belongs to the click.
  testsupport::DebugCapture capture;
  host.Click(IDC_BORDERLESS);
  EXPECT_EQ(host.Count(IDC_PAPER), 2) << "A6 and 4 x 6 in";
  EXPECT_EQ(host.SelectedData(IDC_PAPER), 265);
  EXPECT_TRUE(host.Checked(IDC_FIT));
  EXPECT_TRUE(host.Checked(IDC_QUALITY_BEST));
  EXPECT_EQ(host.SelectedData(IDC_MEDIA), 261);
  EXPECT_TRUE(capture.Contains("MessageBox style: 0x0,")) << capture.Text();
  host.Apply();
  EXPECT_EQ(r.dmPrivate.dmBorderless, 1);
  EXPECT_EQ(r.dmPrivate.dmFitToPage, 1);
  EXPECT_EQ(r.dmPublic.dmPaperSize, 265);
  // The record counts in tenths of a millimetre: 1200 / 300 is 4 inches, times 254 gives 1016, or
  // 101.6 mm.
  EXPECT_EQ(r.dmPublic.dmPaperWidth, 1200 * 254 / 300);
}

TEST_F(MainPageTest, SaveAsDefaultStoresWhatThePageShows) {
  QUINCEDEVMODE r = testing::NewRecord();
  PageHost host(&r, kEnglish);
  // Kept for comparison: saving must clear the handle in the stored copy but leave it in the
  // page's own record.
  const std::uint32_t handle = r.dmPrivate.dmUiPrinter;
  testsupport::DebugCapture capture;

  qspool::Faults deny;
  // Makes administrative access to the printer fail, so the first save cannot store anything.
  deny.deny_admin = true;
  ASSERT_TRUE(spooladmin::SetFaults(testing::kPrinter, deny));
  host.Type(IDC_COPIES, L"5");
  host.Click(IDC_SAVE_DEFAULT);
  char line[128];
  // 0x10010 is the error icon (0x10) with the set-foreground flag (0x10000); the owner must be the
  // page's window.
  std::snprintf(line, sizeof line, "MessageBox style: 0x10010, owner 0x%llX, ",
                static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(host.page())));
  EXPECT_TRUE(capture.Contains(line)) << capture.Text();
  EXPECT_FALSE(capture.Contains("Broadcast:"));
  EXPECT_NE(StoredRecord().dmPublic.dmCopies, 5);
  EXPECT_EQ(PageHost::Counts().apply, 1) << "the sheet applies after all";

  // Dropped so that the second half is judged by its own output.
  capture.Clear();
  // Default faults lift the denial, and the same click now succeeds.
  ASSERT_TRUE(spooladmin::SetFaults(testing::kPrinter, qspool::Faults()));
  host.Type(IDC_COPIES, L"7");
  host.Click(IDC_SAVE_DEFAULT);
  const QUINCEDEVMODE stored = StoredRecord();
  EXPECT_EQ(stored.dmPublic.dmCopies, 7) << "the page's unapplied change is stored";
  // A printer handle means nothing outside the process that opened it, so it is stored as 0.
  EXPECT_EQ(stored.dmPrivate.dmUiPrinter, 0u);
  EXPECT_EQ(r.dmPrivate.dmUiPrinter, handle);
  // 0x1B is WM_DEVMODECHANGE, whose text names the printer; flag 0x2 makes the send give up on
  // windows that hang.
  EXPECT_TRUE(capture.Has("Broadcast: message 0x1B, wParam 0, text TX6200, flags 0x2, timeout 2000\n"))
      << capture.Text();
  // Both clicks ran in one host, so the counts add up: one apply from the refused save and one
  // from this one.
  EXPECT_EQ(PageHost::Counts().apply, 2);
}

// Closes the popup menu from inside its own message loop. The timer is ended first so that it
// fires once.
void CALLBACK EndMenuTick(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  EndMenu();
}

TEST_F(MainPageTest, HiddenLanguageMenuWritesTheLanguage) {
  QUINCEDEVMODE r = testing::NewRecord();
  PageHost host(&r, kEnglish);
  SendMessageW(host.page(), WM_RBUTTONDBLCLK, MK_CONTROL, MAKELPARAM(20, 20));
  EXPECT_EQ(MainSession().languageMenu, nullptr) << "Ctrl alone opens nothing";
  // Must be running before the next message is sent, as that call does not return while the menu
  // is open.
  SetTimer(nullptr, 0, 100, EndMenuTick);
  SendMessageW(host.page(), WM_RBUTTONDBLCLK, MK_CONTROL | MK_SHIFT, MAKELPARAM(20, 20));
  // The session keeps the menu after it has closed, which allows its items to be examined here.
  HMENU menu = MainSession().languageMenu;
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  std::vector<UINT> ids = {GetMenuItemID(menu, 0), GetMenuItemID(menu, 1)};
  // Sorted because the order of the items in the menu is not part of what is checked.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<UINT>{0x0401, 0x0409}));
  // The item ids are the language ids themselves. That both exist was checked above; for a missing
  // item GetMenuState returns -1, which would pass as checked.
  EXPECT_EQ(GetMenuState(menu, 0x0409, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 0x0409u);

  SendMessageW(host.page(), WM_COMMAND, 0x0401, 0);  // what choosing the item posts
  // 1025 is 0x0401, the language just chosen, written to the message file in decimal.
  EXPECT_EQ(GetPrivateProfileIntW(L"LangSet", L"CurLangId", 0, testing::DriverFile(L"QV28MSG.MSG").c_str()), 1025u);
  EXPECT_EQ(GetMenuState(menu, 0x0401, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(menu, 0x0409, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // The file now names the other language, so English is restored for later tests.
  ASSERT_TRUE(testing::WriteMessageFile(kEnglish));
}

// Reads the slider itself; like DialogText it works only while the dialog is open, so it is called
// from within an OnNextDialog action.
int Position(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0)); }

std::wstring DialogText(HWND dialog, int id) {
  wchar_t text[128] = {};
  GetDlgItemTextW(dialog, id, text, 128);
  return text;
}

TEST_F(MainPageTest, CustomSizeThenColourDialogBothReachTheRecord) {
  QUINCEDEVMODE r = testing::NewRecord();
  r.dmPublic.dmFields = kDmPaperSize | kDmPaperWidth;
  r.dmPublic.dmPaperSize = 9;
  // 2159 by 2794 tenths of a millimetre is 8.5 by 11 inches.
  r.dmPublic.dmPaperWidth = 2159;
  r.dmPublic.dmPaperLength = 2794;
  r.dmPrivate.dmPrivateFields = 0x4;
  r.dmPrivate.dmColorMode = 4;
  // Outside the -4 to 4 the dialog allows; it must open at 0 and not at the nearest limit.
  r.dmPrivate.dmSaturation = 7;
  PageHost host(&r, kEnglish);
  // The unit belongs to the session and the set-up does not reset it, so the test chooses
  // millimetres itself.
  MainSession().inches = false;

  // Cancel first: the old paper again and no change.
  testing::OnNextDialog(host.sheet(), [](HWND d) { SendMessageW(d, WM_COMMAND, IDCANCEL, 0); });
  host.SelectData(IDC_PAPER, 256);
  EXPECT_EQ(host.SelectedData(IDC_PAPER), 9);
  EXPECT_EQ(PageHost::Counts().changed, 0);

  std::wstring mm, inch;
  int line = 0, minimum = 0, maximum = 0, page = 0;
  BOOL sheetEnabled = TRUE;
  // These start with values the checks below reject, so an action that never ran shows up as a
  // failure.
  std::vector<std::string> shotFaults = {"no picture"};
  // The action may capture locals by reference because SelectData further down returns only after
  // the dialog has closed. The millimetre label is read before the click that switches to inches.
  testing::OnNextDialog(host.sheet(), [&](HWND d) {
    sheetEnabled = IsWindowEnabled(host.sheet());
    mm = DialogText(d, IDC_WIDTH_LABEL);
    SendDlgItemMessageW(d, IDC_UNIT_INCH, BM_CLICK, 0, 0);
    inch = DialogText(d, IDC_WIDTH_LABEL);
    line = static_cast<int>(SendDlgItemMessageW(d, IDC_WIDTH, TBM_GETLINESIZE, 0, 0));
    minimum = static_cast<int>(SendDlgItemMessageW(d, IDC_LENGTH, TBM_GETRANGEMIN, 0, 0));
    maximum = static_cast<int>(SendDlgItemMessageW(d, IDC_LENGTH, TBM_GETRANGEMAX, 0, 0));
    page = static_cast<int>(SendDlgItemMessageW(d, IDC_LENGTH, TBM_GETPAGESIZE, 0, 0));
    shotFaults = testsupport::CheckedShot(d, testsupport::ScreenshotPath("driverui_custom_size_driven_en.bmp"),
                                          testing::CustomSizeShot());
    SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
  });
  // Choosing paper 256 opens the custom size dialog, and the call waits here until the action
  // presses OK.
  host.SelectData(IDC_PAPER, 256);
  EXPECT_FALSE(sheetEnabled) << "the page's sheet waits for the modal dialog";
  EXPECT_EQ(shotFaults, std::vector<std::string>());
  EXPECT_TRUE(IsWindowEnabled(host.sheet()));
  // The same width in both units: 2159 tenths is cut, not rounded, to 215 mm, and 2159 / 254 gives
  // 8.50 inches.
  EXPECT_EQ(mm, L" 215 mm");
  EXPECT_EQ(inch, L"   8.50\tinches");
  EXPECT_EQ(line, 10);
  EXPECT_EQ(minimum, 5080);
  EXPECT_EQ(maximum, 17780);
  EXPECT_EQ(page, 846);
  EXPECT_EQ(host.SelectedData(IDC_PAPER), 256);
  // The cancelled dialog added nothing, so this is the one change from OK.
  EXPECT_EQ(PageHost::Counts().changed, 1);

  int saturation = -9;
  bool graphics = false;
  testing::OnNextDialog(host.sheet(), [&](HWND d) {
    saturation = Position(d, IDC_SATURATION);
    graphics = IsDlgButtonChecked(d, IDC_MODE_3) == BST_CHECKED;
    SendDlgItemMessageW(d, IDC_BRIGHTNESS, TBM_SETPOS, TRUE, 2);
    // TBM_SETPOS sends no notification, so the scroll message follows by hand. Its position word
    // is left at 0, so the brightness of 2 found later shows that the dialog reads the slider
    // itself.
    SendMessageW(d, WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_BRIGHTNESS)));
    SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
  });
  host.Click(IDC_COLOR_ADJUST);
  EXPECT_EQ(saturation, 0) << "a stored 7 opens at 0";
  EXPECT_TRUE(graphics) << "colour mode 4";
  // One change from the custom size and one from the colour dialog.
  EXPECT_EQ(PageHost::Counts().changed, 2);

  host.Apply();
  EXPECT_EQ(r.dmPublic.dmPaperSize, 256);
  // The width comes back as 2159, so the shortening to 215 mm affects the label and not the value.
  EXPECT_EQ(r.dmPublic.dmPaperWidth, 2159);
  EXPECT_EQ(r.dmPublic.dmPaperLength, 2794);
  EXPECT_EQ(r.dmPrivate.dmBrightness, 2);
  EXPECT_EQ(r.dmPrivate.dmSaturation, 0);
  EXPECT_EQ(r.dmPrivate.dmColorMode, 4);
  // Bit 0x4 was set from the start; apply must have added 0x2.
  EXPECT_EQ(r.dmPrivate.dmPrivateFields & 0x6, 0x6u);
}

// The preview's pixels while the colour dialog runs on `copy`.
struct ColourRun {
  // Pixels on opening and after vivid was switched on; the caller compares both with the plain
  // icon.
  std::vector<DWORD> opened, vivid;
  bool disabled = false;
  // The number field after 9 and after -6 were typed, and the slider position after the 9.
  int typed9 = 0, typedMinus6 = 0, track = 0;
  bool usableAfterReset = false;
  // A sum of absolute values cannot be negative, so -1 still standing means that the action did
  // not run.
  int levelsAfterReset = -1;
};

// Runs the dialog once through a fixed series of steps and returns what it showed. It has an owner
// window of its own and needs no page. The steps are arranged first, because RunColorAdjustDialog
// blocks until they press OK.
ColourRun RunColourDialog(QUINCEDEVMODE* copy) {
  ColourRun run;
  HWND owner = CreateWindowExW(0, L"Static", L"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  testing::OnNextDialog(owner, [&](HWND d) {
    // The icon is fetched anew on each call, as the dialog may have given the control another one
    // since.
    auto preview = [&] {
      return testing::IconPixels(reinterpret_cast<HICON>(SendDlgItemMessageW(d, IDC_PREVIEW, STM_GETICON, 0, 0)));
    };
    // Types a value, leaves the field and reads back what the dialog made of it; the TRUE asks for
    // a signed number, which -4 needs.
    auto type = [&](int field, const wchar_t* text) {
      SetDlgItemTextW(d, field, text);
      SendMessageW(d, WM_COMMAND, MAKEWPARAM(field, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(d, field)));
      BOOL ok;
      return static_cast<int>(GetDlgItemInt(d, field, &ok, TRUE));
    };
    run.opened = preview();
    run.typed9 = type(IDC_BRIGHTNESS_NUM, L"9");
    run.track = Position(d, IDC_BRIGHTNESS);
    run.typedMinus6 = type(IDC_BRIGHTNESS_NUM, L"-6");
    SendDlgItemMessageW(d, IDC_VIVID, BM_CLICK, 0, 0);
    run.vivid = preview();
    run.disabled = true;
    // The result stays true only if every one of these controls is disabled; a single enabled one
    // clears it.
    for (int id : {1019, 1020, 1021, 1022, 1062, 1063, 1064, 1065}) run.disabled &= !IsWindowEnabled(GetDlgItem(d, id));
    SendDlgItemMessageW(d, IDC_RESET, BM_CLICK, 0, 0);
    run.usableAfterReset = IsWindowEnabled(GetDlgItem(d, IDC_TONE)) && IsDlgButtonChecked(d, IDC_VIVID) == 0;
    // Absolute values are added so that a level of 4 and one of -4 cannot cancel out and pass for
    // a reset.
    run.levelsAfterReset = std::abs(Position(d, 1019)) + std::abs(Position(d, 1020)) + std::abs(Position(d, 1021)) +
                           std::abs(Position(d, 1022));
    // Vivid is switched on again after the reset, so OK must store it as 1 next to a brightness of
    // 0.
    SendDlgItemMessageW(d, IDC_VIVID, BM_CLICK, 0, 0);
    SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
  });
  // The dialog returns 1 when it is closed with OK. The owner is destroyed after that, not while
  // the dialog still depends on it.
  EXPECT_EQ(RunColorAdjustDialog(owner, copy), 1);
  DestroyWindow(owner);
  return run;
}

TEST_F(MainPageTest, ColourDialogPreviewsThroughInkcolor) {
  HICON plain = LoadUiIcon(Ui().resources, 177, false);
  const std::vector<DWORD> icon = testing::IconPixels(plain);
  DestroyIcon(plain);
  // Two empty pictures would compare equal, so the comparisons below need real pixels here.
  ASSERT_FALSE(icon.empty());

  QUINCEDEVMODE copy = testing::NewRecord();
  const ColourRun run = RunColourDialog(&copy);
  EXPECT_EQ(run.opened, icon) << "all levels 0 change nothing";
  EXPECT_NE(run.vivid, icon) << "vivid raises saturation and tone";
  // 9 and -6 end at 4 and -4, the limits of the range, and the slider follows the number field.
  EXPECT_EQ(run.typed9, 4);
  EXPECT_EQ(run.track, 4);
  EXPECT_EQ(run.typedMinus6, -4);
  EXPECT_TRUE(run.disabled);
  EXPECT_TRUE(run.usableAfterReset);
  EXPECT_EQ(run.levelsAfterReset, 0);
  EXPECT_EQ(copy.dmPrivate.dmVividColor, 1);
  EXPECT_EQ(copy.dmPrivate.dmBrightness, 0);
  EXPECT_EQ(copy.dmPrivate.dmPrivateFields, 0x6u);

  // Without inkcolor the preview is the icon as it is; the values still go.
  const std::wstring driverDir = Ui().driverDir;
  // Points driverui at a folder below the driver's that holds no inkcolor. The path is put back
  // right after the run, before the checks, because Ui() is shared with the other tests.
  Ui().driverDir = driverDir + L"missing\\";
  QUINCEDEVMODE bare = testing::NewRecord();
  const ColourRun none = RunColourDialog(&bare);
  Ui().driverDir = driverDir;
  // The same steps with inkcolor present changed the picture; here vivid has to leave it as it
  // was.
  EXPECT_EQ(none.vivid, icon);
  EXPECT_EQ(bare.dmPrivate.dmVividColor, 1);
}

TEST_F(MainPageTest, DrivenByClicksInTheHostInBothLanguages) {
  ASSERT_TRUE(spooladmin::InstallDriverFiles({testing::BinFolder() + L"driverui.dll"}));
  for (const auto& c : testing::kHostLanguages) {
    SCOPED_TRACE(c.suffix);
    ASSERT_TRUE(testing::WriteMessageFile(c.language));
    const std::string s = c.suffix;
    printui::HostReport report;
    // Controls go by their numbers: 1007 takes the medium, 1008 the paper, whose entry 256 opens
    // the custom size dialog, and 1039 opens the colour dialog. "click 1" presses OK in each. The
    // waits after the opening steps let the dialog come up before the next step reaches for it.
    ASSERT_TRUE(
        testing::RunInHost({"wait 300", "select 1007 260", "select 1008 256", "wait 400", "track 1046 5000",
                            testing::ShotStep("driverui_custom_size_page_" + s, testing::CustomSizeShot()), "click 1",
                            "wait 300", "click 1039", "wait 400", "track 1019 2",
                            testing::ShotStep("driverui_color_page_" + s, testing::ColorAdjustShot()), "click 1",
                            "wait 300", testing::ShotStep("driverui_main_page_" + s, testing::MainPageShot()), "ok"},
                           &report))
        << HostLog(report);
    const std::string log = HostLog(report);
    EXPECT_NE(log.find("record stored"), std::string::npos) << log;
    for (const char* name : {"driverui_custom_size_page_", "driverui_color_page_", "driverui_main_page_"}) {
      // The closing newline makes the match cover the whole name, language suffix included.
      EXPECT_NE(log.find("shot " + std::string(name) + s + "\n"), std::string::npos) << log;
    }
    const QUINCEDEVMODE stored = StoredRecord();
    EXPECT_EQ(stored.dmPublic.dmMediaType, 260u);
    EXPECT_EQ(stored.dmPublic.dmPaperSize, 256);
    // Slider position 5000 comes out as 1000 tenths of a millimetre, or 100 mm, so five slider
    // units make one tenth.
    EXPECT_EQ(stored.dmPublic.dmPaperWidth, 1000);
    EXPECT_EQ(stored.dmPrivate.dmBrightness, 2);
    EXPECT_EQ(stored.dmPrivate.dmPrivateFields & 0x6, 0x6u);
    // The handle the host had open must not reach the stored settings.
    EXPECT_EQ(stored.dmPrivate.dmUiPrinter, 0u);
  }
  // The last round left the other language in the message file.
  ASSERT_TRUE(testing::WriteMessageFile(kEnglish));
}

}  // namespace
}  // namespace driverui
