// The main page and its two modal dialogs: the process-wide state they
// share, the dialog procedures and the moving of the model's state into
// the page's controls.
#pragma once

#include <windows.h>

#include "printer/ui/core/main_page_model.h"

namespace driverui {

struct MainPageSession {
  core::StoreLists lists;  // loaded when the page is filled, freed with it
  bool listsLoaded = false;
  bool blackOnly = false;  // no colour cartridge; kept while the process lives
  bool inches = false;     // the custom size dialog's unit; kept while the process lives
  core::WorkingCopy copy;
  core::MainPageControls controls;
  HMENU languageMenu = nullptr;
  bool filling = false;  // the controls' own notifications are no user change
};

MainPageSession& MainSession();

INT_PTR CALLBACK CustomSizeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColorAdjustProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The page's controls from the model: everything, or one part.
void ShowMainPage(HWND page, const MainPageSession& s);
void ShowQuality(HWND page, const core::MainPageControls& c);
void ShowDocType(HWND page, const core::MainPageControls& c);
void ShowPaperList(HWND page, const MainPageSession& s);
void ShowBorderless(HWND page, const core::MainPageControls& c);
void ShowIcons(HWND page, const core::MainPageControls& c);
// Releases the pictures' icons.
void ReleaseIcons(HWND page);

// Puts the icon in the picture and destroys the one it replaces.
void SetPicture(HWND page, int id, HICON icon);
// An icon of the resource library by id; null for 0 or a missing one.
HICON ResourceIcon(std::uint16_t id);

// Sends `message` to the property sheet (the page's grandparent) with the
// page's parent as wParam.
void TellSheet(HWND page, UINT message);

}  // namespace driverui
