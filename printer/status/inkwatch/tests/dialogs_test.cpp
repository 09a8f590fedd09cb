// The status monitor's dialogs (the ANSI build over inkwatch's services):
// the unsupported photo cartridge in both wordings, the cancel confirmation
// by the record's flag (also when a guide asks it), the alignment values by
// the cartridges, the pictures' top-left transparency and the mirroring by
// the user's default language.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/window_shot.h"
#include "printer/devlib/core/library.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/dialogs/core/layout_rules.h"
#include "printer/devlib/dialogs/transparent_bitmap.h"
#include "printer/devlib/msgdlg/tests/dialog_shots.h"
#include "printer/devlib/shell/devlib_options.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/status/inkwatch/shell/dialogs.h"
#include "shared/page_info.h"

namespace {

constexpr int kText = 1585, kPicture = 1584, kRight = 1582;

BOOL CALLBACK Collect(HWND window, LPARAM data) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[32] = {};
  GetClassNameA(window, cls, 32);
  if (pid == GetCurrentProcessId() && IsWindowVisible(window) && std::string(cls) == "#32770")
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

// A visible dialog window of this process other than `besides`.
HWND WaitDialog(HWND besides = nullptr) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 5000) {
    std::vector<HWND> found;
    EnumWindows(&Collect, reinterpret_cast<LPARAM>(&found));
    for (HWND w : found)
      if (w != besides) return w;
    Sleep(10);
  }
  return nullptr;
}

bool WaitGone(HWND window) {
  const DWORD start = GetTickCount();
  while (IsWindow(window) && IsWindowVisible(window) && GetTickCount() - start < 5000) Sleep(10);
  return !IsWindow(window) || !IsWindowVisible(window);
}

std::string Text(HWND window) {
  char text[2048] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

void Screenshot(HWND window, const std::string& name, const testsupport::ShotRules& rules) {
  EXPECT_EQ(testsupport::CheckedShot(window, testsupport::ScreenshotPath("inkwatch_" + name + ".bmp"), rules),
            std::vector<std::string>())
      << name;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // No Lingua in the system folder: its failure box goes to the debug output.
    SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
    langmon::SetUpLibrary(langmon::options::kLibrary);
    inkwatch::InstallDialogs();
  }
  void TearDown() override {
    inkwatch::UninstallDialogs();
    SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  }
  // Shows `id` for `record` and returns its window.
  HWND Show(std::uint32_t id, DVDATAREC* record) {
    EXPECT_EQ(langmon::msgdlg::Show(id, record), 1);
    return WaitDialog();
  }
  DVDATAREC record = {};
};

TEST_F(Dialogs, UnsupportedPhotoCartridgeInBothWordings) {
  const struct {
    std::uint32_t noPanelCancel;
    const char* first;
    const char* name;
  } cases[] = {
      {1, "Unsupported photo cartridge is detected.", "0x310000_standalone"},
      {0, "Unsupported photo cartridge is detected. The current printing job will be canceled.", "0x310000_job"},
  };
  for (const auto& c : cases) {
    record.dwNoPanelCancel = c.noPanelCancel;
    HWND d = Show(0x310000, &record);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Text(d), "Unsupported Photo Cartridge Installed - Vantor TX6200 Series");
    std::string text = Text(GetDlgItem(d, kText));
    EXPECT_EQ(text.rfind(c.first, 0), 0u) << text;
    EXPECT_NE(text.find("Vantor TX5100 Series Multifunction does not support photo cartridge."), std::string::npos);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, kPicture)));
    EXPECT_EQ(Text(GetDlgItem(d, kRight)), "OK");
    langmon::msgdlg::ErrorInputs in;
    in.noPanelCancel = c.noPanelCancel != 0;
    Screenshot(d, c.name, msgdlgtest::MessageShot(0x310000, in));
    PostMessageA(d, WM_COMMAND, MAKEWPARAM(kRight, BN_CLICKED), 0);
    std::int32_t answer = 0;
    const DWORD start = GetTickCount();
    while (!langmon::msgdlg::Peek(0x310000, &answer) && GetTickCount() - start < 5000) Sleep(10);
    EXPECT_EQ(answer, 1);
    langmon::msgdlg::Delete(0x310000);
  }
}

TEST_F(Dialogs, CancelConfirmationByTheCheckPrintQualityFlag) {
  for (std::uint32_t flag : {1u, 0u}) {
    record.dwCheckPrintQuality = flag;
    HWND d = Show(0x180000, &record);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Text(d), flag ? "Cancel Check Print Quality - Vantor TX6200 Series"
                            : "Cancel Align Print Head - Vantor TX6200 Series");
    langmon::msgdlg::Delete(0x180000);
  }
}

