// Polyglot.dll's table exports: loading pair message files from disk and
// the look-up through the platform's comparison and code page (the test also
// runs under a Japanese and a Hebrew locale).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shared/win/proc_lookup.h"
#include "translation/polyglot/polyglot_api.h"
#include "translation/testing/code_page_run.h"
#include "translation/testing/fixture_dir.h"

namespace {

using namespace polyglot::api;
using polyglot::TranslationTable;

template <class Fn>
Fn Bind(HMODULE module, const char* name) {
  Fn fn = qwin::ProcAddress<Fn>(module, name);
  EXPECT_NE(fn, nullptr) << name;
  return fn;
}

class PolyglotDll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("Polyglot.dll");
    ASSERT_NE(module_, nullptr) << "Polyglot.dll not found beside the test";
    new_ = Bind<NewPolyglotFn>(module_, "NewPolyglot");
    free_ = Bind<FreePolyglotFn>(module_, "FreePolyglot");
    powerOn_ = Bind<PowerOnFn>(module_, "PowerOn");
    translate_ = Bind<TranslateStringFn>(module_, "TranslateString");
    ASSERT_EQ(new_(&table_), S_OK);
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override {
    if (free_ != nullptr) {
      EXPECT_EQ(free_(&table_), S_OK);
      EXPECT_EQ(table_, nullptr);
    }
    if (module_ != nullptr) FreeLibrary(module_);
  }

  HRESULT Load(const std::string& bytes) {
    dir_.Write("UI.msg", bytes);
    return powerOn_(table_, dir_.Path("UI.msg").c_str());
  }

  // The translation, or "<none>".
  std::string Translate(const std::string& text) {
    char buffer[500];
    std::strcpy(buffer, text.c_str());
    int length = sizeof buffer;
    if (translate_(table_, buffer, &length) != S_OK) {
      EXPECT_EQ(std::string(buffer), text);
      return "<none>";
    }
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer));
    return buffer;
  }

  HMODULE module_ = nullptr;
  NewPolyglotFn new_ = nullptr;
  FreePolyglotFn free_ = nullptr;
  PowerOnFn powerOn_ = nullptr;
  TranslateStringFn translate_ = nullptr;
  TranslationTable* table_ = nullptr;
  trtest::FixtureDir dir_;
};

TEST_F(PolyglotDll, LoadsAndTranslatesWholeTexts) {
  ASSERT_EQ(Load("\"OK\" \"Okay\"\r\n\"Cancel\" \"Abbrechen\"\r\n"), S_OK);
  char text[500] = "ok";
  int length = sizeof text;
  EXPECT_EQ(translate_(table_, text, &length), S_OK);
  EXPECT_STREQ(text, "Okay");
  EXPECT_EQ(length, 4);
  EXPECT_EQ(Translate("Cancel"), "Abbrechen");
  EXPECT_EQ(Translate("Cancel now"), "<none>");

  char unknown[500] = "Scan";
  length = sizeof unknown;
  EXPECT_EQ(translate_(table_, unknown, &length), static_cast<HRESULT>(0x80004005));
}

TEST_F(PolyglotDll, TranslationMustFitTheCallersBuffer) {
  ASSERT_EQ(Load("\"Cancel\" \"Abbrechen\"\r\n"), S_OK);
  char text[16] = "Cancel";
  int length = 9;  // "Abbrechen" needs 10 with its terminator
  EXPECT_EQ(translate_(table_, text, &length), E_FAIL);
  EXPECT_STREQ(text, "Cancel");
  EXPECT_EQ(length, 9);
  EXPECT_EQ(translate_(table_, text, nullptr), E_FAIL);
  length = 10;
  EXPECT_EQ(translate_(table_, text, &length), S_OK);
  EXPECT_STREQ(text, "Abbrechen");
}

TEST_F(PolyglotDll, NullArgumentsAndMissingFiles) {
  EXPECT_EQ(powerOn_(nullptr, "UI.msg"), E_FAIL);
  EXPECT_EQ(powerOn_(table_, nullptr), E_FAIL);
  EXPECT_EQ(powerOn_(table_, dir_.Path("missing.msg").c_str()), E_FAIL);
  char text[8] = "OK";
  int length = sizeof text;
  EXPECT_EQ(translate_(nullptr, text, &length), E_FAIL);
  EXPECT_EQ(translate_(table_, text, &length), E_FAIL);  // nothing loaded
  EXPECT_EQ(translate_(table_, nullptr, &length), E_FAIL);
  EXPECT_EQ(new_(nullptr), E_FAIL);
  TranslationTable* none = nullptr;
  EXPECT_EQ(free_(&none), S_OK);
  EXPECT_EQ(free_(nullptr), S_OK);
}

TEST_F(PolyglotDll, FailedLoadsAndReloads) {
  ASSERT_EQ(Load("\"OK\" \"Okay\"\r\n"), S_OK);
  // A missing file leaves the table as it was.
  EXPECT_EQ(powerOn_(table_, dir_.Path("missing.msg").c_str()), E_FAIL);
  EXPECT_EQ(Translate("OK"), "Okay");

  // So does a file far too big to be a message file (its size is taken in
  // 64 bits).
  std::string big = dir_.Path("big.msg");
  HANDLE file = CreateFileA(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER end;
  end.QuadPart = 17 << 20;
  ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
  EXPECT_EQ(powerOn_(table_, big.c_str()), E_FAIL);
  EXPECT_EQ(Translate("OK"), "Okay");

  // A reload replaces the pairs; a file another program has open for
  // writing can still be read.
  dir_.Write("next.msg", "\"Cancel\" \"Annuler\"\r\n");
  HANDLE writer = CreateFileA(dir_.Path("next.msg").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(powerOn_(table_, dir_.Path("next.msg").c_str()), S_OK);
  CloseHandle(writer);
  EXPECT_EQ(Translate("OK"), "<none>");
  EXPECT_EQ(Translate("Cancel"), "Annuler");
}

TEST_F(PolyglotDll, ComparesInTheUsersLocaleCodePage1252) {
  ASSERT_EQ(trtest::RunCodePage(), 1252u);
  ASSERT_EQ(Load("\"\xC9tat\" \"State\"\r\n"), S_OK);  // "Etat" with an acute E
  EXPECT_EQ(Translate("\xE9TAT"), "State");
}

TEST_F(PolyglotDll, ShiftJisKeysUnderCodePage932) {
  ASSERT_EQ(trtest::RunCodePage(), 932u);
  // The key's last character has the trail byte '\' right before the quote,
  // and a value's character with that trail byte is followed by 'n'.
  ASSERT_EQ(Load("\"\x95\x5C\" \"\x95\x5Cn\"\r\n\"Print\" \"\x88\xF3\x8D\xFC\"\r\n"), S_OK);
  EXPECT_EQ(Translate("\x95\x5C"), "\x95\x5Cn");
  EXPECT_EQ(Translate("print"), "\x88\xF3\x8D\xFC");
}

TEST_F(PolyglotDll, HebrewValuesUnderCodePage1255) {
  ASSERT_EQ(trtest::RunCodePage(), 1255u);
  ASSERT_EQ(Load("\"Print\" \"\xE4\xE3\xF4\xF1\"\r\n"), S_OK);
  EXPECT_EQ(Translate("PRINT"), "\xE4\xE3\xF4\xF1");
}

}  // namespace
