// The status monitor's build of the device library: ANSI texts from the
// Lingua.dll of the system directory in Lingua's own language, and the
// user's default language for right-to-left.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "printer/devlib/core/library.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "shared/win/proc_lookup.h"

namespace {

std::wstring SystemLingua() {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system) + L"\\Lingua.dll";
}

TEST(StatusMonitorBuild, AnsiTextsWithoutALanguageOfItsOwn) {
  static_assert(langmon::options::kStatusMonitor);
  langmon::SetUpLibrary(langmon::options::kLibrary);
  const std::wstring path = SystemLingua();
  ASSERT_TRUE(CopyFileW((lmtest::BinFolder() + L"devlib_lingua_standin.dll").c_str(), path.c_str(), FALSE));
  lmtest::SetLangID(0x040C);  // langmon's language, which this build ignores

  const std::string text = langmon::GetLocalString("Paper Jam");
  using LastFileFn = LPCSTR(WINAPI*)();
  auto lastFile = qwin::ProcAddress<LastFileFn>(GetModuleHandleW(L"Lingua.dll"), "StandInLastMessageFileA");
  const std::string messageFile = lastFile ? lastFile() : "";
  EXPECT_EQ(langmon::UiLanguage("X: fail\n"), GetUserDefaultLangID());

  langmon::FreeMlgModule();
  EXPECT_TRUE(DeleteFileW(path.c_str())) << "the stand-in stays in the system directory";
  EXPECT_EQ(text, "[0409] Paper Jam");
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  EXPECT_EQ(messageFile, std::string(system) + "\\QV28MSG.msg");
}

}  // namespace
