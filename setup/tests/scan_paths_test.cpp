// The scanner set-up's paths: the host folder and program from the INF's
// [Strings], the shortcut files, the uninstall shortcut, the source folder
// check and the scanner extension's steps in its two builds.
#include <gtest/gtest.h>

#include <string>

#include "setup/core/extension_plan.h"
#include "setup/core/paths.h"
#include "setup/core/scan_paths.h"
#include "setup/tests/plan_text.h"

namespace qsetup {
namespace {

// Checks the scanner set-up's path building and step planning without touching a disk. InfValues
// supplies the strings a normal INF would give, and tests copy it and change one member to reach
// an edge case. The functions under test take folders and strings and return paths or a plan, with
// an empty string meaning that there is nothing to create or start. Plans are compared as text
// through PlanText, which pins down the order of the steps as well as their paths.
ScannerStrings InfValues() {
  ScannerStrings s;
  s.sti_ap_path = "Corvina6\\TX6200\\corvina.exe";
  s.twain_path = "Corvina6";
  s.sub_dir = "TX6200";
  s.exe_name = "corvina.exe";
  s.exe_desc = "TX6200 Scan";
  s.uninstall_desc = "Uninstall TX6200";
  s.folder_name = "Vantor TX6200";
  return s;
}

TEST(SetupScanPaths, HostFolderAndProgram) {
  const ScannerStrings inf = InfValues();
  ScannerStrings no_exe = inf;
  no_exe.exe_name.clear();
  ScannerStrings no_sub = inf;
  no_sub.sub_dir.clear();
  // The longest TwainPath whose program still fits: "C:\W\twain_32\" (14),
  // "\TX6200\corvina.exe" (19), the terminator.
  ScannerStrings at_limit = inf;
  // That makes 226 characters: 14 + 226 + 19 is 259, and the terminator fills the 260.
  at_limit.twain_path = std::string(260 - 14 - 19 - 1, 'a');
  ScannerStrings over = at_limit;
  // With 227 characters the program would need 261 and is left empty, while the destination, 248
  // characters long, is still given.
  over.twain_path += 'a';
  const struct {
    const char* name;
    const char* windows;
    ScannerStrings strings;
    std::string destination;
    std::string program;
  } cases[] = {
      {"inf", "C:\\W", inf, "C:\\W\\twain_32\\Corvina6\\TX6200", "C:\\W\\twain_32\\Corvina6\\TX6200\\corvina.exe"},
      {"trailing separator", "C:\\W\\", inf, "C:\\W\\twain_32\\Corvina6\\TX6200",
       "C:\\W\\twain_32\\Corvina6\\TX6200\\corvina.exe"},
      {"no ExeName", "C:\\W", no_exe, "C:\\W\\twain_32\\Corvina6\\TX6200", ""},
      {"no SubDir", "C:\\W", no_sub, "", ""},
      {"at the limit", "C:\\W", at_limit, "C:\\W\\twain_32\\" + at_limit.twain_path + "\\TX6200",
       "C:\\W\\twain_32\\" + at_limit.twain_path + "\\TX6200\\corvina.exe"},
      {"one over", "C:\\W", over, "C:\\W\\twain_32\\" + over.twain_path + "\\TX6200", ""},
      {"no Windows folder", "", inf, "", ""},
  };
  // A missing ExeName costs just the program. Without SubDir or the Windows folder there is no
  // destination either, and so no program.
  for (const auto& c : cases) {
    const ScannerHostPaths paths = HostPaths(c.windows, c.strings);
    EXPECT_EQ(paths.destination, c.destination) << c.name;
    EXPECT_EQ(paths.program, c.program) << c.name;
    EXPECT_LT(paths.program.size(), kMaxPath) << c.name;
  }
}

TEST(SetupScanPaths, KeysNameTheirMembers) {
  ScannerStrings s;
  // Each member receives its own key name through ScannerValue, so two keys swapped in the table
  // or in the lookup show up below as the wrong name.
  for (int k = 0; k < static_cast<int>(ScannerKey::kCount); ++k) {
    *ScannerValue(&s, static_cast<ScannerKey>(k)) = kScannerKeys[k];
  }
  EXPECT_EQ(s.sti_ap_path, "StiApPath");
  EXPECT_EQ(s.twain_path, "TwainPath");
  EXPECT_EQ(s.sub_dir, "SubDir");
  EXPECT_EQ(s.exe_name, "ExeName");
  EXPECT_EQ(s.exe_desc, "ExeDesc");
  EXPECT_EQ(s.uninstall_desc, "UninstallDesc");
  EXPECT_EQ(s.folder_name, "FolderName");
}

TEST(SetupScanPaths, ShortcutFiles) {
  const std::string desktop = "C:\\users\\Public\\Desktop";
  const std::string programs = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
  // The desktop is passed with a trailing separator and the Programs folder without one; both have
  // to give paths with a single separator.
  const ShortcutPaths links = ShortcutFiles(desktop + "\\", programs, "TX6200 Scan", "Uninstall TX6200", "Vantor TX6200");
  EXPECT_EQ(links.desktop_link, desktop + "\\TX6200 Scan.lnk");
  EXPECT_EQ(links.menu_folder, programs + "\\Vantor TX6200");
  EXPECT_EQ(links.menu_link, programs + "\\Vantor TX6200\\TX6200 Scan.lnk");
  EXPECT_EQ(links.uninstall_link, programs + "\\Vantor TX6200\\Uninstall TX6200.lnk");

  // A long description leaves out only the shortcuts named by it.
  const std::string long_desc(260 - programs.size() - 16, 'd');
  const ShortcutPaths cut = ShortcutFiles(desktop, programs, long_desc, "Uninstall TX6200", "Vantor TX6200");
  EXPECT_EQ(cut.desktop_link, desktop + "\\" + long_desc + ".lnk");
  EXPECT_EQ(cut.menu_link, "");
  EXPECT_EQ(cut.uninstall_link, programs + "\\Vantor TX6200\\Uninstall TX6200.lnk");
  // No folder name: no menu folder and nothing in it.
  const ShortcutPaths no_folder = ShortcutFiles(desktop, programs, "TX6200 Scan", "Uninstall TX6200", "");
  EXPECT_EQ(no_folder.desktop_link, desktop + "\\TX6200 Scan.lnk");
  // The three joined are empty just when each of them is.
  EXPECT_EQ(no_folder.menu_folder + no_folder.menu_link + no_folder.uninstall_link, "");
}

TEST(SetupScanPaths, UninstallShortcut) {
  // The last argument chooses where rundll32.exe is: true takes the system folder, false the
  // Windows folder.
  const UninstallLink nt = UninstallShortcut("C:\\W\\system32", "C:\\W", true);
  EXPECT_EQ(nt.program, "C:\\W\\system32\\rundll32.exe");
  EXPECT_EQ(nt.icon, "C:\\W\\system32\\Uninst02.ico");
  EXPECT_EQ(UninstallShortcut("C:\\W\\system", "C:\\W", false).program, "C:\\W\\rundll32.exe");
  // The leading blank is part of the constant.
  EXPECT_STREQ(kUninstallArguments, " TXInst02.dll,TXUnSetup");
}

TEST(SetupScanPaths, SourceCheck) {
  const std::string given = "D:\\Finch\\Scanner\\Win2KXP";
  // The entry ends in a separator: it is returned unchanged as the source, yet the printer folder
  // derived from it has no doubled one.
  const std::optional<std::string> entry = std::string("E:\\Pkg\\Scanner\\Win2KXP\\");
  // The media root is two levels above the source folder, and the uninstaller is looked for in its
  // SetupDll.
  EXPECT_EQ(UninstallerOnMedia(given), "D:\\Finch\\SetupDll\\TXInst02.dll");
  // A bare folder name has no root above it, so there is no path to check.
  EXPECT_EQ(UninstallerOnMedia("Win2KXP"), "");
  const struct {
    const char* name;
    bool on_media;
    std::optional<std::string> entry;
    bool preinstall;
    std::string source;
    std::string preinstall_from;
  } cases[] = {
      {"media has the uninstaller", true, entry, true, given, ""},
      {"source list", false, entry, true, *entry, "E:\\Pkg\\Printer\\Win2KXP"},
      {"source list, no pre-install", false, entry, false, *entry, ""},
      {"empty source list", false, std::nullopt, true, given, ""},
      {"blank entry", false, std::string(), true, given, ""},
      {"entry without a root", false, std::string("F:\\"), true, "F:\\", ""},
  };
  for (const auto& c : cases) {
    const SourceCheck check = CheckSource(given, c.on_media, c.entry, c.preinstall);
    EXPECT_EQ(check.source, c.source) << c.name;
    EXPECT_EQ(check.preinstall_from, c.preinstall_from) << c.name;
  }
}

TEST(SetupScanPaths, ExtensionStepsInBothBuilds) {
  SystemFolders sys;
  sys.system_dir = "C:\\W\\sys";
  sys.windows_dir = "C:\\W";
  const std::string source = "D:\\Finch\\Scanner\\Win2KXP";
  const std::string host = "C:\\W\\twain_32\\Corvina6\\TX6200";
  // The current build keeps its files in a FinchII folder of its own, which has to be made before
  // the two copies into it.
  EXPECT_EQ(PlanText(PolyglotPlan(kScanCurrentBuild, sys, source, host, "ENU")),
            "copy-folder D:\\Finch\\Scanner\\Polyglot\\ENU > " + host + "\n"
            "make-folder  > C:\\W\\sys\\FinchII\n"
            "copy-file D:\\Finch\\SetupDll\\Polyglot\\Polyglot.dll > C:\\W\\sys\\FinchII\\Polyglot.dll\n"
            "copy-file D:\\Finch\\SetupDll\\Polyglot\\ENU\\Install.msg > C:\\W\\sys\\FinchII\\Install.msg\n");
  // The earlier build copies straight into the system folder, so it has no folder to make, and it
  // spells install.msg in lower case.
  EXPECT_EQ(PlanText(PolyglotPlan(kScanEarlierBuild, sys, source, host, "ENU")),
            "copy-folder D:\\Finch\\Scanner\\Polyglot\\ENU > " + host + "\n"
            "copy-file D:\\Finch\\SetupDll\\Polyglot\\Polyglot.dll > C:\\W\\sys\\Polyglot.dll\n"
            "copy-file D:\\Finch\\SetupDll\\Polyglot\\ENU\\install.msg > C:\\W\\sys\\install.msg\n");
  for (const BuildOptions* build : {&kScanCurrentBuild, &kScanEarlierBuild}) {
    // The update files do not depend on the language, so UpdatePlan takes none and gives the same
    // step in both builds.
    EXPECT_EQ(PlanText(UpdatePlan(*build, sys, source, host)),
              "copy-folder D:\\Finch\\Scanner\\Update > " + host + "\n");
    // Clearing the target's attributes lets a read-only file from an earlier installation be
    // overwritten; the source's are left alone.
    EXPECT_TRUE(build->clear_target_attributes);
    EXPECT_FALSE(build->clear_source_attributes);
  }
}

}  // namespace
}  // namespace qsetup
