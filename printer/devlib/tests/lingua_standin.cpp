// A stand-in for Lingua.dll in the language monitor's tests. It "translates"
// a text into "[<language>] <text>" and, as the real library's message file
// does, answers from one buffer for the whole process: two threads that
// translate at the same time without the caller's lock get each other's
// characters. Built a second time without SetLangID.
#include <windows.h>

namespace {

WORD g_language = 0x0409;
wchar_t g_bufferW[1024];
char g_bufferA[1024];
wchar_t g_lastFile[MAX_PATH];
char g_lastFileA[MAX_PATH];

// Writes the text one character at a time, letting other threads run.
template <typename C>
C* Fill(C* buffer, const C* prefix, const C* text) {
  int n = 0;
  for (const C* p = prefix; *p != 0 && n < 1023; ++p) buffer[n++] = *p;
  for (const C* p = text; *p != 0 && n < 1023; ++p) {
    buffer[n++] = *p;
    Sleep(0);
  }
  buffer[n] = 0;
  return buffer;
}

}  // namespace

extern "C" {

#ifndef LINGUA_STANDIN_NO_LANGID
int WINAPI SetLangID(const WORD* language) {
  if (language == nullptr) return 0;
  g_language = *language;
  return 1;
}
#endif

LPWSTR WINAPI TransString2LocalW(LPCWSTR text, LPCWSTR messageFile) {
  if (text == nullptr) return nullptr;
  lstrcpynW(g_lastFile, messageFile != nullptr ? messageFile : L"", MAX_PATH);
  wchar_t prefix[16];
  wsprintfW(prefix, L"[%04x] ", static_cast<unsigned>(g_language));
  return Fill(g_bufferW, prefix, text);
}

LPSTR WINAPI TransString2LocalA(LPCSTR text, LPCSTR messageFile) {
  if (text == nullptr) return nullptr;
  lstrcpynA(g_lastFileA, messageFile != nullptr ? messageFile : "", MAX_PATH);
  char prefix[16];
  wsprintfA(prefix, "[%04x] ", static_cast<unsigned>(g_language));
  return Fill(g_bufferA, prefix, text);
}

// The message file of the last translation, for the tests.
LPCWSTR WINAPI StandInLastMessageFile() { return g_lastFile; }
LPCSTR WINAPI StandInLastMessageFileA() { return g_lastFileA; }

}  // extern "C"
