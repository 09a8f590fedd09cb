// ScanAssist (current and earlier build) called as scanhook calls it: the
// source folder check with the printer INF's pre-installation, the earlier
// build standing in, and the results when a piece cannot be installed.
#include <windows.h>

#include "setup/printhook/printhook_api.h"
#include "setup/scanhook/scanhook_api.h"
#include "setup/tests/scan_fixture.h"
#include "shared/win/proc_lookup.h"

namespace setuptest {
namespace {

// The current build's exports, loaded from the build.
class Extension {
 public:
  // The pointers get their null defaults before the library is loaded, and the body then looks up
  // each export. Check Loaded() before calling through them.
  explicit Extension(const char* file) : module_(LoadLibraryA(BinFile(file).c_str())) {
    links = qwin::ProcAddress<PFN_CreateLinkAndMenu>(module_, "CreateLinkAndMenu");
    polyglot = qwin::ProcAddress<PFN_ExtensionTwoPaths>(module_, "CopyPolyglotFile");
    update = qwin::ProcAddress<PFN_ExtensionTwoPaths>(module_, "CopyUpdateFile");
    tx_dll = qwin::ProcAddress<PFN_ExtensionOnePath>(module_, "CopyTXDll");
  }
  // The function pointers lead into the module, so none may be called once the object is gone.
  ~Extension() {
    if (module_) FreeLibrary(module_);
  }
  // A copy would hold the same module handle and free it a second time.
  Extension(const Extension&) = delete;
  Extension& operator=(const Extension&) = delete;
  // True just when all four exports were found; one missing name is enough to fail the test at its
  // start.
  bool Loaded() const { return links && polyglot && update && tx_dll; }

  PFN_CreateLinkAndMenu links = nullptr;
  PFN_ExtensionTwoPaths polyglot = nullptr;
  PFN_ExtensionTwoPaths update = nullptr;
  PFN_ExtensionOnePath tx_dll = nullptr;

