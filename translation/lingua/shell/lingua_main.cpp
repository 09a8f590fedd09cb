// Lingua.dll entry: the language taken at load, SetLangID and the text
// translation exports.
#include <windows.h>

#include "shared/win/export_guard.h"
#include "shared/win/proc_lookup.h"
#include "translation/lingua/lingua_api.h"
#include "translation/lingua/shell/lingua_shell.h"

namespace lingua::shell {
namespace {

// Windows NT 4 has no separate user-interface language; take the user's
// default language there.
WORD LanguageAtLoad() {
  // GetModuleHandle adds no reference to the module, so there is nothing to release afterwards.
  HMODULE kernel = GetModuleHandleA("Kernel32.dll");
  if (kernel == nullptr) return 0;
  using UiLanguageFn = LANGID(WINAPI*)();
  // Looked up by name at run time: a direct import would keep the DLL from loading on a system
  // without this function.
  if (auto ui_language = qwin::ProcAddress<UiLanguageFn>(kernel, "GetUserDefaultUILanguage")) return ui_language();
  return GetUserDefaultLangID();
}

}  // namespace
}  // namespace lingua::shell

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      lingua::shell::ProcessAttach();
      lingua::shell::SetLanguage(lingua::shell::LanguageAtLoad());
      break;
    case DLL_THREAD_DETACH: lingua::shell::ThreadDetach(); break;
    // Windows passes a non-null reserved here when the process is ending and null when the DLL is
    // unloaded by FreeLibrary.
    case DLL_PROCESS_DETACH: lingua::shell::ProcessDetach(reserved != nullptr); break;
    default: break;
  }
  return TRUE;
}

extern "C" {

int WINAPI SetLangID(const WORD* language) {
  return qwin::Guarded<int>("SetLangID", 0, [&]() -> int {
    // A null pointer leaves the current language as it is and reports 0.
    if (language == nullptr) return 0;
    lingua::shell::SetLanguage(*language);
    return 1;
  });
}

LPSTR WINAPI TransString2LocalA(LPCSTR text, LPCSTR messageFile) {
  return qwin::Guarded<LPSTR>("TransString2LocalA", const_cast<LPSTR>(text), [&]() -> LPSTR {
    lingua::shell::ThreadBuffers* buffers = lingua::shell::CurrentThreadBuffers();
    if (buffers == nullptr) {
      // Without a buffer of its own the thread gets its text back untranslated.
      static char empty[1];
      // The result can be the caller's own text, possibly a constant, so callers must not write
      // through it. A null text gives an empty string here, not a null pointer.
      return text != nullptr ? const_cast<LPSTR>(text) : empty;
    }
    // The pointer types select the char overload of Translate; the size is in characters and
    // includes the terminator.
    lingua::shell::Translate(text, buffers->narrow, lingua::kResultChars, messageFile);
    return buffers->narrow;
  });
}

LPWSTR WINAPI TransString2LocalW(LPCWSTR text, LPCWSTR messageFile) {
  return qwin::Guarded<LPWSTR>("TransString2LocalW", const_cast<LPWSTR>(text), [&]() -> LPWSTR {
    lingua::shell::ThreadBuffers* buffers = lingua::shell::CurrentThreadBuffers();
    if (buffers == nullptr) {
      // Static storage starts out zeroed, so this is a terminated empty string that outlives the
      // call.
      static wchar_t empty[1];
      return text != nullptr ? const_cast<LPWSTR>(text) : empty;
    }
    // Fills the wide buffer, which is separate from the narrow one, so a thread can hold one
    // result of each form at the same time.
    lingua::shell::Translate(text, buffers->wide, lingua::kResultChars, messageFile);
    return buffers->wide;
  });
}

int WINAPI TranslateStringA(LPCSTR text, LPSTR out, UINT outLen, LPCSTR messageFile) {
  return qwin::Guarded<int>("TranslateStringA", 0, [&]() -> int {
    // A null out is passed on as it is; TranslateCounted in the core answers that with 0.
    return lingua::shell::TranslateCountedText(text, out, outLen, messageFile);
  });
}

int WINAPI TranslateStringW(LPCWSTR text, LPWSTR out, UINT outLen, LPCWSTR messageFile) {
  return qwin::Guarded<int>("TranslateStringW", 0, [&]() -> int {
    // outLen counts wchar_t units, not bytes, so a caller with a wchar_t[64] passes 64.
    return lingua::shell::TranslateCountedText(text, out, outLen, messageFile);
  });
}

}  // extern "C"
