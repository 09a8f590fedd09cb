// What a picture of the scan dialog must show of the panel's own controls,
// stated from the windows that show when it is taken: the window tests'
// pictures and the host stand-in's pictures of a panel in any process.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/testsupport/window_shot.h"

namespace panel_test {

// What a picture must show of the panel's own controls, added to `rules`:
// the status bar's panes (the icons the bar paints beside the texts of
// panes 3 to 5 never taken for them) and, for each page that shows inside
// `window` (its own controls hidden or not), what that page must show: the
// job settings page's output width and height and its scale bar (those a
// list dropped over them leaves out, which the list covers); the
// Curve page's plot and strip drawn, and on the plot its curve and points
// in black, not only the grid.
void StatePanelControls(HWND window, testsupport::ShotRules* rules);

// What every picture of the main window must show: its preview, its
// rulers' ticks, its status bar (whose panes' texts every picture checks)
// and the panel's controls above.
testsupport::ShotRules MainWindowRules(HWND window);

// A picture of the status bar alone: its drawing and its panes' texts.
testsupport::ShotRules StatusBarRules();

// A picture of an open menu of the panel (its menu window, of any thread
// of this process): the owner-drawn items drawn, and in the check box of
// each item of `marked` (command ids) its check mark in the menu text's
// colour, which only a checked item draws there.
testsupport::ShotRules MenuRules(HWND menuWindow, const std::vector<UINT>& marked);

}  // namespace panel_test
