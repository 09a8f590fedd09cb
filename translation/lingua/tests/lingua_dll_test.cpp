// Lingua.dll's text exports through the platform's profile reads: the
// translation examples in both forms, the language, per-thread results, and
// the code pages the process runs in (the test also runs under a Japanese
// and a Hebrew locale).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/win/proc_lookup.h"
#include "translation/lingua/lingua_api.h"
#include "translation/testing/code_page_run.h"
#include "translation/testing/lingua_fixture.h"

namespace {

using namespace lingua::api;

// Tests the built library from outside, as a client would use it: the fixture loads the DLL, looks
// up its exports by name, writes the message files into a fixture folder and unloads the DLL again
// after each test. Most tests set a language first and then compare translations in the narrow and
// wide forms. The last two need a process running in one particular code page and fail at once in
// another. The helpers A and W copy each result, while tests about the returned pointers call the
// exports directly.
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
// Widens one char at a time without a code page, so it suits ASCII texts and paths only.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

template <class Fn>
Fn Bind(HMODULE module, const char* name) {
  Fn fn = qwin::ProcAddress<Fn>(module, name);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
  // function that returns one.
  EXPECT_NE(fn, nullptr) << name;
  return fn;
}

// Loads the library for each test, so that each starts from the language
// taken at load.
class LinguaDll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("Lingua.dll");
    // If this fails, the test body is skipped but TearDown still runs, hence the null check there.
    ASSERT_NE(module_, nullptr) << "Lingua.dll not found beside the test";
    transA_ = Bind<TransString2LocalAFn>(module_, "TransString2LocalA");
    transW_ = Bind<TransString2LocalWFn>(module_, "TransString2LocalW");
    countedA_ = Bind<TranslateStringAFn>(module_, "TranslateStringA");
    countedW_ = Bind<TranslateStringWFn>(module_, "TranslateStringW");
    setLang_ = Bind<SetLangIDFn>(module_, "SetLangID");
    trtest::WriteLinguaMessages(dir_);
    file_ = dir_.Path("QV28MSG.MSG");
    codePageFile_ = dir_.Path("CODEPAGE.MSG");
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // A failed ASSERT here leaves only this helper; the calling test goes on with the old language.
  void Language(WORD lang) { ASSERT_EQ(setLang_(&lang), 1); }
  // Copying into a string detaches the result from the library's buffer, so the next call cannot
  // change it.
  std::string A(const std::string& text, const std::string& file) { return transA_(text.c_str(), file.c_str()); }
  std::wstring W(const std::wstring& text, const std::string& file) {
    return transW_(text.c_str(), Wide(file).c_str());
  }

  HMODULE module_ = nullptr;
  TransString2LocalAFn transA_ = nullptr;
  TransString2LocalWFn transW_ = nullptr;
  TranslateStringAFn countedA_ = nullptr;
  TranslateStringWFn countedW_ = nullptr;
  SetLangIDFn setLang_ = nullptr;
  trtest::FixtureDir dir_;
  std::string file_;
  std::string codePageFile_;
};

TEST_F(LinguaDll, TranslatesLineByLineInBothForms) {
  // language, text, expected
  struct Case {
    WORD lang;
    const char* text;
    const char* expected;
  };
  // Where the expected text equals the input, no translation could be found, and the English line
  // has to come back unchanged.
  const Case cases[] = {
      {0x040C, "Print\nCancel", "Imprimer\nAnnuler"},
      {0x040C, "print", "Imprimer"},  // the platform matches keys case-insensitively
      {0x040C, "Print\n", "Imprimer\n"},
      {0x040C, "", ""},
      {0x040C, "Empty", "Empty"},
      {0x040C, "Unknown\nCancel", "Unknown\nAnnuler"},
      {0x0407, "Print\nCancel", "Drucken\nAbbrechen"},
      {0x0410, "Print", "Stampa"},
      {0x0409, "Print", "Print"},
      {0x0414, "Print", "Print"},
      {0x0415, "Print", "Print"},
      {0x0416, "Print", "Print"},
  };
  for (const Case& c : cases) {
    Language(c.lang);
    EXPECT_EQ(A(c.text, file_), c.expected) << std::hex << c.lang << " " << c.text;
    EXPECT_EQ(W(Wide(std::string(c.text)), file_), Wide(std::string(c.expected))) << std::hex << c.lang << " " << c.text;
  }
}

