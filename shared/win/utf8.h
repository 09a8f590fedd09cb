// UTF-16 text to UTF-8 and back, for the debug lines of the Windows seams
// and the paths of tests.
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

// An empty string for null or empty text.
inline std::wstring Wide(const char* utf8) {
  if (utf8 == nullptr) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &out[0], n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace qwin
