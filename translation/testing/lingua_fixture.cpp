// The message files of the Lingua tests (see lingua_fixture.h).
#include "translation/testing/lingua_fixture.h"

#include <string>

namespace trtest {

// Holds the Japanese and Hebrew translations in UTF-16 and code-page form, and writes them with
// the message files that lead to them. The same constants go into the files and are declared in
// the header, so a test can compare what it reads with what was written. Each message file maps
// language numbers to translation files through its [langset] section.
const char16_t kJaPrint[] = u"\u5370\u5237";
const char16_t kJaCancel[] = u"\u30AD\u30E3\u30F3\u30BB\u30EB";
const char16_t kJaTable[] = u"\u8868";
const char16_t kHePrint[] = u"\u05D4\u05D3\u05E4\u05E1";
const char16_t kHeCancel[] = u"\u05D1\u05D9\u05D8\u05D5\u05DC";
// Outside the BMP, so it takes two units, D83D DDA8.
const char16_t kHePrinter[] = u"\U0001F5A8";
const char kJaPrint932[] = "\x88\xF3\x8D\xFC";
const char kJaCancel932[] = "\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B";
const char kJaTable932[] = "\x95\x5C";
const char kHePrint1255[] = "\xE4\xE3\xF4\xF1";
const char kHeCancel1255[] = "\xE1\xE9\xE8\xE5\xEC";

void WriteLinguaMessages(const FixtureDir& dir) {
  dir.Write("QV28MSG.MSG",
            "[langset]\r\n"
            "040c=fr.ini,Messages\r\n"
            "0407=de.ini\r\n"
            "0410=sub\\it.ini\r\n"
            "0411=ja16.ini,Messages\r\n"
            "040d=he16.ini,Messages\r\n"
            "0414=C:\\abs.ini\r\n"
            "0415=missing.ini\r\n"
            "0416=fr.ini,NoSuchSection\r\n");
  // A reader that ignores the section name after the comma and looks for [040c] gets "Wrong
  // section", not "Imprimer".
  dir.Write("fr.ini",
            "[040c]\r\nPrint=Wrong section\r\n"
            "[Messages]\r\nPrint=Imprimer\r\nCancel=Annuler\r\nEmpty=\r\n");
  // No section is named for 0407, so the texts stand under the language number.
  dir.Write("de.ini", "[0407]\r\nPrint=Drucken\r\nCancel=Abbrechen\r\n");
  dir.Write("sub/it.ini", "[0410]\r\nPrint=Stampa\r\n");
  dir.Write("ja16.ini", Utf16File(u"[Messages]\r\nPrint=" + std::u16string(kJaPrint) + u"\r\nCancel=" + kJaCancel +
                                  u"\r\nTable=" + kJaTable + u"\r\n"));
  dir.Write("he16.ini", Utf16File(u"[Messages]\r\nPrint=" + std::u16string(kHePrint) + u"\r\nCancel=" + kHeCancel +
                                  u"\r\nPrinter=" + kHePrinter + u"\r\n"));

  dir.Write("CODEPAGE.MSG", "[langset]\r\n0411=ja932.ini,Messages\r\n040d=he1255.ini,Messages\r\n");
  dir.Write("ja932.ini", std::string("[Messages]\r\nPrint=") + kJaPrint932 + "\r\nCancel=" + kJaCancel932 +
                             "\r\nTable=" + kJaTable932 + "\r\n");
  dir.Write("he1255.ini",
            std::string("[Messages]\r\nPrint=") + kHePrint1255 + "\r\nCancel=" + kHeCancel1255 + "\r\n");
}

}  // namespace trtest
