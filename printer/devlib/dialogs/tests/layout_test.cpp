// Layout of the dialogs under Wine: places at the screen's pixels per inch
// (96, and 120 in a child process), the XP height, font, translated title,
// mirroring by language, the photo-cartridge query, and screenshots.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/process_start.h"
#include "platform/testsupport/user_value.h"
#include "platform/testsupport/window_shot.h"
#include "printer/devlib/dialogs/dialog_layout.h"
#include "printer/devlib/dialogs/dialog_services.h"
#include "printer/devlib/dialogs/tests/controls_dialog.h"
#include "printer/devlib/dialogs/tests/test_ids.h"

namespace lmdlgtest {
namespace {

WORD g_langId = 0;
bool g_haveLangId = false;
BOOL ReadLangId(WORD* langId) {
  *langId = g_langId;
  return g_haveLangId;
}

const wchar_t* Bracket(const wchar_t* text) {
  static std::wstring translated;
  translated = L"[" + std::wstring(text) + L"]";
  return translated.c_str();
}

// Services of a test: a translator that brackets each text it is given.
void UseServices(bool haveLangId, WORD langId) {
  g_haveLangId = haveLangId;
  g_langId = langId;
  lmdlg::DialogServices services;
  services.translate = &Bracket;
  services.readLangId = &ReadLangId;
  lmdlg::SetDialogServices(services);
}

std::wstring Title(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// What the test dialog's picture must show: the picture, the link label and
// the bar draw themselves; every control of it is in view.
testsupport::ShotRules ControlsShot() {
  testsupport::ShotRules rules;
  rules.drawn = {IDC_PICTURE, IDC_LINK, IDC_PROGRESS};
  rules.shown = {IDC_PICTURE, IDC_TEXT, IDC_SEPARATOR, IDC_LINK, IDC_PROGRESS, IDC_RIGHT};
  return rules;
}

// Expected sizes at the pixels per inch `dpi` and version code `code`.
void ExpectLayout(const ControlsDialog& d, int dpi, int code) {
  RECT window;
  GetWindowRect(d.Handle(), &window);
  EXPECT_EQ(kWidth * dpi / 96, window.right - window.left);
  EXPECT_EQ(lmdlg::WindowHeight(kHeight, code) * dpi / 96, window.bottom - window.top);
  const lmdlg::Placement text = lmdlg::ScalePlacement({kTextPlace[0], kTextPlace[1], kTextPlace[2], kTextPlace[3]},
                                                      lmdlg::ScaleFromPixelsPerInch(dpi, dpi));
  const RECT place = PlaceInParent(GetDlgItem(d.Handle(), IDC_TEXT));
  EXPECT_EQ(text.x, place.left);
  EXPECT_EQ(text.y, place.top);
  EXPECT_EQ(text.width, place.right - place.left);
  EXPECT_EQ(text.height, place.bottom - place.top);
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

TEST(Layout, DialogIsPlacedFontedAndTitledAtTheScreensPixelsPerInch) {
  UseServices(true, 0x0409);
  ControlsDialog d;
  ASSERT_TRUE(d.Create());
  Drain();
  ExpectLayout(d, ScreenDpi(), lmdlg::GetOsVersionCode());
  EXPECT_EQ(L"[Print Test Page - Vantor TX6200 Series]", Title(d.Handle())) << "translated as one text";
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(d.Handle(), IDC_TEXT), WM_GETFONT, 0, 0));
  EXPECT_EQ(d.font.Get(), font);
  LOGFONTW record = {};
  GetObjectW(font, sizeof record, &record);
  EXPECT_EQ(qui::PointFontHeight(ScreenDpi(), 100), record.lfHeight);
  EXPECT_EQ(0, GetWindowLongPtrW(d.Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
  d.bar.SetPos(37);
  Drain();
  EXPECT_EQ(testsupport::CheckedShot(d.Handle(), testsupport::ScreenshotPath("lmdialogs_controls.bmp"), ControlsShot()),
            std::vector<std::string>());
  d.EndDialog(0);
}

TEST(Layout, LanguageDecidesTheMirroring) {
  // LangID readable, its value, mirrored
  const struct {
    bool have;
    WORD langId;
    bool mirrored;
  } cases[] = {{true, 0x0401, true}, {true, 0x040D, true}, {true, 0x0409, false}};
  for (const auto& c : cases) {
    UseServices(c.have, c.langId);
    ControlsDialog d;
    ASSERT_TRUE(d.Create());
    Drain();
    const bool dialogMirrored = (GetWindowLongPtrW(d.Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    const bool textMirrored = (GetWindowLongPtrW(GetDlgItem(d.Handle(), IDC_TEXT), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    EXPECT_EQ(c.mirrored, dialogMirrored) << std::hex << c.langId;
    EXPECT_EQ(c.mirrored, textMirrored) << std::hex << c.langId << ": the controls follow the dialog";
    if (c.langId == 0x040D) {
      d.bar.SetPos(37);
      Drain();
      EXPECT_EQ(testsupport::CheckedShot(d.Handle(), testsupport::ScreenshotPath("lmdialogs_controls_rtl.bmp"),
                                         ControlsShot()),
                std::vector<std::string>());
    }
    d.EndDialog(0);
  }
  // Without the value the user-interface language decides, after a debug line.
  UseServices(false, 0);
  testsupport::DebugCapture capture;
  ControlsDialog d;
  ASSERT_TRUE(d.Create());
  EXPECT_TRUE(capture.Has("UpdateRTL: GetRegData fail for LangID\n")) << capture.Text();
  EXPECT_EQ(lmdlg::IsRightToLeft(GetUserDefaultUILanguage()),
            (GetWindowLongPtrW(d.Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0);
  d.EndDialog(0);
}

// Runs this program again with `filter` and the environment value `name`
// set to `value`; answers its exit code.
DWORD RunChild(const std::wstring& filter, const wchar_t* name, const wchar_t* value) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + filter;
  SetEnvironmentVariableW(name, value);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  DWORD code = 0xDEAD;
  if (testsupport::StartProcessW(exe, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    // No time-out of our own: under load a child spends well over a minute
    // starting Wine's services, and a child cut short read as a failure.
    // CTest's time-out bounds the whole run.
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  SetEnvironmentVariableW(name, nullptr);
  return code;
}

// In a child process: the dialog's layout at the pixels per inch and version
// code that LMDIALOGS_EXPECT names ("dpi,code").
TEST(ScaledChild, DISABLED_LayoutAsTheParentExpects) {
  const char* expect = std::getenv("LMDIALOGS_EXPECT");
  ASSERT_NE(nullptr, expect);
  int dpi = 0, code = -1;
  ASSERT_EQ(2, std::sscanf(expect, "%d,%d", &dpi, &code));
  EXPECT_EQ(dpi, ScreenDpi());
  EXPECT_EQ(code, lmdlg::GetOsVersionCode());
  UseServices(true, 0x0409);
  ControlsDialog d;
  ASSERT_TRUE(d.Create());
  Drain();
  ExpectLayout(d, dpi, code);
  d.EndDialog(0);
}

TEST(Layout, DialogScalesAt120DpiAndKeepsTheWindows2000Height) {
  {
    // Programs started after the value changed get 120 dpi.
    const DWORD pixels = 120;
    testsupport::ScopedUserValue dpi(L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &pixels, sizeof pixels);
    const std::wstring expect = L"120," + std::to_wstring(lmdlg::GetOsVersionCode());
    EXPECT_EQ(0u, RunChild(L"ScaledChild.*", L"LMDIALOGS_EXPECT", expect.c_str()))
        << "at 120 dpi (18, 172, 468, 145) lands at (22, 215, 585, 181)";
  }
  {
    const wchar_t version[] = L"win2k";
    testsupport::ScopedUserValue win2k(L"Software\\Wine\\AppDefaults\\lmdialogs_test.exe", L"Version", REG_SZ, version,
                      sizeof version);
    EXPECT_EQ(0u, RunChild(L"ScaledChild.*", L"LMDIALOGS_EXPECT", L"96,0")) << "no taller title bar on 2000";
  }
}

BYTE g_headType = 0;
bool g_haveHeadType = false;
BOOL ReadStatusByte(const wchar_t* name, BYTE* value) {
  if (std::wstring(name) != L"RHeadIDType") return FALSE;
  *value = g_headType;
  return g_haveHeadType;
}

TEST(Layout, PhotoHeadIsTypeTwoOrSixInTheRightSlot) {
  lmdlg::DialogServices services;
  services.readStatusByte = &ReadStatusByte;
  lmdlg::SetDialogServices(services);
  // readable, RHeadIDType, photo head
  const struct {
    bool have;
    BYTE type;
    BOOL photo;
  } cases[] = {{true, 2, TRUE}, {true, 6, TRUE}, {true, 0, FALSE}, {true, 1, FALSE}, {true, 3, FALSE}, {false, 2, FALSE}};
  for (const auto& c : cases) {
    g_haveHeadType = c.have;
    g_headType = c.type;
    testsupport::DebugCapture capture;
    EXPECT_EQ(c.photo, lmdlg::IsPhotoHead()) << int(c.type) << " " << c.have;
    EXPECT_EQ(!c.have, capture.Has("IsPhotoHead: GetRegData fail for RHEAD_ID_TYPE\n")) << capture.Text();
  }
}

TEST(Layout, DefaultGuiFontFace) {
  wchar_t face[LF_FACESIZE] = {};
  EXPECT_TRUE(lmdlg::GetDefaultGUIFont(face));
  EXPECT_NE(L'\0', face[0]);
  testsupport::DebugCapture capture;
  EXPECT_FALSE(lmdlg::GetDefaultGUIFont(nullptr));
  EXPECT_TRUE(capture.Has("GetDefaultGUIFont: pszFontName is NULL\n")) << capture.Text();
}

}  // namespace
}  // namespace lmdlgtest
