// System facts, the library loader and message boxes of the panel on
// Windows.
#include "scanner/panel/shell/windows_environment.h"

#include <windows.h>
#include <shlobj.h>

#include "scanner/panel/core/facts.h"
#include "scanner/panel/shell/ole_stream_files.h"
#include "shared/win/message_box.h"
#include "shared/win/proc_lookup.h"

namespace panel::shell {

// Supplies the panel with system facts, library loading, message boxes and translation through
// Win32. The facts classes hold no state of their own, and failures come back as false, an empty
// string or a default value. ProcessEnvironment binds one instance of each service into a single
// environment, while ProcessTranslator holds the one translator that WindowsScreen and the pages
// share.
OsVersion WindowsFacts::Version() {
  OSVERSIONINFOA info = {};
  // GetVersionExA rejects a structure whose size field is not set.
  info.dwOSVersionInfoSize = sizeof(info);
  OsVersion v;
  if (!GetVersionExA(&info)) return v;
  v.platform = info.dwPlatformId;
  v.major = info.dwMajorVersion;
  v.minor = info.dwMinorVersion;
  v.servicePack.assign(info.szCSDVersion, strnlen(info.szCSDVersion, sizeof(info.szCSDVersion)));
  return v;
}

std::uint16_t WindowsFacts::DefaultLanguage() { return GetSystemDefaultLangID(); }

std::string WindowsFacts::ProcessFileName() {
  char path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // On truncation the call returns the buffer size, so a path that is too long comes back cut to
  // MAX_PATH characters.
  return std::string(path, n < MAX_PATH ? n : MAX_PATH);
}

bool WindowsFacts::InstallPathValue(std::string* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kScannerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  char text[129] = {};
  // Leaves the last byte zero, as the stored string may lack a terminator. Values over 128 bytes
  // fail instead of being cut.
  DWORD type = 0, size = sizeof(text) - 1;
  const LONG rc = RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
  value->assign(text, strnlen(text, sizeof(text)));
  return true;
}

std::string WindowsFacts::WindowsFolder() {
  char path[MAX_PATH + 1] = {};
  const UINT n = GetWindowsDirectoryA(path, MAX_PATH);
  // If the buffer is too small, the result is the length needed, not the length written; such a
  // value gives an empty string.
  return n > 0 && n < MAX_PATH ? std::string(path, n) : std::string();
}

bool WindowsFacts::PersonalFolder(std::string* folder) {
  char path[MAX_PATH + 1] = {};
  // TRUE creates the folder when it does not exist yet.
  if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, TRUE)) return false;
  folder->assign(path, strnlen(path, MAX_PATH));
  return true;
}

std::string WindowsFacts::LocaleLanguage() {
  char text[16] = {};
  GetProfileStringA("intl", "sLanguage", "enu", text, sizeof(text));
  return text;
}

bool WindowsFacts::FileExists(const std::string& path) {
  // Opening for reading is stricter than WindowsDesktop::FileExists: a folder, or a file another
  // process holds without sharing reads, counts as missing.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

void* WindowsLoader::Load(const std::string& path) {
  // The flag needs a full path; its effect with a relative one is undefined. Each successful load
  // adds a reference that Release drops.
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

AnyProc WindowsLoader::Lookup(void* module, const char* name) {
  return qwin::ProcAddress<AnyProc>(static_cast<HMODULE>(module), name);
}

int WindowsLoader::Release(void* module) { return FreeLibrary(static_cast<HMODULE>(module)) ? 1 : 0; }

std::string WindowsLoader::LastErrorText() {
  // Read before any other call can overwrite the thread's error code.
  const DWORD error = GetLastError();
  char* text = nullptr;
  // System messages may contain insert marks such as %1; without arguments to fill them, they must
  // be ignored. The text is allocated by the call and freed with LocalFree.
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                 reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = n && text ? std::string(text, n) : std::string();
  if (text) LocalFree(text);
  return result;
}

int WindowsScreen::ShowMessage(const std::string& text, std::uint32_t style) {
  return qwin::MessageBoxSeamA(nullptr, text.c_str(), nullptr, style);
}

std::string WindowsScreen::Translate(const std::string& text) { return ProcessTranslator().Translate(text); }

Translator& ProcessTranslator() {
  static Translator translator;
  return translator;
}

PanelEnvironment& ProcessEnvironment() {
  static WindowsFacts facts;
  static OleStreamFiles files;
  static WindowsLoader loader;
  static WindowsScreen screen;
  // Holds pointers to the statics above. Being constructed last, it is destroyed first and never
  // outlives them.
  static PanelEnvironment env = {&facts, &files, &loader, &screen};
  return env;
}

}  // namespace panel::shell