TEST_F(Dialogs, TheProgressDialogReadsTheJobRecordThroughTheDeviceRecord) {
  testsupport::DebugCapture capture;
  record.bLeftCart = 3;
  record.bRightCart = 1;
  EXPECT_EQ(langmon::msgdlg::Show(0x1d0000, &record), 1);
  const DWORD start = GetTickCount();
  while (!capture.Has("CProgressDlg::OnInitDialog: pPageInfo is NULL\n") && GetTickCount() - start < 5000) Sleep(10);
  EXPECT_TRUE(capture.Has("CProgressDlg::OnInitDialog: pPageInfo is NULL\n")) << "no mapping: ends at once";
  langmon::msgdlg::Delete(0x1d0000);

  PageInfo info = {};
  record.pPageInfo = &info;
  HWND d = Show(0x1d0000, &record);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Text(d), "Clean Print Head - Vantor TX6200 Series");
  langmon::msgdlg::Delete(0x1d0000);
}

// Cancelling a guide or the alignment values asks by the dialog's own
// record: the test page's guide about the test page, the alignment about
// the alignment. "No" leaves the dialog waiting.
TEST_F(Dialogs, TheGuidesCancelConfirmationFollowsTheirRecord) {
  const struct {
    std::uint32_t id;
    int cancel;  // the dialog's Cancel button
    std::uint32_t flag;
    const char* confirmation;
  } cases[] = {
      {0x1a0000, 1588, 1, "Cancel Check Print Quality - Vantor TX6200 Series"},
      {0x200000, 1588, 0, "Cancel Align Print Head - Vantor TX6200 Series"},
      {0x250000, 1561, 1, "Cancel Check Print Quality - Vantor TX6200 Series"},
  };
  for (const auto& c : cases) {
    record.dwCheckPrintQuality = c.flag;
    HWND d = Show(c.id, &record);
    ASSERT_NE(d, nullptr) << std::hex << c.id;
    PostMessageA(GetDlgItem(d, c.cancel), BM_CLICK, 0, 0);
    HWND ask = WaitDialog(d);
    ASSERT_NE(ask, nullptr) << std::hex << c.id;
    EXPECT_EQ(Text(ask), c.confirmation) << std::hex << c.id;
    PostMessageA(GetDlgItem(ask, kRight), BM_CLICK, 0, 0);  // "No"
    EXPECT_TRUE(WaitGone(ask)) << std::hex << c.id;
    std::int32_t answer = -1;
    EXPECT_EQ(langmon::msgdlg::Peek(c.id, &answer), 0) << std::hex << c.id;
    EXPECT_TRUE(IsWindowVisible(d)) << std::hex << c.id;
    langmon::msgdlg::Delete(c.id);
  }
}

// The alignment values a user may type: the left cartridge from the Status
// key that every status reply writes, the right one from the record.
TEST_F(Dialogs, TheAlignmentValuesFollowTheCartridges) {
  const int kEdits[4] = {1570, 1569, 1571, 1572};
  const struct {
    BYTE left;        // Status\LHeadIDType
    BYTE recordRight;
    bool enabled[4];  // A, B, C, D
  } cases[] = {
      {3, 1, {true, true, true, true}},
      {0, 1, {true, false, false, false}},
      {5, 0, {false, true, false, false}},
  };
  const BYTE other = 1;  // RHeadIDType: the record decides, not this
  langmon::SetRegData(langmon::reg::kStatus, langmon::reg::kRHeadIDType, REG_BINARY, &other, 1);
  for (const auto& c : cases) {
    langmon::SetRegData(langmon::reg::kStatus, langmon::reg::kLHeadIDType, REG_BINARY, &c.left, 1);
    record.bRightCart = c.recordRight;
    HWND d = Show(0x250000, &record);
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, kEdits[i])) != FALSE, c.enabled[i])
          << int{c.left} << " " << int{c.recordRight} << " value " << char('A' + i);
    if (c.left == 3) Screenshot(d, "0x250000", msgdlgtest::MessageShot(0x250000));
    langmon::msgdlg::Delete(0x250000);
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, langmon::reg::kStatus, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    for (const wchar_t* name : {langmon::reg::kLHeadIDType, langmon::reg::kRHeadIDType}) RegDeleteValueW(key, name);
    RegCloseKey(key);
  }
}

