// Untranslated lines through the core with the test profile reader, in both
// character forms.
#include <gtest/gtest.h>

#include <string>

#include "translation/lingua/core/lingua_core.h"
#include "translation/lingua/tests/ini_reader.h"
#include "translation/lingua/tests/untranslated_cases.h"
#include "translation/testing/lingua_fixture.h"

namespace {

// Runs the same table of cases without the library, calling the core template directly for char
// and char16_t with a test reader in place of the platform's profile calls. Each case builds its
// own contexts, so the language travels in the context and nothing carries over between cases.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(LinguaUntranslated, TrailingBlanksGoAsThePlatformDropsThem) {
  trtest::FixtureDir dir;
  trtest::WriteLinguaMessages(dir);
  const std::string file = dir.Path("QV28MSG.MSG");
  const std::u16string wideFile = Widen(file);
  linguatest::IniReader reader;
  const trtext::LeadBytes singleByte;
  for (const linguatest::UntranslatedCase& c : linguatest::kUntranslatedCases) {
    lingua::Context<char> a{reader, singleByte, c.lang};
    char outA[lingua::kResultChars];
    // The capacity counts characters: sizeof serves here because a char is one byte, while the
    // char16_t call must pass kResultChars, as sizeof would double it.
    lingua::TranslateToBuffer(a, c.text, outA, sizeof outA, file.c_str());
    EXPECT_EQ(std::string(outA), c.expected) << "A, '" << c.text << "' in " << std::hex << c.lang;

    lingua::Context<char16_t> w{reader, singleByte, c.lang};
    char16_t outW[lingua::kResultChars];
    lingua::TranslateToBuffer(w, Widen(c.text).c_str(), outW, lingua::kResultChars, wideFile.c_str());
    EXPECT_TRUE(std::u16string(outW) == Widen(c.expected)) << "W, '" << c.text << "' in " << std::hex << c.lang;
  }
}

}  // namespace