TEST_F(LinguaDll, AResultCanBeTranslatedAgain) {
  Language(0x040C);
  LPSTR first = transA_("Unknown\nPrint", file_.c_str());
  // The input is the very pointer the library returned before, so the text must survive the
  // library writing its new result. "Imprimer" has no entry of its own and stays.
  EXPECT_STREQ(transA_(first, file_.c_str()), "Unknown\nImprimer");
  LPWSTR wide = transW_(L"Cancel", Wide(file_).c_str());
  // The same with an input that starts inside the earlier result: "Annuler" from its second
  // character on.
  EXPECT_STREQ(transW_(wide + 1, Wide(file_).c_str()), L"nnuler");
}

TEST_F(LinguaDll, NullArgumentsAreHarmless) {
  Language(0x040C);
  EXPECT_STREQ(transA_(nullptr, file_.c_str()), "");
  // Without a message file the text comes back untranslated, while a null text gives an empty
  // string and not a null pointer.
  EXPECT_STREQ(transA_("Print", nullptr), "Print");
  EXPECT_STREQ(transW_(nullptr, nullptr), L"");
  EXPECT_EQ(setLang_(nullptr), 0);
  char out[8] = "x";
  // The counted form reports a null text or a null output buffer through its result, 0.
  EXPECT_EQ(countedA_(nullptr, out, sizeof out, file_.c_str()), 0);
  EXPECT_EQ(countedA_("Print", nullptr, 8, file_.c_str()), 0);
}

TEST_F(LinguaDll, LanguageAtLoadIsTheUserInterfaceLanguage) {
  // A [langset] entry for exactly that language shows which one is used.
  wchar_t key[8];
  // Gives the key as four lower-case hex digits, for example 040c for 0x040C. SetLangID is not
  // called in this test, since it would replace the language under test.
  wsprintfW(key, L"%04x", GetUserDefaultUILanguage());
  std::string narrowKey(key, key + 4);
  dir_.Write("LOAD.MSG", "[langset]\r\n" + narrowKey + "=fr.ini,Messages\r\n");
  EXPECT_EQ(A("Print", dir_.Path("LOAD.MSG")), "Imprimer") << "key " << narrowKey;
}

TEST_F(LinguaDll, CountedFormInBothForms) {
  Language(0x040C);
  // text, outLen, result, out
  struct Case {
    const char* text;
    UINT outLen;
    int result;
    const char* out;
  };
  // "Hello" needs 6 places with its terminator, so 5 fail and leave an empty string. "Imprimer"
  // and the line break take 9 of 11 places, which leaves too little for "Annuler". "Print" passes
  // with 6, but its translation is cut to 5 characters.
  const Case cases[] = {
      {"Hello", 5, 0, ""},
      {"", 5, 1, ""},
      {"Print\nCancel", 20, 1, "Imprimer\nAnnuler"},
      {"Print\nCancel", 11, 0, "Imprimer\n"},
      {"Print", 6, 0, "Impri"},
  };
  for (const Case& c : cases) {
    char out[32];
    // The filler shows a write past the limit: out[c.outLen] must still be '#' afterwards.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(countedA_(c.text, out, c.outLen, file_.c_str()), c.result) << c.text << " " << c.outLen;
    EXPECT_STREQ(out, c.out) << c.text << " " << c.outLen;
    EXPECT_EQ(out[c.outLen], '#') << c.text;
    wchar_t wout[32];
    std::wstring wtext = Wide(std::string(c.text));
    EXPECT_EQ(countedW_(wtext.c_str(), wout, c.outLen, Wide(file_).c_str()), c.result) << c.text << " (wide)";
    EXPECT_EQ(std::wstring(wout), Wide(std::string(c.out))) << c.text << " (wide)";
  }
}

