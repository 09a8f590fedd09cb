// The message files of the Lingua tests: one message file whose languages
// exercise each way of naming a translation file, and one whose files are in
// 8-bit code pages.
#pragma once

#include "translation/testing/fixture_dir.h"

namespace trtest {

// Written into dir:
//   QV28MSG.MSG [langset]:
//     040c=fr.ini,Messages    Print=Imprimer, Cancel=Annuler, Empty= (and a
//                             decoy [040c] section)
//     0407=de.ini             [0407] Print=Drucken, Cancel=Abbrechen
//     0410=sub\it.ini         [0410] Print=Stampa
//     0411=ja16.ini,Messages  UTF-16: Print, Cancel, Table in Japanese
//     040d=he16.ini,Messages  UTF-16: Print, Cancel in Hebrew, Printer = U+1F5A8
//     0414=C:\abs.ini         (a drive-qualified name)
//     0415=missing.ini        (no such file)
//     0416=fr.ini,NoSuchSection
//   CODEPAGE.MSG [langset]:
//     0411=ja932.ini,Messages   the Japanese texts in Shift-JIS (code page 932)
//     040d=he1255.ini,Messages  the Hebrew texts in code page 1255
void WriteLinguaMessages(const FixtureDir& dir);

// The translations above, in UTF-16 and in their code pages.
extern const char16_t kJaPrint[];    // 印刷
extern const char16_t kJaCancel[];   // キャンセル
extern const char16_t kJaTable[];    // 表, whose Shift-JIS trail byte is '\'
extern const char16_t kHePrint[];
extern const char16_t kHeCancel[];
extern const char16_t kHePrinter[];  // one character outside the BMP
extern const char kJaPrint932[];
extern const char kJaCancel932[];
extern const char kJaTable932[];
extern const char kHePrint1255[];
extern const char kHeCancel1255[];

}  // namespace trtest
