// Test helper: TargetApp.dll loaded by name as the scan dialog loads it,
// with all 18 exports bound; a catalog handle; and a private folder for the
// test's catalog files.
#pragma once

#include <windows.h>

#include <string>

#include "scanner/targetapp/targetapp_api.h"

namespace targetapp_test {

struct Exports {
  HMODULE module = nullptr;
  targetapp::api::PFN_NewTargetApp NewTargetApp = nullptr;
  targetapp::api::PFN_FreeTargetApp FreeTargetApp = nullptr;
  targetapp::api::PFN_OpenApFile OpenApFile = nullptr;
  targetapp::api::PFN_CloseFile CloseFile = nullptr;
  targetapp::api::PFN_SearchInstalledAp SearchInstalledAp = nullptr;
  targetapp::api::PFN_FindFirst FindFirst = nullptr;
  targetapp::api::PFN_FindNext FindNext = nullptr;
  targetapp::api::PFN_GetExtData GetExtData = nullptr;
  targetapp::api::PFN_EndFind EndFind = nullptr;
  targetapp::api::PFN_ReadTargetApp ReadTargetApp = nullptr;
  targetapp::api::PFN_ReadApExtData ReadApExtData = nullptr;
  targetapp::api::PFN_WriteTargetApp WriteTargetApp = nullptr;
  targetapp::api::PFN_DeleteTargetApp DeleteTargetApp = nullptr;
  targetapp::api::PFN_SetJobTargetApp SetJobTargetApp = nullptr;
  targetapp::api::PFN_Index2Info Index2Info = nullptr;
  targetapp::api::PFN_Index2ExtData Index2ExtData = nullptr;
  targetapp::api::PFN_ReadJobApCat ReadJobApCat = nullptr;
  targetapp::api::PFN_WriteJobApCat WriteJobApCat = nullptr;
  int bound = 0;  // exports found

  Exports();
  ~Exports();
  Exports(const Exports&) = delete;
  Exports& operator=(const Exports&) = delete;
};

// The library of the test program, loaded once.
const Exports& Dll();

// A catalog object made with NewTargetApp and freed with FreeTargetApp.
class Catalog {
 public:
  Catalog();
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;
  targetapp::api::Handle h = nullptr;
};

// A folder of the test program's own, emptied and removed when it goes.
class Folder {
 public:
  explicit Folder(const char* tag);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string Path(const char* file) const { return folder_ + "\\" + file; }

 private:
  std::string folder_;
};

}  // namespace targetapp_test
