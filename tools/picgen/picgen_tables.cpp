// The pictures the generator writes: one row per picture (id, size, what it
// shows, its motifs) and per icon, and the two palettes.
#include "tools/picgen/picgen.h"

namespace picgen {

// Static data that drives the generator: two palettes and two tables whose rows the renderers turn
// into pixels. RenderPicture takes the size and the cells of a picture row, splits the width
// evenly among the cells and draws them left to right in indices of the first palette. RenderIcon
// draws one motif with the same indices, then IconColour maps each pixel to an index of the
// 16-colour palette. Palette order is therefore part of the data: entry 0 is the background, and
// its colour (0, 164, 144) must not occur a second time, or a drawn shape could share the
// transparent colour.
const Rgb kPicturePalette[kPaletteSize] = {
    {0, 164, 144},   {255, 255, 255}, {0, 0, 0},       {64, 64, 64},    {192, 192, 192}, {0, 174, 239},
    {236, 0, 140},   {255, 242, 0},   {220, 30, 30},   {40, 60, 200},   {255, 140, 0},   {150, 220, 250},
    {250, 170, 220}, {0, 100, 60},    {255, 250, 220}, {120, 80, 40},
};

// Positions matter here, because kMap in render.cpp holds plain indices into this order: picture
// entry 8 (220, 30, 30) maps to 9, pure red, and entry 10 (255, 140, 0) to 3, dark yellow. The
// cursor code also draws with literal 0 for black and 15 for white. Moving an entry means changing
// those numbers too.
const Rgb kIconPalette[16] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

namespace {

using M = Motif;
using K = Mark;
// RenderPicture takes an 8-pixel margin off both sides and divides the remaining 472 by the number
// of cells: 236 for two, 157 for three (one pixel stays unused on the right), 118 for four. As 488
// is a multiple of 4, the 8-bit BMP rows need no padding, and the test relies on that when it
// finds pixel (0, 0) at 149 * 488.
constexpr int kW = 488;
// Less the two margins, this leaves 134 pixels of height for each cell.
constexpr int kH = 150;

}  // namespace

// Ids run from 1500 to 1537 without gaps or repeats, and the test checks the count and both ends.
// Each id also names its bitmap in the resource script, as in 1500 BITMAP "bmp1500.bmp". At most
// four cells are drawn, and the first kNone motif ends the row, so one placed in the middle would
// hide those after it. The description is never drawn: 1501 and 1514 have different texts but
// equal cells, and so give the same image. The mark goes to DrawMotif as well as DrawMark, which
// is how the ink level motifs of 1523, 1524, 1526 and 1527 receive kPhoto.
const std::vector<PictureSpec>& Pictures() {
  // id, width, height, content, motifs (with marks) from left to right
  static const std::vector<PictureSpec> pictures = {
      {1500, kW, kH, "computer and printer with the USB cable, the Power/Resume button",
       {{M::kComputer, K::kNone}, {M::kCable, K::kNone}, {M::kPrinter, K::kNone}, {M::kPowerButton, K::kNone}}},
      {1501, kW, kH, "load paper, Power/Resume",
       {{M::kPaper, K::kNone}, {M::kArrow, K::kNone}, {M::kPrinter, K::kNone}, {M::kPowerButton, K::kNone}}},
      {1502, kW, kH, "remove the jammed paper, Power/Resume",
       {{M::kPrinter, K::kNone}, {M::kArrow, K::kNone}, {M::kPaper, K::kCross}, {M::kPowerButton, K::kNone}}},
      {1503, kW, kH, "ink levels: colour low",
       {{M::kColorCart, K::kNone}, {M::kInkColorLow, K::kNone}, {M::kBlackCart, K::kNone}}},
      {1504, kW, kH, "ink levels: right cartridge low",
       {{M::kColorCart, K::kNone}, {M::kBlackCart, K::kNone}, {M::kInkBlackLow, K::kNone}}},
      {1505, kW, kH, "ink levels: both low",
       {{M::kColorCart, K::kNone}, {M::kBlackCart, K::kNone}, {M::kInkBothLow, K::kNone}}},
      {1506, kW, kH, "three steps: open, insert, close",
       {{M::kSteps3, K::kNone}, {M::kDoor, K::kNone}, {M::kColorCart, K::kNone}, {M::kDoor, K::kNone}}},
      {1507, kW, kH, "four steps: open, take the empty cartridge out, insert a new one, close",
       {{M::kSteps4, K::kNone}, {M::kDoor, K::kNone}, {M::kColorCart, K::kCross}, {M::kColorCart, K::kNone}}},
      {1508, kW, kH, "ink levels: colour empty",
       {{M::kColorCart, K::kNone}, {M::kInkColorEmpty, K::kNone}, {M::kBlackCart, K::kNone}}},
      {1509, kW, kH, "ink levels: right cartridge empty",
       {{M::kColorCart, K::kNone}, {M::kBlackCart, K::kNone}, {M::kInkBlackEmpty, K::kNone}}},
      {1510, kW, kH, "ink levels: both empty",
       {{M::kColorCart, K::kNone}, {M::kBlackCart, K::kNone}, {M::kInkBothEmpty, K::kNone}}},
      {1511, kW, kH, "colour cartridge slot with a question mark, black cartridge",
       {{M::kColorCart, K::kQuestion}, {M::kBlackCart, K::kNone}}},
      {1512, kW, kH, "black slot with a question mark",
       {{M::kColorCart, K::kNone}, {M::kBlackCart, K::kQuestion}}},
      {1513, kW, kH, "two question marks", {{M::kColorCart, K::kQuestion}, {M::kBlackCart, K::kQuestion}}},
      {1514, kW, kH, "load the right paper, Power/Resume",
       {{M::kPaper, K::kNone}, {M::kArrow, K::kNone}, {M::kPrinter, K::kNone}, {M::kPowerButton, K::kNone}}},
      {1515, kW, kH, "close the carriage door",
       {{M::kPrinter, K::kNone}, {M::kDoor, K::kNone}, {M::kArrow, K::kNone}}},
      {1516, kW, kH, "three steps: open the door, take the black cartridge out, close",
       {{M::kSteps3, K::kNone}, {M::kDoor, K::kNone}, {M::kBlackCart, K::kCross}, {M::kDoor, K::kNone}}},
      {1517, kW, kH, "four steps: open, black cartridge in, colour cartridge out, close",
       {{M::kSteps4, K::kNone}, {M::kBlackCart, K::kNone}, {M::kColorCart, K::kCross}, {M::kDoor, K::kNone}}},
      {1518, kW, kH, "both crossed out", {{M::kColorCart, K::kCross}, {M::kBlackCart, K::kCross}}},
      {1519, kW, kH, "left cartridge crossed out", {{M::kColorCart, K::kCross}, {M::kBlackCart, K::kNone}}},
      {1520, kW, kH, "right cartridge crossed out", {{M::kColorCart, K::kNone}, {M::kBlackCart, K::kCross}}},
      {1521, kW, kH, "colour slot with a question mark, photo cartridge",
       {{M::kColorCart, K::kQuestion}, {M::kPhotoCart, K::kNone}}},
      {1522, kW, kH, "ink levels with the photo cartridge: colour low",
       {{M::kColorCart, K::kNone}, {M::kInkColorLow, K::kNone}, {M::kPhotoCart, K::kNone}}},
      {1523, kW, kH, "ink levels with the photo cartridge: right cartridge low",
       {{M::kColorCart, K::kNone}, {M::kPhotoCart, K::kNone}, {M::kInkBlackLow, K::kPhoto}}},
      {1524, kW, kH, "ink levels with the photo cartridge: both low",
       {{M::kColorCart, K::kNone}, {M::kPhotoCart, K::kNone}, {M::kInkBothLow, K::kPhoto}}},
      {1525, kW, kH, "ink levels with the photo cartridge: colour empty",
       {{M::kColorCart, K::kNone}, {M::kInkColorEmpty, K::kNone}, {M::kPhotoCart, K::kNone}}},
      {1526, kW, kH, "ink levels with the photo cartridge: right cartridge empty",
       {{M::kColorCart, K::kNone}, {M::kPhotoCart, K::kNone}, {M::kInkBlackEmpty, K::kPhoto}}},
      {1527, kW, kH, "ink levels with the photo cartridge: both empty",
       {{M::kColorCart, K::kNone}, {M::kPhotoCart, K::kNone}, {M::kInkBothEmpty, K::kPhoto}}},
      {1528, kW, kH, "printer printing a test page",
       {{M::kPrinter, K::kNone}, {M::kArrow, K::kNone}, {M::kTestPage, K::kNone}}},
      {1529, kW, kH, "printer printing the alignment sheet",
       {{M::kPrinter, K::kNone}, {M::kArrow, K::kNone}, {M::kAlignSheet, K::kNone}}},
      {1530, kW, kH, "test page with nozzle and alignment patterns, good and bad examples",
       {{M::kTestPage, K::kNone}, {M::kAlignSheet, K::kNone}, {M::kTestPage, K::kCross}}},
      {1531, kW, kH, "fill out the sheet, lay it on the glass, press the Copy button",
       {{M::kAlignSheet, K::kNone}, {M::kArrow, K::kNone}, {M::kGlass, K::kNone}, {M::kCopyButton, K::kNone}}},
      {1532, kW, kH, "alignment sheet with one pattern magnified",
       {{M::kAlignSheet, K::kNone}, {M::kArrow, K::kNone}, {M::kAlignSheet, K::kQuestion}}},
      {1533, kW, kH, "fill out the index page, place it on the glass, press the button",
       {{M::kTestPage, K::kNone}, {M::kGlass, K::kNone}, {M::kCopyButton, K::kNone}}},
      {1534, kW, kH, "insert the memory card", {{M::kCard, K::kNone}, {M::kArrow, K::kNone}, {M::kPrinter, K::kNone}}},
      {1535, kW, kH, "take a card out", {{M::kPrinter, K::kNone}, {M::kArrow, K::kNone}, {M::kCard, K::kNone}}},
      {1536, kW, kH, "camera connected to the printer by a cable",
       {{M::kCamera, K::kNone}, {M::kCable, K::kNone}, {M::kPrinter, K::kNone}}},
      {1537, kW, kH, "a device at the PictBridge port", {{M::kPort, K::kNone}, {M::kCamera, K::kQuestion}}},
  };
  // The table is built on the first call and shared by later ones, so the reference stays good
  // until static objects are destroyed at exit. A caller that wants a changed row copies it first,
  // as the caption test does.
  return pictures;
}

// A row has no size, since RenderIcon gets it from the caller and lets the motif fill the whole
// square without a mark; one row thus serves each size in kIconSizes. The motif has to leave some
// background uncovered and still draw something, because the test expects both transparent and
// opaque bits in the mask.
const std::vector<IconSpec>& Icons() {
  // id, what it shows, motif
  static const std::vector<IconSpec> icons = {
      {1450, "disk cleanup", M::kDisk},
      {128, "job status window", M::kJobStatus},
      {129, "status monitor", M::kInkDrop},
  };
  return icons;
}

}  // namespace picgen
