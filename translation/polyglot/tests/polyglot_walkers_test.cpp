// Polyglot's walkers on a real window: TranslateDialog and TranslateListCtrl
// with the sample pair message files (each in its code page, so each
// language runs under its locale), the walkers' results, and a screenshot
// of the translated window in the working folder (polyglot_walkers_<lang>.bmp).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/win/proc_lookup.h"
#include "translation/polyglot/polyglot_api.h"
#include "translation/testing/code_page_run.h"
#include "translation/testing/fixture_dir.h"
#include "platform/testsupport/window_shot.h"
#include "translation/testing/walker_checks.h"

namespace {

// What the window's picture must show: every control whose texts the
// walkers translate (the labels' and the note's texts every picture checks).
testsupport::ShotRules Rules(const trtest::TestDialog& d) {
  testsupport::ShotRules rules;
  for (HWND control : {d.combo, d.list, d.multiList, d.listView, d.note, d.cancel})
    rules.shown.push_back(GetDlgCtrlID(control));
  return rules;
}

using namespace polyglot::api;
using polyglot::TranslationTable;
using trtest::Lang;

template <class Fn>
Fn Bind(HMODULE module, const char* name) {
  Fn fn = qwin::ProcAddress<Fn>(module, name);
  EXPECT_NE(fn, nullptr) << name;
  return fn;
}

class PolyglotWalkers : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("Polyglot.dll");
    ASSERT_NE(module_, nullptr);
    free_ = Bind<FreePolyglotFn>(module_, "FreePolyglot");
    powerOn_ = Bind<PowerOnFn>(module_, "PowerOn");
    dialog_ = Bind<TranslateDialogFn>(module_, "TranslateDialog");
    menu_ = Bind<TranslateMenuFn>(module_, "TranslateMenu");
    combo_ = Bind<TranslateControlFn>(module_, "TranslateComboBox");
    listBox_ = Bind<TranslateControlFn>(module_, "TranslateListBox");
    listView_ = Bind<TranslateListCtrlFn>(module_, "TranslateListCtrl");
    ASSERT_EQ(Bind<NewPolyglotFn>(module_, "NewPolyglot")(&table_), S_OK);
  }
  void TearDown() override {
    if (free_ != nullptr) free_(&table_);
    if (module_ != nullptr) FreeLibrary(module_);
  }

  void TranslateInto(const char* folder, UINT codePage, Lang lang, const char* screenshot) {
    ASSERT_EQ(trtest::RunCodePage(), codePage) << "the file is in code page " << codePage;
    std::string file = trtest::FullPath(std::string("trdata\\") + folder + "\\UI.msg");
    ASSERT_EQ(powerOn_(table_, file.c_str()), S_OK) << file;
    trtest::TestDialog d;
    EXPECT_EQ(dialog_(table_, d.window), 0);
    EXPECT_EQ(listView_(table_, d.listView, 2), S_OK);
    d.Show();
    EXPECT_EQ(testsupport::CheckedShot(d.window, screenshot, Rules(d)), std::vector<std::string>()) << screenshot;
    trtest::ExpectTranslated(d, lang);
  }

  HMODULE module_ = nullptr;
  FreePolyglotFn free_ = nullptr;
  PowerOnFn powerOn_ = nullptr;
  TranslateDialogFn dialog_ = nullptr;
  TranslateMenuFn menu_ = nullptr;
  TranslateControlFn combo_ = nullptr;
  TranslateControlFn listBox_ = nullptr;
  TranslateListCtrlFn listView_ = nullptr;
  TranslationTable* table_ = nullptr;
};

TEST_F(PolyglotWalkers, TranslatesTheDialogInFrenchCodePage1252) {
  TranslateInto("fr", 1252, Lang::kFrench, "polyglot_walkers_fr.bmp");
}

TEST_F(PolyglotWalkers, TranslatesTheDialogInJapaneseCodePage932) {
  TranslateInto("ja", 932, Lang::kJapanese, "polyglot_walkers_ja.bmp");
}

TEST_F(PolyglotWalkers, TranslatesTheDialogInHebrewCodePage1255) {
  TranslateInto("he", 1255, Lang::kHebrew, "polyglot_walkers_he.bmp");
}

TEST_F(PolyglotWalkers, Results) {
  trtest::FixtureDir dir;
  dir.Write("UI.msg", "\"Letter\" \"Lettre US\"\r\n\"Print Settings\" \"Impression\"\r\n");
  trtest::TestDialog d;

  EXPECT_EQ(dialog_(nullptr, d.window), E_FAIL);
  EXPECT_EQ(dialog_(table_, nullptr), E_FAIL);
  // Nothing loaded yet: nothing is found, and nothing changes.
  EXPECT_EQ(dialog_(table_, d.window), 1);
  EXPECT_EQ(trtest::WindowText(d.window), L"Print Settings");

  ASSERT_EQ(powerOn_(table_, dir.Path("UI.msg").c_str()), S_OK);
  EXPECT_EQ(menu_(table_, nullptr, d.window), E_FAIL);
  EXPECT_EQ(menu_(table_, d.menu, nullptr), E_FAIL);
  HMENU empty = CreatePopupMenu();
  EXPECT_EQ(menu_(table_, empty, d.window), 1);
  DestroyMenu(empty);
  // The menu's last look-up ("Best") finds nothing.
  EXPECT_EQ(menu_(table_, d.menu, d.window), E_FAIL);

  // A combo box answers with its last item's look-up (the long item: not
  // read, so not found); the first item is translated all the same.
  EXPECT_EQ(combo_(table_, d.combo), E_FAIL);
  EXPECT_EQ(trtest::ComboText(d.combo, 0), L"Lettre US");
  EXPECT_EQ(SendMessageW(d.combo, CB_GETITEMDATA, 0, 0), 11);
  EXPECT_EQ(SendMessageW(d.combo, CB_GETCURSEL, 0, 0), 2);

  // The dialog walker's result follows its menu walk.
  EXPECT_EQ(dialog_(table_, d.window), 1);
  EXPECT_EQ(trtest::WindowText(d.window), L"Impression");

  // Columns are taken as a signed 16-bit number: none here.
  EXPECT_EQ(listView_(table_, d.listView, 0), 1);
  EXPECT_EQ(listView_(table_, d.listView, 0x10000), 1);
  EXPECT_EQ(listView_(table_, d.listView, 2), E_FAIL);
  EXPECT_EQ(trtest::CellText(d.listView, 0, 0), L"Black");

  SendMessageW(d.combo, CB_RESETCONTENT, 0, 0);
  SendMessageW(d.list, LB_RESETCONTENT, 0, 0);
  SendMessageW(d.listView, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(combo_(table_, d.combo), E_FAIL);
  EXPECT_EQ(listBox_(table_, d.list), E_FAIL);
  EXPECT_EQ(listView_(table_, d.listView, 2), E_FAIL);
  EXPECT_EQ(combo_(nullptr, d.combo), E_FAIL);
}

}  // namespace
