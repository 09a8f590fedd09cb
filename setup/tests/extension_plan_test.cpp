// The printer set-up extension's steps in its two builds.
#include <gtest/gtest.h>

#include <string>

#include "setup/core/call_order.h"
#include "setup/core/extension_plan.h"
#include "setup/tests/plan_text.h"

namespace qsetup {
namespace {

// Compares the plans for copying the set-up files from the media, as text, with the steps expected
// for each build, language and Windows family. Nothing is copied: the plan functions get made-up
// folders from Nt and the two constants here, and PlanText renders each step as a line of action,
// source, '>' and target. The later tests check which steps drop out when a path is missing or too
// long, how a staged file's path is made, and the order of the extension's calls.
const std::string kSource = "E:\\Pkg\\Printer\\Win2KXP";
// Ends in a separator, unlike the other folders, so the expected text appends file names such as
// QV28PD.dat directly.
const std::string kDriver = "C:\\W\\sys\\spool\\drivers\\w32x86\\3\\";

SystemFolders Nt(std::uint16_t language = 0x0409) {
  SystemFolders sys;
  sys.system_dir = "C:\\W\\sys";
  sys.windows_dir = "C:\\W";
  sys.print_processor_dir = "C:\\W\\sys\\spool\\prtprocs\\w32x86";
  sys.language_id = language;
  sys.nt_family = true;
  return sys;
}

TEST(SetupExtensionPlan, CurrentBuild) {
  // The source's last two folders are taken off to reach the media root, here E:\Pkg, from which
  // the Scanner and SetupDll paths start. A make-folder step has no source, hence the two spaces
  // before '>'; it comes before the copies into that folder.
  EXPECT_EQ(
      "copy-folder E:\\Pkg\\Printer\\Polyglot\\ENU > " + kDriver + "\n"
      "copy-folder E:\\Pkg\\Scanner\\Polyglot\\ENU > C:\\W\\Twain_32\\Corvina6\\TX6200\n"
      "make-folder  > C:\\W\\sys\\FinchII\n"
      "copy-file E:\\Pkg\\SetupDll\\Polyglot\\Polyglot.dll > C:\\W\\sys\\FinchII\\Polyglot.dll\n"
      "copy-file E:\\Pkg\\SetupDll\\Polyglot\\ENU\\Install.msg > C:\\W\\sys\\FinchII\\Install.msg\n",
      PlanText(PolyglotPlan(kCurrentBuild, Nt(), kSource, kDriver, "ENU")));
  EXPECT_EQ(
      "stage-file E:\\Pkg\\Printer\\AP\\Win2KXP\\langmon.dll > C:\\W\\sys\\langmon.dll\n"
      "stage-file E:\\Pkg\\Printer\\AP\\Win2KXP\\jobproc.dll > C:\\W\\sys\\spool\\prtprocs\\w32x86\\jobproc.dll\n"
      "program E:\\Pkg\\Printer\\AP\\Win2KXP\\inkwatch.exe > C:\\W\\sys\\inkwatch.exe\n",
      PlanText(StatusMonitorPlan(kCurrentBuild, Nt(), kSource)));
  // Update alone is staged, the other folders are copied directly. The order counts, as the text
  // is compared whole: the grants come after the copies.
  EXPECT_EQ(
      "stage-folder E:\\Pkg\\Printer\\Update > " + kDriver + "\n"
      "copy-folder E:\\Pkg\\Printer\\Update2 > " + kDriver + "\n"
      "copy-folder E:\\Pkg\\Printer\\Update3 > " + kDriver + "\n"
      "copy-folder E:\\Pkg\\Scanner\\Update > C:\\W\\Twain_32\\Corvina6\\TX6200\n"
      "grant  > C:\\W\\pconfig.dat\n"
      "grant  > " + kDriver + "QV28PD.dat\n",
      PlanText(UpdatePlan(kCurrentBuild, Nt(), kSource, kDriver)));
  EXPECT_EQ("copy-file E:\\Pkg\\SetupDll\\TXInst02.dll > C:\\W\\sys\\TXInst02.dll\n",
            PlanText(TXDllPlan(Nt(), kSource)));
}

TEST(SetupExtensionPlan, EarlierBuild) {
  // This build puts both files straight into the system directory, so it has no make-folder step,
  // and it has no scanner step.
  EXPECT_EQ(
      "copy-folder E:\\Pkg\\Printer\\Polyglot\\ENU > " + kDriver + "\n"
      "copy-file E:\\Pkg\\SetupDll\\Polyglot\\Polyglot.dll > C:\\W\\sys\\Polyglot.dll\n"
      "copy-file E:\\Pkg\\SetupDll\\Polyglot\\ENU\\install.msg > C:\\W\\sys\\install.msg\n",
      PlanText(PolyglotPlan(kEarlierBuild, Nt(), kSource, kDriver, "ENU")));
  EXPECT_EQ("program E:\\Pkg\\Printer\\AP\\Win2KXP\\inkwatch.exe > C:\\W\\sys\\inkwatch.exe\n",
            PlanText(StatusMonitorPlan(kEarlierBuild, Nt(), kSource)));
  EXPECT_EQ("copy-folder E:\\Pkg\\Printer\\Update > " + kDriver + "\n",
            PlanText(UpdatePlan(kEarlierBuild, Nt(), kSource, kDriver)));
}

TEST(SetupExtensionPlan, LanguageAndWindowsFamily) {
  // Chinese (PRC) skips Update2 alone.
  const std::string prc = PlanText(UpdatePlan(kCurrentBuild, Nt(0x0804), kSource, kDriver));
  EXPECT_EQ(std::string::npos, prc.find("Update2"));
  // The " >" ends the match at the folder's name; without it Printer\Update3 would satisfy the
  // search too.
  EXPECT_NE(std::string::npos, prc.find("Printer\\Update >"));
  EXPECT_NE(std::string::npos, prc.find("Update3"));
  EXPECT_NE(std::string::npos, prc.find("Scanner\\Update"));
  // Windows 9x: nothing staged, the 9x program, no access entries.
  SystemFolders nine = Nt();
  nine.nt_family = false;
  EXPECT_EQ("program E:\\Pkg\\Printer\\AP\\Win98ME\\inkwatch.exe > C:\\W\\sys\\inkwatch.exe\n",
            PlanText(StatusMonitorPlan(kCurrentBuild, nine, kSource)));
  const std::string update = PlanText(UpdatePlan(kCurrentBuild, nine, kSource, kDriver));
  // "stage" matches both stage-file and stage-folder, so neither kind may appear.
  EXPECT_EQ(std::string::npos, update.find("stage"));
  EXPECT_EQ(std::string::npos, update.find("grant"));
  // No language folder, or one that is not a plain name: nothing at all.
  for (const char* folder : {"", "..", "ENU\\..\\.."}) {
    EXPECT_TRUE(PolyglotPlan(kCurrentBuild, Nt(), kSource, kDriver, folder).empty()) << folder;
  }
  EXPECT_EQ("E:\\Pkg\\Printer\\Polyglot\\Inst.ini", InstIniPath(kSource));
}

TEST(SetupExtensionPlan, StepsThatWouldNotFitAreLeftOut) {
  // Empty source (none found): every step needs the media and is left out.
  EXPECT_TRUE(StatusMonitorPlan(kCurrentBuild, Nt(), "").empty());
  EXPECT_TRUE(TXDllPlan(Nt(), "").empty());
  // Grant steps name no source, so this asks only that no step points at the media, not that the
  // plan is empty.
  EXPECT_EQ(std::string::npos, PlanText(UpdatePlan(kCurrentBuild, Nt(), "", kDriver)).find("E:"));
  // A long media root: the deeper paths overflow and drop out, the others stay.
  const std::string deep = "E:\\" + std::string(223, 'r') + "\\Printer\\Win2KXP";
  // The root is 3 + 223 = 226 bytes. The Polyglot\ENU folders add 21 (247) and Polyglot.dll's path
  // 31 (257), which fit; Install.msg's adds 34 and reaches 260, one more than the 259 allowed.
  // That leaves four of the five steps.
  const Plan plan = PolyglotPlan(kCurrentBuild, Nt(), deep, kDriver, "ENU");
  for (const FileStep& s : plan) {
    EXPECT_LT(s.from.size(), 260u);
    EXPECT_LT(s.to.size(), 260u);
  }
  EXPECT_EQ(4u, plan.size()) << PlanText(plan);  // Install.msg's path (260 bytes) is out

  StagedReplacement staging;
  ASSERT_TRUE(PlanStaging("C:\\T\\Update", "C:\\W\\sys\\langmon.dll", &staging));
  EXPECT_EQ("C:\\T\\Update\\langmon.dll", staging.staged);
  EXPECT_EQ("C:\\W\\sys\\langmon.dll", staging.target);
  // An empty area is what StagingArea answers when it refuses its folder, so nothing may be staged
  // then.
  EXPECT_FALSE(PlanStaging("", "C:\\W\\sys\\langmon.dll", &staging));
  // A target ending in a separator has no file name to give the staged copy.
  EXPECT_FALSE(PlanStaging("C:\\T\\Update", "C:\\W\\sys\\", &staging));
  // 250 bytes of folder, a separator and the 11 of langmon.dll make 262, too long for a path.
  EXPECT_FALSE(PlanStaging(std::string(250, 'u'), "C:\\W\\sys\\langmon.dll", &staging));
}

TEST(SetupCallOrder, PrinterExtensionExports) {
  const char* expected[] = {"CopyPolyglotFile", "CopyAndRunSTM", "CopyUpdateFile", "CopyTXDll"};
  // The order is part of the check: each name must stand at its own index in the table.
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(expected[i], kPrintCalls[i].name);
  // The argument kind decides the signature an export is called with, two paths or one, so a wrong
  // kind here would call it with the wrong arguments.
  EXPECT_EQ(CallArgs::kSourceAndDestination, kPrintCalls[0].args);
  EXPECT_EQ(CallArgs::kSourceOnly, kPrintCalls[1].args);
}

}  // namespace
}  // namespace qsetup
