// driverui's process-wide state: its module, the resource and Rich Edit
// libraries, the user-interface language, the help file and the page
// windows; start-up and release; libraries loaded by full, checked path.
#pragma once

#include <windows.h>

#include <string>

#include "printer/ui/core/ui_tables.h"

namespace driverui {

struct UiState {
  HINSTANCE module = nullptr;
  HMODULE resources = nullptr;  // QV28RES.dll; may be null
  HMODULE richEdit = nullptr;
  LANGID language = 0;
  std::wstring driverDir;    // the printer driver directory with "3\"; empty when it could not be had
  std::wstring helpFile;     // driverDir + "QV28Hlp.CHM"
  std::wstring popupSource;  // helpFile + "::/resdll.txt"
  HWND pages[core::kPageCount] = {};
};

UiState& Ui();

// Start-up (process attach): paths, resource library, common controls, Rich
// Edit, language. Release (process detach): page windows and libraries.
void LoadUiResources(HINSTANCE module);
void ReleaseUi();

// The printer driver directory with "3\" appended (level 1, this machine and
// environment); empty when the spooler does not answer.
std::wstring QueryDriverDirectory();
// The system directory with a trailing "\"; empty when it cannot be had.
std::wstring SystemDirectory();
// Loads `name` from `folder` (ending in "\") by its full path; null for an
// empty folder or a path too long, never a search of the usual places.
HMODULE LoadFromFolder(const std::wstring& folder, const wchar_t* name);

// The language of the main page template that FindResource's own lookup
// finds, among the languages the library holds it in; 0 for none.
LANGID DefaultTemplateLanguage(HMODULE resources);

}  // namespace driverui
