// The message boxes' form of the right-to-left rule of the dialogs
// (lmdlg::IsRightToLeft: Arabic and Hebrew user interfaces).
#pragma once

#include <cstdint>

#include "printer/devlib/dialogs/core/layout_rules.h"

namespace langmon {

// MB_RIGHT | MB_RTLREADING.
constexpr std::uint32_t kMessageBoxRtlFlags = 0x00080000 | 0x00100000;

// A message box type with the right-to-left flags when the language asks.
inline std::uint32_t MessageBoxTypeFor(std::uint32_t type, std::uint16_t langId) {
  return lmdlg::IsRightToLeft(langId) ? (type | kMessageBoxRtlFlags) : type;
}

}  // namespace langmon
