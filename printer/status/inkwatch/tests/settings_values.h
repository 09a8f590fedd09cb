// The Setting key's DWORDs the status monitor's tests set and read.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "printer/devlib/shell/registry.h"

namespace iwtest {

inline void SetSetting(const wchar_t* name, DWORD value) {
  ASSERT_TRUE(langmon::SetRegData(langmon::reg::kSetting, name, REG_DWORD, &value, sizeof value));
}

// 0xDEAD when it cannot be read.
inline DWORD Setting(const wchar_t* name) {
  DWORD value = 0xDEAD;
  langmon::GetRegData(langmon::reg::kSetting, name, &value, sizeof value);
  return value;
}

}  // namespace iwtest
