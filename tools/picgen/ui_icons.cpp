// The pictures of driverui's property pages (resource library QV28RES.dll):
// paper, layout and document-type pictograms drawn in the picture palette,
// written as 8-bit or 24-bit icons.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/picgen/picgen.h"

namespace picgen {
namespace {

// A white sheet with a dark outline; portrait or landscape inside the icon.
struct Sheet {
  // The outer rectangle, outline included, so whoever draws on the sheet insets by at least 1 to
  // keep the frame whole.
  int x, y, w, h;
};

// Paints the sheet centred on the canvas and returns where it landed, so the callers place their
// content relative to it and never work out the proportions again.
Sheet DrawSheet(Canvas& c, bool landscape) {
  const int n = c.Width();
  // On a 32-pixel icon the sides are 27 and 20, which puts a portrait sheet at (6, 2) and a
  // landscape one at (2, 6). The division rounds down, so the spare pixel of 32 - 27 = 5 falls to
  // the right or bottom.
  const int longSide = n * 27 / 32, shortSide = n * 20 / 32;
  const int w = landscape ? longSide : shortSide, h = landscape ? shortSide : longSide;
  const Sheet s{(n - w) / 2, (n - h) / 2, w, h};
  c.FillRect(s.x, s.y, s.w, s.h, kWhite);
  c.FrameRect(s.x, s.y, s.w, s.h, 1, kDarkGrey);
  return s;
}

// A small picture: sky, sun and a hill.
void Photo(Canvas& c, int x, int y, int w, int h) {
  c.FillRect(x, y, w, h, kLightCyan);
  // The hill's height is the remainder, not h / 3, so that it reaches the last row: with h = 25 it
  // starts at row 16 and is 9 high, where h / 3 would give 8 and leave a strip of sky below.
  c.FillRect(x, y + h * 2 / 3, w, h - h * 2 / 3, kGreen);
  // The lower limit of 1 keeps the sun from shrinking to nothing when the picture is narrower than
  // 8 pixels.
  c.FillEllipse(x + w * 3 / 4, y + h / 4, std::max(1, w / 8), std::max(1, w / 8), kYellow);
}

// Suggests text by one-pixel rules inside the given box, keeping clear of its first and last row;
// a box less than 3 high gets none.
void Lines(Canvas& c, int x, int y, int w, int h, std::uint8_t colour) {
  // A step of 3 flips the parity of j each time, so the widths alternate between w - 2 and w - 5
  // and give a ragged right edge. The parity is that of the canvas row, not of the line's number
  // in the box.
  for (int j = y + 1; j < y + h - 1; j += 3) c.FillRect(x + 1, j, w - 2 - (j % 2) * 3, 1, colour);
}

void Orientation(Canvas& c, bool landscape) {
  const Sheet s = DrawSheet(c, landscape);
  // The offsets start the letter left of and above the sheet's centre, at (14, 12) on a 32-pixel
  // portrait icon.
  c.Text(s.x + s.w / 2 - 2, s.y + s.h / 2 - 3, "A", 1, kBlue);
}

// Sheets in print order, the digit of each document page on it.
void Collation(Canvas& c, const char* order) {
  const int n = static_cast<int>(std::string(order).size());
  for (int i = 0; i < n; ++i) {
    // The steps are fixed and do not scale with the canvas: the fourth sheet starts at (22, 16)
    // and ends at column 32 and row 30, so four sheets just fit a 32-pixel icon.
    const int x = 1 + i * 7, y = 1 + i * 5;
    // Each sheet is filled white before its frame and digit, hiding the part of the earlier sheet
    // below it. The step of 7 leaves that sheet's left 7 columns uncovered, which is where its
    // digit stands.
    c.FillRect(x, y, 10, 14, kWhite);
    c.FrameRect(x, y, 10, 14, 1, kDarkGrey);
    c.Text(x + 2, y + 2, std::string(1, order[i]), 1, kBlue);
  }
}

void Borderless(Canvas& c, bool borderless, bool fit) {
  const Sheet s = DrawSheet(c, false);
  // A margin of 1 takes the picture right up to the outline, while 3 leaves a white border two
  // pixels wide inside it.
  const int m = borderless ? 1 : 3;
  // With fit the picture gives up 6 rows at the bottom for the letter: borderless on a 32-pixel
  // icon, it covers rows 3 to 21 and the F starts at row 22.
  Photo(c, s.x + m, s.y + m, s.w - 2 * m, s.h - 2 * m - (fit ? 6 : 0));
  if (fit) c.Text(s.x + s.w / 2 - 2, s.y + s.h - 7, "F", 1, kRed);
}

void DocumentType(Canvas& c, int kind) {
  const Sheet s = DrawSheet(c, false);
  // The inset of 2 leaves one white pixel inside the outline, a drawing area of 16 x 23 on a
  // 32-pixel icon.
  const int x = s.x + 2, y = s.y + 2, w = s.w - 4, h = s.h - 4;
  switch (kind) {
    case 0: Photo(c, x, y, w, h); break;  // photograph
    case 1: Lines(c, x, y, w, h, kBlack); break;  // text
    case 2:  // chart
      // The top offset and height of each bar add up to the same baseline: with h = 23 they are 11
      // + 11, 5 + 17 and 7 + 15, all 22. Change both fractions of a bar together.
      c.FillRect(x + 1, y + h / 2, w / 4, h / 2, kRed);
      c.FillRect(x + w / 3 + 1, y + h / 4, w / 4, h * 3 / 4, kBlue);
      c.FillRect(x + w * 2 / 3 + 1, y + h / 3, w / 4, h * 2 / 3, kOrange);
      break;
    // Takes every kind other than 0 to 2; the icon table uses 3.
    default:  // text and picture
      Lines(c, x, y, w, h / 2, kBlack);
      Photo(c, x, y + h / 2, w, h / 2);
      break;
  }
}

// Pages per sheet: the sheet divided into cells, each a small page.
void PagesPerSheet(Canvas& c, int pages, bool border, bool landscape) {
  const Sheet s = DrawSheet(c, landscape);
  // Two pages lie side by side on a landscape sheet and one above the other on a portrait one; 4
  // and 6 pages use two columns either way. The count must be at least 2, because down is a
  // divisor below.
  const int across = pages == 2 ? (landscape ? 2 : 1) : 2;
  const int down = pages / across;
  // The outline is left out before dividing, and the remainder stays white at the right and
  // bottom: six pages in portrait give cells of 9 x 8, using 24 of the 25 inner rows.
  const int cw = (s.w - 2) / across, ch = (s.h - 2) / down;
  for (int j = 0; j < down; ++j) {
    for (int i = 0; i < across; ++i) {
      const int x = s.x + 1 + i * cw, y = s.y + 1 + j * ch;
      Lines(c, x + 1, y + 1, cw - 2, ch - 2, kBlue);
      if (border) c.FrameRect(x, y, cw, ch, 1, kBlack);
    }
  }
}

// Poster: one picture over n x n sheets, the cuts dashed.
void Poster(Canvas& c, int n, bool landscape) {
  const Sheet s = DrawSheet(c, landscape);
  Photo(c, s.x + 1, s.y + 1, s.w - 2, s.h - 2);
  for (int i = 1; i < n; ++i) {
    // Multiplying before dividing keeps the rounding from adding up: a width of 20 cut in three
    // gives offsets 6 and 13, not 6 and 12.
    const int x = s.x + i * s.w / n, y = s.y + i * s.h / n;
    for (int k = s.y; k < s.y + s.h; k += 2) c.Set(x, k, kRed);
    for (int k = s.x; k < s.x + s.w; k += 2) c.Set(k, y, kRed);
  }
}

// The colour adjustment preview: a picture that shows every change of
// brightness, contrast, saturation and tone.
void ColourPreview(Canvas& c) {
  const int n = c.Width();
  // The picture covers the whole canvas, so it has to come first; the shapes and swatches are
  // painted over it.
  Photo(c, 0, 0, n, n);
  c.FillRect(n / 8, n / 2, n / 4, n / 3, kRed);
  c.FillRect(n * 3 / 8, n * 5 / 12, n / 4, n * 5 / 12, kMagenta);
  c.FillEllipse(n * 3 / 4, n * 2 / 3, n / 8, n / 8, kOrange);
  // The swatches take six consecutive palette indices from kWhite on, so their colours depend on
  // the order of the palette constants.
  for (int i = 0; i < 6; ++i) c.FillRect(i * n / 6, n - n / 12, n / 6, n / 12, static_cast<std::uint8_t>(kWhite + i));
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. The motif decides what the last three values mean: for borderless icons the number is fit
// and the flag is borderless, for pages per sheet they are the page count and the border.
const std::vector<UiIconSpec>& UiIcons() {
  using K = UiMotif;
  // id, size, bits per pixel, what it shows, motif, motif values
  static const std::vector<UiIconSpec> icons = {
      {167, 32, 8, "nozzle check button", K::kNozzleCheck, 0, false, false},
      {168, 32, 8, "head cleaning button", K::kCleaning, 0, false, false},
      {169, 32, 8, "head alignment button", K::kAlignment, 0, false, false},
      {174, 32, 8, "landscape", K::kOrientation, 0, false, true},
      {175, 32, 8, "portrait", K::kOrientation, 0, false, false},
      {124, 32, 8, "neither collate nor reverse", K::kCollation, 0, false, false},
      {127, 32, 8, "collate", K::kCollation, 1, false, false},
      {170, 32, 8, "reverse order", K::kCollation, 2, false, false},
      {171, 32, 8, "collate and reverse order", K::kCollation, 3, false, false},
      {186, 32, 8, "neither borderless nor fit", K::kBorderless, 0, false, false},
      {187, 32, 8, "borderless without fit", K::kBorderless, 0, true, false},
      {188, 32, 8, "fit without borderless", K::kBorderless, 1, false, false},
      {189, 32, 8, "borderless with fit", K::kBorderless, 1, true, false},
      {193, 32, 8, "document type: text and picture", K::kDocumentType, 3, false, false},
      {194, 32, 8, "document type: chart", K::kDocumentType, 2, false, false},
      {195, 32, 8, "document type: text", K::kDocumentType, 1, false, false},
      {196, 32, 8, "document type: photograph", K::kDocumentType, 0, false, false},
      {177, 64, 24, "colour adjustment preview", K::kColourPreview, 0, false, false},
      {204, 32, 8, "2 pages per sheet, border, portrait", K::kPagesPerSheet, 2, true, false},
      {205, 32, 8, "4 pages per sheet, portrait", K::kPagesPerSheet, 4, false, false},
      {206, 32, 8, "4 pages per sheet, border, portrait", K::kPagesPerSheet, 4, true, false},
      {207, 32, 8, "6 pages per sheet, portrait", K::kPagesPerSheet, 6, false, false},
      {208, 32, 8, "6 pages per sheet, border, portrait", K::kPagesPerSheet, 6, true, false},
      {209, 32, 8, "2 pages per sheet, portrait", K::kPagesPerSheet, 2, false, false},
      {211, 32, 8, "2 pages per sheet, landscape", K::kPagesPerSheet, 2, false, true},
      {212, 32, 8, "2 pages per sheet, border, landscape", K::kPagesPerSheet, 2, true, true},
      {213, 32, 8, "4 pages per sheet, landscape", K::kPagesPerSheet, 4, false, true},
      {214, 32, 8, "4 pages per sheet, border, landscape", K::kPagesPerSheet, 4, true, true},
      {215, 32, 8, "6 pages per sheet, landscape", K::kPagesPerSheet, 6, false, true},
      {216, 32, 8, "6 pages per sheet, border, landscape", K::kPagesPerSheet, 6, true, true},
      {217, 32, 8, "poster 2 x 2, portrait", K::kPoster, 2, false, false},
      {218, 32, 8, "poster 3 x 3, portrait", K::kPoster, 3, false, false},
      {219, 32, 8, "poster 4 x 4, portrait", K::kPoster, 4, false, false},
      {220, 32, 8, "poster 2 x 2, landscape", K::kPoster, 2, false, true},
      {221, 32, 8, "poster 3 x 3, landscape", K::kPoster, 3, false, true},
      {222, 32, 8, "poster 4 x 4, landscape", K::kPoster, 4, false, true},
  };
  return icons;
}

Canvas RenderUiIcon(const UiIconSpec& file_shape) {
  Canvas c(file_shape.size, file_shape.size, kBackground);
  // Bit 0 of the index stands for collate and bit 1 for reverse order, so value 3 picks "2121",
  // two collated copies from the last page back.
  static const char* const kCollation[] = {"1122", "1212", "2211", "2121"};
  // There is no default case: a motif added without a case here comes back as the bare canvas.
  switch (file_shape.motif) {
    case UiMotif::kNozzleCheck: DrawMotif(c, Motif::kTestPage, Mark::kNone, 0, 0, file_shape.size, file_shape.size, true); break;
    case UiMotif::kCleaning: DrawMotif(c, Motif::kInkDrop, Mark::kNone, 0, 0, file_shape.size, file_shape.size, true); break;
    case UiMotif::kAlignment: DrawMotif(c, Motif::kAlignSheet, Mark::kNone, 0, 0, file_shape.size, file_shape.size, true); break;
    case UiMotif::kOrientation: Orientation(c, file_shape.landscape); break;
    case UiMotif::kCollation: Collation(c, kCollation[file_shape.value & 3]); break;
    case UiMotif::kBorderless: Borderless(c, file_shape.flag, file_shape.value != 0); break;
    case UiMotif::kDocumentType: DocumentType(c, file_shape.value); break;
    case UiMotif::kPagesPerSheet: PagesPerSheet(c, file_shape.value, file_shape.flag, file_shape.landscape); break;
    case UiMotif::kPoster: Poster(c, file_shape.value, file_shape.landscape); break;
    case UiMotif::kColourPreview: ColourPreview(c); break;
  }
  return c;
}

std::string UiIconsRc() {
  std::string rc =
      "// Icons of driverui's property pages. Generated by tools/picgen; do not\n"
      "// edit.\n";
  // The id is both the resource number and the source of the file name, so the icon files must be
  // stored under the names IconFileName gives.
  for (const UiIconSpec& icon : UiIcons()) rc += std::to_string(icon.id) + " ICON \"" + IconFileName(icon.id) + "\"\n";
  return rc;
}

}  // namespace picgen
