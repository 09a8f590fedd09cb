// What the dialogs' shared pieces ask of the rest of the module that builds
// them: the translation of a text and the values of the Status key. langmon
// gives its Lingua binding and registry reads; inkwatch its own (its dialogs
// take the language from GetUserDefaultLangID). Set once, before the first
// dialog, from one thread.
#pragma once

#include <windows.h>

namespace lmdlg {

struct DialogServices {
  // GetLocalString: the translation of an English text (copied at once by
  // the caller). Null: the texts stay English.
  const TCHAR* (*translate)(const TCHAR* text) = nullptr;
  // The 2-byte "LangID" value under the Status key; FALSE when it cannot be
  // read. Null counts as not readable.
  BOOL (*readLangId)(WORD* langId) = nullptr;
  // A one-byte value under the Status key ("RHeadIDType"); FALSE when it
  // cannot be read. Null counts as not readable.
  BOOL (*readStatusByte)(const TCHAR* name, BYTE* value) = nullptr;
};

void SetDialogServices(const DialogServices& services);
const DialogServices& GetDialogServices();

}  // namespace lmdlg
