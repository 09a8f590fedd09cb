// The host's template of the main page (GetFitDlgRes): dialog 101 without
// controls, its size converted to the host's default font.
#pragma once

#include <windows.h>

namespace driverui {

// Scales cx by the average letter width and cy by the height of the
// template's font against the default GUI font, on the screen.
void ScaleDialogUnits(const wchar_t* face, WORD pointSize, short* cx, short* cy);

// Writes the template into `buffer`: its byte count, 0 on failure.
UINT FitDialogTemplate(BYTE* buffer, UINT size);

}  // namespace driverui
