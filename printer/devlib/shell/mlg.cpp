// LoadMlgModule, FreeMlgModule, GetLocalString and the UI language.
#include "printer/devlib/shell/mlg.h"

#include <string>

#include "printer/devlib/core/ui_language.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/setup_message_box.h"
#include "shared/debug_print.h"
#include "shared/module_lock.h"
#include "shared/win/proc_lookup.h"
#include "translation/lingua/lingua_api.h"

namespace langmon {
namespace {

struct Binding {
  plat::ModuleLock lock;
  HMODULE module = nullptr;
  lingua::api::TransString2LocalWFn translateW = nullptr;
  lingua::api::TransString2LocalAFn translateA = nullptr;
  lingua::api::SetLangIDFn setLangID = nullptr;
  std::wstring messageFile;
  std::string messageFileA;
  bool failureShown = false;
};

Binding& Lingua() {
  static Binding* binding = new Binding;  // also used from DllMain at unload
  return *binding;
}

// langmon's Lingua and message file sit in the printer driver's folder; the
// status monitor's in the system directory.
std::wstring LinguaFolder() {
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  std::wstring folder(system, n < MAX_PATH ? n : 0);
  folder += StatusMonitorKind() ? L"\\" : L"\\Spool\\Drivers\\W32x86\\3\\";
  return folder;
}

std::string Ansi(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

void Unbind(Binding& b) {
  if (b.module != nullptr) FreeLibrary(b.module);
  b.module = nullptr;
  b.translateW = nullptr;
  b.translateA = nullptr;
  b.setLangID = nullptr;
}

// Under the binding's lock. `failedPath` gets the library's path when the
// failure box is due (the caller shows it after letting the lock go).
bool LoadLocked(Binding& b, std::wstring* failedPath) {
  if (b.module != nullptr) return true;
  const std::wstring folder = LinguaFolder();
  const std::wstring path = folder + L"Lingua.dll";
  b.module = LoadLibraryW(path.c_str());
  if (b.module == nullptr) {
    dbg::DebugPrint("LoadMlgModule: LoadLibrary fail\n");
    if (!b.failureShown) {
      b.failureShown = true;
      *failedPath = path;
    }
    return false;
  }
  const char* missing = nullptr;
  if (!options::kLibrary.wideTexts) {
    if (!qwin::BindProc(b.module, "TransString2LocalA", b.translateA)) missing = "TransString2LocalA";
  } else if (!qwin::BindProc(b.module, "TransString2LocalW", b.translateW)) {
    missing = "TransString2LocalW";
  } else if (!qwin::BindProc(b.module, "SetLangID", b.setLangID)) {
    missing = "SetLangID";
  }
  if (missing != nullptr) {
    dbg::DebugPrint("LoadMlgModule: GetProcAddress fail for %s function\n", missing);
    Unbind(b);
    return false;
  }
  b.messageFile = folder + L"QV28MSG.msg";
  b.messageFileA = Ansi(b.messageFile);
  return true;
}

// Texts built here in UTF-16, in the build's character type (one of the two
// forms serves each build).
template <typename C>
std::basic_string<C> InBuildChars(const std::wstring& text);
template <>
[[maybe_unused]] std::wstring InBuildChars<wchar_t>(const std::wstring& text) {
  return text;
}
template <>
[[maybe_unused]] std::string InBuildChars<char>(const std::wstring& text) {
  return Ansi(text);
}

void ShowLoadFailure(const std::wstring& path) {
  const options::Text text = InBuildChars<options::Char>(L"LoadLibrary fail for " + path + L"\n");
  const options::Text caption = InBuildChars<options::Char>(L"Lingua");
  SetupMessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

// The translation under the lock: the language, then the text (Lingua's
// buffer, copied by the caller before the lock goes).
[[maybe_unused]] const wchar_t* Translate(Binding& b, const wchar_t* english) {
  const WORD language = UiLanguage("GetLocalString: GetRegData fail for LANG_ID\n");
  b.setLangID(&language);
  return b.translateW(english, b.messageFile.c_str());
}

// The status monitor's build keeps Lingua's own language.
[[maybe_unused]] const char* Translate(Binding& b, const char* english) { return b.translateA(english, b.messageFileA.c_str()); }

}  // namespace

BOOL LoadMlgModule() {
  Binding& b = Lingua();
  std::wstring failedPath;
  bool loaded;
  {
    plat::LockGuard guard(b.lock);
    loaded = LoadLocked(b, &failedPath);
  }
  if (!failedPath.empty()) ShowLoadFailure(failedPath);
  return loaded ? TRUE : FALSE;
}

void FreeMlgModule() {
  Binding& b = Lingua();
  plat::LockGuard guard(b.lock);
  Unbind(b);
}

options::Text GetLocalString(const options::Char* english) {
  if (english == nullptr) return options::Text();
  Binding& b = Lingua();
  std::wstring failedPath;
  options::Text text;
  {
    plat::LockGuard guard(b.lock);
    if (LoadLocked(b, &failedPath)) {
      const options::Char* translated = Translate(b, english);
      text = translated != nullptr ? translated : english;
    } else {
      dbg::DebugPrint("GetLocalString: LoadMlgModule fail\n");
      text = english;
    }
  }
  if (!failedPath.empty()) ShowLoadFailure(failedPath);
  return text;
}

LANGID UiLanguage(const char* failLine) {
  if (StatusMonitorKind()) return GetUserDefaultLangID();
  WORD language = 0;
  if (!GetRegData(reg::kStatus, reg::kLangID, &language, sizeof language)) {
    dbg::DebugPrint("%s", failLine);
    return GetUserDefaultUILanguage();
  }
  return language;
}

bool UiIsRightToLeft(const char* failLine) { return lmdlg::IsRightToLeft(UiLanguage(failLine)); }

}  // namespace langmon
