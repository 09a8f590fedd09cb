// driverui's frame under Wine: the page exports, the resource functions
// (strings, icons, message boxes, templates), the language, tooltips and
// help popups, and the settings store's binding.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/window_shot.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/ui/core/dialog_template.h"
#include "printer/ui/driverui_api.h"
#include "printer/ui/shell/fit_template.h"
#include "printer/ui/shell/help.h"
#include "printer/ui/shell/settings_store.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "printer/ui/tests/frame_fixture.h"
#include "shared/win/proc_lookup.h"
#include "shared/win/utf8.h"

namespace driverui {
namespace {

using testing::BinFolder;
using testing::DriverFile;

// Tests the frame code by two routes: through the exports of driverui.dll, which Library loads,
// and through the same shell functions called directly in the test program, whose shared state is
// Ui(). The suite fills the driver folder before LoadUiResources takes the resource library from
// it, and each test starts with a message file that names no language. What the exports return is
// compared with strings and templates read straight from Ui().resources. Message boxes and help
// calls are checked by the debug lines they leave.
constexpr LANGID kEnglish = 0x0409;
constexpr LANGID kArabic = 0x0401;

// driverui.dll loaded by its full path (start-up runs at the load).
struct Library {
  HMODULE module = nullptr;
  api::ShowPropSheetFn ShowPropSheet = nullptr;
  api::GetPropSheetNumFn GetPropSheetNum = nullptr;
  api::GetPropSheetCaptionFn GetPropSheetCaption = nullptr;
  api::GetPropSheetTitleFn GetPropSheetTitle = nullptr;
  api::TransHwndMsgFn TransHwndMsg = nullptr;
  api::GetFitDlgResFn GetFitDlgRes = nullptr;
  Library() {
    module = LoadLibraryW((BinFolder() + api::kLibraryName).c_str());
    qwin::BindProc(module, "ShowPropSheet", ShowPropSheet);
    qwin::BindProc(module, "GetPropSheetNum", GetPropSheetNum);
    qwin::BindProc(module, "GetPropSheetCaption", GetPropSheetCaption);
    qwin::BindProc(module, "GetPropSheetTitle", GetPropSheetTitle);
    qwin::BindProc(module, "TransHwndMsg", TransHwndMsg);
    qwin::BindProc(module, "GetFitDlgRes", GetFitDlgRes);
  }
  ~Library() {
    if (module) FreeLibrary(module);
  }
  // Asked before any call through the pointers, which start as null.
  bool Bound() const { return GetFitDlgRes != nullptr && TransHwndMsg != nullptr; }
};

// A plain window standing for the host's page window.
HWND MakeHostPage(DWORD exStyle = 0) {
  // The system's own Static class needs no registration. The window starts hidden; the caller
  // destroys it, and any page inside goes with it.
  return CreateWindowExW(exStyle, L"Static", L"host page", WS_OVERLAPPEDWINDOW, 0, 0, 500, 450, nullptr, nullptr,
                         nullptr, nullptr);
}

std::wstring Text(HMODULE module, UINT id, LANGID language) {
  // Zeroed because LoadUiString leaves the buffer alone when the string's block is missing; the
  // result is then an empty text.
  wchar_t buffer[256] = {};
  LoadUiString(module, id, buffer, 256, language);
  return buffer;
}

class FrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // An ASSERT here leaves only this function, not the whole run, which is why SetUp checks the
    // resources again before each test. The files must be in place before LoadUiResources runs.
    ASSERT_TRUE(spooladmin::Reset());
    ASSERT_TRUE(testing::InstallFrameFiles(0));
    SetEnvironmentVariableW(L"QTEST_HTMLHELP", L"1");
    SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
    // Registers the common control classes, the tooltip among them, before any test creates such a
    // window.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    LoadUiResources(GetModuleHandleW(nullptr));
  }
  static void TearDownTestSuite() { ReleaseUi(); }
  void SetUp() override {
    ASSERT_NE(Ui().resources, nullptr) << "QV28RES.dll from the driver folder";
    // Undoes a language that an earlier test may have left in the file, even one that stopped
    // halfway.
    ASSERT_TRUE(testing::WriteMessageFile(0));
  }
};

