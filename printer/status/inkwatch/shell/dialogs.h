// The status monitor's message dialogs: the ANSI build of langmon's dialog
// windows over this program's device library build.
#pragma once

namespace inkwatch {

// Before the first dialog: the texts through Lingua, the user's default
// language for the layouts, the SkipDialog mask, the device's alignment
// values; then the windows.
void InstallDialogs();
void UninstallDialogs();

}  // namespace inkwatch
