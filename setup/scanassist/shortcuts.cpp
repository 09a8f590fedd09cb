// The scanner set-up extension's shortcuts.
#include "setup/scanassist/shortcuts.h"

#include <objbase.h>
#include <shlobj.h>

#include "setup/core/scan_paths.h"
#include "setup/shell/setup_win.h"
#include "shared/win/utf8.h"

namespace qscanassist {
namespace {

// COM for this thread for the life of the object.
class ComScope {
 public:
  ComScope() : result_(CoInitialize(nullptr)) {}
  ~ComScope() {
    // CoInitialize also succeeds, with S_FALSE, when the thread already had COM, and that call
    // must be balanced too. A failed one must not be, or it would undo someone else's.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

// A shell folder's path, created when missing; empty when it cannot be had.
std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE)) return std::string();
  return path;
}

}  // namespace

// Writes one .lnk file and returns the first failure of creating the object, getting its file
// interface or saving. Empty arguments or an empty icon leave the link's defaults.
HRESULT CreateShellLink(const std::string& program, const std::string& link, const std::string& description,
                        const std::string& arguments, const std::string& icon) {
  if (program.empty() || link.empty()) return E_INVALIDARG;
  // Declared ahead of the interface pointers, which are released before the return, so COM is
  // closed only after the last Release.
  ComScope com;
  IShellLinkA* shell_link = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(&shell_link));
  if (FAILED(result)) return result;
  shell_link->SetPath(program.c_str());
  shell_link->SetDescription(description.c_str());
  if (!arguments.empty()) shell_link->SetArguments(arguments.c_str());
  if (!icon.empty()) shell_link->SetIconLocation(icon.c_str(), 0);
  IPersistFile* file = nullptr;
  // The same object saves itself through IPersistFile, which takes the file name in wide
  // characters only.
  result = shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) {
    result = file->Save(qwin::WideFromAnsi(link.c_str()).c_str(), TRUE);
    file->Release();
  }
  shell_link->Release();
  return result;
}

// The link's file name is made from the description, and an empty one ends the call before
// anything is written.
HRESULT CreateUninstallLink(const std::string& description, const std::string& folder) {
  const std::string link = qsetup::LinkFile(folder, description);
  if (link.empty()) return E_INVALIDARG;
  const qsetup::UninstallLink uninstall =
      qsetup::UninstallShortcut(qsetup::shell::SystemDir(), qsetup::shell::WindowsDir(), qsetup::shell::NtFamily());
  return CreateShellLink(uninstall.program, link, description, qsetup::kUninstallArguments, uninstall.icon);
}

// The order matters: the desktop shortcut is written first because the menu's is a copy of it.
// Failures are not reported to the caller.
void CreateLinkAndMenu(const std::string& program, const std::string& description,
                       const std::string& uninstall_description, const std::string& folder_name) {
  const std::string desktop = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  // The NT family has a programs menu shared by all users; otherwise the current user's is taken.
  const std::string programs = ShellFolder(qsetup::shell::NtFamily() ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS);
  const qsetup::ShortcutPaths paths =
      qsetup::ShortcutFiles(desktop, programs, description, uninstall_description, folder_name);
  const bool on_desktop = SUCCEEDED(CreateShellLink(program, paths.desktop_link, description));
  // The menu folder is made whether or not the desktop shortcut was.
  if (paths.menu_folder.empty()) return;
  // CreateDirectoryA makes the last level only, so the folder above must already exist.
  if (!qsetup::shell::IsFolder(paths.menu_folder)) CreateDirectoryA(paths.menu_folder.c_str(), nullptr);
  // Without a new desktop shortcut there is nothing to copy, and an older file of that name must
  // not be taken for it.
  if (on_desktop && !paths.menu_link.empty()) qsetup::shell::CopyOver(paths.desktop_link, paths.menu_link);
  // Does not depend on the desktop shortcut, so the uninstall entry is attempted even if that one
  // failed.
  CreateUninstallLink(uninstall_description, paths.menu_folder);
}

}  // namespace qscanassist
