// The right-to-left rule of the message boxes and dialogs: a user-interface
// language whose primary language is Arabic (1) or Hebrew (13).
#pragma once

#include <cstdint>

namespace langmon {

// MB_RIGHT | MB_RTLREADING.
constexpr std::uint32_t kMessageBoxRtlFlags = 0x00080000 | 0x00100000;

// The primary language is the low 10 bits of a language id.
constexpr bool IsRightToLeftLanguage(std::uint16_t langId) {
  const unsigned primary = langId & 0x3FFu;
  return primary == 1 || primary == 13;
}

// A message box type with the right-to-left flags when the language asks.
constexpr std::uint32_t MessageBoxTypeFor(std::uint32_t type, std::uint16_t langId) {
  return IsRightToLeftLanguage(langId) ? (type | kMessageBoxRtlFlags) : type;
}

}  // namespace langmon
