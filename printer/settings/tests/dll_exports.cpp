// Loads profstore.dll and resolves its exports; per-program test folders.
#include "printer/settings/tests/dll_exports.h"
#include "shared/win/proc_lookup.h"

#include <cstdio>

namespace profstore_test {
namespace {

// The type of the member passed in decides the function pointer type. A name that is not found is
// only recorded, so one run reports all missing exports together.
template <class Fn>
void Resolve(Exports& e, Fn& fn, const char* name) {
  if (qwin::BindProc(e.module, name, fn)) {
    ++e.found;
  } else {
    ++e.missing;
    e.missingNames += std::string(name) + " ";
  }
}

// Empties the folder from the bottom up, because RemoveDirectoryW removes only empty folders. A
// folder that does not exist is no problem: the search fails and nothing is deleted.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      // Following these two entries would lead back into the same folder or up into its parent.
      if (name == L"." || name == L"..") continue;
      std::wstring path = folder + L"\\" + name;
      // DeleteFileW refuses a file marked read-only, so the attribute is cleared first.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &data));
    // An open search keeps the folder in use, so it is closed before the folder is removed.
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

// Uses the member's name as the export name too, so a member must be spelled exactly like its
// export.
#define PS_RESOLVE(name) Resolve(*this, name, #name)

Exports::Exports() : module(LoadLibraryW(profstore::api::kLibraryName)) {
  PS_RESOLVE(OpenConfigStream);
  PS_RESOLVE(OpenProfileStream);
  PS_RESOLVE(OpenWMStream);
  PS_RESOLVE(OpenBGStream);
  PS_RESOLVE(CloseConfigStream);
  PS_RESOLVE(CloseWMStream);
  PS_RESOLVE(CloseBGStream);
  PS_RESOLVE(CloseProfileStream);
  PS_RESOLVE(GetConfig);
  PS_RESOLVE(GetRes);
  PS_RESOLVE(GetMedia);
  PS_RESOLVE(GetBinName);
  PS_RESOLVE(GetSrcForm);
  PS_RESOLVE(GetDstForm);
  PS_RESOLVE(SetConfig);
  PS_RESOLVE(SetRes);
  PS_RESOLVE(SetMedia);
  PS_RESOLVE(SetBinName);
  PS_RESOLVE(SetSrcForm);
  PS_RESOLVE(SetDstForm);
  PS_RESOLVE(GetProfile);
  PS_RESOLVE(GetWaterMark);
  PS_RESOLVE(GetBackground);
  PS_RESOLVE(SetProfile);
  PS_RESOLVE(SetWaterMark);
  PS_RESOLVE(SetBackground);
  PS_RESOLVE(DelProfile);
  PS_RESOLVE(DelWaterMark);
  PS_RESOLVE(DelBackground);
  PS_RESOLVE(GetIndexFromWMName);
  PS_RESOLVE(GetIndexFromBGName);
  PS_RESOLVE(GetWMNameFromIndex);
  PS_RESOLVE(GetBGNameFromIndex);
  PS_RESOLVE(GetWaterMarkFromIndex);
  PS_RESOLVE(GetBackgroundFromIndex);
  PS_RESOLVE(SetWaterMarkFromIndex);
  PS_RESOLVE(SetBackgroundFromIndex);
  PS_RESOLVE(DelWaterMarkFromIndex);
  PS_RESOLVE(DelBackgroundFromIndex);
  PS_RESOLVE(FindNextWM);
  PS_RESOLVE(FindNextBG);
  PS_RESOLVE(EndFindWM);
  PS_RESOLVE(EndFindBG);
}

#undef PS_RESOLVE

Exports::~Exports() {
  // The function pointers are invalid from here on, so the object must outlive every call through
  // them.
  if (module) FreeLibrary(module);
}

TestFolder::TestFolder(const wchar_t* tag) {
  wchar_t here[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, here);
  wchar_t name[64];
  swprintf(name, 64, L"%ls-%lu", tag, GetCurrentProcessId());
  folder_ = std::wstring(here) + L"\\" + name;
  // Process ids come round again, so a folder left by an earlier run may have this name; each test
  // starts with an empty one.
  RemoveTree(folder_);
  CreateDirectoryW(folder_.c_str(), nullptr);
}

TestFolder::~TestFolder() { RemoveTree(folder_); }

}  // namespace profstore_test
