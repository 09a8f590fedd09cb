// The binding to the translation library Lingua: every user-interface text
// of the device library and the dialogs is translated one text at a time.
#pragma once

#include <windows.h>

#include "printer/devlib/shell/devlib_options.h"

namespace langmon {

// Loads Lingua and binds its functions once per process; TRUE while it is
// loaded. A failed load writes its debug line at every call but shows the
// "LoadLibrary fail for <path>" box only once per process.
BOOL LoadMlgModule();
void FreeMlgModule();

// The translation of `english` in the current user-interface language, or
// `english` itself when Lingua cannot be loaded. The language is set before
// every text (a changed LangID takes effect at the next text), and setting
// it, translating and copying the result happen for one thread at a time.
options::Text GetLocalString(const options::Char* english);

// The user-interface language of the texts and the right-to-left rule: the
// binary value "LangID" under the Status key; when it cannot be read,
// `failLine` is written as a debug line and the user's default UI language
// is taken. (The status monitor's build takes the user's default language.)
LANGID UiLanguage(const char* failLine);
bool UiIsRightToLeft(const char* failLine);

}  // namespace langmon
