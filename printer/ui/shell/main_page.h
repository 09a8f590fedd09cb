// The main page and its two modal dialogs: the process-wide state they
// share, the dialogs' runs and the moving of the model's state into the
// page's controls.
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

// The custom size (108) and colour adjustment (105) dialogs run modally on
// the working copy `copy`: 1 for OK, 2 for Cancel, -1 when they could not
// be made.
INT_PTR RunCustomSizeDialog(HWND owner, QUINCEDEVMODE* copy);
INT_PTR RunColorAdjustDialog(HWND owner, QUINCEDEVMODE* copy);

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

}  // namespace driverui
