// Run-time binding of Lingua's TransString2LocalW for the store's names.
#include "printer/settings/shell/lingua_binding.h"

#include <winspool.h>

#include <cwchar>

#include "printer/settings/shell/ole_storage.h"
#include "shared/win/proc_lookup.h"

namespace profstore::shell {
namespace {

constexpr wchar_t kLibrary[] = L"Lingua.DLL";
constexpr wchar_t kMessageFile[] = L"QV28MSG.MSG";
constexpr char kTranslate[] = "TransString2LocalW";

// folder + "\" + name into out; false when it does not fit.
bool Join(wchar_t (&out)[MAX_PATH], const wchar_t* folder, const wchar_t* name) {
  std::size_t f = wcslen(folder);
  std::size_t n = wcslen(name);
  // One place is for the backslash and one must remain for the terminator. With the 10 characters
  // of "Lingua.DLL", a folder of 248 gives 259 and fits; 249 gives 260 and is refused.
  if (f + 1 + n >= MAX_PATH) return false;
  wmemcpy(out, folder, f);
  out[f] = L'\\';
  wmemcpy(out + f + 1, name, n + 1);
  return true;
}

bool IsNtFamily() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

}  // namespace

bool DriverFolder(wchar_t (&folder)[MAX_PATH]) {
  DWORD needed = 0;
  folder[0] = 0;
  // The size is in bytes: `folder` is a reference to the array, so sizeof gives 520, not the size
  // of a pointer.
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder, &needed)) {
    return false;
  }
  folder[MAX_PATH - 1] = 0;
  if (!IsNtFamily()) return true;
  wchar_t base[MAX_PATH];
  // Join must not read from the array it writes to, so the folder is copied first.
  wmemcpy(base, folder, MAX_PATH);
  return Join(folder, base, L"3");
}

// Keeps the pointer, not a copy; the string must stay valid until the first Translate has run
// Load.
LinguaTranslator::LinguaTranslator(const wchar_t* folder) : folder_(folder) {}

LinguaTranslator::~LinguaTranslator() {
  if (library_) FreeLibrary(library_);
}

void LinguaTranslator::Load() {
  // Set before anything can fail, so a missing library is looked for once and not again for each
  // name.
  tried_ = true;
  wchar_t driver[MAX_PATH];
  const wchar_t* folder = folder_;
  if (!folder) {
    if (!DriverFolder(driver)) return;
    folder = driver;
  }
  wchar_t library[MAX_PATH];
  if (!Join(library, folder, kLibrary) || !Join(message_file_, folder, kMessageFile)) return;
  library_ = LoadLibraryW(library);
  if (!library_) return;
  translate_ = qwin::ProcAddress<TransFn>(library_, kTranslate);
}

const char16_t* LinguaTranslator::Translate(const char16_t* name) {
  if (!tried_) Load();
  if (!translate_) return nullptr;
  // The text is not owned here; FinishNames copies it before asking for the next name.
  return U16(translate_(Wide(name), message_file_));
}

}  // namespace profstore::shell
