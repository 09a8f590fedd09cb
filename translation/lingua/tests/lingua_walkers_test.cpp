// Lingua's walkers on a real window: texts, combo and list boxes, list view
// and menu translated in place with selections, item data, states and
// separators kept; a screenshot of the translated window is written to the
// working folder (lingua_walkers_<lang>.bmp).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/win/proc_lookup.h"
#include "translation/lingua/lingua_api.h"
#include "translation/testing/code_page_run.h"
#include "translation/testing/expected_texts.h"
#include "platform/testsupport/window_shot.h"
#include "translation/testing/walker_checks.h"
#include "translation/testing/test_dialog.h"

namespace {

// What the window's picture must show: every control whose texts the
// walkers translate (the labels' and the note's texts every picture checks).
testsupport::ShotRules Rules(const trtest::TestDialog& d) {
  testsupport::ShotRules rules;
  for (HWND control : {d.combo, d.list, d.multiList, d.listView, d.note, d.cancel})
    rules.shown.push_back(GetDlgCtrlID(control));
  return rules;
}

using namespace lingua::api;
using trtest::Expected;
using trtest::Lang;

template <class Fn>
Fn Bind(HMODULE module, const char* name) {
  Fn fn = qwin::ProcAddress<Fn>(module, name);
  EXPECT_NE(fn, nullptr) << name;
  return fn;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The walkers of one character form, behind one interface for the checks.
struct Walkers {
  const char* name;
  int (*window)(HMODULE, HWND, const std::string&);
  int (*listView)(HMODULE, HWND, int, const std::string&);
  int (*combo)(HMODULE, HWND, const std::string&);
  int (*listBox)(HMODULE, HWND, const std::string&);
  int (*menu)(HMODULE, HMENU, HWND, const std::string&);
};

const Walkers kAnsi = {
    "ANSI",
    [](HMODULE m, HWND w, const std::string& f) { return Bind<TransWindow2LocalAFn>(m, "TransWindow2LocalA")(w, f.c_str()); },
    [](HMODULE m, HWND w, int c, const std::string& f) {
      return Bind<TransListCtrl2LocalAFn>(m, "TransListCtrl2LocalA")(w, c, f.c_str());
    },
    [](HMODULE m, HWND w, const std::string& f) { return Bind<TransControl2LocalAFn>(m, "TransCombo2LocalA")(w, f.c_str()); },
    [](HMODULE m, HWND w, const std::string& f) { return Bind<TransControl2LocalAFn>(m, "TransLB2LocalA")(w, f.c_str()); },
    [](HMODULE m, HMENU u, HWND w, const std::string& f) {
      return Bind<TransMenu2LocalAFn>(m, "TransMenu2LocalA")(u, w, f.c_str());
    },
};

const Walkers kWide = {
    "wide",
    [](HMODULE m, HWND w, const std::string& f) {
      return Bind<TransWindow2LocalWFn>(m, "TransWindow2LocalW")(w, Wide(f).c_str());
    },
    [](HMODULE m, HWND w, int c, const std::string& f) {
      return Bind<TransListCtrl2LocalWFn>(m, "TransListCtrl2LocalW")(w, c, Wide(f).c_str());
    },
    [](HMODULE m, HWND w, const std::string& f) {
      return Bind<TransControl2LocalWFn>(m, "TransCombo2LocalW")(w, Wide(f).c_str());
    },
    [](HMODULE m, HWND w, const std::string& f) {
      return Bind<TransControl2LocalWFn>(m, "TransLB2LocalW")(w, Wide(f).c_str());
    },
    [](HMODULE m, HMENU u, HWND w, const std::string& f) {
      return Bind<TransMenu2LocalWFn>(m, "TransMenu2LocalW")(u, w, Wide(f).c_str());
    },
};

class LinguaWalkers : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("Lingua.dll");
    ASSERT_NE(module_, nullptr);
    file_ = trtest::FullPath("trdata\\QV28MSG.MSG");
    ASSERT_NE(GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES) << file_;
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  void Language(WORD lang) { ASSERT_EQ(Bind<SetLangIDFn>(module_, "SetLangID")(&lang), 1); }

  // The whole window through the window walker, then the list view's cells.
  void TranslateAndCheck(const Walkers& w, Lang lang, const char* screenshot) {
    SCOPED_TRACE(w.name);
    trtest::TestDialog d;
    ASSERT_NE(d.window, nullptr);
    ASSERT_EQ(w.window(module_, d.window, file_), 1);
    ASSERT_EQ(w.listView(module_, d.listView, 2, file_), 1);
    if (screenshot != nullptr) {
      d.Show();
      EXPECT_EQ(testsupport::CheckedShot(d.window, screenshot, Rules(d)), std::vector<std::string>()) << screenshot;
    }

    trtest::ExpectTranslated(d, lang);
  }

  HMODULE module_ = nullptr;
  std::string file_;
};

TEST_F(LinguaWalkers, TranslatesTheWindowInFrench) {
  Language(0x040C);
  // French needs code page 1252 in the ANSI form; the other locales' runs
  // leave the screenshot to this one.
  bool western = trtest::RunCodePage() == 1252;
  TranslateAndCheck(kWide, Lang::kFrench, western ? "lingua_walkers_fr.bmp" : nullptr);
  if (western) TranslateAndCheck(kAnsi, Lang::kFrench, nullptr);
}

TEST_F(LinguaWalkers, TranslatesTheWindowInJapanese) {
  Language(0x0411);
  TranslateAndCheck(kWide, Lang::kJapanese, nullptr);
  // The ANSI form can carry Japanese only in code page 932.
  if (trtest::RunCodePage() == 932) TranslateAndCheck(kAnsi, Lang::kJapanese, "lingua_walkers_ja.bmp");
}

TEST_F(LinguaWalkers, TranslatesTheWindowInHebrew) {
  Language(0x040D);
  TranslateAndCheck(kWide, Lang::kHebrew, nullptr);
  if (trtest::RunCodePage() == 1255) TranslateAndCheck(kAnsi, Lang::kHebrew, "lingua_walkers_he.bmp");
}

TEST_F(LinguaWalkers, ResultsForNullAndEmptyControls) {
  Language(0x040C);
  for (const Walkers* w : {&kAnsi, &kWide}) {
    SCOPED_TRACE(w->name);
    trtest::TestDialog d;
    EXPECT_EQ(w->window(module_, nullptr, file_), 0);
    EXPECT_EQ(w->menu(module_, d.menu, nullptr, file_), 0);
    EXPECT_EQ(w->menu(module_, nullptr, d.window, file_), 0);
    EXPECT_EQ(w->combo(module_, nullptr, file_), 0);

    // Columns are taken as a signed 16-bit number: none here.
    EXPECT_EQ(w->listView(module_, d.listView, 0x10000, file_), 1);
    EXPECT_EQ(trtest::CellText(d.listView, 0, 0), L"Black");

    // Without a selection the combo walker translates the items but cannot
    // restore one, and says so.
    SendMessageW(d.combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(w->combo(module_, d.combo, file_), 0);
    EXPECT_EQ(trtest::ComboText(d.combo, 0), Expected("Letter", Lang::kFrench));

    SendMessageW(d.combo, CB_RESETCONTENT, 0, 0);
    SendMessageW(d.list, LB_RESETCONTENT, 0, 0);
    SendMessageW(d.listView, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(w->combo(module_, d.combo, file_), 0);
    EXPECT_EQ(w->listBox(module_, d.list, file_), 0);
    EXPECT_EQ(w->listView(module_, d.listView, 2, file_), 0);
  }
}

TEST_F(LinguaWalkers, MenuWalkerAlone) {
  Language(0x040C);
  trtest::TestDialog d;
  ASSERT_EQ(kWide.menu(module_, d.menu, d.window, file_), 1);
  trtest::ExpectMenuTranslated(d.menu, Lang::kFrench);
  EXPECT_EQ(trtest::WindowText(d.window), L"Print Settings");  // only the menu
}

}  // namespace
