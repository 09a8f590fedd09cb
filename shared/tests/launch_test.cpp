// The launch seam under Wine: with QTEST_LAUNCH set nothing starts, each
// call is a debug line, and the switch's value chooses success or failure.
#include "shared/win/launch.h"

#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"

namespace {

class LaunchSeam : public ::testing::Test {
 protected:
  // A null value deletes the variable. It lives in the process environment, so without this the
  // switch would carry over into tests that run later, also after a failed assertion.
  void TearDown() override { SetEnvironmentVariableW(L"QTEST_LAUNCH", nullptr); }
};

TEST_F(LaunchSeam, RecordsEachCallAndAnswersAsTheSwitchSays) {
  testsupport::DebugCapture capture;
  SetEnvironmentVariableW(L"QTEST_LAUNCH", L"1");
  HINSTANCE r = qwin::ShellExecuteSeamW(nullptr, L"open", L"http://www.example.com/a", nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute returns a number dressed as a handle: above 32 means success, 32 or less is an
  // error.
  EXPECT_GT(reinterpret_cast<INT_PTR>(r), 32);
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.lpVerb = "open";
  info.lpFile = "explorer.exe";
  info.lpParameters = "C:\\temp\\";
  info.nShow = SW_SHOWMAXIMIZED;
  EXPECT_TRUE(qwin::ShellExecuteExSeamA(&info));
  EXPECT_GT(reinterpret_cast<INT_PTR>(info.hInstApp), 32);
  // The whole list is compared, so an extra line or another order fails too. Null parameters add
  // nothing after the file, not even a space.
  EXPECT_EQ((std::vector<std::string>{"Launch: open http://www.example.com/a\n", "Launch: open explorer.exe C:\\temp\\\n"}),
            capture.Lines());

  SetEnvironmentVariableW(L"QTEST_LAUNCH", L"fail");
  SHELLEXECUTEINFOW wide = {};
  wide.cbSize = sizeof wide;
  wide.lpVerb = L"open";
  wide.lpFile = L"explorer.exe";
  // Cleared first, so that the code checked below can only come from this call.
  SetLastError(0);
  EXPECT_FALSE(qwin::ShellExecuteExSeamW(&wide));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  r = qwin::ShellExecuteSeamA(nullptr, "open", "notes.txt", nullptr, nullptr, SW_SHOWNORMAL);
  EXPECT_LE(reinterpret_cast<INT_PTR>(r), 32);
  EXPECT_TRUE(capture.Has("Launch: open notes.txt\n")) << capture.Text();

  // The switch still says "fail", yet a null structure gives its own error instead of file not
  // found.
  SetLastError(0);
  EXPECT_FALSE(qwin::ShellExecuteExSeamW(nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

}  // namespace
