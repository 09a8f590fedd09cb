// The printer set-up extension's file steps.
#include "setup/printassist/run_steps.h"

#include <windows.h>

#include "setup/core/inst_ini.h"
#include "setup/core/paths.h"
#include "setup/printassist/access_entries.h"
#include "setup/shell/setup_win.h"
#include "shared/win/launch.h"

namespace qprintassist {
namespace {

// Carries out a plan of file steps for the printer set-up extension, one after another, on the
// running system. ThisSystem gathers the folders, Windows family and language, and
// LanguageFolderOf uses that language to pick a folder name out of an ini file. RunPlan then sends
// each step to a helper for copying, staging until restart, or installing a program. The helpers
// return nothing, so a step that fails does not stop the ones after it.
constexpr std::size_t kInstIniLimit = 64 * 1024;
constexpr char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunValue[] = "MFP_TX6200";

// Calls `each` with the full path of every file of the folder and its name;
// a failed step of the listing ends the walk. False when the folder is not
// there.
template <typename Each>
bool ForEachFile(const std::string& folder, Each each) {
  if (!qsetup::shell::IsFolder(folder)) return false;
  std::string pattern;
  if (!qsetup::JoinPath(&pattern, folder, "*.*")) return false;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern.c_str(), &found);
  // The folder exists at this point, so a listing that cannot start still answers true, like a
  // walk that met no files.
  if (find == INVALID_HANDLE_VALUE) return true;
  do {
    const std::string name = found.cFileName;
    // Subfolders are left out, so the walk covers one level only. The continue jumps to the loop's
    // condition, which fetches the next entry.
    if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    std::string path;
    if (qsetup::JoinPath(&path, folder, name)) each(path, name);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return true;
}

// Copies one level of files under their own names. CopyFileA does not create folders, so `to` must
// exist before, for instance through an earlier kMakeFolder step.
void CopyFolder(const qsetup::BuildOptions& build, const std::string& from, const std::string& to) {
  ForEachFile(from, [&](const std::string& file, const std::string& name) {
    std::string target;
    if (!qsetup::JoinPath(&target, to, name)) return;
    if (build.clear_source_attributes) qsetup::shell::ClearAttributes(file);
    // CopyFileA refuses to overwrite a hidden or read-only file, so the old target's attributes
    // have to go before the copy.
    if (build.clear_target_attributes) qsetup::shell::ClearAttributes(target);
    CopyFileA(file.c_str(), target.c_str(), FALSE);
  });
}

// Copies the new file into the staging area and schedules, for the next
// restart, the target's deletion and then the staged copy's renaming.
void StageFile(const std::string& from, const std::string& to) {
  if (!qsetup::shell::Exists(from)) return;
  qsetup::shell::ClearAttributes(from);
  qsetup::shell::ClearAttributes(to);
  qsetup::StagedReplacement staging;
  if (!qsetup::PlanStaging(StagingArea(qsetup::shell::TempDir()), to, &staging)) return;
  if (!CopyFileA(from.c_str(), staging.staged.c_str(), FALSE)) return;
  // CopyFileA carries the source's attributes over to the copy, so the staged file gets its own
  // clearing.
  qsetup::shell::ClearAttributes(staging.staged);
  // A null new name with the delay flag means deletion at the next restart. Windows carries out
  // delayed moves in the order they were requested, so this request must come before the renaming.
  if (!MoveFileExA(staging.target.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return;
  MoveFileExA(staging.staged.c_str(), staging.target.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
}

void StageFolder(const std::string& from, const std::string& to) {
  ForEachFile(from, [&](const std::string& file, const std::string& name) {
    std::string target;
    if (qsetup::JoinPath(&target, to, name)) StageFile(file, target);
  });
}

// The status monitor: copied, registered to start at logon, started now.
void InstallProgram(const std::string& from, const std::string& to) {
  if (!qsetup::shell::Exists(from)) return;
  qsetup::shell::CopyOver(from, to);
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    // The size of a REG_SZ value counts the closing null: a path of 20 characters is written as 21
    // bytes.
    RegSetValueExA(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(to.c_str()),
                   static_cast<DWORD>(to.size() + 1));
    RegCloseKey(key);
  }
  // Runs whether or not the registry key could be opened, so the start at logon and the start now
  // do not depend on each other.
  qwin::ShellExecuteSeamA(nullptr, nullptr, to.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

qsetup::SystemFolders ThisSystem() {
  qsetup::SystemFolders sys;
  sys.system_dir = qsetup::shell::SystemDir();
  sys.windows_dir = qsetup::shell::WindowsDir();
  sys.nt_family = qsetup::shell::NtFamily();
  // Asked for on the NT family only; elsewhere the field keeps its initial value.
  if (sys.nt_family) sys.print_processor_dir = qsetup::shell::PrintProcessorDir();
  sys.language_id = qsetup::shell::SystemLanguage();
  return sys;
}

// An empty result covers three cases alike: no ini path could be formed, the file could not be
// read within kInstIniLimit, or LanguageFolder itself gave nothing.
std::string LanguageFolderOf(const qsetup::SystemFolders& sys, const std::string& source) {
  const std::string ini = qsetup::InstIniPath(source);
  if (ini.empty()) return std::string();
  const std::optional<std::string> text = qsetup::shell::ReadSmallFile(ini, kInstIniLimit);
  return text ? qsetup::LanguageFolder(*text, sys.language_id) : std::string();
}

// Steps run strictly in plan order, so a folder must be made before the step that fills it.
void RunPlan(const qsetup::BuildOptions& build, const qsetup::Plan& plan) {
  for (const qsetup::FileStep& s : plan) {
    switch (s.step) {
      case qsetup::Step::kCopyFolder:
        CopyFolder(build, s.from, s.to);
        break;
      case qsetup::Step::kCopyFile:
        qsetup::shell::CopyOver(s.from, s.to);
        break;
      case qsetup::Step::kMakeFolder:
        // CreateDirectoryA makes only the last folder of the path; its parent must exist already.
        if (!qsetup::shell::IsFolder(s.to)) CreateDirectoryA(s.to.c_str(), nullptr);
        break;
      case qsetup::Step::kStageFolder:
        StageFolder(s.from, s.to);
        break;
      case qsetup::Step::kStageFile:
        StageFile(s.from, s.to);
        break;
      case qsetup::Step::kInstallProgram:
        InstallProgram(s.from, s.to);
        break;
      case qsetup::Step::kGrantAccess:
        GrantUsersModify(s.to);
        break;
    }
  }
}

}  // namespace qprintassist
