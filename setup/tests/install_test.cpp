// The printer installed from the media tree with the real set-up extension:
// language files, staged replacements and the restart, access entries, the
// staging area's protection, the earlier build and missing media pieces.
#include "setup/printhook/printhook_api.h"
#include "setup/tests/access_check.h"
#include "setup/tests/setup_fixture.h"
#include "shared/win/proc_lookup.h"

namespace setuptest {
namespace {

// Where a delayed deletion of `target` and the renaming onto it stand in
// the list (-1: not there).
struct Staged {
  int deleted = -1;
  int renamed = -1;
  std::string staged;
};

// Compares names without regard to case. An entry with an empty target is a deletion of its
// source; one whose target is the file is the renaming onto it, and its source is the staged copy.
// If several entries match, the last one wins.
Staged FindStaged(const std::vector<DelayedOp>& ops, const std::string& target) {
  Staged s;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (lstrcmpiA(ops[i].source.c_str(), target.c_str()) == 0 && ops[i].target.empty()) s.deleted = static_cast<int>(i);
    if (lstrcmpiA(ops[i].target.c_str(), target.c_str()) == 0) {
      s.renamed = static_cast<int>(i);
      s.staged = ops[i].source;
    }
  }
  return s;
}

// The order matters because the list is worked through from the top at the restart: a deletion
// after the renaming would remove the new file. A missing renaming fails here too, since -1 is not
// greater than the deletion's index.
void ExpectStaged(const std::vector<DelayedOp>& ops, const std::string& target) {
  const Staged s = FindStaged(ops, target);
  EXPECT_GE(s.deleted, 0) << target;
  EXPECT_GT(s.renamed, s.deleted) << target;
  // Searching backwards from position 0 can match at the very start and nowhere else, so this is a
  // prefix test: the staged copy must lie below Update in the temporary folder.
  EXPECT_EQ(s.staged.rfind(TempDir() + "\\Update\\", 0), 0u) << s.staged;
}

// Checks the files that depend on the language, taken from the printer, scanner and set-up trees
// of the media. Polyglot.dll lies beside the language folders rather than in one, so its source is
// the same for each value of `folder`.
void ExpectLanguage(const std::string& media, const char* folder) {
  EXPECT_TRUE(SameFile(media + "\\Printer\\Polyglot\\" + folder + "\\QV28MSG.MSG", DriverDir() + "\\QV28MSG.MSG"));
  EXPECT_TRUE(SameFile(media + "\\Scanner\\Polyglot\\" + folder + "\\UI.msg", ScannerHostDir() + "\\UI.msg"));
  EXPECT_TRUE(SameFile(media + "\\SetupDll\\Polyglot\\Polyglot.dll", SystemDir() + "\\FinchII\\Polyglot.dll"));
  EXPECT_TRUE(SameFile(media + "\\SetupDll\\Polyglot\\" + folder + "\\Install.msg",
                       SystemDir() + "\\FinchII\\Install.msg"));
}

using SetupInstall = SetupTest;

TEST_F(SetupInstall, FromTheMediaThenTheRestart) {
  // The language files expected below are those of ENU, so any other system language ends the test
  // here instead of giving misleading failures later.
  ASSERT_EQ(GetSystemDefaultLangID(), 0x0409);
  const std::string media = CopyMedia("qsetup_full");
  // New builds of the monitor and an update that differ from what is there.
  const std::string new_langmon = media + "\\Printer\\AP\\Win2KXP\\langmon.dll";
  // The added bytes make the media's monitor differ from the one in the system directory. The
  // comparisons before and after the restart need that difference to tell whether the replacement
  // has taken place.
  WriteText(new_langmon, ReadText(new_langmon) + "new build");
  WriteText(DriverDir() + "\\QV28UPD.dat", "old update in use");
  WriteText(SystemDir() + "\\TXInst02.dll", "old uninstaller");
  // CopyFile refuses to overwrite a read-only file, so the old uninstaller can be replaced just if
  // the set-up deals with the attribute first. The comparison of TXInst02.dll below shows that it
  // was replaced.
  SetFileAttributesA((SystemDir() + "\\TXInst02.dll").c_str(), FILE_ATTRIBUTE_READONLY);
  // Sharing is granted for reading alone, so while this handle is open nobody else can write,
  // rename or delete the file. That makes it a file in use, whose replacement has to wait for the
  // restart.
  HANDLE in_use = CreateFileA((DriverDir() + "\\QV28UPD.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(in_use, INVALID_HANDLE_VALUE);
  SetAutoRunPatch(media);

  ExpectInstalled(InstallPrinter(media));

  ExpectLanguage(media, "ENU");
  EXPECT_TRUE(SameFile(media + "\\Printer\\Update2\\QV28UP2.dat", DriverDir() + "\\QV28UP2.dat"));
  EXPECT_TRUE(SameFile(media + "\\Printer\\Update3\\QV28UP3.dat", DriverDir() + "\\QV28UP3.dat"));
  EXPECT_TRUE(SameFile(media + "\\Scanner\\Update\\ScanUpd.dat", ScannerHostDir() + "\\ScanUpd.dat"));
  EXPECT_TRUE(SameFile(media + "\\SetupDll\\TXInst02.dll", SystemDir() + "\\TXInst02.dll"));

  // Staged: deletion first, then the rename, for each piece.
  const std::vector<DelayedOp> ops = PendingRenames();
  ExpectStaged(ops, SystemDir() + "\\langmon.dll");
  ExpectStaged(ops, PrintProcessorDir() + "\\jobproc.dll");
  ExpectStaged(ops, DriverDir() + "\\QV28UPD.dat");
  ExpectStaged(ops, DriverDir() + "\\QV28UPD.ini");
  // Four pieces with a deletion and a renaming each make 8 entries, so nothing besides the pieces
  // checked above is waiting.
  EXPECT_EQ(ops.size(), 8u);
  // Until the restart the old files must still be in place: staging may not touch the installed
  // monitor or the update that is held open.
  EXPECT_FALSE(SameFile(new_langmon, SystemDir() + "\\langmon.dll"));
  EXPECT_EQ(ReadText(DriverDir() + "\\QV28UPD.dat"), "old update in use");
  // The handle has to be closed before the restart, as it would still keep the old update from
  // being deleted and the staged one from taking its name.
  CloseHandle(in_use);
  Restart();
  EXPECT_TRUE(SameFile(new_langmon, SystemDir() + "\\langmon.dll"));
  EXPECT_TRUE(SameFile(media + "\\Printer\\AP\\Win2KXP\\jobproc.dll", PrintProcessorDir() + "\\jobproc.dll"));
  EXPECT_TRUE(SameFile(media + "\\Printer\\Update\\QV28UPD.dat", DriverDir() + "\\QV28UPD.dat"));
  EXPECT_TRUE(PendingRenames().empty());
}

TEST_F(SetupInstall, AStagingAreaOthersMayWriteIsNotUsed) {
  MakeOpenFolder(TempDir() + "\\Update");
  // S-1-1-0 is the well-known SID of Everyone. Unless the folder really has an entry for it, the
  // checks below would pass or fail for some other reason, so this is asserted before the
  // installation.
  bool open_to_all = false;
  for (const AccessEntry& e : AccessEntries(TempDir() + "\\Update")) open_to_all = open_to_all || e.sid == "S-1-1-0";
  ASSERT_TRUE(open_to_all);
  const std::string media = CopyMedia("qsetup_open");
  SetAutoRunPatch(media);
  ExpectInstalled(InstallPrinter(media));
  // Nothing staged; everything else installed.
  EXPECT_TRUE(PendingRenames().empty());
  // An empty list alone would not show that the folder was left alone: a file could have been
  // copied into it without its renaming being listed.
  EXPECT_FALSE(Exists(TempDir() + "\\Update\\langmon.dll"));
  ExpectLanguage(media, "ENU");
  EXPECT_TRUE(Exists(DriverDir() + "\\QV28UP2.dat"));
}

TEST_F(SetupInstall, WithoutLangmonOnTheMediaOnlyItsStagingIsSkipped) {
  const std::string media = CopyMedia("qsetup_nolangmon", {"Printer\\AP\\Win2KXP\\langmon.dll"});
  SetAutoRunPatch(media);
  ExpectInstalled(InstallPrinter(media));
  const std::vector<DelayedOp> ops = PendingRenames();
  // Both entries must be absent. A deletion without its renaming would remove the installed
  // monitor at the restart and put nothing in its place.
  EXPECT_EQ(FindStaged(ops, SystemDir() + "\\langmon.dll").renamed, -1);
  EXPECT_EQ(FindStaged(ops, SystemDir() + "\\langmon.dll").deleted, -1);
  ExpectStaged(ops, PrintProcessorDir() + "\\jobproc.dll");
  ExpectStaged(ops, DriverDir() + "\\QV28UPD.dat");
  ExpectLanguage(media, "ENU");
  EXPECT_TRUE(Exists(SystemDir() + "\\TXInst02.dll"));
}

TEST_F(SetupInstall, TheEarlierBuildStandsInForAMissingCurrentOne) {
  const std::string media = CopyMedia("qsetup_earlier", {"Printer\\PrintAssist\\PrintAssist02Ex.dll"});
  ASSERT_TRUE(CopyFileA((media + "\\Printer\\PrintAssist\\PrintAssist02.dll").c_str(),
                        (SystemDir() + "\\PrintAssist02.dll").c_str(), FALSE));
  // By now PrintAssist02Ex.dll is gone from the media and the earlier build lies in the system
  // directory, which is the state this test is about.
  SetAutoRunPatch(media);
  ExpectInstalled(InstallPrinter(media));
  EXPECT_FALSE(Exists(SystemDir() + "\\PrintAssist02Ex.dll"));
  // The earlier build: the uninstaller's files in the system directory, the
  // driver's language folder only, Update copied plainly, nothing staged.
  EXPECT_TRUE(SameFile(media + "\\SetupDll\\Polyglot\\Polyglot.dll", SystemDir() + "\\Polyglot.dll"));
  // The names differ in case, Install.msg on the media and install.msg in the system directory;
  // Windows file names are compared without regard to case.
  EXPECT_TRUE(SameFile(media + "\\SetupDll\\Polyglot\\ENU\\Install.msg", SystemDir() + "\\install.msg"));
  EXPECT_FALSE(Exists(SystemDir() + "\\FinchII"));
  EXPECT_TRUE(Exists(DriverDir() + "\\QV28MSG.MSG"));
  EXPECT_FALSE(Exists(ScannerHostDir() + "\\UI.msg"));
  // The same file is staged for the restart in the first test. Here it must be in place at once,
  // which goes with the empty list expected below.
  EXPECT_TRUE(SameFile(media + "\\Printer\\Update\\QV28UPD.dat", DriverDir() + "\\QV28UPD.dat"));
  EXPECT_FALSE(Exists(DriverDir() + "\\QV28UP2.dat"));
  EXPECT_TRUE(PendingRenames().empty());
  EXPECT_TRUE(Exists(SystemDir() + "\\TXInst02.dll"));
}

// Calls the exports directly in both builds, without an installation around them. The result is 1
// although there is nothing to copy, so a caller can't take it as a sign that files were copied;
// the checks after the loop look at the disk and the Run value instead.
TEST_F(SetupInstall, ExportsWithoutASourceFolderFindNothing) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string bin(path, n);
  // Cuts the program's own path after its last backslash and keeps that backslash, so a DLL name
  // can be appended directly.
  bin.resize(bin.find_last_of('\\') + 1);
  for (const char* build : {"PrintAssist02Ex.dll", "PrintAssist02.dll"}) {
    HMODULE module = LoadLibraryA((bin + build).c_str());
    ASSERT_NE(module, nullptr) << build;
    const std::string driver = DriverDir() + "\\";
    EXPECT_EQ(qwin::ProcAddress<PFN_ExtensionTwoPaths>(module, "CopyPolyglotFile")("", driver.c_str()), 1);
    EXPECT_EQ(qwin::ProcAddress<PFN_ExtensionOnePath>(module, "CopyAndRunSTM")(""), 1);
    EXPECT_EQ(qwin::ProcAddress<PFN_ExtensionTwoPaths>(module, "CopyUpdateFile")("", driver.c_str()), 1);
    // This export gets a null pointer where the others get an empty string, so both forms of a
    // missing source folder are covered.
    EXPECT_EQ(qwin::ProcAddress<PFN_ExtensionOnePath>(module, "CopyTXDll")(nullptr), 1);
    FreeLibrary(module);
  }
  EXPECT_FALSE(Exists(SystemDir() + "\\FinchII"));
  EXPECT_FALSE(Exists(SystemDir() + "\\Polyglot.dll"));
  EXPECT_FALSE(Exists(SystemDir() + "\\TXInst02.dll"));
  EXPECT_TRUE(PendingRenames().empty());
  EXPECT_EQ(RunValue(), "");
}

// Run under LC_ALL=zh_CN.UTF-8.
TEST_F(SetupInstall, ChinesePrcSkipsOnlyUpdate2) {
  // 0x0804 is Chinese (PRC). The language comes from the locale the test is run under, so a run
  // with another locale stops here.
  ASSERT_EQ(GetSystemDefaultLangID(), 0x0804);
  const std::string media = CopyMedia("qsetup_prc");
  SetAutoRunPatch(media);
  ExpectInstalled(InstallPrinter(media));
  EXPECT_FALSE(Exists(DriverDir() + "\\QV28UP2.dat"));
  // Update3 and the scanner's update are still copied, and Update is still staged, so the
  // exception stays limited to the one folder.
  EXPECT_TRUE(Exists(DriverDir() + "\\QV28UP3.dat"));
  EXPECT_TRUE(Exists(ScannerHostDir() + "\\ScanUpd.dat"));
  ExpectStaged(PendingRenames(), DriverDir() + "\\QV28UPD.dat");
  ExpectLanguage(media, "CHS");
}

// Run under LC_ALL=de_DE.UTF-8: German has no key in Inst.ini.
TEST_F(SetupInstall, UnmappedLanguageCopiesNoLanguageFiles) {
  // 0x0407 is German (Germany), a language for which LanguageFolder finds no folder when its key
  // is absent from the file.
  ASSERT_EQ(GetSystemDefaultLangID(), 0x0407);
  const std::string media = CopyMedia("qsetup_unmapped");
  SetAutoRunPatch(media);
  ExpectInstalled(InstallPrinter(media));
  EXPECT_FALSE(Exists(DriverDir() + "\\QV28MSG.MSG"));
  EXPECT_FALSE(Exists(ScannerHostDir() + "\\UI.msg"));
  // Even Polyglot.dll, which is the same for each language, is not copied: without a language
  // folder the whole FinchII folder is left out.
  EXPECT_FALSE(Exists(SystemDir() + "\\FinchII"));
  // The other exports still ran.
  EXPECT_TRUE(Exists(DriverDir() + "\\QV28UP2.dat"));
  ExpectStaged(PendingRenames(), SystemDir() + "\\langmon.dll");
  EXPECT_TRUE(Exists(SystemDir() + "\\TXInst02.dll"));
}

}  // namespace
}  // namespace setuptest