 private:
  HMODULE module_;
};

std::string HostFile(const char* name) { return ScannerHostDir() + "\\" + name; }
std::string MenuFolder() { return CommonPrograms() + "\\Vantor TX6200"; }

// A media copy whose scanner language file names the copy.
std::string MarkedMedia(const std::string& name, const std::vector<std::string>& leave_out = {}) {
  const std::string media = CopyMedia(name, leave_out);
  // Written over the copied file, so the UI.msg that ends up in the host folder tells which media
  // it came from.
  WriteText(media + "\\Scanner\\Polyglot\\ENU\\UI.msg", "\"Scan\" \"" + name + "\"\r\n");
  return media;
}

using ScanAssistTest = ScanSetupTest;

TEST_F(ScanAssistTest, SourceCheckAndPrinterInfPreinstallation) {
  Extension ext("ScanAssist02Ex.dll");
  ASSERT_TRUE(ext.Loaded());
  const std::string with_uninstaller = MarkedMedia("qsetup_given");
  // Leaving out the uninstaller is what makes the source check turn to the source list.
  const std::string without = MarkedMedia("qsetup_bare", {"SetupDll\\TXInst02.dll"});
  const std::string listed = MarkedMedia("qsetup_listed");
  const std::string list_entry = listed + "\\Scanner\\Win2KXP\\";
  // given root, source list, media the files come from, printer INF pre-installed
  const struct {
    std::string given;
    std::string list;
    std::string from;
    bool preinstalled;
  } cases[] = {
      {with_uninstaller, list_entry, "qsetup_given", false},
      {without, list_entry, "qsetup_listed", true},
      {without, "", "qsetup_bare", false},
  };
  for (const auto& c : cases) {
    // Runs the clean-up again for each case; otherwise the language file, uninstaller or printer
    // INF of the case before could satisfy the checks.
    SetUp();
    // A null value deletes the variable, so the last case has no source list at all instead of the
    // previous case's.
    SetEnvironmentVariableA("QTEST_SETUP_SOURCE_LIST", c.list.empty() ? nullptr : c.list.c_str());
    const std::string source = c.given + "\\Scanner\\Win2KXP";
    // The source passed in is the given one in every case; moving to the listed media is up to the
    // extension.
    EXPECT_EQ(ext.polyglot(source.c_str(), ScannerHostDir().c_str()), 1);
    EXPECT_EQ(ext.tx_dll(source.c_str()), 1);
    EXPECT_EQ(ReadText(HostFile("UI.msg")), "\"Scan\" \"" + c.from + "\"\r\n") << c.given << " " << c.list;
    const std::vector<std::string> infs = PrinterInfsInStore();
    // Has to stop the test on a mismatch, because infs[0] is read next.
    ASSERT_EQ(infs.size(), c.preinstalled ? 1u : 0u) << c.given << " " << c.list;
    if (c.preinstalled) {
      // The store's copy has the same content whichever media it came from, so the recorded
      // original path is what proves that the listed one was used.
      EXPECT_TRUE(SamePath(InfOriginalFile(infs[0]), listed + "\\Printer\\Win2KXP\\printhook.inf"));
    }
    // The uninstaller comes from the media the check settled on.
    EXPECT_EQ(Exists(SystemDir() + "\\TXInst02.dll"), c.from != "qsetup_bare") << c.given << " " << c.list;
  }
}

TEST_F(ScanAssistTest, EarlierBuildStandsInThroughScanhook) {
  // No current build on the media, the earlier one in the system directory,
  // and a root without the uninstaller: used as given all the same.
  ASSERT_TRUE(CopyFileA(BinFile("ScanAssist02.dll").c_str(), (SystemDir() + "\\ScanAssist02.dll").c_str(), FALSE));
  MediaOnDriveD({"Scanner\\ScanAssist\\ScanAssist02Ex.dll", "SetupDll\\TXInst02.dll"});
  // The list names a complete media, which the current build would switch to. The earlier build
  // ignores it, and so TXInst02.dll is missing from the system directory below.
  SetEnvironmentVariableA("QTEST_SETUP_SOURCE_LIST", (MediaRoot() + "\\Scanner\\Win2KXP\\").c_str());
  ExpectInstalled(InstallScanner(ScannerInfOnD()));
  EXPECT_FALSE(Exists(SystemDir() + "\\ScanAssist02Ex.dll"));
  EXPECT_TRUE(SameFile(MediaRoot() + "\\SetupDll\\Polyglot\\Polyglot.dll", SystemDir() + "\\Polyglot.dll"));
  EXPECT_TRUE(SameFile(MediaRoot() + "\\SetupDll\\Polyglot\\ENU\\Install.msg", SystemDir() + "\\install.msg"));
  // The earlier build puts Polyglot.dll and install.msg directly into the system directory,
  // without the folder of the current build.
  EXPECT_FALSE(Exists(SystemDir() + "\\FinchII"));
  EXPECT_TRUE(Exists(HostFile("UI.msg")));
  EXPECT_TRUE(Exists(HostFile("ScanUpd.dat")));
  EXPECT_FALSE(Exists(SystemDir() + "\\TXInst02.dll"));
  EXPECT_TRUE(ReadLink(CommonDesktop() + "\\TX6200 Scan.lnk").loaded);
}

TEST_F(ScanAssistTest, ReadOnlyTargetIsReplaced) {
  Extension ext("ScanAssist02Ex.dll");
  ASSERT_TRUE(ext.Loaded());
  WriteText(HostFile("UI.msg"), "old");
  // Windows refuses to overwrite a read-only file by a plain copy, so the new content arrives just
  // if the extension clears the attribute first.
  ASSERT_TRUE(SetFileAttributesA(HostFile("UI.msg").c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string source = MediaRoot() + "\\Scanner\\Win2KXP";
  ext.polyglot(source.c_str(), ScannerHostDir().c_str());
  EXPECT_TRUE(SameFile(MediaRoot() + "\\Scanner\\Polyglot\\ENU\\UI.msg", HostFile("UI.msg")));
}

TEST_F(ScanAssistTest, FailedDesktopShortcutLeavesTheMenu) {
  Extension ext("ScanAssist02Ex.dll");
  ASSERT_TRUE(ext.Loaded());
  // A folder where the desktop shortcut would be saved.
  const std::string blocked = CommonDesktop() + "\\TX6200 Scan.lnk";
  // A shortcut cannot be saved under a name that a folder already has, which makes this one step
  // fail.
  ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
  // The result is 1 in spite of the failed shortcut, so the checks below look at the files
  // instead.
  EXPECT_EQ(ext.links((ScannerHostDir() + "\\corvina.exe").c_str(), "TX6200 Scan", "Uninstall TX6200", "Vantor TX6200"), 1);
  // Removed before the checks so that the folder does not stay on the shared desktop if one of
  // them fails.
  RemoveTree(blocked);
  EXPECT_TRUE(ReadLink(MenuFolder() + "\\Uninstall TX6200.lnk").loaded);
  // The program's menu shortcut is missing along with the desktop one, while the menu folder and
  // the uninstall shortcut are still made.
  EXPECT_FALSE(Exists(MenuFolder() + "\\TX6200 Scan.lnk"));
}

TEST_F(ScanAssistTest, NoSourceFolderInstallsNothing) {
  Extension ext("ScanAssist02Ex.dll");
  ASSERT_TRUE(ext.Loaded());
  // These calls return 1 even when they have nothing to work from, so what matters is that no file
  // appears.
  EXPECT_EQ(ext.polyglot("", ScannerHostDir().c_str()), 1);
  EXPECT_EQ(ext.update("", ScannerHostDir().c_str()), 1);
  EXPECT_EQ(ext.tx_dll(""), 1);
  // Null paths are accepted and treated like empty ones.
  EXPECT_EQ(ext.polyglot(nullptr, nullptr), 1);
  EXPECT_FALSE(Exists(SystemDir() + "\\FinchII"));
  EXPECT_FALSE(Exists(SystemDir() + "\\TXInst02.dll"));
  EXPECT_TRUE(PrinterInfsInStore().empty());
}

// Run with a system language that Inst.ini does not map (German).
TEST_F(ScanAssistTest, UnmappedLanguageCopiesNoLanguageFiles) {
  Extension ext("ScanAssist02Ex.dll");
  ASSERT_TRUE(ext.Loaded());
  // Under another system language the files could be copied after all and the checks below would
  // fail for the wrong reason, so the test stops here.
  ASSERT_EQ(GetSystemDefaultLangID(), 0x0407);
  const std::string source = MediaRoot() + "\\Scanner\\Win2KXP";
  ext.polyglot(source.c_str(), ScannerHostDir().c_str());
  ext.update(source.c_str(), ScannerHostDir().c_str());
  ext.tx_dll(source.c_str());
  // The files chosen by language are missing, and with them Polyglot.dll, while the update file
  // and the uninstaller, which need no language, are still installed.
  EXPECT_FALSE(Exists(HostFile("UI.msg")));
  EXPECT_FALSE(Exists(SystemDir() + "\\FinchII\\Polyglot.dll"));
  EXPECT_FALSE(Exists(SystemDir() + "\\FinchII\\Install.msg"));
  EXPECT_TRUE(Exists(HostFile("ScanUpd.dat")));
  EXPECT_TRUE(Exists(SystemDir() + "\\TXInst02.dll"));
}

}  // namespace
}  // namespace setuptest
