// GetRegData and SetRegData under HKLM, and the user-interface language
// with the message box that follows it.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/setup_message_box.h"
#include "printer/devlib/tests/devlib_fixture.h"

namespace {

constexpr const wchar_t* kTestKey = L"SOFTWARE\\Vantor TX6200 Multifunction\\LangmonTest";

class Registry : public ::testing::Test {
 protected:
  // The result is ignored because a test may never have created the key. The key must not gain
  // subkeys, since RegDeleteKeyW refuses to delete a key that has them.
  void TearDown() override { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kTestKey); }
};

// The caller's buffer size must equal the stored size: two bytes asked of a one-byte value fail,
// and so does one byte asked of a four-byte value.
TEST_F(Registry, RoundTripsAndExactSizes) {
  const DWORD polling = 1;
  ASSERT_TRUE(langmon::SetRegData(kTestKey, L"PausePolling", REG_DWORD, &polling, sizeof polling));
  const BYTE head = 6;
  ASSERT_TRUE(langmon::SetRegData(kTestKey, L"RHeadIDType", REG_BINARY, &head, sizeof head));

  DWORD dword = 0;
  EXPECT_TRUE(langmon::GetRegData(kTestKey, L"PausePolling", &dword, sizeof dword));
  EXPECT_EQ(dword, 1u);
  BYTE byte = 0;
  EXPECT_TRUE(langmon::GetRegData(kTestKey, L"RHeadIDType", &byte, sizeof byte));
  EXPECT_EQ(byte, 6);
  // A value of another size fills nothing.
  WORD word = 0x1234;
  EXPECT_FALSE(langmon::GetRegData(kTestKey, L"RHeadIDType", &word, sizeof word));
  EXPECT_FALSE(langmon::GetRegData(kTestKey, L"PausePolling", &byte, sizeof byte));
  EXPECT_FALSE(langmon::GetRegData(kTestKey, L"Missing", &dword, sizeof dword));
}

// Needs the key to be absent, which the TearDown of the other test in this fixture provides.
TEST_F(Registry, MissingKeyHasItsLine) {
  testsupport::DebugCapture capture;
  DWORD value = 0;
  EXPECT_FALSE(langmon::GetRegData(kTestKey, L"StmExit", &value, sizeof value));
  EXPECT_TRUE(capture.Has("GetRegData: RegCreateKeyEx fail\n")) << capture.Text();
}

TEST(UiLanguage, FromLangIDOrTheUserDefault) {
  testsupport::DebugCapture capture;
  // 0x040D is Hebrew, written right to left; 0x0409 is English (United States).
  lmtest::SetLangID(0x040D);
  EXPECT_EQ(langmon::UiLanguage("X: fail\n"), 0x040D);
  EXPECT_TRUE(langmon::UiIsRightToLeft("X: fail\n"));
  lmtest::SetLangID(0x0409);
  EXPECT_FALSE(langmon::UiIsRightToLeft("X: fail\n"));
  // The text passed in is logged only when LangID cannot be read, so nothing may appear up to
  // here.
  EXPECT_TRUE(capture.Lines().empty()) << capture.Text();

  lmtest::DeleteLangID();
  EXPECT_EQ(langmon::UiLanguage("UpdateRTL: GetRegData fail for LangID\n"), GetUserDefaultUILanguage());
  EXPECT_TRUE(capture.Has("UpdateRTL: GetRegData fail for LangID\n")) << capture.Text();
}

TEST(SetupMessageBox, AnsweredThroughTheSeam) {
  testsupport::DebugCapture capture;
  // 7 is IDNO, which a box with only an OK button cannot return, so this result proves that the
  // variable answered and no real box did.
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"7");
  lmtest::DeleteLangID();
  EXPECT_EQ(langmon::SetupMessageBox(nullptr, L"Unknown model Finch-Z", L"langmon", MB_OK), 7);
  // The environment belongs to the whole process; left set, the variable would answer the boxes of
  // later tests too.
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  EXPECT_TRUE(capture.Has("MessageBox: Unknown model Finch-Z")) << capture.Text();
  EXPECT_TRUE(capture.Has("SetupMessageBox: GetRegData fail for LANG_ID\n")) << capture.Text();
}

}  // namespace
