// Test stand-in for Lingua.DLL: a translation that is easy to recognise, and
// the message file path handed in, for the binding tests.
#include <windows.h>

#include <cwchar>

namespace {

wchar_t g_result[1024];

}  // namespace

extern "C" const wchar_t* WINAPI TransString2LocalW(const wchar_t* text, const wchar_t* message_file) {
  // "#file" asks for the message file the caller passed.
  if (wcscmp(text, L"#file") == 0) return message_file;
  swprintf(g_result, 1024, L"[%ls]", text);
  return g_result;
}
