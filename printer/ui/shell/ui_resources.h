// The resource-library functions every page uses: dialogs from templates in
// the user-interface language, strings, message boxes and icons.
#pragma once

#include <windows.h>

#include <vector>

#include "shared/ui/dialog.h"

namespace driverui {

// `dialog` made modeless (and shown) from template `id` in `language`; null
// when the template is missing or empty or no memory is left.
HWND CreatePageDialog(HMODULE module, UINT id, HWND parent, qui::Dialog& dialog, LANGID language);
// `dialog` run modally from that template, the owner's top-level window
// disabled meanwhile: its end code, -1 when it could not be made.
INT_PTR RunDialog(HMODULE module, UINT id, HWND owner, qui::Dialog& dialog, LANGID language);
// String `id` cut to capacity - 1 characters and terminated: the copied
// length + 1; 0, buffer untouched, when its block is missing.
int LoadUiString(HMODULE module, UINT id, wchar_t* buffer, int capacity, LANGID language);
// A message box of two strings; right-to-left reading when the owner (or,
// with no valid owner, the desktop's program manager window) is mirrored.
int UiMessageBox(HMODULE module, HWND owner, UINT textId, UINT captionId, UINT flags, LANGID language);
// An icon from the first image of icon group `id`, in grey when asked and
// the image has a palette (1 to 8 bits per pixel); null when missing.
HICON LoadUiIcon(HMODULE module, UINT id, bool grey);
// A copy of the first image of icon group `groupId` (header, palette, colour
// bits, mask); empty when missing. An icon made from such bits (null for
// none).
std::vector<BYTE> IconImageBits(HMODULE module, UINT groupId);
HICON IconFromImageBits(std::vector<BYTE>& bits);

// The template a dialog is being made from, on this thread, while
// CreatePageDialog or RunDialog makes it.
class CreatingTemplate {
 public:
  explicit CreatingTemplate(const std::vector<BYTE>& bytes);
  ~CreatingTemplate();
  CreatingTemplate(const CreatingTemplate&) = delete;
  CreatingTemplate& operator=(const CreatingTemplate&) = delete;

 private:
  const std::vector<BYTE>* previous_;
};

// Gives the dialog's controls the help ids of the template it is being made
// from (Windows' dialog manager does; Wine's leaves them 0). Called during
// the dialog's initialisation; controls that have one keep it.
void ApplyControlHelpIds(HWND dialog);

}  // namespace driverui
