// Line-by-line translation through INI message files, both character forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "translation/lingua/core/lingua_core.h"
#include "translation/lingua/tests/ini_reader.h"
#include "translation/testing/lingua_fixture.h"

namespace {

using lingua::Context;

const std::uint8_t kCp932Ranges[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
const trtext::LeadBytes kSingleByte;
const trtext::LeadBytes kCp932 = trtext::LeadBytesFromRanges(kCp932Ranges, 3);

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class LinguaCore : public ::testing::Test {
 protected:
  void SetUp() override {
    trtest::WriteLinguaMessages(dir_);
    file_ = dir_.Path("QV28MSG.MSG");
    codePageFile_ = dir_.Path("CODEPAGE.MSG");
  }

  std::string A(std::uint16_t lang, const std::string& text) { return A(lang, text, kSingleByte, file_); }

  std::string A(std::uint16_t lang, const std::string& text, const trtext::LeadBytes& cp, const std::string& file) {
    Context<char> ctx{reader_, cp, lang};
    char out[lingua::kResultChars];
    lingua::TranslateToBuffer(ctx, text.c_str(), out, sizeof out, file.c_str());
    return out;
  }

  std::u16string W(std::uint16_t lang, const std::u16string& text) {
    Context<char16_t> ctx{reader_, kSingleByte, lang};
    char16_t out[lingua::kResultChars];
    std::u16string file = Widen(file_);
    lingua::TranslateToBuffer(ctx, text.c_str(), out, lingua::kResultChars, file.c_str());
    return out;
  }

  trtest::FixtureDir dir_;
  std::string file_;
  std::string codePageFile_;
  linguatest::IniReader reader_;
};

TEST_F(LinguaCore, TranslatesLineByLineInBothForms) {
  // language, text, expected
  struct Case {
    std::uint16_t lang;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {0x040C, "Print\nCancel", "Imprimer\nAnnuler"},
      {0x040C, "Print\n", "Imprimer\n"},
      {0x040C, "\nPrint\n\nCancel", "\nImprimer\n\nAnnuler"},
      {0x040C, "", ""},
      {0x040C, "Empty", "Empty"},            // empty value keeps the English line
      {0x040C, "Unknown\nPrint", "Unknown\nImprimer"},
      {0x0407, "Print\nCancel", "Drucken\nAbbrechen"},  // section is the language key
      {0x0410, "Print", "Stampa"},           // file in a subfolder of the message file's
      {0x0409, "Print", "Print"},            // no [langset] entry
      {0x0414, "Print", "Print"},            // a drive-qualified file is not followed
      {0x0415, "Print", "Print"},            // the named file is missing
      {0x0416, "Print", "Print"},            // the named section is missing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(A(c.lang, c.text), c.expected) << std::hex << c.lang << " " << c.text;
    EXPECT_EQ(W(c.lang, Widen(c.text)), Widen(c.expected)) << std::hex << c.lang << " " << c.text;
  }
}

TEST_F(LinguaCore, ReadsCodePageAndUtf16Translations) {
  using namespace trtest;
  EXPECT_EQ(A(0x0411, "Print\nTable", kCp932, codePageFile_), std::string(kJaPrint932) + "\n" + kJaTable932);
  EXPECT_EQ(A(0x040D, "Cancel\nOK", kSingleByte, codePageFile_), std::string(kHeCancel1255) + "\nOK");
  EXPECT_EQ(W(0x040D, u"Print\nOK"), kHePrint + std::u16string(u"\nOK"));
  EXPECT_EQ(W(0x0411, u"Table"), kJaTable);
}

TEST_F(LinguaCore, CutsResultsAtCharacterBoundaries) {
  // 1022 characters of untranslated text leave room for one more character,
  // which a two-byte translation must not be split into.
  std::string head(1021, 'a');
  std::string a = A(0x0411, head + "\nTable", kCp932, codePageFile_);
  EXPECT_EQ(a, head + "\n");

  std::u16string wideHead(1021, u'a');
  std::u16string w = W(0x040D, wideHead + u"\nPrinter");
  EXPECT_EQ(w, wideHead + u"\n");  // the surrogate pair is not split

  // A line longer than any key is not looked up, and the result is cut.
  std::string longLine(1500, 'x');
  std::string cut = A(0x040C, longLine + "\nPrint");
  EXPECT_EQ(cut, std::string(1023, 'x'));
}

TEST_F(LinguaCore, CountedFormStopsAtOutLen) {
  // text, outLen, result, out
  struct Case {
    const char* text;
    std::size_t outLen;
    int result;
    const char* out;
  };
  const Case cases[] = {
      {"Hello", 5, 0, ""},                       // 5 source characters reach 5
      {"Hello", 6, 1, "Hello"},
      {"", 5, 1, ""},
      {"", 0, 0, ""},
      {"Print\nCancel", 20, 1, "Imprimer\nAnnuler"},
      {"Print\nCancel", 11, 0, "Imprimer\n"},    // stops at the second line
      {"Print", 6, 0, "Impri"},                  // the translation does not fit
      {"Print", 9, 1, "Imprimer"},
  };
  for (const Case& c : cases) {
    Context<char> ctx{reader_, kSingleByte, 0x040C};
    char out[32];
    std::memset(out, '#', sizeof out);
    int r = lingua::TranslateCounted(ctx, c.text, out, c.outLen, file_.c_str());
    EXPECT_EQ(r, c.result) << c.text << " outLen " << c.outLen;
    if (c.outLen > 0) {
      EXPECT_STREQ(out, c.out) << c.text << " outLen " << c.outLen;
    }
    EXPECT_EQ(out[c.outLen], '#') << "wrote past outLen: " << c.text;

    Context<char16_t> wctx{reader_, kSingleByte, 0x040C};
    char16_t wout[32];
    std::u16string wfile = Widen(file_);
    std::u16string wtext = Widen(c.text);
    int wr = lingua::TranslateCounted(wctx, wtext.c_str(), wout, c.outLen, wfile.c_str());
    EXPECT_EQ(wr, c.result) << c.text << " outLen " << c.outLen << " (wide)";
    if (c.outLen > 0) {
      EXPECT_EQ(std::u16string(wout), Widen(c.out)) << c.text << " (wide)";
    }
  }

  // Long lines are passed through whole when the caller's buffer holds them.
  std::string longLine(1500, 'x');
  std::string big(2000, '\0');
  Context<char> ctx{reader_, kSingleByte, 0x040C};
  EXPECT_EQ(lingua::TranslateCounted(ctx, longLine.c_str(), big.data(), big.size(), file_.c_str()), 1);
  EXPECT_EQ(std::string(big.c_str()), longLine);
}

TEST(LinguaKey, FormatsFourLowerCaseHexDigits) {
  char key[5];
  lingua::FormatLanguageKey(0x040C, key);
  EXPECT_STREQ(key, "040c");
  lingua::FormatLanguageKey(0x0407, key);
  EXPECT_STREQ(key, "0407");
  char16_t wkey[5];
  lingua::FormatLanguageKey(0xABCD, wkey);
  EXPECT_EQ(std::u16string(wkey), u"abcd");
}

TEST(LinguaPath, JoinsBesideTheMessageFileWithinMaxPath) {
  // message file, [langset] file name, code page, joined path ("" = refused)
  struct Case {
    std::string messageFile;
    std::string name;
    const trtext::LeadBytes* cp;
    std::string expected;
  };
  const std::string folder250 = "C:\\" + std::string(246, 'f');  // 249 characters
  const Case cases[] = {
      {"C:\\drv\\QV28MSG.MSG", "fr.ini", &kSingleByte, "C:\\drv\\fr.ini"},
      {"C:\\QV28MSG.MSG", "fr.ini", &kSingleByte, "C:\\fr.ini"},
      {"QV28MSG.MSG", "fr.ini", &kSingleByte, "fr.ini"},
      {"C:/drv/QV28MSG.MSG", "fr.ini", &kSingleByte, "C:/drv\\fr.ini"},
      {"\\\\srv\\share\\m.msg", "fr.ini", &kSingleByte, "\\\\srv\\share\\fr.ini"},
      {"C:\\drv\\QV28MSG.MSG", "sub\\it.ini", &kSingleByte, "C:\\drv\\sub\\it.ini"},
      {"C:\\drv\\QV28MSG.MSG", "C:\\x.ini", &kSingleByte, ""},
      {"C:\\drv\\QV28MSG.MSG", "\\x.ini", &kSingleByte, ""},
      {"C:\\drv\\QV28MSG.MSG", "\\\\srv\\x.ini", &kSingleByte, ""},
      {"C:\\drv\\QV28MSG.MSG", "", &kSingleByte, ""},
      // A folder whose last character's trail byte is '\' is still a folder
      // that needs a separator.
      {"C:\\\x95\x5C\\m.msg", "fr.ini", &kCp932, "C:\\\x95\x5C\\fr.ini"},
      {folder250 + "\\m.msg", "123456789", &kSingleByte, folder250 + "\\123456789"},  // 259 characters
      {folder250 + "\\m.msg", "1234567890", &kSingleByte, ""},                        // 260 do not fit
  };
  for (const Case& c : cases) {
    char out[lingua::kPathMax];
    std::size_t n = lingua::JoinLangsetPath(*c.cp, c.messageFile.c_str(), c.name.c_str(), c.name.size(), out, sizeof out);
    EXPECT_EQ(n == 0 ? std::string() : std::string(out), c.expected) << c.messageFile << " + " << c.name;
    EXPECT_EQ(n, c.expected.size()) << c.messageFile << " + " << c.name;
  }
}

}  // namespace