TEST_F(FrameTest, SheetCountCaptionAndTitles) {
  Library lib;
  ASSERT_TRUE(lib.Bound());
  // A value the export would not give, so the 3 below proves that it wrote.
  WORD count = 77;
  EXPECT_EQ(lib.GetPropSheetNum(nullptr), 0);
  EXPECT_EQ(lib.GetPropSheetNum(&count), 1);
  EXPECT_EQ(count, 3);

  wchar_t caption[20];
  // The filler shows where writing ends: the caption takes elements 0 to 15, its terminator 16,
  // and element 17 must still be '#'.
  std::fill(std::begin(caption), std::end(caption), L'#');
  EXPECT_EQ(lib.GetPropSheetCaption(nullptr, 0), 0);
  // The second argument is 0, yet the whole caption is expected, so it does not act as a size
  // limit here.
  EXPECT_EQ(lib.GetPropSheetCaption(caption, 0), 1);
  EXPECT_EQ(std::wstring(caption), L"Quince For Heron");
  EXPECT_EQ(caption[17], L'#') << "16 characters and the terminator, nothing more";

  const LANGID lang = DefaultTemplateLanguage(Ui().resources);
  wchar_t title[32];
  std::fill(std::begin(title), std::end(title), L'#');
  // Page indexes run from 0 to 2. Index 3 still returns 1, so only the untouched buffer shows that
  // there was no title.
  EXPECT_EQ(lib.GetPropSheetTitle(title, 3, 32), 1);
  EXPECT_EQ(title[0], L'#') << "page 3 writes nothing";
  EXPECT_EQ(lib.GetPropSheetTitle(nullptr, 0, 32), 0);
  // The size counts the terminator: 5 leaves four characters of string 2, in English "Ink ".
  EXPECT_EQ(lib.GetPropSheetTitle(title, 2, 5), 1);
  EXPECT_EQ(std::wstring(title), Text(Ui().resources, 2, lang).substr(0, 4));
  // The low word of 0x10001 is 1, the second page, whose title is string 84.
  EXPECT_EQ(lib.GetPropSheetTitle(title, 0x10001, 32), 1) << "the page index is the low word";
  EXPECT_EQ(std::wstring(title), Text(Ui().resources, 84, lang));
}

TEST_F(FrameTest, HostTemplateOfTheMainPage) {
  Library lib;
  ASSERT_TRUE(lib.Bound());
  // Reads the page's own template, from which the expected values of the host template are worked
  // out.
  HRSRC found = FindResourceExW(Ui().resources, RT_DIALOG, MAKEINTRESOURCEW(101), Ui().language);
  ASSERT_NE(found, nullptr);
  core::DialogHeader page;
  ASSERT_TRUE(core::ReadDialogHeader(static_cast<const std::uint8_t*>(LockResource(LoadResource(Ui().resources, found))),
                                     SizeofResource(Ui().resources, found), &page));
  ASSERT_EQ(page.face, u"MS Shell Dlg");

  BYTE out[64];
  // The fixed part of a dialog template is 18 bytes, so 17 cannot hold even that. The full 52 are
  // those 18, then 6 for empty menu, class and title, 2 for the point size and 26 for "MS Shell
  // Dlg" with its terminator.
  EXPECT_EQ(lib.GetFitDlgRes(out, 17), 0u);
  EXPECT_EQ(lib.GetFitDlgRes(out, 51), 0u) << "one byte short of the 52 it needs";
  // Byte 52 must keep this pattern, which proves that nothing is written past the size given.
  std::memset(out, 0xCC, sizeof out);
  ASSERT_EQ(lib.GetFitDlgRes(out, 52), 52u);
  EXPECT_EQ(out[52], 0xCC);
  short cx = page.cx, cy = page.cy;
  // Changes both sizes in place. The host template must carry the scaled size, while style,
  // position and font stay those of the page.
  ScaleDialogUnits(L"MS Shell Dlg", page.pointSize, &cx, &cy);
  core::DialogHeader host;
  ASSERT_TRUE(core::ReadDialogHeader(out, 52, &host));
  EXPECT_EQ(host.style, page.style);
  EXPECT_EQ(host.exStyle, page.exStyle);
  EXPECT_EQ(host.x, page.x);
  EXPECT_EQ(host.cx, cx);
  EXPECT_EQ(host.cy, cy);
  EXPECT_GT(cx, 0);
  EXPECT_EQ(host.pointSize, page.pointSize);
  EXPECT_EQ(host.face, page.face);
  // Bytes 8 and 9 follow the two 4-byte style fields and hold the number of controls, low byte
  // first.
  EXPECT_EQ(out[8] | out[9] << 8, 0) << "no controls";
}

