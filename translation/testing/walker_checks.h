// Test helper (Windows): the checks of a translated test window, shared by
// the walker tests of both libraries.
#pragma once

#include <windows.h>

#include "translation/testing/expected_texts.h"
#include "translation/testing/test_dialog.h"

namespace trtest {

// Every text of the window, its combo and list boxes, the list view's cells
// and the menu is in lang; item data, selections, the items too long to
// read, menu identifiers, states, submenus and separators are as built.
void ExpectTranslated(const TestDialog& d, Lang lang);
void ExpectMenuTranslated(HMENU bar, Lang lang);

}  // namespace trtest
