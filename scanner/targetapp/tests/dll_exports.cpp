// Loads TargetApp.dll and binds its exports; catalog handles and test folders.
#include "scanner/targetapp/tests/dll_exports.h"

#include <cstdio>

#include "shared/win/proc_lookup.h"

namespace targetapp_test {

// Loads the library once for the whole test program and gives tests objects that clean up after
// themselves. The constructor adds up the results of its binding calls in bound, so a test can
// tell whether exports were missing. Dll() shares that one binding, Catalog wraps a handle from
// NewTargetApp to FreeTargetApp, and Folder makes a scratch directory and removes it again.
Exports::Exports() : module(LoadLibraryW(targetapp::api::kLibraryName)) {
  bound = qwin::BindProc(module, "NewTargetApp", NewTargetApp) + qwin::BindProc(module, "FreeTargetApp", FreeTargetApp) +
          qwin::BindProc(module, "OpenApFile", OpenApFile) + qwin::BindProc(module, "CloseFile", CloseFile) +
          qwin::BindProc(module, "SearchInstalledAp", SearchInstalledAp) +
          qwin::BindProc(module, "FindFirst", FindFirst) + qwin::BindProc(module, "FindNext", FindNext) +
          qwin::BindProc(module, "GetExtData", GetExtData) + qwin::BindProc(module, "EndFind", EndFind) +
          qwin::BindProc(module, "ReadTargetApp", ReadTargetApp) +
          qwin::BindProc(module, "ReadApExtData", ReadApExtData) +
          qwin::BindProc(module, "WriteTargetApp", WriteTargetApp) +
          qwin::BindProc(module, "DeleteTargetApp", DeleteTargetApp) +
          qwin::BindProc(module, "SetJobTargetApp", SetJobTargetApp) +
          qwin::BindProc(module, "Index2Info", Index2Info) + qwin::BindProc(module, "Index2ExtData", Index2ExtData) +
          qwin::BindProc(module, "ReadJobApCat", ReadJobApCat) + qwin::BindProc(module, "WriteJobApCat", WriteJobApCat);
}

Exports::~Exports() {
  if (module) FreeLibrary(module);
}

const Exports& Dll() {
  // Loaded at the first call and kept until the program ends.
  static Exports exports;
  return exports;
}

Catalog::Catalog() {
  // The pointer is null if the export was not bound; the test then goes on without a catalog
  // instead of crashing here.
  if (Dll().NewTargetApp) Dll().NewTargetApp(&h);
}

Catalog::~Catalog() {
  if (Dll().FreeTargetApp) Dll().FreeTargetApp(&h);
}

Folder::Folder(const char* tag) {
  char here[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, here);
  char name[64];
  // The process id keeps test programs that run at the same time out of each other's folders.
  std::snprintf(name, sizeof name, "%s-%lu", tag, GetCurrentProcessId());
  folder_ = std::string(here) + "\\" + name;
  CreateDirectoryA(folder_.c_str(), nullptr);
}

Folder::~Folder() {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder_ + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // RemoveDirectoryA takes only an empty folder, so the files go first. Directories are
      // skipped, which covers the "." and ".." entries.
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((folder_ + "\\" + data.cFileName).c_str());
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  RemoveDirectoryA(folder_.c_str());
}

}  // namespace targetapp_test
