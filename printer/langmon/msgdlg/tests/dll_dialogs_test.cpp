// langmon.dll's real dialog windows: the exports over the registry's
// SkipDialog, a warning's box written back to it, and texts translated by
// Lingua from a French message file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "printer/devlib/core/msg_content.h"
#include "printer/devlib/msgdlg/tests/msgdlg_fixture.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/langmon/tests/dll_exports.h"

namespace msgdlgtest {
namespace {

using namespace langmon::msgdlg::ctl;

// Drives the loaded DLL through its show, peek and remove exports and checks the windows that
// appear. The first test sets the SkipDialog mask in the registry, then lets a ticked box add its
// own bit to it. The second puts a language index and a French text file in the driver folder
// before it shows a dialog. Both tests put the registry values back to a neutral state, since the
// tests share them.
constexpr wchar_t kStatus[] = L"SOFTWARE\\Vantor TX6200 Multifunction\\Status";

using lmtest::Dll;

// False when the key or the value is missing; the mask is meaningful only on true.
bool ReadSkip(DWORD* mask) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kStatus, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD size = sizeof *mask;
  const LONG r = RegQueryValueExW(key, L"SkipDialog", nullptr, nullptr, reinterpret_cast<BYTE*>(mask), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

// Creates the key when it is missing, so a test can start on a machine without it. The ASSERT ends
// only this helper, not the test that called it.
void WriteSkip(DWORD mask) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kStatus, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, L"SkipDialog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mask), sizeof mask);
  RegCloseKey(key);
}

// Replaces any file left from an earlier run, and closes its handle before returning because the
// file is opened without sharing.
void WriteBytes(const std::wstring& path, const void* data, std::size_t size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, size);
}

// Polls up to 150 times at 20 ms, about 3 seconds, and gives -1 when no answer came. A successful
// peek uses the answer up, so it can be collected only once.
std::int32_t WaitAnswer(std::uint32_t id) {
  for (int i = 0; i < 150; ++i) {
    std::int32_t answer = -1;
    if (Dll().peek(id, &answer)) return answer;
    Sleep(20);
  }
  return -1;
}

// Lingua sits in the driver folder for the whole suite (without it the
// first text would show its load-failure box); no message file: English.
class LangmonDllDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lmtest::InstallLingua(L"Lingua.dll"); }
  static void TearDownTestSuite() {
    FreeLibrary(Dll().dll);  // lets go of Lingua before it is deleted
    lmtest::RemoveLingua();
  }
};

TEST_F(LangmonDllDialogs, SkipDialogFromAndToTheRegistry) {
  ASSERT_NE(Dll().show, nullptr);
  // 0x0C has the bits 4 and 8 set: message 4 is skipped, while message 1 still gets its window.
  WriteSkip(0x0C);
  EXPECT_EQ(Dll().show(4, nullptr), 1);
  EXPECT_TRUE(WaitNoDialog(300)) << "a skipped warning shows nothing";
  std::int32_t answer = -1;
  EXPECT_EQ(Dll().peek(4, &answer), 1);
  // The skipped message has an answer waiting, 2, without a window; the second peek finds it gone.
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(Dll().peek(4, &answer), 0);

  EXPECT_EQ(Dll().show(1, nullptr), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Dll().show(0x40000, nullptr), 0) << "the class is taken";
  // The box must be ticked before the button ends the dialog. Bit 1 then joins the mask: 0x0C |
  // 0x01 = 0x0D.
  Click(d, kErrCheck);
  Click(d, kErrRight);
  EXPECT_EQ(WaitAnswer(1), 1);
  EXPECT_EQ(Dll().remove(1), 1);
  DWORD mask = 0;
  ASSERT_TRUE(ReadSkip(&mask));
  EXPECT_EQ(mask, 0x0Du);
  WriteSkip(0);
}

TEST_F(LangmonDllDialogs, FrenchMessageFileTranslatesPiecesAndTitle) {
  ASSERT_NE(Dll().show, nullptr);
  const std::wstring folder = lmtest::DriverFolder();
  // 29 is the text without its terminator: 11 bytes for the section line and 18 for the entry,
  // line ends included.
  WriteBytes(folder + L"QV28MSG.msg", "[langset]\r\n040c=busy_fr.ini\r\n", 29);
  // UTF-16LE with a byte-order mark, as the wide translation reads it.
  const std::wstring french =
      L"\xFEFF[040c]\r\n"
      L"System Busy - Vantor TX6200 Series=Syst\u00E8me occup\u00E9 - Vantor TX6200 Series\r\n"
      L"Vantor TX6200 Series Multifunction is busy, this job could not be done now.=Le Vantor TX6200 est "
      L"occup\u00E9, ce travail ne peut pas \u00EAtre fait maintenant.\r\n";
  WriteBytes(folder + L"busy_fr.ini", french.data(), french.size() * 2);
  lmtest::SetLangID(0x040C);

  EXPECT_EQ(Dll().show(0x80000, nullptr), 1);
  HWND d = WaitDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Text(d), L"Syst\u00E8me occup\u00E9 - Vantor TX6200 Series");
  // Pieces are translated one by one: the second sentence and the OK button have no entry in the
  // file and stay English.
  EXPECT_EQ(ItemText(d, kErrText),
            L"Le Vantor TX6200 est occup\u00E9, ce travail ne peut pas \u00EAtre fait maintenant.\n\n"
            L"Please try again after the current job is completed.\n");
  EXPECT_EQ(ItemText(d, kErrRight), L"OK");
  langmon::msgdlg::Content busy;
  ASSERT_TRUE(langmon::msgdlg::ErrorContent(0x80000, {}, &busy));
  Screenshot(d, "dll_0x80000_french", ErrorShot(busy));
  EXPECT_EQ(Dll().remove(0x80000), 1);
  EXPECT_TRUE(WaitNoDialog());

  lmtest::DeleteLangID();
  DeleteFileW((folder + L"QV28MSG.msg").c_str());
  DeleteFileW((folder + L"busy_fr.ini").c_str());
}

}  // namespace
}  // namespace msgdlgtest
