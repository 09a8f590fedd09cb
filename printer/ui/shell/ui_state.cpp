// Start-up and release of driverui, and its loading of libraries.
#include "printer/ui/shell/ui_state.h"

#include <commctrl.h>
#include <winspool.h>

#include <vector>

#include "printer/ui/core/ui_language.h"

namespace driverui {
namespace {

// Keeps the one UiState of the process, fills it at start-up and empties it at release. The order
// in LoadUiResources matters: the driver directory comes first, because the help paths, the
// resource library and the configured language are all found through it, and the fallback language
// needs the library. A step that fails leaves its field null, empty or 0, and the later steps cope
// with that.
constexpr DWORD kCommonControls = ICC_WIN95_CLASSES | ICC_USEREX_CLASSES;

BOOL CALLBACK AddLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param) {
  auto* list = reinterpret_cast<std::vector<core::PageLanguage>*>(param);
  // The handle is kept beside the language so that ChooseUiLanguage can tell which language the
  // system's default lookup picked.
  HRSRC found = FindResourceExW(module, type, name, language);
  list->push_back({language, found});
  return TRUE;
}

LANGID ConfiguredLanguage(const std::wstring& driverDir) {
  // 0 means nothing is configured, and LoadUiResources then falls back to the template's language.
  if (driverDir.empty()) return 0;
  const std::wstring file = driverDir + core::kMessageFile;
  return static_cast<LANGID>(GetPrivateProfileIntW(core::kLanguageSection, core::kLanguageKey, 0, file.c_str()));
}

}  // namespace

UiState& Ui() {
  static UiState state;
  return state;
}

std::wstring QueryDriverDirectory() {
  wchar_t dir[MAX_PATH] = {};
  DWORD needed = 0;
  // The size is given in bytes, not characters, as the spooler expects.
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed)) return {};
  dir[MAX_PATH - 1] = 0;
  std::wstring path(dir);
  if (path.empty()) return {};
  // For example, C:\drivers\x64 becomes C:\drivers\x64\3\.
  if (path.back() != L'\\') path += L'\\';
  return path + L"3\\";
}

std::wstring SystemDirectory() {
  wchar_t dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  // On success n excludes the terminator; for a buffer too small it is the size needed, so n >=
  // MAX_PATH means dir holds no path.
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring path(dir, n);
  if (path.back() != L'\\') path += L'\\';
  return path;
}

HMODULE LoadFromFolder(const std::wstring& folder, const wchar_t* name) {
  if (folder.empty() || name == nullptr) return nullptr;
  const std::wstring path = folder + name;
  // Leaves room for the terminator: 259 characters pass, 260 do not.
  if (path.size() >= MAX_PATH) return nullptr;
  // With a full path this flag makes the search for the library's own dependencies start in its
  // folder instead of the program's.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

LANGID DefaultTemplateLanguage(HMODULE resources) {
  if (resources == nullptr) return 0;
  const LPCWSTR main = MAKEINTRESOURCEW(core::kDialogMain);
  std::vector<core::PageLanguage> languages;
  EnumResourceLanguagesW(resources, RT_DIALOG, main, AddLanguage,
                         reinterpret_cast<LONG_PTR>(&languages));
  // The 0 says that no language is configured, so the choice rests on the handle of the default
  // lookup.
  return core::ChooseUiLanguage(0, languages, FindResourceW(resources, main, RT_DIALOG));
}

void LoadUiResources(HINSTANCE module) {
  UiState& ui = Ui();
  ui.module = module;
  ui.driverDir = QueryDriverDirectory();
  if (!ui.driverDir.empty()) {
    ui.helpFile = ui.driverDir + core::kHelpFile;
    ui.popupSource = ui.helpFile + L"::" + core::kPopupObject;
  }
  ui.resources = LoadFromFolder(ui.driverDir, core::kResourceLibrary);
  INITCOMMONCONTROLSEX controls = {sizeof controls, kCommonControls};
  InitCommonControlsEx(&controls);
  ui.richEdit = LoadFromFolder(SystemDirectory(), core::kRichEditLibrary);
  ui.language = ConfiguredLanguage(ui.driverDir);
  if (ui.language == 0) ui.language = DefaultTemplateLanguage(ui.resources);
}

void ReleaseUi() {
  UiState& ui = Ui();
  ui.module = nullptr;
  for (HWND& page : ui.pages) {
    // Windows go before the libraries below, whose code and resources they may still use. The host
    // may already have destroyed a page, hence IsWindow.
    if (page != nullptr && IsWindow(page)) DestroyWindow(page);
    page = nullptr;
  }
  if (ui.richEdit != nullptr) FreeLibrary(ui.richEdit);
  if (ui.resources != nullptr) FreeLibrary(ui.resources);
  ui.richEdit = ui.resources = nullptr;
}

}  // namespace driverui
