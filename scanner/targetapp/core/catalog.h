// AppCatalog: the object behind every TargetApp handle. One open catalog
// file, and one enumeration of its targets class by class with two element
// enumerators kept side by side: one for the records, one for their extra
// data.
#pragma once

#include <cstdint>
#include <memory>

#include "scanner/targetapp/core/storage.h"
#include "shared/app_base_info.h"

namespace targetapp {

class SystemSources;

class AppCatalog {
 public:
  // Both must outlive the object.
  AppCatalog(CompoundFiles& files, SystemSources& sources) : files_(files), sources_(sources) {}
  // Ends any enumeration, then closes the file.
  virtual ~AppCatalog();
  // Derives the installed-target catalog (search.cpp).
  virtual HResult CopyInstalledApps(const char* catalogPath, const char* installedPath);

  AppCatalog(const AppCatalog&) = delete;
  AppCatalog& operator=(const AppCatalog&) = delete;

  HResult OpenApFile(const char* path, std::uint32_t mode);
  HResult CloseFile();

  HResult FindFirst(AppBaseInfo* record, std::uint32_t classMask);
  HResult FindNext(AppBaseInfo* record);
  HResult GetExtData(void* buffer, std::uint32_t size);
  HResult EndFind();

  HResult ReadTargetApp(AppBaseInfo* record, std::uint32_t classBit, const char* displayName);
  HResult ReadApExtData(void* buffer, std::uint32_t size, std::uint32_t classBit, const char* displayName);
  HResult WriteTargetApp(const AppBaseInfo* record);
  HResult DeleteTargetApp(std::uint32_t classBit, const char* displayName);

  HResult SetJobTargetApp(const AppBaseInfo* record, std::uint32_t jobIndex);
  HResult Index2Info(std::uint32_t jobIndex, AppBaseInfo* record);
  HResult Index2ExtData(std::uint32_t jobIndex, void* buffer, std::uint32_t size);
  HResult ReadJobApCat(void* record);
  HResult WriteJobApCat(const void* record);

  bool FileOpen() const { return root_ != nullptr; }
  // An enumeration holds its class storage until EndFind, DeleteTargetApp,
  // the next FindFirst or the destruction, also after it ran to its end.
  bool Enumerating() const { return classStorage_ != nullptr; }

 private:
  HResult NextClass();
  HResult NextRecord(AppBaseInfo* record);
  // Moves the extra-data enumerator past one element without reading it.
  void SkipExtData();
  // Writes `record` as a target of its class in `root` (step 1 of a write).
  HResult WriteTargetTo(Storage& root, const AppBaseInfo& record);
  HResult DisplayName(const char* text, std::size_t capacity, Name* name);
  struct OpenedTarget {
    std::unique_ptr<Storage> cls;
    std::unique_ptr<Storage> target;  // released first
  };
  HResult OpenTarget(std::uint32_t classBit, const char* displayName, OpenedTarget* opened);

  CompoundFiles& files_;
  SystemSources& sources_;
  // Destroyed bottom-up: the enumerators before their storage, the root last.
  std::unique_ptr<Storage> root_;
  std::unique_ptr<Storage> classStorage_;
  std::unique_ptr<ElementEnum> recordEnum_;
  std::unique_ptr<ElementEnum> extraEnum_;
  std::uint32_t remainingMask_ = 0;
};

}  // namespace targetapp
