// Generator of the dialogs' pictures: the bitmaps of the message dialogs
// (488 x 150, 8 bits per pixel, shapes on the background RGB(0, 164, 144)) and the programs' icons (16 colours with a mask), as BMP and ICO
// files, plus the resource-script lines that compile them. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picgen {

// One glyph of the built-in 5 x 7 font.
struct Glyph {
  char c;
  const char* rows[7];
};
const Glyph* FindGlyph(char c);

// Palette of the dialog pictures (index 0 is the transparent background).
enum Colour : std::uint8_t {
  kBackground, kWhite, kBlack, kDarkGrey, kLightGrey, kCyan, kMagenta, kYellow,
  kRed, kBlue, kOrange, kLightCyan, kLightMagenta, kGreen, kCream, kBrown,
  kPaletteSize
};
struct Rgb {
  std::uint8_t r, g, b;
};
extern const Rgb kPicturePalette[kPaletteSize];
// The icons use the 16 colours of the standard VGA palette.
extern const Rgb kIconPalette[16];

// An indexed picture, rows top-down.
class Canvas {
 public:
  Canvas(int width, int height, std::uint8_t fill);
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::uint8_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  void Set(int x, int y, std::uint8_t c);  // outside the picture: nothing
  void FillRect(int x, int y, int w, int h, std::uint8_t c);
  void FrameRect(int x, int y, int w, int h, int thickness, std::uint8_t c);
  void Line(int x0, int y0, int x1, int y1, int thickness, std::uint8_t c);
  void FrameEllipse(int cx, int cy, int rx, int ry, int thickness, std::uint8_t c);
  void FillEllipse(int cx, int cy, int rx, int ry, std::uint8_t c);
  // Text in the 5 x 7 font, `scale` pixels per font pixel; returns the width.
  int Text(int x, int y, const std::string& text, int scale, std::uint8_t c);
  static int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

// What a picture shows, one motif per cell from left to right.
enum class Motif : std::uint8_t {
  kNone, kPrinter, kComputer, kCable, kPaper, kPowerButton, kColorCart, kBlackCart, kPhotoCart,
  kDoor, kSteps3, kSteps4, kTestPage, kAlignSheet, kGlass, kCopyButton, kCard, kCamera, kPort, kArrow,
  kInkColorLow, kInkBlackLow, kInkBothLow, kInkColorEmpty, kInkBlackEmpty, kInkBothEmpty,
  kDisk, kJobStatus, kInkDrop,
};
// A mark drawn over a cell's motif.
enum class Mark : std::uint8_t { kNone, kQuestion, kCross, kPhoto };

struct Cell {
  Motif motif;
  Mark mark;
};

struct PictureSpec {
  int id;
  int width;
  int height;
  const char* label;  // what the drawing shows: its brief, not drawn
  Cell cells[4];
};

struct IconSpec {
  int id;
  const char* label;  // what it shows
  Motif motif;
};

const std::vector<PictureSpec>& Pictures();
const std::vector<IconSpec>& Icons();
// Sizes of every icon, in pixels (square).
constexpr int kIconSizes[] = {32, 16};

// The property pages' pictures (driverui's resource library): one image per
// icon, 8 bits (256-entry palette, the picture palette first) or 24 bits per
// pixel, the background transparent.
enum class UiMotif : std::uint8_t {
  kNozzleCheck, kCleaning, kAlignment, kOrientation, kCollation, kBorderless, kDocumentType, kPagesPerSheet,
  kPoster, kColourPreview,
};
struct UiIconSpec {
  int id;
  int size;
  int bits;           // 8 or 24
  const char* label;  // what it shows
  UiMotif motif;
  int value;          // pages, tiles, document kind, collation or fit
  bool flag;          // border, borderless
  bool landscape;
};
const std::vector<UiIconSpec>& UiIcons();
Canvas RenderUiIcon(const UiIconSpec& file_shape);
// An icon file of one image of `bits` per pixel from a picture-palette canvas.
std::vector<std::uint8_t> UiIconFile(const Canvas& image, int bits);
// Resource-script lines of the property pages' icons.
std::string UiIconsRc();

// Drawing.
Canvas RenderPicture(const PictureSpec& file_shape);
// Icon pixels, with kIconTransparent where the mask lets the screen show.
constexpr std::uint8_t kIconTransparent = 0xFF;
Canvas RenderIcon(const IconSpec& file_shape, int size);
void DrawMotif(Canvas& canvas, Motif motif, Mark mark, int x, int y, int w, int h, bool icon);
void DrawMark(Canvas& canvas, Mark mark, int x, int y, int w, int h);

// Files.
std::vector<std::uint8_t> BmpFile(const Canvas& canvas, const Rgb* palette, int colours);
std::vector<std::uint8_t> IcoFile(const std::vector<Canvas>& images);
std::string BitmapFileName(int id);
std::string IconFileName(int id);
// Resource-script lines for the message dialogs' bitmaps and icon 1450.
std::string DialogPicturesRc();

// The scan dialog's pictures (8 bits, 256-entry palette).
enum class PanelShape : std::uint8_t { kSkin, kRegion, kSkinButton, kRoundButton, kToolbarSkin, kToolbarRegion,
                                       kToolbarButton, kMaskedLabel };
// The scan dialog's own palette entries after the picture palette.
enum PanelColour : std::uint8_t {
  kWizardBody = 16, kWizardDark, kClassicBody, kClassicDark, kButtonFace, kButtonHover, kButtonPressed,
  kButtonDisabled, kScreenArea, kPageArea,
};
struct PanelPictureSpec {
  int id;
  int width;
  int height;
  PanelShape shape;
  std::uint8_t transparent;  // the index around the shape
  int state;                 // buttons: 0 normal, 1 hover, 2 pressed, 3 disabled
  const char* label;
};
const std::vector<PanelPictureSpec>& PanelPictures();
const std::vector<IconSpec>& PanelIcons();
Rgb PanelPalette(int index);
Canvas RenderPanelPicture(const PanelPictureSpec& file_shape);
// Resource-script lines of the scan dialog's pictures, icons and cursors.
std::string PanelPicturesRc();

// The preview toolbar: skins 406 and 438, region 408 and its buttons'
// series 1000 to 1135 (17 buttons, four states, two layouts).
void AddToolbarPictures(std::vector<PanelPictureSpec>& out);
Canvas RenderToolbarPicture(const PanelPictureSpec& file_shape);

// The preview window's cursors (32 pixels, 16 colours with a mask).
struct CursorSpec {
  int id;
  int hotX, hotY;
  const char* label;
};
const std::vector<CursorSpec>& PanelCursors();
Canvas RenderCursor(const CursorSpec& cursor);
std::vector<std::uint8_t> CurFile(const Canvas& image, int hotX, int hotY);
std::string CursorFileName(int id);

}  // namespace picgen
