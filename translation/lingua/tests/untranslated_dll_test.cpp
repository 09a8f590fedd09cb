// Untranslated lines through Lingua.dll and the platform's profile reads, in
// both character forms.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "shared/win/proc_lookup.h"
#include "translation/lingua/lingua_api.h"
#include "translation/lingua/tests/untranslated_cases.h"
#include "translation/testing/lingua_fixture.h"

namespace {

using namespace lingua::api;

// Runs the shared table of cases through the built library, binding its exports by name and
// writing a message file into a temporary fixture folder. For each case the language is set first,
// then the narrow and the wide export translate the same text. Wide strings are made byte by byte,
// which is right only for ASCII, as the table's texts are.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

TEST(LinguaUntranslatedDll, TrailingBlanksGoAsThePlatformDropsThem) {
  HMODULE module = LoadLibraryA("Lingua.dll");
  ASSERT_NE(module, nullptr) << "Lingua.dll not found beside the test";
  auto transA = qwin::ProcAddress<TransString2LocalAFn>(module, "TransString2LocalA");
  auto transW = qwin::ProcAddress<TransString2LocalWFn>(module, "TransString2LocalW");
  auto setLang = qwin::ProcAddress<SetLangIDFn>(module, "SetLangID");
  ASSERT_TRUE(transA && transW && setLang);
  trtest::FixtureDir dir;
  trtest::WriteLinguaMessages(dir);
  const std::string file = dir.Path("QV28MSG.MSG");
  for (const linguatest::UntranslatedCase& c : linguatest::kUntranslatedCases) {
    // SetLangID takes a pointer to a writable WORD, so the constant table entry is copied first.
    WORD lang = c.lang;
    ASSERT_EQ(setLang(&lang), 1);
    EXPECT_EQ(std::string(transA(c.text, file.c_str())), c.expected) << "A, '" << c.text << "' in " << std::hex << c.lang;
    EXPECT_TRUE(std::wstring(transW(Wide(c.text).c_str(), Wide(file).c_str())) == Wide(c.expected))
        << "W, '" << c.text << "' in " << std::hex << c.lang;
  }
  // The three function pointers dangle after this, so it follows the last call.
  FreeLibrary(module);
}

}  // namespace