// The printer error's service link (the ANSI link label): a press on its
// text opens the address the dialog loaded, a press beside the text nothing.
TEST_F(Dialogs, TheServiceLinkOpensItsAddressFromItsText) {
  SetEnvironmentVariableW(L"QTEST_LAUNCH", L"1");
  record.dwErrorKind = 1;
  record.bErrorCode = 0x2C;
  HWND d = Show(0x60000, &record);
  ASSERT_NE(d, nullptr);
  HWND link = GetDlgItem(d, 1578);
  EXPECT_EQ(Text(link), "https://support.example.com/tx6200/");
  EXPECT_NE(GetWindowLongPtrA(link, GWL_STYLE) & SS_NOTIFY, 0);
  RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  langmon::msgdlg::ErrorInputs in;
  in.errorKind = 1;
  in.errorCode = 0x2C;
  Screenshot(d, "0x60000_service_link", msgdlgtest::MessageShot(0x60000, in));
  RECT client;
  GetClientRect(link, &client);
  testsupport::DebugCapture capture;
  SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 3, 3));
  EXPECT_FALSE(capture.Contains("Launch:")) << capture.Text();
  SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(capture.Text(), "Launch: open https://support.example.com/tx6200/\n");
  std::int32_t answer = -1;
  EXPECT_EQ(langmon::msgdlg::Peek(0x60000, &answer), 0) << "the dialog stays";
  langmon::msgdlg::Delete(0x60000);
  SetEnvironmentVariableW(L"QTEST_LAUNCH", nullptr);
}

TEST(Transparency, TheTopLeftColourIsTransparentWhereverItOccurs) {
  HDC screen = GetDC(nullptr);
  // A 4 x 4 picture: red at the top left and in the middle, blue elsewhere.
  HDC pictureDc = CreateCompatibleDC(screen);
  lmdlg::CTransparentBitmap picture;
  picture.Reset(CreateCompatibleBitmap(screen, 4, 4));
  HGDIOBJ old = SelectObject(pictureDc, picture.Get());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(pictureDc, x, y, RGB(0, 0, 255));
  SetPixel(pictureDc, 0, 0, RGB(255, 0, 0));
  SetPixel(pictureDc, 2, 1, RGB(255, 0, 0));
  SetPixel(pictureDc, 1, 2, RGB(0, 164, 144));  // the colour the dialogs pass: not transparent here
  SelectObject(pictureDc, old);
  DeleteDC(pictureDc);

  HDC target = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ oldCanvas = SelectObject(target, canvas);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(target, x, y, RGB(0, 255, 0));
  picture.DrawTransparent(target, 2, 2, lmdlg::kPictureBackground);
  EXPECT_EQ(GetPixel(target, 2, 2), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(target, 4, 3), RGB(0, 255, 0)) << "the same colour inside the picture";
  EXPECT_EQ(GetPixel(target, 3, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(target, 3, 4), RGB(0, 164, 144));
  EXPECT_EQ(GetPixel(target, 1, 1), RGB(0, 255, 0)) << "nothing outside the picture";
  SelectObject(target, oldCanvas);
  DeleteObject(canvas);
  DeleteDC(target);
  ReleaseDC(nullptr, screen);
}

// The user's default language decides, not langmon's "LangID" (English
// here). The test entry inkwatch_dialogs_hebrew_test runs the disabled test
// with Hebrew as the user's language (Wine takes it from LC_ALL).
TEST_F(Dialogs, MirroredByTheUserDefaultLanguageNotByLangId) {
  lmtest::SetLangID(GetUserDefaultLangID() == 0x040D ? 0x0409 : 0x040D);  // langmon's language
  HWND d = Show(0x50000, &record);
  ASSERT_NE(d, nullptr);
  const bool hebrew = GetUserDefaultLangID() == 0x040D;
  EXPECT_EQ((GetWindowLongA(d, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, hebrew);
  if (hebrew) {
    Screenshot(d, "0x50000_mirrored", msgdlgtest::MessageShot(0x50000));
    EXPECT_FALSE(lmdlg::IsRightToLeft(lmdlg::DialogLanguage(true, 0x0409, GetUserDefaultUILanguage())))
        << "langmon's dialogs follow its LangID, English";
  }
  langmon::msgdlg::Delete(0x50000);
  lmtest::DeleteLangID();
}

TEST_F(Dialogs, DISABLED_HebrewUser) {
  ASSERT_EQ(GetUserDefaultLangID(), 0x040D);
}

}  // namespace