TEST_F(FrameTest, StringsByBlockAndEntry) {
  HMODULE res = Ui().resources;
  wchar_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  // Windows keeps strings in blocks of 16, numbered id / 16 + 1: 500 falls in block 32 and 3 in
  // block 1. A missing block returns 0 and leaves the buffer alone; a missing entry in an existing
  // block empties it and returns 1.
  EXPECT_EQ(LoadUiString(res, 500, buffer, 8, kEnglish), 0) << "block 32 does not exist";
  EXPECT_EQ(buffer[0], L'#');
  EXPECT_EQ(LoadUiString(res, 3, buffer, 8, kEnglish), 1) << "block 1 holds 1, 2 and 7 only";
  EXPECT_EQ(buffer[0], 0);
  // The result counts the terminator, so a text cut to seven characters gives 8.
  EXPECT_EQ(LoadUiString(res, 2, buffer, 8, kEnglish), 8);
  EXPECT_EQ(std::wstring(buffer), L"Ink and");
  EXPECT_EQ(Text(res, 1, kEnglish), L"Main");
  EXPECT_EQ(Text(res, 1, kArabic), L"\x0631\x0626\x064A\x0633\x064A");
  // The ids from 81 up lie in block 6, the others in block 1, so both blocks are read in both
  // languages.
  for (UINT id : {1u, 2u, 7u, 81u, 84u, 85u, 87u, 88u}) {
    for (LANGID lang : {kEnglish, kArabic}) EXPECT_FALSE(Text(res, id, lang).empty()) << id << " in " << lang;
  }
}

// Whether every colour pixel of an icon is grey.
bool AllGrey(HICON icon) {
  const std::vector<DWORD> pixels = testing::IconPixels(icon);
  for (DWORD p : pixels) {
    const BYTE b = p & 0xFF, g = (p >> 8) & 0xFF, red = (p >> 16) & 0xFF;
    if (b != g || g != red) return false;
  }
  // No pixels means no icon to judge, which must not pass as grey.
  return !pixels.empty();
}

TEST_F(FrameTest, GreyIconsOfPaletteImagesOnly) {
  HMODULE res = Ui().resources;
  // id, grey asked, all grey afterwards
  const struct { UINT id; bool grey; bool allGrey; } cases[] = {
      {196, true, true}, {196, false, false}, {193, true, true}, {177, true, false}, {177, false, false},
  };
  for (const auto& c : cases) {
    // Images 196 and 193 turn grey when asked, while 177 keeps its colours either way. The cases
    // that do not ask for grey prove that the pictures have colour to lose.
    HICON icon = LoadUiIcon(res, c.id, c.grey);
    ASSERT_NE(icon, nullptr) << c.id;
    EXPECT_EQ(AllGrey(icon), c.allGrey) << c.id << (c.grey ? " grey" : " colour");
    DestroyIcon(icon);
  }
  // An unknown id and a null module both give no icon.
  EXPECT_EQ(LoadUiIcon(res, 9999, false), nullptr);
  EXPECT_EQ(LoadUiIcon(nullptr, 196, false), nullptr);
}

