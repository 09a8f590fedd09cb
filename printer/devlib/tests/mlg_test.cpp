// The Lingua binding with a stand-in Lingua.dll in the driver folder: the
// language follows LangID from one text to the next, the message file is
// the folder's, and threads translating at once get their own texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "shared/win/proc_lookup.h"

namespace {

class Mlg : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    // The module is freed before the file is removed, because Windows does not delete the file of
    // a DLL that is still mapped.
    langmon::FreeMlgModule();
    EXPECT_TRUE(lmtest::RemoveLingua()) << "the stand-in stays in the driver folder";
  }
  void SetUp() override {
    langmon::FreeMlgModule();
    ASSERT_TRUE(lmtest::InstallLingua(L"devlib_lingua_standin.dll"));
    lmtest::SetLangID(0x0409);
  }
  void TearDown() override { langmon::FreeMlgModule(); }
};

TEST_F(Mlg, LanguageFollowsLangIDBetweenTexts) {
  EXPECT_EQ(langmon::GetLocalString(L"Paper Jam"), L"[0409] Paper Jam");
  lmtest::SetLangID(0x040C);
  EXPECT_EQ(langmon::GetLocalString(L"Paper Jam"), L"[040c] Paper Jam");
  lmtest::SetLangID(0x0411);
  EXPECT_EQ(langmon::GetLocalString(L"Out of Paper"), L"[0411] Out of Paper");

  using LastFileFn = LPCWSTR(WINAPI*)();
  // GetModuleHandleW finds only a DLL that is already loaded, so this has to follow a translation.
  auto lastFile = qwin::ProcAddress<LastFileFn>(GetModuleHandleW(L"Lingua.dll"), "StandInLastMessageFile");
  ASSERT_NE(lastFile, nullptr);
  EXPECT_EQ(std::wstring(lastFile()), lmtest::DriverFolder() + L"QV28MSG.msg");
}

TEST_F(Mlg, WithoutLangIDTakesTheUserDefault) {
  lmtest::DeleteLangID();
  testsupport::DebugCapture capture;
  wchar_t expected[32];
  wsprintfW(expected, L"[%04x] Ink Low", GetUserDefaultUILanguage());
  EXPECT_EQ(langmon::GetLocalString(L"Ink Low"), expected);
  EXPECT_TRUE(capture.Has("GetLocalString: GetRegData fail for LANG_ID\n")) << capture.Text();
}

TEST_F(Mlg, LoadsOnceAndFreesAgain) {
  EXPECT_TRUE(langmon::LoadMlgModule());
  HMODULE loaded = GetModuleHandleW(L"Lingua.dll");
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(langmon::LoadMlgModule());
  langmon::FreeMlgModule();
  // LoadLibrary counts its references. Had the second LoadMlgModule taken another one, a single
  // FreeMlgModule would leave the DLL mapped and this handle non-null.
  EXPECT_EQ(GetModuleHandleW(L"Lingua.dll"), nullptr) << "one reference, released";
}

TEST_F(Mlg, MissingFunctionUnloadsAndKeepsEnglish) {
  // This replaces the DLL that SetUp installed, which works because nothing has loaded it yet.
  ASSERT_TRUE(lmtest::InstallLingua(L"devlib_lingua_nolang.dll"));
  testsupport::DebugCapture capture;
  EXPECT_FALSE(langmon::LoadMlgModule());
  EXPECT_TRUE(capture.Has("LoadMlgModule: GetProcAddress fail for SetLangID function\n")) << capture.Text();
  EXPECT_EQ(GetModuleHandleW(L"Lingua.dll"), nullptr);
  EXPECT_EQ(langmon::GetLocalString(L"System Busy"), L"System Busy");
  EXPECT_TRUE(capture.Has("GetLocalString: LoadMlgModule fail\n")) << capture.Text();
}

TEST_F(Mlg, ThreadsNeverMixTexts) {
  struct Worker {
    std::wstring text;
    int wrong = 0;
  };
  // The vector gets its full size before a thread starts, since each thread keeps a pointer to its
  // element and growth would move them.
  std::vector<Worker> workers(4);
  // Worker 0 pads its text with 40 times 'a', worker 1 with 'b' and so on, so a foreign character
  // shows up in the comparison.
  for (size_t i = 0; i < workers.size(); ++i)
    workers[i].text = L"Text of thread " + std::to_wstring(i) + L" " + std::wstring(40, L'a' + static_cast<wchar_t>(i));
  std::vector<HANDLE> threads;
  for (Worker& w : workers) {
    threads.push_back(CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
          auto* w = static_cast<Worker*>(p);
          for (int n = 0; n < 40; ++n)
            if (langmon::GetLocalString(w->text.c_str()) != L"[0409] " + w->text) ++w->wrong;
          return 0;
        },
        &w, 0, nullptr));
  }
  // Each count is written by its own thread alone and read after this wait, so the counts need no
  // lock.
  WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
  for (HANDLE t : threads) CloseHandle(t);
  for (const Worker& w : workers) EXPECT_EQ(w.wrong, 0) << std::string(w.text.begin(), w.text.end());
}

}  // namespace
