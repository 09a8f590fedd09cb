// Test helper (Windows): checks of a translated test window.
#include "translation/testing/walker_checks.h"

#include <gtest/gtest.h>

namespace trtest {

// Compares a TestDialog after translation with what Expected gives for the English texts it was
// built from, and checks that the rest of its state survived. The controls are read live, so the
// translation must have run before the call. The numbers repeat those of TestDialog's constructor,
// so a change there needs one here. ExpectTranslated ends with the menu, whose check can also be
// called alone on a menu bar.
void ExpectTranslated(const TestDialog& d, Lang lang) {
  EXPECT_EQ(WindowText(d.window), Expected("Print Settings", lang));
  EXPECT_EQ(WindowText(GetDlgItem(d.window, 1001)), Expected("Paper size:", lang));
  EXPECT_EQ(WindowText(d.cancel), Expected("Cancel", lang));
  EXPECT_EQ(WindowText(d.note), Expected("Paper is out.\nLoad paper, then click \"OK\".", lang));

  // Combo box: texts, item data and selection; the long item untouched.
  const char* comboItems[] = {"Letter", "A4", "Legal"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ComboText(d.combo, i), Expected(comboItems[i], lang)) << i;
    // Data was set to 11, 12 and 13 in item order, so a right text with another item's data fails.
    EXPECT_EQ(SendMessageW(d.combo, CB_GETITEMDATA, i, 0), 11 + i) << i;
  }
  // 600 is TestDialog's default longText; a dialog built with another length fails here.
  EXPECT_EQ(ComboText(d.combo, 3), std::wstring(600, L'x'));
  EXPECT_EQ(SendMessageW(d.combo, CB_GETITEMDATA, 3, 0), 14);
  EXPECT_EQ(SendMessageW(d.combo, CB_GETCURSEL, 0, 0), 2);

  const char* listItems[] = {"Plain Paper", "Photo Paper", "Transparency"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ListText(d.list, i), Expected(listItems[i], lang)) << i;
    EXPECT_EQ(SendMessageW(d.list, LB_GETITEMDATA, i, 0), 21 + i) << i;
  }
  EXPECT_EQ(ListText(d.list, 3), std::wstring(600, L'x'));
  EXPECT_EQ(SendMessageW(d.list, LB_GETCURSEL, 0, 0), 1);

  const char* qualities[] = {"Draft", "Normal", "Best"};
  const bool selected[] = {true, false, true};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ListText(d.multiList, i), Expected(qualities[i], lang)) << i;
    // LB_GETSEL gives a positive value for a selected item, 0 for an unselected one and LB_ERR,
    // -1, on error, hence the > 0.
    EXPECT_EQ(SendMessageW(d.multiList, LB_GETSEL, i, 0) > 0, selected[i]) << i;
  }
  EXPECT_EQ(SendMessageW(d.multiList, LB_GETTOPINDEX, 0, 0), d.multiListTop);

  EXPECT_EQ(CellText(d.listView, 0, 0), Expected("Black", lang));
  EXPECT_EQ(CellText(d.listView, 0, 1), Expected("Ink Low", lang));
  EXPECT_EQ(CellText(d.listView, 1, 1), Expected("OK", lang));

  ExpectMenuTranslated(d.menu, lang);
}

// An ASSERT_ that fails returns from this function at once, so the checks after it do not run on a
// submenu that is gone.
void ExpectMenuTranslated(HMENU bar, Lang lang) {
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(MenuText(bar, 0), Expected("&File", lang));
  EXPECT_EQ(MenuText(bar, 1), Expected("&Help", lang));
  HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(MenuText(file, 0), Expected("&Print...", lang));
  EXPECT_EQ(GetMenuItemID(file, 0), UINT(kMenuPrint));
  EXPECT_NE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u) << "separator kept";
  EXPECT_EQ(MenuText(file, 2), Expected("E&xit", lang));
  EXPECT_EQ(GetMenuItemID(file, 2), UINT(kMenuExit));
  HMENU help = GetSubMenu(bar, 1);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(MenuText(help, 0), Expected("&About...", lang));
  // An item that opens a submenu has no command identifier, so it is found by position.
  EXPECT_EQ(MenuText(help, 1), Expected("Quality", lang));
  HMENU quality = GetSubMenu(help, 1);
  ASSERT_NE(quality, nullptr) << "submenu kept";
  EXPECT_EQ(MenuText(quality, 0), Expected("Draft", lang));
  EXPECT_EQ(MenuText(quality, 1), Expected("Normal", lang));
  EXPECT_NE(GetMenuState(quality, 1, MF_BYPOSITION) & MF_CHECKED, 0u) << "check mark kept";
  EXPECT_NE(GetMenuState(quality, 2, MF_BYPOSITION) & MF_GRAYED, 0u) << "grey state kept";
  EXPECT_EQ(GetMenuItemID(quality, 2), UINT(kMenuBest));
}

}  // namespace trtest