// Each thread has its own result: a translation on one thread leaves the
// text another thread is still reading alone.
TEST_F(LinguaDll, ResultBuffersArePerThread) {
  Language(0x040C);
  struct Job {
    TransString2LocalWFn trans;
    std::wstring file;
    const wchar_t* text;
    HANDLE translated;
    HANDLE go;
    LPWSTR result;
    std::wstring afterOther;
  };
  // The lambda captures nothing, as it must to convert to a plain thread function; all it needs
  // comes through arg.
  auto worker = [](LPVOID arg) -> DWORD {
    auto* job = static_cast<Job*>(arg);
    job->result = job->trans(job->text, job->file.c_str());
    SetEvent(job->translated);
    WaitForSingleObject(job->go, INFINITE);
    // The copy has to be made here, on the worker: its buffers are freed when the thread ends, and
    // job.result then points at released memory.
    job->afterOther = job->result;
    return 0;
  };
  // Both events are manual-reset and start unsignalled, so a signal that comes before the other
  // side waits is not lost.
  Job job{transW_, Wide(file_), L"Print", CreateEventW(nullptr, TRUE, FALSE, nullptr),
          CreateEventW(nullptr, TRUE, FALSE, nullptr), nullptr, {}};
  HANDLE thread = CreateThread(nullptr, 0, worker, &job, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(job.translated, INFINITE);
  // Runs while the worker is held at go, after its own translation and before it reads the result
  // again.
  LPWSTR mine = transW_(L"Cancel", Wide(file_).c_str());
  SetEvent(job.go);
  WaitForSingleObject(thread, INFINITE);
  // Compares addresses only. The worker's buffer was still allocated when mine was obtained, so
  // the two cannot share an address by reuse.
  EXPECT_NE(mine, job.result);
  EXPECT_EQ(job.afterOther, L"Imprimer");
  EXPECT_STREQ(mine, L"Annuler");
  CloseHandle(thread);
  CloseHandle(job.translated);
  CloseHandle(job.go);
}

TEST_F(LinguaDll, LongResultsAreCut) {
  Language(0x040C);
  std::string longLine(1500, 'x');
  // 1500 characters are cut to 1023, which leaves one place for the terminator, and the second
  // line no longer appears.
  EXPECT_EQ(A(longLine + "\nPrint", file_), std::string(1023, 'x'));
  std::wstring head(1020, L'a');
  // 1020 characters and the line break make 1021, so just two characters of "Annuler" fit below
  // the limit of 1023.
  EXPECT_EQ(W(head + L"\nCancel", file_), head + L"\nAn");
}

TEST_F(LinguaDll, UnicodeFilesInAnyCodePage) {
  Language(0x040D);
  EXPECT_EQ(W(L"Print\nCancel", file_), Wide(trtest::kHePrint) + L"\n" + Wide(trtest::kHeCancel));
  EXPECT_EQ(W(L"Printer", file_), Wide(trtest::kHePrinter));
  Language(0x0411);
  EXPECT_EQ(W(L"Table", file_), Wide(trtest::kJaTable));
}

TEST_F(LinguaDll, ShiftJisFilesUnderCodePage932) {
  // The expected bytes hold only when the process runs in code page 932, so the test stops here
  // under any other.
  ASSERT_EQ(trtest::RunCodePage(), 932u);
  Language(0x0411);
  using namespace trtest;
  EXPECT_EQ(A("Print\nCancel", codePageFile_), std::string(kJaPrint932) + "\n" + kJaCancel932);
  // The wide call reads the same code-page file, and the platform converts its bytes to Unicode.
  EXPECT_EQ(W(L"Table", codePageFile_), Wide(kJaTable));
  // The Unicode file converted to the code page by the platform.
  EXPECT_EQ(A("Table", file_), kJaTable932);
  // No cut between the two bytes of a character at the end of the buffer.
  std::string head(1021, 'a');
  // Head and line break take 1022 of 1023 bytes. The single byte left cannot hold a two-byte
  // character, so nothing of the translation is written.
  EXPECT_EQ(A(head + "\nTable", codePageFile_), head + "\n");
}

TEST_F(LinguaDll, HebrewFilesUnderCodePage1255) {
  ASSERT_EQ(trtest::RunCodePage(), 1255u);
  Language(0x040D);
  using namespace trtest;
  EXPECT_EQ(A("Print\nCancel", codePageFile_), std::string(kHePrint1255) + "\n" + kHeCancel1255);
  // The two calls cross over: here code-page bytes are read as wide text, and below the Unicode
  // file is read as code-page bytes.
  EXPECT_EQ(W(L"Cancel", codePageFile_), Wide(kHeCancel));
  EXPECT_EQ(A("Cancel", file_), kHeCancel1255);
}

}  // namespace
