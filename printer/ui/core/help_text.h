// The help file's popup texts: the tip of a control's help id in the plain
// text "/resdll.txt", and the locale the help file was written for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace driverui::core {

// "0x" and the id in lower-case hexadecimal, right-aligned in 8 columns.
std::string HelpIdKey(std::uint32_t id);

// The most bytes a tip may have.
constexpr std::size_t kMaxTipBytes = 1023;

// The tip of `id` in `text` (its first `length` bytes): it starts 12
// characters after the key and runs to the end of the line (copying stops at
// a carriage return, or before a character that a line feed follows), at most
// kMaxTipBytes. Empty when the key is missing or the tip would start past
// the end of the text.
std::string FindHelpTip(const char* text, std::size_t length, std::uint32_t id);

// The locale id of the help file's "#SYSTEM" object (record 4), 0 when it
// has none.
std::uint32_t HelpSystemLocale(const std::uint8_t* system, std::size_t size);

}  // namespace driverui::core
