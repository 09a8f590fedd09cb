// What each export of the printer set-up extension does, as a list of file
// steps the shell carries out: the current build and the earlier one differ
// only in their options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qsetup {

struct BuildOptions {
  // "Polyglot.dll" and "Install.msg" in the system directory's "FinchII"
  // folder (else "Polyglot.dll" and "install.msg" in the system directory).
  bool finch_folder;
  // The scanner host program's language folder is copied too.
  bool scanner_language;
  // Folder copies clear the target's attributes as well as the source's.
  bool clear_target_attributes;
  // langmon.dll and jobproc.dll are staged for the next restart.
  bool stage_monitor_and_processor;
  // Update is staged, Update2 (not for 2052), Update3 and the scanner's
  // Update are copied and users get access to the data files (else Update
  // is copied plainly).
  bool full_update;
  // Folder copies clear the source file's attributes before the copy.
  bool clear_source_attributes;
};

extern const BuildOptions kCurrentBuild;
extern const BuildOptions kEarlierBuild;

// The facts of the system the steps are built from.
struct SystemFolders {
  std::string system_dir;
  std::string windows_dir;
  std::string print_processor_dir;
  std::uint16_t language_id = 0;
  bool nt_family = true;
};

enum class Step {
  kCopyFolder,      // every file of `from` into folder `to`
  kCopyFile,        // `from` over `to`, the target's attributes cleared first
  kMakeFolder,      // `to`, when missing
  kStageFolder,     // every file of `from` staged to replace the same name in `to`
  kStageFile,       // `from` staged to replace `to`, when `from` exists
  kInstallProgram,  // the status monitor: `from` copied to `to`, registered, started
  kGrantAccess,     // users' modify access on `to`, when it exists
};

struct FileStep {
  Step step;
  std::string from;
  std::string to;
};

using Plan = std::vector<FileStep>;

// The exports' steps. `source` is the printer source folder, `destination`
// the driver folder, `language_folder` Inst.ini's answer (empty: none). A
// path that would not fit in a path buffer leaves its step out.
Plan PolyglotPlan(const BuildOptions& build, const SystemFolders& sys, const std::string& source,
                  const std::string& destination, const std::string& language_folder);
Plan StatusMonitorPlan(const BuildOptions& build, const SystemFolders& sys, const std::string& source);
Plan UpdatePlan(const BuildOptions& build, const SystemFolders& sys, const std::string& source,
                const std::string& destination);
Plan TXDllPlan(const SystemFolders& sys, const std::string& source);

// The Inst.ini beside the driver's language folders (parent\Polyglot\Inst.ini).
std::string InstIniPath(const std::string& source);

// The scanner host program's folder (Windows folder\Twain_32\Corvina6\TX6200).
std::string ScannerHostFolder(const SystemFolders& sys);

// A staged replacement: the new file is copied to `staged` (the staging area
// and the target's file name); at the next restart the target is deleted,
// then `staged` renamed to it, in that order. False when a path would not
// fit or the target has no file name.
struct StagedReplacement {
  std::string staged;
  std::string target;
};
bool PlanStaging(const std::string& staging_dir, const std::string& target, StagedReplacement* out);

}  // namespace qsetup