TEST_F(FrameTest, MessageBoxesReadRightToLeftOnMirroredOwners) {
  HMODULE res = Ui().resources;
  HWND plain = MakeHostPage();
  HWND mirrored = MakeHostPage(WS_EX_LAYOUTRTL);
  testsupport::DebugCapture capture;
  auto style = [&](HWND owner) {
    // Drops the lines of the call before, so the search below cannot pick up an old style. If no
    // line is found, the text returned matches no expected one and the check fails.
    capture.Clear();
    UiMessageBox(res, owner, 81, 7, MB_ICONHAND | MB_SETFOREGROUND, kEnglish);
    for (const std::string& l : capture.Lines()) {
      if (l.rfind("MessageBox style: ", 0) == 0) return l;
    }
    return std::string("no message box");
  };
  auto expect = [](UINT flags, HWND owner) {
    char line[128];
    std::snprintf(line, sizeof line, "MessageBox style: 0x%X, owner 0x%llX, caption Quince For Heron", flags,
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(owner)));
    return std::string(line);
  };
  // 0x10010 is MB_SETFOREGROUND (0x10000) with MB_ICONHAND (0x10). The mirrored owner adds
  // MB_RIGHT (0x80000) and MB_RTLREADING (0x100000), which makes 0x190010.
  EXPECT_EQ(style(plain), expect(0x10010, plain));
  EXPECT_EQ(style(mirrored), expect(0x190010, mirrored));
  // No owner: the desktop's program manager window decides.
  HWND desktop = FindWindowW(L"progman", nullptr);
  // Uses the desktop's window if there is one and otherwise creates one, mirrored in both cases.
  // Class names ignore case, so the lookup for "progman" finds "Progman".
  if (desktop == nullptr) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"Progman";
    RegisterClassW(&wc);
    desktop = CreateWindowExW(WS_EX_LAYOUTRTL, L"Progman", L"Program Manager", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  } else {
    SetWindowLongPtrW(desktop, GWL_EXSTYLE, GetWindowLongPtrW(desktop, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
  }
  // Makes sure the lookup finds the window just prepared; otherwise the checks below would depend
  // on another one.
  ASSERT_EQ(FindWindowW(L"progman", nullptr), desktop);
  EXPECT_EQ(style(nullptr), expect(0x190010, nullptr));
  // The same window without the mirror bit must give the plain flags, so the bit alone decides.
  SetWindowLongPtrW(desktop, GWL_EXSTYLE, GetWindowLongPtrW(desktop, GWL_EXSTYLE) & ~WS_EX_LAYOUTRTL);
  EXPECT_EQ(style(nullptr), expect(0x10010, nullptr));
  DestroyWindow(plain);
  DestroyWindow(mirrored);
}

TEST_F(FrameTest, LanguageFromTheMessageFileOrTheDefaultLookup) {
  // The default depends on the language settings of the machine, so the expected value is looked
  // up, not fixed.
  const LANGID lookup = DefaultTemplateLanguage(Ui().resources);
  ASSERT_TRUE(lookup == kEnglish || lookup == kArabic) << lookup;
  // message file value, language of the pages
  const struct { LANGID configured; LANGID shown; } cases[] = {{kArabic, kArabic}, {kEnglish, kEnglish}, {0, lookup}};
  for (const auto& c : cases) {
    ASSERT_TRUE(testing::WriteMessageFile(c.configured));
    // Loaded afresh in each pass, after the message file is written, because the library's
    // start-up runs at the load.
    Library lib;
    ASSERT_TRUE(lib.Bound());
    wchar_t title[64] = {};
    lib.GetPropSheetTitle(title, 0, 64);
    EXPECT_EQ(std::wstring(title), Text(Ui().resources, 1, c.shown)) << c.configured;
    HWND host = MakeHostPage();
    EXPECT_EQ(lib.ShowPropSheet(host, nullptr, 0), 1);
    // The page is created as a child of the host window, so the first child is the page.
    HWND page = GetWindow(host, GW_CHILD);
    ASSERT_NE(page, nullptr) << c.configured;
    const bool mirrored = (GetWindowLongPtrW(page, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    EXPECT_EQ(mirrored, c.shown == kArabic) << c.configured;
    RECT r;
    GetWindowRect(page, &r);
    POINT origin = {0, 0};
    // GetWindowRect answers in screen coordinates, so the client origin is converted before the
    // two are compared.
    ClientToScreen(host, &origin);
    EXPECT_EQ(r.left, origin.x) << "placed at the host page's client origin";
    EXPECT_NE(GetWindowLongPtrW(page, GWL_STYLE) & WS_VISIBLE, 0) << "shown";
    // Takes the page with it while the library is still loaded; lib is freed only at the end of
    // the pass.
    DestroyWindow(host);
  }
}

TEST_F(FrameTest, TooltipTextsFromTheHelpFile) {
  const std::wstring help = DriverFile(L"QV28Hlp.CHM");
  // The ids are control ids in hex: 0x3F0 is 1008. An id without a text and a missing file both
  // give an empty tip.
  EXPECT_EQ(HelpTip(help, 0x3F0), L"Paper size");
  EXPECT_EQ(HelpTip(help, 0x3F2), L"Prints in colour.");
  EXPECT_EQ(HelpTip(help, 0x3F5), L"");
  EXPECT_EQ(HelpTip(help + L".missing", 0x3F0), L"");
  // A Russian help file: its texts are in code page 1251.
  EXPECT_EQ(HelpTip(BinFolder() + L"help\\ru\\QV28Hlp.CHM", 0x3F0), L"\x0411\x0443\x043C\x0430\x0433\x0430");
}

// The tools of a dialog's tooltip window: count and the text of control `id`.
std::wstring ToolText(HWND tip, HWND dialog, int id) {
  wchar_t text[256] = {};
  TOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = dialog;
  // A tool is found by its dialog and control handle together. The text starts empty, so a tool
  // without one reads as empty.
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, id));
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  return text;
}

// A page that takes its controls' help ids as driverui's pages do.
class HelpIdsPage : public qui::Dialog {
 protected:
  BOOL OnInitDialog() override {
    // Done while the page is being created, so the ids are there when the test counts them and
    // AddHelpTooltip looks for them.
    ApplyControlHelpIds(Handle());
    return TRUE;
  }
};

TEST_F(FrameTest, TooltipsForEveryControlWithAHelpId) {
  HWND host = MakeHostPage();
  HelpIdsPage helpIds;
  HWND page = CreatePageDialog(Ui().resources, 101, host, helpIds, kEnglish);
  ASSERT_NE(page, nullptr);
  int withHelp = 0;
  // Adds 1 for each child with a help id; the tooltip must then hold exactly as many tools.
  for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) withHelp += GetWindowContextHelpId(c) != 0;
  EXPECT_GT(withHelp, 20);
  HWND tip = AddHelpTooltip(page);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), withHelp);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 200);
  EXPECT_EQ(ToolText(tip, page, 1008), L"Paper size");
  EXPECT_EQ(ToolText(tip, page, 1017), L"") << "no text for an id the help file lacks";
  // Without SS_NOTIFY a static control lets the mouse through to its parent, and its tip would not
  // appear.
  EXPECT_NE(GetWindowLongPtrW(GetDlgItem(page, 1051), GWL_STYLE) & SS_NOTIFY, 0) << "statics report the mouse";

  // Without a help file every tool is there, without text.
  const std::wstring kept = Ui().helpFile;
  // Ui() is shared by the whole suite, so the path is put back right after the call, before any
  // check can fail.
  Ui().helpFile = kept + L".missing";
  HWND bare = AddHelpTooltip(page);
  Ui().helpFile = kept;
  EXPECT_EQ(SendMessageW(bare, TTM_GETTOOLCOUNT, 0, 0), withHelp);
  EXPECT_EQ(ToolText(bare, page, 1008), L"");
  DestroyWindow(host);
}

