// Path arithmetic, source folders and the Inst.ini lookup.
#include <gtest/gtest.h>

#include <string>

#include "setup/core/inst_ini.h"
#include "setup/core/paths.h"
#include "setup/core/source_folders.h"

namespace qsetup {
namespace {

// The limit is 259 characters, which with the closing null fill a buffer of MAX_PATH (260). 250 +
// 9 = 259 is accepted and 250 + 10 = 260 is refused, and a refused join leaves the output as it
// was.
TEST(SetupPaths, JoinsStayWithinAPathBuffer) {
  std::string out = "kept";
  EXPECT_TRUE(Concat(&out, {std::string(250, 'a'), "123456789"}));
  EXPECT_EQ(259u, out.size());
  out = "kept";
  EXPECT_FALSE(Concat(&out, {std::string(250, 'a'), "1234567890"}));
  EXPECT_EQ("kept", out);

  // folder            name         joined
  const struct {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"C:\\Drv\\3\\", "a.dll", "C:\\Drv\\3\\a.dll"},
      {"C:\\Drv\\3", "a.dll", "C:\\Drv\\3\\a.dll"},
      {"", "a.dll", "a.dll"},
  };
  // A separator is put in just where one is needed: not after a folder that already ends in one,
  // and not after an empty folder, which gives the bare name.
  for (const auto& c : cases) {
    ASSERT_TRUE(JoinPath(&out, c.folder, c.name)) << c.folder;
    EXPECT_EQ(c.joined, out) << c.folder;
  }
  // 258 characters, the added separator and one more make 260, one too many; the separator counts
  // towards the limit.
  EXPECT_FALSE(JoinPath(&out, std::string(258, 'a'), "b"));
}

// An empty piece makes the whole result empty instead of being skipped, so a missing folder name
// can't turn into a path one level higher. At the limit, 250 + 1 + 8 = 259 fits and 250 + 1 + 9 =
// 260 gives the empty string.
TEST(SetupPaths, PathBelowIsEmptyForAnEmptyPieceOrAnOverlongWhole) {
  const std::string long_base(250, 'a');
  // case, what PathBelow joined, what it should be
  const struct {
    const char* name;
    std::string joined;
    std::string expected;
  } cases[] = {
      {"plain", PathBelow("C:\\W", {"Twain_32", "Corvina6"}), "C:\\W\\Twain_32\\Corvina6"},
      {"base ends in a separator", PathBelow("C:\\W\\", {"a.dll"}), "C:\\W\\a.dll"},
      {"no parts", PathBelow("C:\\W", {}), "C:\\W"},
      {"empty base", PathBelow("", {"a.dll"}), ""},
      {"empty part", PathBelow("C:\\W", {"Twain_32", "", "x"}), ""},
      {"just fits", PathBelow(long_base, {"12345678"}), long_base + "\\12345678"},
      {"one over", PathBelow(long_base, {"123456789"}), ""},
      {"overlong base alone", PathBelow(std::string(260, 'a'), {}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.joined, c.expected) << c.name;
}

// A run of backslashes counts as one separator and those at the end are ignored, so the result has
// none at its end. "E:\Win2KXP" less one component is "E:"; less two there is nothing left, which
// is a failure and not an empty path.
TEST(SetupPaths, ParentAndRootDropComponents) {
  // path                            components  result (null: none)
  const struct {
    const char* path;
    int count;
    const char* result;
  } cases[] = {
      {"E:\\Pkg\\Printer\\Win2KXP\\", 2, "E:\\Pkg"},
      {"E:\\Pkg\\Printer\\Win2KXP", 1, "E:\\Pkg\\Printer"},
      {"E:\\Pkg\\Printer\\\\Win2KXP\\\\", 2, "E:\\Pkg"},
      {"\\\\server\\share\\Printer\\Win2KXP", 2, "\\\\server\\share"},
      {"E:\\Win2KXP", 1, "E:"},
      {"E:\\Win2KXP", 2, nullptr},
      {"Win2KXP", 1, nullptr},
      {"\\Printer\\Win2KXP", 2, nullptr},
      {"", 1, nullptr},
  };
  for (const auto& c : cases) {
    // The starting text shows that a failing call leaves the output alone: for the null rows it
    // has to come back as it is.
    std::string out = "unchanged";
    EXPECT_EQ(c.result != nullptr, DropComponents(c.path, c.count, &out)) << c.path;
    EXPECT_EQ(c.result ? c.result : "unchanged", out) << c.path;
  }
}

TEST(SetupPaths, LanguageFolderNamesAreOneFolder) {
  for (const char* name : {"ENU", "CHS", "pt-BR", "a.b"}) EXPECT_TRUE(IsPlainFolderName(name)) << name;
  // Separators, a colon and two dots in a row are refused, the dots even inside a name as in
  // "x..y", while the single dot of "a.b" is allowed. The name is read from Inst.ini and becomes
  // part of a path, so it must not lead out of its parent folder.
  for (const char* name : {"", "..", "..\\..\\Windows", "a\\b", "a/b", "C:x", "x..y"}) {
    EXPECT_FALSE(IsPlainFolderName(name)) << name;
  }
  EXPECT_FALSE(IsPlainFolderName(std::string(260, 'a')));
}

// The rows fix an order of precedence. An INF that lies in a Finch package, in any case of
// letters, gives its own folder for both devices, even if AutoRunPatch names another. Otherwise
// AutoRunPatch is used, and after it the source list, which yields a folder for the printer but
// none for the scanner.
TEST(SetupSourceFolders, DerivedFromTheInfAutoRunPatchOrSourceList) {
  const std::string kStoreInf = "C:\\WINDOWS\\inf\\oem3.inf";
  // INF path, AutoRunPatch (null: unreadable), first source-list entry (null: empty list), scanner, printer
  const struct {
    std::string inf;
    const char* autorun;
    const char* list;
    const char* scanner;
    const char* printer;
  } cases[] = {
      {kStoreInf, "E:\\Pkg", nullptr, "E:\\Pkg\\Scanner\\Win2KXP", "E:\\Pkg\\Printer\\Win2KXP"},
      {kStoreInf, "E:\\Pkg\\", "F:\\Other\\Printer\\Win2KXP", "E:\\Pkg\\Scanner\\Win2KXP", "E:\\Pkg\\Printer\\Win2KXP"},
      {kStoreInf, nullptr, "E:\\Pkg\\Printer\\Win2KXP\\", "", "E:\\Pkg\\Printer\\Win2KXP"},
      {kStoreInf, nullptr, nullptr, "", ""},
      {kStoreInf, nullptr, "E:\\", "", ""},
      {kStoreInf, "", nullptr, "", ""},
      {"D:\\Finch\\Scanner\\Win2KXP\\scanner.inf", "E:\\Pkg", nullptr, "D:\\Finch\\Scanner\\Win2KXP",
       "D:\\Finch\\Scanner\\Win2KXP"},
      {"d:\\fINCH\\Printer\\Win2KXP\\printhook.inf", nullptr, nullptr, "d:\\fINCH\\Printer\\Win2KXP",
       "d:\\fINCH\\Printer\\Win2KXP"},
  };
  for (const auto& c : cases) {
    SourceClues clues;
    clues.inf_path = c.inf;
    // A null column leaves the clue unset, which is not the same as setting it to an empty string;
    // the table has a row for each, and neither gives a folder.
    if (c.autorun) clues.autorun_patch = c.autorun;
    if (c.list) clues.first_source_entry = c.list;
    EXPECT_EQ(c.scanner, SourceFolder(Device::kScanner, clues)) << c.inf << " " << (c.autorun ? c.autorun : "-");
    EXPECT_EQ(c.printer, SourceFolder(Device::kPrinter, clues)) << c.inf << " " << (c.list ? c.list : "-");
  }
  EXPECT_EQ("D:\\Finch\\Printer\\Win2KXP", PrinterFolderOfRoot("D:\\Finch"));
}

TEST(SetupSourceFolders, AFolderThatWouldNotFitIsNone) {
  SourceClues clues;
  clues.inf_path = "C:\\WINDOWS\\inf\\oem3.inf";
  clues.autorun_patch = std::string(243, 'x');  // 243 + 16 = 259 fits
  EXPECT_EQ(259u, SourceFolder(Device::kPrinter, clues).size());
  // One character more gives 244 + 16 = 260, and the result is empty rather than cut short.
  clues.autorun_patch = std::string(244, 'x');
  EXPECT_EQ("", SourceFolder(Device::kPrinter, clues));
  // Here the INF's own folder is too long, with 9 + 260 = 269 characters, and AutoRunPatch, still
  // at 244, doesn't fit either.
  clues.inf_path = "C:\\finch\\" + std::string(260, 'y') + "\\printhook.inf";
  EXPECT_EQ("", SourceFolder(Device::kPrinter, clues));
}

TEST(SetupInstIni, LanguageFolderOfTheSystemLanguage) {
  // A key is the language number as four hexadecimal digits, padded with zeros and in lower case.
  // The file below writes "0C0A" in capitals and is still matched, so keys are compared without
  // regard to case.
  EXPECT_EQ("0409", LanguageKey(0x0409));
  EXPECT_EQ("0c0a", LanguageKey(0x0C0A));
  const std::string ini =
      "; languages of the set-up\r\n"
      "[Other]\r\n0411=WRONG\r\n"
      "[ polyglot ]\r\n"
      "0409 = ENU \r\n"
      "0C0A=ESP\r\n"
      "0804=\"CHS\"\r\n"
      "0411=..\\..\\Windows\r\n"
      "0412=a/b\r\n"
      "0415=\r\n"
      "[After]\r\n0416=PTB\n";
  // language  folder
  const struct {
    std::uint16_t language;
    const char* folder;
  } cases[] = {
      {0x0409, "ENU"}, {0x0C0A, "ESP"}, {0x0804, "CHS"}, {0x0411, ""},
      {0x0412, ""},    {0x0415, ""},    {0x0416, ""},    {0x0407, ""},
  };
  // 0x0411 stands in two sections: the entry in [Other] is ignored and the one in [ polyglot ] is
  // refused as no plain folder name. 0x0416 stands in a later section and 0x0407 nowhere, so both
  // give nothing.
  for (const auto& c : cases) EXPECT_EQ(c.folder, LanguageFolder(ini, c.language)) << std::hex << c.language;
  EXPECT_EQ("", LanguageFolder("", 0x0409));
  // The last line counts without a line end, but a key that comes before any section header, as in
  // the next check, doesn't.
  EXPECT_EQ("ENU", LanguageFolder("[Polyglot]\n0409=ENU", 0x0409));
  EXPECT_EQ("", LanguageFolder("0409=ENU\n", 0x0409));
}

}  // namespace
}  // namespace qsetup
