// The pictograms of the pictures and icons, each drawn inside a box; outlines
// leave background inside, so the transparent colour shows within shapes.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/picgen/picgen.h"

namespace picgen {
namespace {

// Draws pictograms onto a Canvas. DrawMotif turns a cell's rectangle into a Box, picks the stroke
// thickness t and hands both to the function for that motif; DrawMark puts a red question mark or
// cross in a box of its own. Shapes are sized mainly as percentages of the box's smaller side, so
// the same code serves wide bitmaps and 16-pixel icons. No state is kept between calls: the result
// is in the Canvas, where later shapes cover earlier ones, so the drawing order matters.
struct Box {
  int x, y, w, h;
  int s;  // the smaller side
  int cx, cy;
};

// The halves round down: a box at x 10 that is 33 wide has its centre at 26.
Box MakeBox(int x, int y, int w, int h) { return {x, y, w, h, std::min(w, h), x + w / 2, y + h / 2}; }

// Percentage of s rounded down, but at least 1, so that small parts survive in icons: 5 % of 16
// would be 0 and becomes 1.
int Frac(int s, int percent) { return std::max(1, s * percent / 100); }

void Printer(Canvas& c, const Box& b, int t) {
  const int bw = Frac(b.s, 90), bh = Frac(b.s, 42);
  // The body sits 10 % below the centre to leave room for the paper above it.
  const int left = b.cx - bw / 2, top = b.cy - bh / 2 + Frac(b.s, 10);
  // Drawn before the body: the sheet is 32 % high but starts only 30 % above the body, so the body
  // covers its lower end and the paper seems to stand in it.
  c.FillRect(b.cx - bw / 4, top - Frac(b.s, 30), bw / 2, Frac(b.s, 32), kWhite);  // paper in the tray
  c.FrameRect(b.cx - bw / 4, top - Frac(b.s, 30), bw / 2, Frac(b.s, 32), 1, kDarkGrey);
  c.FillRect(left, top, bw, bh, kLightGrey);
  c.FrameRect(left, top, bw, bh, t, kDarkGrey);
  c.FillRect(left + bw / 6, top + bh - bh / 3, bw * 2 / 3, t, kBlack);  // output slot
  c.FillEllipse(left + bw - Frac(b.s, 10), top + bh / 3, std::max(1, t), std::max(1, t), kGreen);
}

void Computer(Canvas& c, const Box& b, int t) {
  const int mw = Frac(b.s, 80), mh = Frac(b.s, 55);
  const int left = b.cx - mw / 2, top = b.y + Frac(b.s, 8);
  c.FrameRect(left, top, mw, mh, t + 1, kDarkGrey);  // the screen shows the background
  c.FillRect(b.cx - t, top + mh, 2 * t, Frac(b.s, 10), kDarkGrey);
  // The keyboard is 5 % wider than the screen on either side. It starts 14 % below the screen,
  // past the 10 % high stand, which leaves a small gap.
  c.FrameRect(left - Frac(b.s, 5), top + mh + Frac(b.s, 14), mw + Frac(b.s, 10), Frac(b.s, 12), t, kDarkGrey);
}

void Cable(Canvas& c, const Box& b, int t) {
  const int y = b.cy;
  c.Line(b.x + 4, y, b.x + b.w - 5, y, t + 1, kBlack);
  // The plugs come after the line so that they cover its ends.
  c.FillRect(b.x + 2, y - Frac(b.s, 8), Frac(b.s, 12), Frac(b.s, 16) * 2, kDarkGrey);
  c.FillRect(b.x + b.w - 2 - Frac(b.s, 12), y - Frac(b.s, 8), Frac(b.s, 12), Frac(b.s, 16) * 2, kDarkGrey);
}

void Paper(Canvas& c, const Box& b) {
  const int pw = Frac(b.s, 55), ph = Frac(b.s, 75);
  const int left = b.cx - pw / 2, top = b.cy - ph / 2;
  c.FillRect(left, top, pw, ph, kWhite);
  c.FrameRect(left, top, pw, ph, 1, kDarkGrey);
  // The step is at least 3 pixels, so the loop always advances and the text lines stay apart on a
  // small sheet.
  for (int y = top + ph / 6; y < top + ph - 4; y += std::max(3, ph / 8)) c.FillRect(left + 4, y, pw - 8, 1, kLightGrey);
}

void Cartridge(Canvas& c, const Box& b, int t, std::initializer_list<std::uint8_t> inks) {
  const int cw = Frac(b.s, 48), ch = Frac(b.s, 78);
  const int left = b.cx - cw / 2, top = b.cy - ch / 2;
  c.FrameRect(left, top, cw, ch, t, kBlack);
  c.FillRect(left + cw / 4, top - Frac(b.s, 6), cw / 2, Frac(b.s, 6), kDarkGrey);  // the handle
  int y = top + ch / 5;
  // The radius is limited by the width and by the number of inks. An empty list is allowed: the
  // divisor is then 2, and the division by the ink count below is never reached because the loop
  // does not run.
  const int r = std::max(1, std::min(cw / 5, ch / (2 * static_cast<int>(inks.size()) + 2)));
  for (std::uint8_t ink : inks) {
    c.FillEllipse(b.cx, y, r, r, ink);
    // Spreads the dots down the body. For a box side of 100 and three inks, ch is 78 and r is 9,
    // so the step is 19 + 4 = 23 and the dots lie 15, 38 and 61 below the top.
    y += ch * 3 / (4 * static_cast<int>(inks.size())) + r / 2;
  }
}

void PowerButton(Canvas& c, const Box& b, int t) {
  const int r = Frac(b.s, 28);
  c.FrameEllipse(b.cx, b.cy, r, r, t + 1, kGreen);
  // The bar starts t above the ring's upper edge and ends t above the centre, so it crosses the
  // ring.
  c.FillRect(b.cx - t / 2 - 1, b.cy - r - t, t + 2, r, kGreen);
}

void Door(Canvas& c, const Box& b, int t) {
  const int dw = Frac(b.s, 80), dh = Frac(b.s, 40);
  const int left = b.cx - dw / 2, top = b.cy;
  c.FrameRect(left, top, dw, dh, t, kDarkGrey);
  // The lid rises by dh, the same height the tray extends below the centre, so the whole motif
  // takes 80 % of the side.
  c.Line(left, top, left + dw * 3 / 4, top - dh, t + 1, kBlue);  // the open lid
  c.Line(left + dw * 3 / 4, top - dh, left + dw, top, 1, kBlue);
}

void Steps(Canvas& c, const Box& b, int count) {
  const int scale = std::max(1, b.s / 40);
  const int r = 5 * scale;
  for (int i = 0; i < count; ++i) {
    // Two columns, filled row by row: steps 1 and 2 on top, 3 and 4 below. The offset r + 2 keeps
    // the circle inside the box's left and upper edges.
    const int x = b.x + r + 2 + (i % 2) * (b.w / 2);
    const int y = b.y + r + 2 + (i / 2) * (b.h / 2);
    // Dark on the dialog's light face, which shows where the background is.
    c.FrameEllipse(x, y, r, r, std::max(1, scale), kDarkGrey);
    // The digit is one character counted up from '1', which holds up to 9. The offsets of 2 and 3
    // font pixels centre a 5 x 7 glyph on the circle.
    c.Text(x - 2 * scale, y - 3 * scale, std::string(1, static_cast<char>('1' + i)), scale, kDarkGrey);
  }
}

void TestPage(Canvas& c, const Box& b) {
  const int pw = Frac(b.s, 60), ph = Frac(b.s, 85);
  const int left = b.cx - pw / 2, top = b.cy - ph / 2;
  c.FillRect(left, top, pw, ph, kWhite);
  c.FrameRect(left, top, pw, ph, 1, kDarkGrey);
  const std::uint8_t bars[] = {kCyan, kMagenta, kYellow, kBlack};
  // Multiplying before dividing spreads the rounding over the bars. With pw 60 they start at 0,
  // 13, 26 and 39 and are 12 wide, so a white pixel separates them.
  for (int i = 0; i < 4; ++i) c.FillRect(left + 4 + i * (pw - 8) / 4, top + 4, (pw - 8) / 4 - 1, ph / 4, bars[i]);
  for (int x = left + 4; x < left + pw - 4; x += 3) c.FillRect(x, top + ph / 2, 1, ph / 5, kBlack);  // nozzles
}

void AlignSheet(Canvas& c, const Box& b) {
  const int pw = Frac(b.s, 60), ph = Frac(b.s, 85);
  const int left = b.cx - pw / 2, top = b.cy - ph / 2;
  c.FillRect(left, top, pw, ph, kWhite);
  c.FrameRect(left, top, pw, ph, 1, kDarkGrey);
  for (int row = 0; row < 4; ++row) {
    // Rows are a quarter of the usable height apart but only a sixth high, which leaves a gap:
    // with ph 85 they start 0, 19, 38 and 57 down and are 12 high.
    const int y = top + 4 + row * (ph - 8) / 4;
    // Stops 10 pixels before the right edge, so that the strokes stay clear of the box, which
    // begins 9 before it.
    for (int x = left + 4; x < left + pw - 10; x += 4) c.FillRect(x, y, 1, (ph - 8) / 6, kBlack);
    c.FrameRect(left + pw - 9, y, 6, (ph - 8) / 6, 1, kBlue);  // the box to fill out
  }
}

void Glass(Canvas& c, const Box& b, int t) {
  const int gw = Frac(b.s, 95), gh = Frac(b.s, 55);
  const int left = b.cx - gw / 2, top = b.cy - gh / 2;
  c.FrameRect(left, top, gw, gh, t + 1, kDarkGrey);
  // Margins of an eighth and a fifth on both sides centre the pane within the frame.
  c.FillRect(left + gw / 8, top + gh / 5, gw * 3 / 4, gh * 3 / 5, kLightCyan);
}

void LabelledButton(Canvas& c, const Box& b, int t, const char* text) {
  const int bw = Frac(b.s, 85), bh = Frac(b.s, 35);
  const int left = b.cx - bw / 2, top = b.cy - bh / 2;
  // A grey key with a dark edge and label: it stays visible on the
  // dialog's light face, which shows where the background is.
  c.FillRect(left, top, bw, bh, kLightGrey);
  c.FrameRect(left, top, bw, bh, t, kDarkGrey);
  // Largest whole scale at which the text and 8 font pixels of margin fit the key. For "COPY" on a
  // key 127 wide: 127 / (24 + 8) = 3, so the text takes 72 pixels.
  const int scale = std::max(1, bw / (Canvas::TextWidth(text, 1) + 8));
  c.Text(b.cx - Canvas::TextWidth(text, scale) / 2, b.cy - 3 * scale, text, scale, kBlack);
}

void Card(Canvas& c, const Box& b, int t) {
  const int cw = Frac(b.s, 50), ch = Frac(b.s, 65);
  const int left = b.cx - cw / 2, top = b.cy - ch / 2, cut = cw / 3;
  // Five lines run clockwise round the card, the last one cutting off the upper left corner.
  c.Line(left + cut, top, left + cw, top, t, kBlue);
  c.Line(left + cw, top, left + cw, top + ch, t, kBlue);
  c.Line(left + cw, top + ch, left, top + ch, t, kBlue);
  c.Line(left, top + ch, left, top + cut, t, kBlue);
  c.Line(left, top + cut, left + cut, top, t, kBlue);
  // The contacts are a quarter of the inner width apart and a sixth wide: with cw 50 that is 11
  // and 7 pixels, so gaps remain.
  for (int i = 0; i < 4; ++i) c.FillRect(left + 3 + i * (cw - 6) / 4, top + ch - ch / 5, (cw - 6) / 6, ch / 8, kOrange);
}

void Camera(Canvas& c, const Box& b, int t) {
  const int cw = Frac(b.s, 85), ch = Frac(b.s, 55);
  const int left = b.cx - cw / 2, top = b.cy - ch / 2;
  c.FrameRect(left, top, cw, ch, t, kBlack);
  c.FillRect(left + cw / 6, top - ch / 6, cw / 4, ch / 6, kBlack);
  const int r = ch / 3;
  c.FrameEllipse(b.cx, b.cy, r, r, t + 1, kDarkGrey);
  c.FillRect(left + cw - cw / 6, top + 3, cw / 10, ch / 8, kYellow);  // the flash
}

void Port(Canvas& c, const Box& b, int t) {
  const int pw = Frac(b.s, 50), ph = Frac(b.s, 25);
  c.FrameRect(b.cx - pw / 2, b.cy - ph / 2, pw, ph, t, kDarkGrey);
  c.FillRect(b.cx - pw / 4, b.cy - ph / 8, pw / 2, ph / 4, kBlack);
  // The key gets a box of its own in the lowest third, so its size follows that strip and not the
  // whole cell.
  LabelledButton(c, MakeBox(b.x, b.y + b.h * 2 / 3, b.w, b.h / 3), 1, "PB");
}

void Arrow(Canvas& c, const Box& b, int t) {
  const int left = b.x + b.w / 6, right = b.x + b.w * 5 / 6, head = Frac(b.s, 18);
  c.Line(left, b.cy, right, b.cy, t + 3, kOrange);
  c.Line(right, b.cy, right - head, b.cy - head, t + 2, kOrange);
  c.Line(right, b.cy, right - head, b.cy + head, t + 2, kOrange);
}

// Level bars: filled to `percent` in each ink's colour.
void InkLevels(Canvas& c, const Box& b, int t, const std::vector<std::uint8_t>& inks, int percent) {
  const int n = static_cast<int>(inks.size());
  // Bars and the gaps between them are equally wide. Dividing by 2n + 1 leaves about one bar's
  // width free at either end: 140 pixels and four inks give bars of 15.
  const int bw = std::max(4, b.w / (2 * n + 1)), bh = Frac(b.s, 80);
  int x = b.cx - (2 * n - 1) * bw / 2;
  const int top = b.cy - bh / 2;
  for (std::uint8_t ink : inks) {
    c.FrameRect(x, top, bw, bh, t, kBlack);
    // Only the space inside the frame counts as full. With bh 120 and t 5, 15 % of 110 is 16
    // pixels, measured up from the inner bottom edge.
    const int level = (bh - 2 * t) * percent / 100;
    c.FillRect(x + t, top + bh - t - level, bw - 2 * t, level, ink);
    x += 2 * bw;
  }
}

// The ink-level motifs: which inks, and filled to 15 % (low) or empty. With
// the photo cartridge in the right slot its three inks stand for black.
void InkMotif(Canvas& c, const Box& b, int t, Motif motif, bool photo) {
  // The three flags work by exclusion, so a motif outside the six ink motifs would count as both
  // cartridges, low. DrawMotif passes only those six.
  const bool empty = motif == Motif::kInkColorEmpty || motif == Motif::kInkBlackEmpty || motif == Motif::kInkBothEmpty;
  const bool color = motif != Motif::kInkBlackLow && motif != Motif::kInkBlackEmpty;
  const bool black = motif != Motif::kInkColorLow && motif != Motif::kInkColorEmpty;
  std::vector<std::uint8_t> inks;
  if (color) inks.insert(inks.end(), {kCyan, kMagenta, kYellow});
  if (black && photo) inks.insert(inks.end(), {kLightCyan, kLightMagenta, kBlack});
  if (black && !photo) inks.push_back(kBlack);
  InkLevels(c, b, t, inks, empty ? 0 : 15);
}

void Disk(Canvas& c, const Box& b, int t) {
  const int dw = Frac(b.s, 90), dh = Frac(b.s, 50);
  // Moved down by 10 % to make room for the arrow above the drive.
  const int left = b.cx - dw / 2, top = b.cy - dh / 2 + Frac(b.s, 10);
  c.FillRect(left, top, dw, dh, kLightGrey);
  c.FrameRect(left, top, dw, dh, t, kBlack);
  c.FillRect(left + dw / 6, top + dh / 2, dw / 2, std::max(1, dh / 8), kBlack);
  c.FillEllipse(left + dw - dw / 6, top + dh / 2, std::max(1, dh / 8), std::max(1, dh / 8), kGreen);
  c.Line(b.cx, b.y + 1, b.cx, top - 2, t + 1, kRed);  // cleaning: an arrow up and away
  c.Line(b.cx, b.y + 1, b.cx - Frac(b.s, 15), b.y + Frac(b.s, 15), t, kRed);
  c.Line(b.cx, b.y + 1, b.cx + Frac(b.s, 15), b.y + Frac(b.s, 15), t, kRed);
}

}  // namespace

void DrawMotif(Canvas& c, Motif motif, Mark mark, int x, int y, int w, int h, bool icon) {
  const Box b = MakeBox(x, y, w, h);
  // Icons get one-pixel strokes. In pictures the stroke grows with the cell: a side of 150 gives
  // 5, and anything below 90 gives the minimum of 2.
  const int t = icon ? 1 : std::max(2, b.s / 30);
  const bool photo = mark == Mark::kPhoto;
  // A cartridge with a question mark is an empty slot.
  const bool slot = mark == Mark::kQuestion;
  switch (motif) {
    case Motif::kNone: break;
    case Motif::kPrinter: Printer(c, b, t); break;
    case Motif::kComputer: Computer(c, b, t); break;
    case Motif::kCable: Cable(c, b, t); break;
    case Motif::kPaper: Paper(c, b); break;
    case Motif::kPowerButton: PowerButton(c, b, t); break;
    case Motif::kColorCart:
      // No inks leaves just the outline and handle; the question mark itself comes from DrawMark.
      if (slot) Cartridge(c, b, t, {});
      else Cartridge(c, b, t, {kCyan, kMagenta, kYellow});
      break;
    case Motif::kBlackCart:
      if (slot) Cartridge(c, b, t, {});
      else Cartridge(c, b, t, {kBlack});
      break;
    case Motif::kPhotoCart:
      if (slot) Cartridge(c, b, t, {});
      else Cartridge(c, b, t, {kLightCyan, kLightMagenta, kBlack});
      break;
    case Motif::kDoor: Door(c, b, t); break;
    case Motif::kSteps3: Steps(c, b, 3); break;
    case Motif::kSteps4: Steps(c, b, 4); break;
    case Motif::kTestPage: TestPage(c, b); break;
    case Motif::kAlignSheet: AlignSheet(c, b); break;
    case Motif::kGlass: Glass(c, b, t); break;
    case Motif::kCopyButton: LabelledButton(c, b, t, "COPY"); break;
    case Motif::kCard: Card(c, b, t); break;
    case Motif::kCamera: Camera(c, b, t); break;
    case Motif::kPort: Port(c, b, t); break;
    case Motif::kArrow: Arrow(c, b, t); break;
    case Motif::kInkColorLow:
    case Motif::kInkBlackLow:
    case Motif::kInkBothLow:
    case Motif::kInkColorEmpty:
    case Motif::kInkBlackEmpty:
    case Motif::kInkBothEmpty:
      InkMotif(c, b, t, motif, photo);
      break;
    case Motif::kDisk: Disk(c, b, t); break;
    case Motif::kJobStatus:
      // The printer takes the upper three quarters and a half-filled progress bar the rest. In a
      // 32-pixel box the bar's inside is 28 wide, of which 14 are blue.
      Printer(c, MakeBox(x, y, w, h * 3 / 4), t);
      c.FrameRect(x + 1, y + h * 3 / 4, w - 2, h / 4 - 1, 1, kBlack);
      c.FillRect(x + 2, y + h * 3 / 4 + 1, (w - 4) / 2, h / 4 - 3, kBlue);
      break;
    case Motif::kInkDrop:
      // The printer keeps to the lower left three quarters, so the drop has the upper right corner
      // largely to itself.
      Printer(c, MakeBox(x, y + h / 4, w * 3 / 4, h * 3 / 4), t);
      c.FillEllipse(x + w * 3 / 4, y + h / 3, std::max(2, w / 6), std::max(2, h / 5), kCyan);
      // A short stem above the ellipse gives the drop its tip. In a 32-pixel box it covers rows 1
      // to 5 and meets the ellipse, whose top is at 4.
      c.FillRect(x + w * 3 / 4 - 1, y + 1, 2, h / 6, kCyan);
      break;
  }
}

void DrawMark(Canvas& c, Mark mark, int x, int y, int w, int h) {
  const Box b = MakeBox(x, y, w, h);
  switch (mark) {
    case Mark::kNone:
    case Mark::kPhoto:  // the ink motifs draw it
      break;
    case Mark::kQuestion: {
      // Half the 5 x 7 glyph is taken off the centre either way: a side of 150 gives scale 12, a
      // mark 60 wide and 84 high.
      const int scale = std::max(2, b.s / 12);
      c.Text(b.cx - 5 * scale / 2, b.cy - 7 * scale / 2, "?", scale, kRed);
      break;
    }
    case Mark::kCross: {
      // The arms reach two fifths of the side from the centre, so the cross spans about 80 % of
      // it: 60 pixels each way, 9 thick, for a side of 150.
      const int d = b.s * 2 / 5, t = std::max(3, b.s / 16);
      c.Line(b.cx - d, b.cy - d, b.cx + d, b.cy + d, t, kRed);
      c.Line(b.cx - d, b.cy + d, b.cx + d, b.cy - d, t, kRed);
      break;
    }
  }
}

}  // namespace picgen
