// State of the Lingua library shared by its export files: the language, the
// code page, the platform's profile reads and the per-thread result buffers.
#pragma once

#include <windows.h>

#include "translation/lingua/core/lingua_core.h"

namespace lingua::shell {

void ProcessAttach();
void ProcessDetach(bool terminating);
void ThreadDetach();

WORD CurrentLanguage();
void SetLanguage(WORD language);

// A text translated with the current language into out (cap characters).
void Translate(const char* text, char* out, std::size_t cap, const char* messageFile);
void Translate(const wchar_t* text, wchar_t* out, std::size_t cap, const wchar_t* messageFile);
int TranslateCountedText(const char* text, char* out, std::size_t outLen, const char* messageFile);
int TranslateCountedText(const wchar_t* text, wchar_t* out, std::size_t outLen, const wchar_t* messageFile);

// The calling thread's result buffers (kResultChars each), or nullptr when
// they cannot be had.
struct ThreadBuffers {
  ThreadBuffers* prev;
  ThreadBuffers* next;
  char narrow[kResultChars];
  wchar_t wide[kResultChars];
};
ThreadBuffers* CurrentThreadBuffers();

}  // namespace lingua::shell
