// profstore.dll's exports as the libraries that load it by name call them:
// one function type per signature, the export names beside them.
#pragma once

#include <cstdint>

#include "printer/settings/store_records.h"

#if defined(_WIN32)
#define PROFSTORE_CALL __stdcall
#else
#define PROFSTORE_CALL
#endif

namespace profstore::api {

using Handle = void*;

// Paths are UTF-16; mode is the platform's STGM access flags (0x1000 creates
// a missing file). After -10 the handle is valid and must be closed.
// OpenConfigStream, OpenProfileStream, OpenWMStream, OpenBGStream
using OpenStreamFn = int(PROFSTORE_CALL*)(const wchar_t* path, std::uint32_t mode, Handle* handle);
// CloseConfigStream (= CloseWMStream = CloseBGStream), CloseProfileStream
using CloseStreamFn = int(PROFSTORE_CALL*)(Handle handle);

// GetConfig, GetRes, GetMedia, GetBinName, GetSrcForm, GetDstForm
using GetRecordsFn = int(PROFSTORE_CALL*)(Handle handle, void* buffer, std::uint32_t size);
// SetConfig, SetRes, SetMedia, SetBinName, SetSrcForm, SetDstForm
using SetRecordsFn = int(PROFSTORE_CALL*)(Handle handle, const void* buffer, std::uint32_t size);

// GetProfile, GetWaterMark, GetBackground
using GetNamedFn = int(PROFSTORE_CALL*)(Handle handle, const wchar_t* name, void* record, std::uint32_t size);
// SetProfile, SetWaterMark, SetBackground
using SetNamedFn = int(PROFSTORE_CALL*)(Handle handle, const wchar_t* name, const void* record, std::uint32_t size);
// DelProfile, DelWaterMark (= DelBackground)
using DelNamedFn = int(PROFSTORE_CALL*)(Handle handle, const wchar_t* name);

// Entry numbers are taken by their low 16 bits; 10000 or more gives -3.
// GetIndexFromWMName (= GetIndexFromBGName)
using IndexFromNameFn = int(PROFSTORE_CALL*)(Handle handle, const wchar_t* name, std::uint16_t* number);
// GetWMNameFromIndex (= GetBGNameFromIndex); the buffer holds 130 characters
using NameFromIndexFn = int(PROFSTORE_CALL*)(Handle handle, wchar_t* name, std::uint32_t number);
// GetWaterMarkFromIndex, GetBackgroundFromIndex
using GetByIndexFn = int(PROFSTORE_CALL*)(Handle handle, std::uint32_t number, void* record, std::uint32_t size);
// SetWaterMarkFromIndex, SetBackgroundFromIndex
using SetByIndexFn = int(PROFSTORE_CALL*)(Handle handle, std::uint32_t number, const void* record,
                                          std::uint32_t size);
// DelWaterMarkFromIndex (= DelBackgroundFromIndex)
using DelByIndexFn = int(PROFSTORE_CALL*)(Handle handle, std::uint32_t number);
// FindNextWM: the name buffer holds 130 characters
using FindNextWMFn = int(PROFSTORE_CALL*)(Handle handle, wchar_t* name, void* record, std::uint32_t size,
                                          std::uint16_t* number);
// FindNextBG
using FindNextBGFn = int(PROFSTORE_CALL*)(Handle handle, void* record, std::uint32_t size, std::uint16_t* number);
// EndFindWM (= EndFindBG)
using EndFindFn = int(PROFSTORE_CALL*)(Handle handle);

// Library and file names as the callers load them from the driver's folder.
constexpr wchar_t kLibraryName[] = L"profstore.dll";
constexpr wchar_t kStoreFile[] = L"QV28PD.dat";

// Open modes the callers use.
constexpr std::uint32_t kModeReadDenyWrite = 0x20;  // STGM_READ | STGM_SHARE_DENY_WRITE
constexpr std::uint32_t kModeReadWrite = 0x12;      // STGM_READWRITE | STGM_SHARE_EXCLUSIVE
constexpr std::uint32_t kModeCreate = 0x1000;       // STGM_CREATE

}  // namespace profstore::api
