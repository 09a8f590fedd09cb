// Test helper: StiBridge.dll loaded as its client loads it, with its seven
// exports bound.
#pragma once

#include <windows.h>

#include "scanner/stibridge/aspi_records.h"

namespace stibridge_test {

struct AspiDll {
  HMODULE module = nullptr;
  PFN_GetASPI32SupportInfo GetASPI32SupportInfo = nullptr;
  PFN_GetASPI32SupportInfoEx GetASPI32SupportInfoEx = nullptr;
  PFN_SendASPI32Command SendASPI32Command = nullptr;
  PFN_ASPIReadData ASPIReadData = nullptr;
  PFN_ASPIWriteData ASPIWriteData = nullptr;
  PFN_ASPIReadCommand ASPIReadCommand = nullptr;
  PFN_ASPIWriteCommand ASPIWriteCommand = nullptr;
  int bound = 0;

  // `path` of the library: a bare name or a full path.
  explicit AspiDll(const wchar_t* path);
  ~AspiDll();
  AspiDll(const AspiDll&) = delete;
  AspiDll& operator=(const AspiDll&) = delete;
};

}  // namespace stibridge_test