TEST_F(FrameTest, HelpPopupsAndTheHostsHelpRequest) {
  Library lib;
  ASSERT_TRUE(lib.Bound());
  HWND host = MakeHostPage();
  // The controls count as visible only when the host is, and the context menu step below needs one
  // found at a screen point.
  ShowWindow(host, SW_SHOW);
  lib.ShowPropSheet(host, nullptr, 0);
  HWND page = GetWindow(host, GW_CHILD);
  ASSERT_NE(page, nullptr);
  const std::string help = qwin::Utf8(DriverFile(L"QV28Hlp.CHM").c_str());
  testsupport::DebugCapture capture;

  HELPINFO info = {sizeof info, HELPINFO_WINDOW, 1008, GetDlgItem(page, 1008), 1008, {120, 130}};
  SendMessageW(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(capture.Has("HtmlHelp: popup " + help + "::/resdll.txt id 1008 at 120,130\n")) << capture.Text();
  capture.Clear();
  // The control id in the structure is still 1008, so this shows that the help id decides.
  info.dwContextId = 0;
  SendMessageW(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_FALSE(capture.Contains("HtmlHelp:")) << "help id 0 shows nothing";

  RECT r;
  GetWindowRect(GetDlgItem(page, 1040), &r);  // outside any group box (Wine's hit test stops at group boxes)
  // Three pixels in from the corner lies inside the control. The message names the page as its
  // window, so id 1040 can come only from the point.
  const POINT at = {r.left + 3, r.top + 3};
  SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page), MAKELPARAM(at.x, at.y));
  EXPECT_TRUE(capture.Has("HtmlHelp: popup " + help + "::/resdll.txt id 1040 at " + std::to_string(at.x) + "," +
                          std::to_string(at.y) + "\n"))
      << capture.Text();

  capture.Clear();
  // PSN_HELP is a negative number and the code field is unsigned, hence the cast.
  NMHDR header = {host, 0, static_cast<UINT>(PSN_HELP)};
  EXPECT_EQ(lib.TransHwndMsg(host, &header, 0), 1);
  EXPECT_TRUE(capture.Has("HtmlHelp: topic " + help + "\n")) << capture.Text();
  EXPECT_EQ(lib.TransHwndMsg(host, &header, 3), 0);
  DestroyWindow(host);
}

