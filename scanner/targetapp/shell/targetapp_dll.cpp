// TargetApp.dll: the 18 stdcall exports over the catalog core. The handle
// is the address of an AppCatalog; every export but the two that make and
// free it answers E_FAIL for a null handle.
#include <windows.h>

#include <new>
#include <type_traits>

#include "scanner/targetapp/core/catalog.h"
#include "scanner/targetapp/shell/ole_files.h"
#include "scanner/targetapp/shell/windows_sources.h"
#include "scanner/targetapp/targetapp_api.h"
#include "shared/win/export_guard.h"

namespace {

using targetapp::AppCatalog;
using targetapp::api::Handle;
using targetapp::api::Result;

// Exposes catalog operations as flat C functions, with the address of an AppCatalog travelling as
// an opaque handle. NewTargetApp makes the object and FreeTargetApp deletes it; the exports
// between them pass their handle to OnCatalog, which casts it back and runs a small lambda under
// qwin::Guarded. A caller creates first, passes the handle by value to the working exports, and
// frees last through the handle's address. Catalogs made here share one file provider and one set
// of system sources. The assertions at the end tie the definitions to the pointer types that
// callers use.
constexpr Result kFail = targetapp::kFail;

// The two statics are built on the first call and shared by later ones, so they outlive an
// ordinary catalog that is freed before the DLL unloads.
AppCatalog* NewCatalog() {
  static targetapp::shell::OleFiles files;
  static targetapp::shell::WindowsSources sources;
  // With std::nothrow a failed allocation gives null, which NewTargetApp reports as kFail. An
  // exception from the constructor itself still travels up to the guard there.
  return new (std::nothrow) AppCatalog(files, sources);
}

// Runs `body` on the catalog behind `h`, guarded; E_FAIL for a null handle.
template <typename Body>
Result OnCatalog(const char* where, Handle h, Body&& body) {
  // Only null is recognised here. Any other value must be an address that NewTargetApp gave and
  // FreeTargetApp has not yet taken back.
  if (h == nullptr) return kFail;
  // The cast must name the same type that NewCatalog returned, because a void pointer keeps no
  // type to check or adjust by.
  return qwin::Guarded(where, kFail, [&] { return body(*static_cast<AppCatalog*>(h)); });
}

}  // namespace

