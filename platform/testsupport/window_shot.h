// Test helper (Windows): a window's picture taken once the window and every
// child of it have painted, and checked for what such a picture must show.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/testsupport/screenshot.h"

namespace testsupport {

// What a window's picture must show besides what every one does, stated
// where the picture is taken, e.g. `rules.drawn = {IDC_CURVE}`.
struct ShotRules {
  // Controls (by id, at any depth) that must show more than one colour:
  // pictures, progress bars, a preview.
  std::vector<int> detailed;
  // Controls that may show as one colour, as their surroundings: a swatch
  // of the page's own colour, a frame kept empty; a text control listed
  // here may show its text's area blank.
  std::vector<int> plain;
  // Areas a window draws itself (owner-drawn controls, a curve, a wheel)
  // that must show a drawing: inside their client area, a few pixels past
  // any frame they draw, enough pixels of colours other than their
  // background (the commonest colour there, and the colour of the edge all
  // round where that is of one colour).
  std::vector<int> drawn = {};
  // Controls that must be visible in the picture: shown, inside their
  // parents and not covered whole.
  std::vector<int> shown = {};
  // Parts of a window's client area that it draws on itself, with no
  // control of their own (a wheel painted on a page, the letters about
  // it), or a drawing inside a control named by what it must show: as
  // `drawn`, the rectangle (client coordinates of `window`) taken as it
  // is. With `colour` set only pixels of that colour count: the curve drawn
  // in black over a grey grid, not the grid. `what` names the drawing in a
  // fault.
  struct Area {
    HWND window;
    RECT rect;
    const char* what = nullptr;
    bool byColour = false;
    COLORREF colour = 0;
  };
  std::vector<Area> drawnAreas = {};
  // Status bar panes (the bar's id, the pane) at whose start the bar's
  // owner paints an icon `width` pixels wide beside the pane's text: the
  // icon is never taken for the text.
  struct PaneIcon {
    int bar, pane, width;
  };
  std::vector<PaneIcon> paneIcons = {};
  // A window meant to reach past the screen's edge. Otherwise one that does
  // fails: the part beyond shows black in its picture, and its frame there
  // shows nowhere.
  bool pastScreen = false;

  // Whether the picture says what it must show: a picture that states no
  // control, drawing or area fails, since every picture shows something
  // of its own.
  bool Stated() const { return !detailed.empty() || !drawn.empty() || !shown.empty() || !drawnAreas.empty(); }
};

// Has `window` and every visible child of it paint anew and returns once
// all have painted and the picture has gone to the screen (the windows of
// this thread painted here; those of other threads by their own, waited for
// through messages sent to them). What did not paint within `ms`, one line
// per window; empty when all did. The desktop window stands for the visible
// top-level windows of this process.
std::vector<std::string> PaintNow(HWND window, DWORD ms = 10000);

// The faults of `picture`, taken of `window`: rules that state nothing
// the picture must show, a picture of one colour, a
// window reaching past the screen's edge (unless `pastScreen`), a visible
// child cut off by its parent's edge, a visible child whose area
// shows one colour (not drawn: what an unpainted control shows), a
// `detailed` control of one colour or not shown, a `drawn` control or one
// of `drawnAreas` without a drawing, a `shown` control not shown, and a text not drawn: an edit, a
// static text control or a status bar pane that has text (other than
// blanks) and shows no ink where its text goes (inside the client area
// past the border, a pane's own rectangle, each outside the visible
// siblings above the control, which cover it, and any icon: the pane's
// own or one of `paneIcons`). Children with nothing to draw
// (a static text control without text, a picture control without a
// picture, a line) are passed over, and so are the parts of the picture
// that other windows cover (a combo box's dropped list). The texts are
// read of a window of another process too (a status bar's through a
// buffer in that process).
std::vector<std::string> PictureFaults(HWND window, const Picture& picture, const ShotRules& rules = {});

// PaintNow, then the picture written to `path` and its faults: empty when
// it shows what it must. A window of another process flushes its picture to
// the screen on its own thread's next wait for messages, which no message
// of this one can await, and a window of another thread goes on while its
// picture is checked (a text set before it is painted): its picture is
// taken once more, after another round of messages, while it lacks
// something and is still painting (a paint pending, or a picture unlike the
// one before), up to `ms`.
std::vector<std::string> CheckedShot(HWND window, const std::string& path, const ShotRules& rules = {},
                                     DWORD ms = 10000);

}  // namespace testsupport
