// Without Lingua: every text stays English and every call tries to load the
// library again, but the failure box shows once in the process.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/tests/devlib_fixture.h"

namespace {

TEST(NoLingua, EnglishTextsAndOneBox) {
  ASSERT_TRUE(lmtest::RemoveLingua());
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
  testsupport::DebugCapture capture;
  EXPECT_EQ(langmon::GetLocalString(L"Paper Jam"), L"Paper Jam");
  EXPECT_EQ(langmon::GetLocalString(L"Out of Paper"), L"Out of Paper");
  EXPECT_FALSE(langmon::LoadMlgModule());
  EXPECT_EQ(langmon::GetLocalString(L"Ink Low"), L"Ink Low");

  const auto lines = capture.Lines();
  EXPECT_EQ(lmtest::CountLines(lines, "LoadMlgModule: LoadLibrary fail\n"), 4) << capture.Text();
  EXPECT_EQ(lmtest::CountLines(lines, "GetLocalString: LoadMlgModule fail\n"), 3) << capture.Text();
  ASSERT_EQ(lmtest::CountLines(lines, "MessageBox: LoadLibrary fail for ", true), 1) << capture.Text();
  EXPECT_TRUE(capture.Contains("\\Spool\\Drivers\\W32x86\\3\\Lingua.dll\n")) << capture.Text();
}

}  // namespace
