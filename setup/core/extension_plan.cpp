// The printer set-up extension's steps per export and build.
#include "setup/core/extension_plan.h"

#include <string_view>

#include "setup/core/paths.h"

namespace qsetup {

//                                  finch  scanner-lang  clear-target  stage  full-update  clear-source
const BuildOptions kCurrentBuild = {true, true, true, true, true, true};
// With these options PolyglotPlan takes its system-directory branch, StatusMonitorPlan leaves only
// the program step, and UpdatePlan ends after one plain copy of Update.
const BuildOptions kEarlierBuild = {false, false, false, false, false, true};

namespace {

// Compared with the whole language id in UpdatePlan, so a Chinese id with another sublanguage,
// such as 0x0404, still gets Update2.
constexpr std::uint16_t kChinesePrc = 0x0804;

// The one gate through which the plans add their steps. The path helpers answer an unusable path
// with an empty string, and an empty path drops its step here, so the plan functions need no
// checks of their own and one bad path leaves the other steps in place.
void Add(Plan* plan, Step step, const std::string& from, const std::string& to) {
  // These two steps act on `to` alone; their callers pass an empty `from`, which must not drop
  // them.
  const bool needs_from = step != Step::kMakeFolder && step != Step::kGrantAccess;
  if (to.empty() || (needs_from && from.empty())) return;
  plan->push_back({step, from, to});
}

// Failure becomes an empty string, which PathBelow hands on as empty and Add then drops.
// E:\Printer\Win2KXP gives E:\Printer.
std::string Parent(const std::string& source) {
  std::string parent;
  return ParentOf(source, &parent) ? parent : std::string();
}

// Two components up: E:\Printer\Win2KXP gives E:, while E:\Printer has too few components and
// gives an empty string.
std::string Root(const std::string& source) {
  std::string root;
  return RootOf(source, &root) ? root : std::string();
}

}  // namespace

std::string InstIniPath(const std::string& source) { return PathBelow(Parent(source), {"Polyglot", "Inst.ini"}); }

std::string ScannerHostFolder(const SystemFolders& sys) {
  return PathBelow(sys.windows_dir, {"Twain_32", "Corvina6", "TX6200"});
}

Plan PolyglotPlan(const BuildOptions& build, const SystemFolders& sys, const std::string& source,
                  const std::string& destination, const std::string& language_folder) {
  Plan plan;
  // Without a usable folder name the plan stays empty, so even Polyglot.dll, whose path does not
  // depend on the language, is not copied.
  if (!IsPlainFolderName(language_folder)) return plan;
  const std::string parent = Parent(source);
  const std::string root = Root(source);
  Add(&plan, Step::kCopyFolder, PathBelow(parent, {"Polyglot", language_folder}), destination);
  if (build.scanner_language) {
    Add(&plan, Step::kCopyFolder, PathBelow(root, {"Scanner", "Polyglot", language_folder}), ScannerHostFolder(sys));
  }
  const std::string library = PathBelow(root, {"SetupDll", "Polyglot", "Polyglot.dll"});
  if (build.finch_folder) {
    const std::string finch = PathBelow(sys.system_dir, {"FinchII"});
    // Goes into the plan ahead of the two copies, so that steps carried out in order find the
    // folder there.
    Add(&plan, Step::kMakeFolder, std::string(), finch);
    Add(&plan, Step::kCopyFile, library, PathBelow(finch, {"Polyglot.dll"}));
    Add(&plan, Step::kCopyFile, PathBelow(root, {"SetupDll", "Polyglot", language_folder, "Install.msg"}),
        PathBelow(finch, {"Install.msg"}));
  } else {
    Add(&plan, Step::kCopyFile, library, PathBelow(sys.system_dir, {"Polyglot.dll"}));
    Add(&plan, Step::kCopyFile, PathBelow(root, {"SetupDll", "Polyglot", language_folder, "install.msg"}),
        PathBelow(sys.system_dir, {"install.msg"}));
  }
  return plan;
}

Plan StatusMonitorPlan(const BuildOptions& build, const SystemFolders& sys, const std::string& source) {
  Plan plan;
  const std::string parent = Parent(source);
  // Staging needs both the NT family and the build's option; on Windows 9x the plan holds the
  // program step alone, whatever the build.
  if (sys.nt_family && build.stage_monitor_and_processor) {
    Add(&plan, Step::kStageFile, PathBelow(parent, {"AP", "Win2KXP", "langmon.dll"}),
        PathBelow(sys.system_dir, {"langmon.dll"}));
    // The target lies in the print processor folder, not the system directory; when that folder is
    // empty only this step drops out.
    Add(&plan, Step::kStageFile, PathBelow(parent, {"AP", "Win2KXP", "jobproc.dll"}),
        PathBelow(sys.print_processor_dir, {"jobproc.dll"}));
  }
  Add(&plan, Step::kInstallProgram, PathBelow(parent, {"AP", sys.nt_family ? "Win2KXP" : "Win98ME", "inkwatch.exe"}),
      PathBelow(sys.system_dir, {"inkwatch.exe"}));
  return plan;
}

Plan UpdatePlan(const BuildOptions& build, const SystemFolders& sys, const std::string& source,
                const std::string& destination) {
  Plan plan;
  const std::string parent = Parent(source);
  if (!build.full_update) {
    // The earlier build ends here, with neither the scanner's files nor the access steps.
    Add(&plan, Step::kCopyFolder, PathBelow(parent, {"Update"}), destination);
    return plan;
  }
  // Windows 9x replaces no file at restart.
  if (sys.nt_family) Add(&plan, Step::kStageFolder, PathBelow(parent, {"Update"}), destination);
  // The copies are added as Update2, then Update3; where both hold a file of the same name, the
  // later copy is the one that stays.
  if (sys.language_id != kChinesePrc) Add(&plan, Step::kCopyFolder, PathBelow(parent, {"Update2"}), destination);
  Add(&plan, Step::kCopyFolder, PathBelow(parent, {"Update3"}), destination);
  Add(&plan, Step::kCopyFolder, PathBelow(Root(source), {"Scanner", "Update"}), ScannerHostFolder(sys));
  if (sys.nt_family) {
    // Access comes after the copies, so that a data file they have just put in place is covered
    // too.
    Add(&plan, Step::kGrantAccess, std::string(), PathBelow(sys.windows_dir, {"pconfig.dat"}));
    Add(&plan, Step::kGrantAccess, std::string(), PathBelow(destination, {"QV28PD.dat"}));
  }
  return plan;
}

Plan TXDllPlan(const SystemFolders& sys, const std::string& source) {
  Plan plan;
  Add(&plan, Step::kCopyFile, PathBelow(Root(source), {"SetupDll", "TXInst02.dll"}),
      PathBelow(sys.system_dir, {"TXInst02.dll"}));
  return plan;
}

// Only the file name of the target is kept: staging folder D:\Stage and target
// C:\WINNT\system32\langmon.dll give D:\Stage\langmon.dll. Targets sharing a file name therefore
// need different staging folders.
bool PlanStaging(const std::string& staging_dir, const std::string& target, StagedReplacement* out) {
  std::size_t cut = target.size();
  while (cut > 0 && !IsSeparator(target[cut - 1])) --cut;
  const std::string_view name = std::string_view(target).substr(cut);
  // A target that ends in a separator has an empty name; joining it would give the staging folder
  // itself as the staged file.
  if (staging_dir.empty() || name.empty()) return false;
  std::string staged;
  if (!JoinPath(&staged, staging_dir, name)) return false;
  // `out` is written only after the last check, so a caller that gets false finds it unchanged.
  out->staged = std::move(staged);
  out->target = target;
  return true;
}

}  // namespace qsetup
