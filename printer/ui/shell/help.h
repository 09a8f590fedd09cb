// Per-control help of driverui's dialogs: popups of the help file's texts
// (WM_HELP, WM_CONTEXTMENU), the help file's start page (PSN_HELP) and the
// tooltips read from the help file.
#pragma once

#include <windows.h>
#include <htmlhelp.h>

#include <string>

namespace driverui {

// The help popup record of one dialog: the system's tooltip colours, read
// when the dialog is initialised.
HH_POPUP MakeHelpPopup();

// Handles WM_HELP and WM_CONTEXTMENU for `dialog`: the popup of the help id
// of the control concerned. True when the message was one of them.
bool HandleHelpMessage(HWND dialog, UINT message, LPARAM lParam, HH_POPUP* popup);

// Opens the help file at its start page (PSN_HELP from the host).
void ShowHelpTopic(HWND dialog);

// The popup text of help id `id` from the help file, converted from the code
// page of the file's locale; empty when the file, its text or the id is not
// there.
std::wstring HelpTip(const std::wstring& helpFile, DWORD id);

// The dialog's tooltip window with one tool per control that has a help id
// (text from HelpTip); statics get SS_NOTIFY so they report the mouse.
HWND AddHelpTooltip(HWND dialog);

}  // namespace driverui