// A modal dialog that takes its own screenshot once shown and ends with 7.
class ShotDialog : public qui::Dialog {
 public:
  explicit ShotDialog(const char* shot, testsupport::ShotRules rules = {}) : shot_(shot), rules_(std::move(rules)) {}
  // Starts as a fault, so a run that never reaches the picture fails the check for an empty list.
  std::vector<std::string> faults = {"no picture"};

 protected:
  // The picture is taken from the dialog's first turn in its modal loop.
  BOOL OnInitDialog() override {
    // The timer message arrives only when the modal loop handles messages, which is after this
    // method has returned.
    SetTimer(Handle(), 1, 0, nullptr);
    return TRUE;
  }
  void OnTimer(UINT_PTR) override {
    // Stopped first, so a slow picture cannot bring a second turn.
    KillTimer(Handle(), 1);
    if (shot_ != nullptr) faults = testsupport::CheckedShot(Handle(), testsupport::ScreenshotPath(shot_), rules_);
    EndDialog(7);
  }

 private:
  // Only the pointer is kept, so the name must outlive the dialog; null means that no picture is
  // taken.
  const char* shot_;
  testsupport::ShotRules rules_;
};

TEST_F(FrameTest, ModalDialogsOfTheMainPageInBothLanguages) {
  // dialog, language, screenshot
  const struct { UINT id; LANGID language; const char* shot; } cases[] = {
      {105, kEnglish, "driverui_color_en.bmp"}, {105, kArabic, "driverui_color_ar.bmp"},
      {108, kEnglish, "driverui_custom_size_en.bmp"}, {108, kArabic, "driverui_custom_size_ar.bmp"},
  };
  for (const auto& c : cases) {
    testsupport::ShotRules rules = c.id == 105 ? testing::ColorAdjustShot() : testing::CustomSizeShot();
    rules.drawn.clear();  // the bare template: no page has put its preview in
    ShotDialog shot(c.shot, rules);
    // 7 can come only from OnTimer, so it proves that the dialog opened and ran to its end; -1
    // stands for failure.
    EXPECT_EQ(RunDialog(Ui().resources, c.id, nullptr, shot, c.language), 7) << c.shot;
    EXPECT_EQ(shot.faults, std::vector<std::string>()) << c.shot;
  }
  ShotDialog none(nullptr);
  EXPECT_EQ(RunDialog(Ui().resources, 106, nullptr, none, kEnglish), -1) << "no such template";
  // A missing template or language must fail outright, not fall back to another language.
  EXPECT_EQ(RunDialog(Ui().resources, 105, nullptr, none, 0x0407), -1) << "no German template";
  EXPECT_EQ(CreatePageDialog(Ui().resources, 101, nullptr, none, 0x0407), nullptr);
}

