// UTF-16 text to UTF-8 and back, for the debug lines of the Windows seams
// and the paths of tests, and ANSI text to UTF-16 for the wide calls of the
// ANSI exports.
#pragma once

#include <windows.h>

#include <string>

namespace qwin {

// An empty string for null or empty text.
inline std::string Utf8(const wchar_t* text) {
  if (text == nullptr) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

inline std::string Utf8(const std::wstring& text) { return Utf8(text.c_str()); }

namespace detail {

inline std::wstring WideIn(UINT codePage, const char* text) {
  if (text == nullptr) return std::wstring();
  int n = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text, -1, &out[0], n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace detail

// An empty string for null or empty text.
inline std::wstring Wide(const char* utf8) { return detail::WideIn(CP_UTF8, utf8); }

// Text in the system's ANSI code page; an empty string for null or empty
// text.
inline std::wstring WideFromAnsi(const char* ansi) { return detail::WideIn(CP_ACP, ansi); }

}  // namespace qwin