extern "C" {

Result WINAPI NewTargetApp(Handle* handle) {
  return qwin::Guarded("NewTargetApp", kFail, [&]() -> Result {
    // A missing out pointer answers kPointer here, while FreeTargetApp answers kFail for the same
    // mistake.
    if (handle == nullptr) return targetapp::kPointer;
    *handle = NewCatalog();
    // After a failed allocation the caller's handle is already null, so it holds no leftover
    // value.
    return *handle ? targetapp::kOk : kFail;
  });
}

// Takes the handle's address, not its value, so that the caller's variable can be cleared.
Result WINAPI FreeTargetApp(Handle* handle) {
  return qwin::Guarded("FreeTargetApp", kFail, [&]() -> Result {
    if (handle == nullptr) return kFail;
    // The handle is copied and cleared before the delete, so the caller's variable is null while
    // the destructor runs. Freeing the same variable again deletes null, which does nothing, and
    // answers kOk.
    auto* catalog = static_cast<AppCatalog*>(*handle);
    *handle = nullptr;
    delete catalog;
    return targetapp::kOk;
  });
}

Result WINAPI OpenApFile(Handle h, const char* path, std::uint32_t mode) {
  return OnCatalog("OpenApFile", h, [&](AppCatalog& c) { return c.OpenApFile(path, mode); });
}

Result WINAPI CloseFile(Handle h) {
  return OnCatalog("CloseFile", h, [&](AppCatalog& c) { return c.CloseFile(); });
}

// Forwards to a method of another name, CopyInstalledApps, with the catalog path first and the
// installed path second.
Result WINAPI SearchInstalledAp(Handle h, const char* catalogPath, const char* installedPath) {
  return OnCatalog("SearchInstalledAp", h,
                   [&](AppCatalog& c) { return c.CopyInstalledApps(catalogPath, installedPath); });
}

// The mask may combine several class bits, unlike the classBit parameters of the exports that
// address one target by its display name.
Result WINAPI FindFirst(Handle h, AppBaseInfo* record, std::uint32_t classMask) {
  return OnCatalog("FindFirst", h, [&](AppCatalog& c) { return c.FindFirst(record, classMask); });
}

Result WINAPI FindNext(Handle h, AppBaseInfo* record) {
  return OnCatalog("FindNext", h, [&](AppCatalog& c) { return c.FindNext(record); });
}

// Takes no name or index: the data belongs to the record that FindFirst or FindNext gave last.
Result WINAPI GetExtData(Handle h, void* buffer, std::uint32_t size) {
  return OnCatalog("GetExtData", h, [&](AppCatalog& c) { return c.GetExtData(buffer, size); });
}

Result WINAPI EndFind(Handle h) {
  return OnCatalog("EndFind", h, [&](AppCatalog& c) { return c.EndFind(); });
}

Result WINAPI ReadTargetApp(Handle h, AppBaseInfo* record, std::uint32_t classBit, const char* displayName) {
  return OnCatalog("ReadTargetApp", h, [&](AppCatalog& c) { return c.ReadTargetApp(record, classBit, displayName); });
}

Result WINAPI ReadApExtData(Handle h, void* buffer, std::uint32_t size, std::uint32_t classBit,
                            const char* displayName) {
  return OnCatalog("ReadApExtData", h,
                   [&](AppCatalog& c) { return c.ReadApExtData(buffer, size, classBit, displayName); });
}

Result WINAPI WriteTargetApp(Handle h, const AppBaseInfo* record) {
  return OnCatalog("WriteTargetApp", h, [&](AppCatalog& c) { return c.WriteTargetApp(record); });
}

// A null displayName is a valid request and deletes the whole class, not one target.
Result WINAPI DeleteTargetApp(Handle h, std::uint32_t classBit, const char* displayName) {
  return OnCatalog("DeleteTargetApp", h, [&](AppCatalog& c) { return c.DeleteTargetApp(classBit, displayName); });
}

// Only the low 16 bits of jobIndex select the job, so 0x10000 addresses the same job as 0.
Result WINAPI SetJobTargetApp(Handle h, const AppBaseInfo* record, std::uint32_t jobIndex) {
  return OnCatalog("SetJobTargetApp", h, [&](AppCatalog& c) { return c.SetJobTargetApp(record, jobIndex); });
}

Result WINAPI Index2Info(Handle h, std::uint32_t jobIndex, AppBaseInfo* record) {
  return OnCatalog("Index2Info", h, [&](AppCatalog& c) { return c.Index2Info(jobIndex, record); });
}

Result WINAPI Index2ExtData(Handle h, std::uint32_t jobIndex, void* buffer, std::uint32_t size) {
  return OnCatalog("Index2ExtData", h, [&](AppCatalog& c) { return c.Index2ExtData(jobIndex, buffer, size); });
}

Result WINAPI ReadJobApCat(Handle h, void* record) {
  return OnCatalog("ReadJobApCat", h, [&](AppCatalog& c) { return c.ReadJobApCat(record); });
}

Result WINAPI WriteJobApCat(Handle h, const void* record) {
  return OnCatalog("WriteJobApCat", h, [&](AppCatalog& c) { return c.WriteJobApCat(record); });
}

}  // extern "C"

// The exports have exactly the types their callers look them up as.
namespace api = targetapp::api;
// The comparison covers the calling convention too where it is part of the function type, as on
// 32-bit Windows. A changed parameter then stops the build here instead of corrupting the stack of
// a caller that bound the export by name.
static_assert(std::is_same_v<decltype(&NewTargetApp), api::PFN_NewTargetApp>);
static_assert(std::is_same_v<decltype(&FreeTargetApp), api::PFN_FreeTargetApp>);
static_assert(std::is_same_v<decltype(&OpenApFile), api::PFN_OpenApFile>);
static_assert(std::is_same_v<decltype(&CloseFile), api::PFN_CloseFile>);
static_assert(std::is_same_v<decltype(&SearchInstalledAp), api::PFN_SearchInstalledAp>);
static_assert(std::is_same_v<decltype(&FindFirst), api::PFN_FindFirst>);
static_assert(std::is_same_v<decltype(&FindNext), api::PFN_FindNext>);
static_assert(std::is_same_v<decltype(&GetExtData), api::PFN_GetExtData>);
static_assert(std::is_same_v<decltype(&EndFind), api::PFN_EndFind>);
static_assert(std::is_same_v<decltype(&ReadTargetApp), api::PFN_ReadTargetApp>);
static_assert(std::is_same_v<decltype(&ReadApExtData), api::PFN_ReadApExtData>);
static_assert(std::is_same_v<decltype(&WriteTargetApp), api::PFN_WriteTargetApp>);
static_assert(std::is_same_v<decltype(&DeleteTargetApp), api::PFN_DeleteTargetApp>);
static_assert(std::is_same_v<decltype(&SetJobTargetApp), api::PFN_SetJobTargetApp>);
static_assert(std::is_same_v<decltype(&Index2Info), api::PFN_Index2Info>);
static_assert(std::is_same_v<decltype(&Index2ExtData), api::PFN_Index2ExtData>);
static_assert(std::is_same_v<decltype(&ReadJobApCat), api::PFN_ReadJobApCat>);
static_assert(std::is_same_v<decltype(&WriteJobApCat), api::PFN_WriteJobApCat>);
