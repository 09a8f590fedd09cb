// Signatures of TargetApp.dll's 18 exports, for the callers that load it by
// name (the scan dialog, the set-up program, the tests): stdcall, HRESULT
// results, the catalog handle first.
#pragma once

#include <cstdint>

#include "shared/app_base_info.h"

#if defined(_WIN32) && !defined(_WIN64)
// On 32-bit Windows the callee removes the arguments from the stack, so both sides must agree on
// this. Elsewhere the macro is empty and the platform's usual convention applies.
#define TARGETAPP_CALL __attribute__((stdcall))
#else
#define TARGETAPP_CALL
#endif

namespace targetapp::api {

// Supplies what a run-time loader needs: the library name, file names, storage modes and one
// pointer type per export. A caller loads the library, looks up an export and stores it in the
// PFN_ type that ends in the same name. The DLL's source asserts its definitions against these
// types, so a signature has to change in both places together.
constexpr const wchar_t* kLibraryName = L"TargetApp.dll";
// Starts with a backslash because it is appended to a folder that has none at its end.
constexpr const char* kCatalogFile = "\\TargetApp.dat";
constexpr const char* kInstalledFile = "\\InTargetApp.dat";
// Storage modes of OpenApFile.
constexpr std::uint32_t kOpenRead = 0x10;
// Read and write access (2) with exclusive sharing (0x10); a missing file is not created.
constexpr std::uint32_t kOpenReadWrite = 0x12;
// Adds the create flag 0x1000 to kOpenReadWrite.
constexpr std::uint32_t kOpenCreate = 0x1012;

using Result = std::int32_t;  // HRESULT
using Handle = void*;

// Making and freeing take the handle's address, because both write to the caller's variable; the
// other exports take its value.
typedef Result(TARGETAPP_CALL* PFN_NewTargetApp)(Handle* handle);
typedef Result(TARGETAPP_CALL* PFN_FreeTargetApp)(Handle* handle);
typedef Result(TARGETAPP_CALL* PFN_OpenApFile)(Handle h, const char* path, std::uint32_t mode);
typedef Result(TARGETAPP_CALL* PFN_CloseFile)(Handle h);
typedef Result(TARGETAPP_CALL* PFN_SearchInstalledAp)(Handle h, const char* catalogPath, const char* installedPath);
typedef Result(TARGETAPP_CALL* PFN_FindFirst)(Handle h, AppBaseInfo* record, std::uint32_t classMask);
typedef Result(TARGETAPP_CALL* PFN_FindNext)(Handle h, AppBaseInfo* record);
typedef Result(TARGETAPP_CALL* PFN_GetExtData)(Handle h, void* buffer, std::uint32_t size);
typedef Result(TARGETAPP_CALL* PFN_EndFind)(Handle h);
typedef Result(TARGETAPP_CALL* PFN_ReadTargetApp)(Handle h, AppBaseInfo* record, std::uint32_t classBit,
                                                  const char* displayName);
// Buffer and size come before the class bit and name, in the order of GetExtData.
typedef Result(TARGETAPP_CALL* PFN_ReadApExtData)(Handle h, void* buffer, std::uint32_t size, std::uint32_t classBit,
                                                  const char* displayName);
typedef Result(TARGETAPP_CALL* PFN_WriteTargetApp)(Handle h, const AppBaseInfo* record);
typedef Result(TARGETAPP_CALL* PFN_DeleteTargetApp)(Handle h, std::uint32_t classBit, const char* displayName);
typedef Result(TARGETAPP_CALL* PFN_SetJobTargetApp)(Handle h, const AppBaseInfo* record, std::uint32_t jobIndex);
typedef Result(TARGETAPP_CALL* PFN_Index2Info)(Handle h, std::uint32_t jobIndex, AppBaseInfo* record);
typedef Result(TARGETAPP_CALL* PFN_Index2ExtData)(Handle h, std::uint32_t jobIndex, void* buffer, std::uint32_t size);
// No size is passed: the tests read and write a job catalog of six bytes, and the caller's buffer
// has to hold it.
typedef Result(TARGETAPP_CALL* PFN_ReadJobApCat)(Handle h, void* record);
typedef Result(TARGETAPP_CALL* PFN_WriteJobApCat)(Handle h, const void* record);

}  // namespace targetapp::api
