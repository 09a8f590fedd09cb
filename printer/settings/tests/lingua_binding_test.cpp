// Lingua's run-time binding: which library and message file are used, when
// the library is loaded and unloaded, and what happens without it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/winspool/admin/spooladmin.h"
#include "printer/settings/shell/lingua_binding.h"

namespace {

using profstore::shell::LinguaTranslator;

// Folders beside the test program that the build fills with the stand-ins.
std::wstring BinFolder(const wchar_t* sub) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path = exe;
  return path.substr(0, path.rfind(L'\\') + 1) + sub;
}

bool Loaded(const std::wstring& library) { return GetModuleHandleW(library.c_str()) != nullptr; }

TEST(LinguaBinding, TranslatesWithTheLibraryAndMessageFileOfItsFolder) {
  const std::wstring folder = BinFolder(L"profstore-lingua-stub");
  const std::wstring library = folder + L"\\Lingua.DLL";
  {
    LinguaTranslator translator(folder.c_str());
    EXPECT_FALSE(Loaded(library));  // nothing is loaded before a translation is asked for
    const char16_t* text = translator.Translate(u"Plain Paper");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"[Plain Paper]");
    EXPECT_TRUE(Loaded(library));
    const char16_t* file = translator.Translate(u"#file");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(file)), folder + L"\\QV28MSG.MSG");
  }
  EXPECT_FALSE(Loaded(library));
}

TEST(LinguaBinding, WithoutTheLibraryOrItsFunctionNamesStayAsRead) {
  const std::wstring empty = BinFolder(L"profstore-lingua-none");
  CreateDirectoryW(empty.c_str(), nullptr);
  LinguaTranslator none(empty.c_str());
  EXPECT_EQ(none.Translate(u"Plain Paper"), nullptr);

  const std::wstring folder = BinFolder(L"profstore-lingua-noexport");
  {
    LinguaTranslator partial(folder.c_str());
    EXPECT_EQ(partial.Translate(u"Plain Paper"), nullptr);
    EXPECT_EQ(partial.Translate(u"Photo Paper"), nullptr);
  }
  EXPECT_FALSE(Loaded(folder + L"\\Lingua.DLL"));
}

TEST(LinguaBinding, TheDriversFolderIsThe3FolderOfThePrinterDriverDirectory) {
  wchar_t folder[MAX_PATH];
  ASSERT_TRUE(profstore::shell::DriverFolder(folder));
  EXPECT_EQ(CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, folder, -1, spooladmin::DriverFolder().c_str(), -1),
            CSTR_EQUAL)
      << std::string(folder, folder + wcslen(folder));
}

}  // namespace
