// Test fixture of driverui's frame under Wine: the driver folder of the
// stand-in spooler holds the resource library, the help file and the
// message file, as an installed printer driver has them; and the pixels of
// an icon for the tests that compare pictures.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/testsupport/test_files.h"
#include "platform/testsupport/window_shot.h"

namespace driverui::testing {

// The folder of the test program (the build tree's bin), with "\".
using testsupport::BinFolder;
// Installs QV28RES.dll and the English help file into the driver folder and
// writes the message file with `languageId` (0: without the key).
bool InstallFrameFiles(LANGID languageId);
// Rewrites only the message file.
bool WriteMessageFile(LANGID languageId);
// The full path of a file of the driver folder.
std::wstring DriverFile(const wchar_t* name);

// The colour pixels of an icon as 0x00RRGGBB, row by row (empty for none).
std::vector<DWORD> IconPixels(HICON icon);

// What the pictures of driverui's pages and dialogs must show, one
// statement each: the pictures that always carry an icon, and the controls
// of the window (those that some settings hide left out).
testsupport::ShotRules MainPageShot();
testsupport::ShotRules LayoutPageShot();
testsupport::ShotRules InkPageShot();
testsupport::ShotRules ColorAdjustShot();
testsupport::ShotRules CustomSizeShot();
// The host's script step that takes the picture `name` with `rules`.
std::string ShotStep(const std::string& name, const testsupport::ShotRules& rules);

}  // namespace driverui::testing