TEST_F(FrameTest, LibrariesOnlyByFullPath) {
  EXPECT_EQ(LoadFromFolder(L"", L"QV28RES.dll"), nullptr) << "a folder that could not be had loads nothing";
  // This folder alone is longer than MAX_PATH.
  EXPECT_EQ(LoadFromFolder(std::wstring(MAX_PATH, L'a') + L"\\", L"QV28RES.dll"), nullptr);
  EXPECT_EQ(Ui().driverDir, DriverFile(L""));
  HMODULE res = LoadFromFolder(Ui().driverDir, L"QV28RES.dll");
  // Loading a library again returns the same handle and adds a reference. The FreeLibrary below
  // drops just that one, so Ui().resources stays valid.
  EXPECT_EQ(res, Ui().resources);
  FreeLibrary(res);
  EXPECT_NE(Ui().richEdit, nullptr);
}

TEST_F(FrameTest, SettingsStoreBindsAllOrNothing) {
  ASSERT_TRUE(spooladmin::InstallDriverFiles({BinFolder() + L"profstore.dll"}));
  SettingsStore store;
  EXPECT_TRUE(BindSettingsStore(&store));
  EXPECT_TRUE(store.Bound());
  EXPECT_NE(store.GetIndexFromBGName, nullptr);
  EXPECT_NE(store.FindNextWM, nullptr);
  // Let go before the file is replaced below, so that the next binding loads the new one.
  ReleaseSettingsStore(&store);
  EXPECT_FALSE(store.Bound());

  // A library of that name without the functions counts as no store.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"driverui_store\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  // The copy is a real library under the other name: it can be loaded, so what makes the binding
  // fail is the functions it lacks. FALSE lets it overwrite a copy from an earlier run.
  ASSERT_TRUE(CopyFileW((BinFolder() + L"QV28RES.dll").c_str(), (folder + L"profstore.dll").c_str(), FALSE));
  ASSERT_TRUE(spooladmin::InstallDriverFiles({folder + L"profstore.dll"}));
  EXPECT_FALSE(BindSettingsStore(&store));
  EXPECT_FALSE(store.Bound());
  // A failed binding must leave no pointer set, not even for functions found before the first
  // missing one.
  EXPECT_EQ(store.OpenWMStream, nullptr);
  EXPECT_EQ(store.OpenConfigStream, nullptr);
  // Puts the real library back for whatever test runs next.
  ASSERT_TRUE(spooladmin::InstallDriverFiles({BinFolder() + L"profstore.dll"}));
}

}  // namespace
}  // namespace driverui
