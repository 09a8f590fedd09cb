// The scan dialog's pictures: the two layouts' skins, the window's region
// picture, the skin buttons' series, the round buttons of its pages and its
// icons, 8 bits per pixel with a 256-entry palette whose key colours sit at
// the indexes the dialog leaves transparent (255, 2, 238, 221).
#include <algorithm>

#include "tools/picgen/picgen.h"

namespace picgen {
namespace {

constexpr int kSkinW = 700, kSkinH = 500;
constexpr int kButtonW = 56, kButtonH = 30;

bool InsideRounded(int x, int y, int w, int h, int r) {
  const int cx = x < r ? r : (x >= w - r ? w - r - 1 : x);
  const int cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

void RoundedFill(Canvas& c, int r, std::uint8_t inside, std::uint8_t outside) {
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) c.Set(x, y, InsideRounded(x, y, c.Width(), c.Height(), r) ? inside : outside);
}

void CentredText(Canvas& c, int y, const std::string& text, int scale, std::uint8_t colour) {
  c.Text(std::max(0, (c.Width() - Canvas::TextWidth(text, scale)) / 2), y, text, scale, colour);
}

Canvas Skin(const PanelPictureSpec& p) {
  const bool wizard = p.id == 407;
  Canvas c(kSkinW, kSkinH, 255);
  RoundedFill(c, 24, wizard ? kWizardBody : kClassicBody, 255);
  for (int y = 0; y < kSkinH; ++y)
    for (int x = 0; x < kSkinW; ++x)
      if (c.At(x, y) != 255 && !InsideRounded(x - 3, y - 3, kSkinW - 6, kSkinH - 6, 21)) c.Set(x, y, wizard ? kWizardDark : kClassicDark);
  c.FillRect(3, 3, kSkinW - 6, 36, wizard ? kWizardDark : kClassicDark);
  CentredText(c, 14, p.label, 2, kWhite);  // clear of the window buttons in either direction
  c.FillRect(70, 78, 282, 378, kScreenArea);  // behind the preview and its rulers
  // The pane the layout pages cover: 276 pixels wide, so a page 273 wide
  // fits with at most 2 pixels of the pane beside it whether it stands at
  // x 408 or, mirrored, ends 20 pixels from the right edge.
  c.FrameRect(404, 45, 280, 359, 2, wizard ? kWizardDark : kClassicDark);
  c.FillRect(406, 47, 276, 355, kPageArea);
  return c;
}

Canvas Region(const PanelPictureSpec&) {
  Canvas c(kSkinW, kSkinH, 255);
  RoundedFill(c, 24, 0, 255);
  return c;
}

const char* const kButtonLabels[2][4] = {{"CLASSIC", "PREVIEW", "SCAN", "EXIT"}, {"WIZARD", "PREVIEW", "SCAN", "EXIT"}};
const std::uint8_t kStateFaces[4] = {kButtonFace, kButtonHover, kButtonPressed, kButtonDisabled};

Canvas SkinButton(const PanelPictureSpec& p) {
  Canvas c(kButtonW, kButtonH, p.transparent);
  RoundedFill(c, 8, kStateFaces[p.state], p.transparent);
  for (int y = 0; y < kButtonH; ++y)
    for (int x = 0; x < kButtonW; ++x)
      if (c.At(x, y) != p.transparent && !InsideRounded(x - 1, y - 1, kButtonW - 2, kButtonH - 2, 7)) c.Set(x, y, kDarkGrey);
  const int offset = p.state == 2 ? 1 : 0;
  CentredText(c, 11 + offset, p.label, 1, p.state == 3 ? kDarkGrey : kBlack);
  return c;
}

Canvas RoundButton(const PanelPictureSpec& p) {
  Canvas c(p.width, p.height, p.transparent);
  const int r = p.width / 2 - 1;
  c.FillEllipse(p.width / 2, p.height / 2, r, r, kStateFaces[p.state]);
  c.FrameEllipse(p.width / 2, p.height / 2, r, r, 1, kDarkGrey);
  CentredText(c, p.height / 2 - 3 + (p.state == 2 ? 1 : 0), p.label, 1, p.state == 3 ? kWhite : kDarkGrey);
  return c;
}

// The skin buttons of one layout: four series (normal, hover, pressed,
// disabled) of four buttons each.
// Their corners take the skin's colour (the buttons have no region).
void AddSeries(std::vector<PanelPictureSpec>& out, const int firsts[4], int layout) {
  const std::uint8_t body = layout == 0 ? kWizardBody : kClassicBody;
  for (int state = 0; state < 4; ++state)
    for (int i = 0; i < 4; ++i)
      out.push_back({firsts[state] + i, kButtonW, kButtonH, PanelShape::kSkinButton, body, state, kButtonLabels[layout][i]});
}

// Round page buttons: normal, pressed, disabled, hover ids and the index
// their window region leaves out, `side` pixels square.
void AddRound(std::vector<PanelPictureSpec>& out, const int ids[4], std::uint8_t transparent, const char* label,
              int side) {
  const int states[4] = {0, 2, 3, 1};
  for (int i = 0; i < 4; ++i) out.push_back({ids[i], side, side, PanelShape::kRoundButton, transparent, states[i], label});
}

// A label drawn with AND then XOR: the mask (white around a black letter)
// in the upper half, the letter on black in the lower. The letter stands
// at the picture's right end.
Canvas MaskedLabel(const PanelPictureSpec& p) {
  const int half = p.height / 2;
  Canvas c(p.width, p.height, kWhite);
  c.FillRect(0, half, p.width, half, kBlack);
  const int x = std::max(0, p.width - Canvas::TextWidth(p.label, 1)), y = (half - 7) / 2;
  c.Text(x, y, p.label, 1, kBlack);
  c.Text(x, half + y, p.label, 1, kDarkGrey);
  return c;
}

// The colour adjustment container's Load, Save, Reset and Reset All:
// normal, hover, pressed and disabled series.
void AddColourButtons(std::vector<PanelPictureSpec>& out) {
  static const char* const kLabels[4] = {"LOAD", "SAVE", "RESET", "ALL"};
  const int firsts[4] = {473, 485, 477, 481};
  for (int state = 0; state < 4; ++state)
    for (int i = 0; i < 4; ++i)
      out.push_back({firsts[state] + i, kButtonW, kButtonH, PanelShape::kSkinButton, kClassicBody, state, kLabels[i]});
}

}  // namespace

const std::vector<PanelPictureSpec>& PanelPictures() {
  static const std::vector<PanelPictureSpec> pictures = [] {
    std::vector<PanelPictureSpec> p = {
        {407, kSkinW, kSkinH, PanelShape::kSkin, 255, 0, "SCAN - WIZARD"},
        {467, kSkinW, kSkinH, PanelShape::kSkin, 255, 0, "SCAN - CLASSIC"},
        {409, kSkinW, kSkinH, PanelShape::kRegion, 255, 0, ""},
        {432, 20, 20, PanelShape::kRoundButton, 2, 0, "_"},
        {433, 20, 20, PanelShape::kRoundButton, 2, 0, "X"},
    };
    const int wizard[4] = {428, 416, 410, 422}, classic[4] = {457, 445, 439, 451};
    AddSeries(p, wizard, 0);
    AddSeries(p, classic, 1);
    const int autoButton[4] = {556, 557, 559, 558}, printer[4] = {568, 561, 567, 562}, setting[4] = {569, 565, 564, 566};
    AddRound(p, autoButton, 238, "AUTO", 40);
    AddRound(p, printer, 238, "PRN", 40);
    // The wizard page's "Setting" button stands at (218, 135) inside "Scan
    // Option", which ends above "Occasion Information" and the scan-to pages
    // 181 pixels down: 30 pixels round.
    AddRound(p, setting, 221, "SET", 30);
    AddToolbarPictures(p);
    AddColourButtons(p);
    // The HSL page's wheel labels, from red counter-clockwise. Red's corner
    // lies 6 pixels inside the wheel's right edge: its picture is wider, so
    // its letter stands clear of the wheel.
    static const char* const kWheelLabels[6] = {"R", "Y", "G", "C", "B", "M"};
    for (int i = 0; i < 6; ++i)
      p.push_back({536 + i, i == 0 ? 16 : 10, 20, PanelShape::kMaskedLabel, kWhite, 0, kWheelLabels[i]});
    // The wallpaper page's display styles.
    p.push_back({498, 80, 60, PanelShape::kRoundButton, 2, 0, "TILE"});
    p.push_back({499, 80, 60, PanelShape::kRoundButton, 2, 0, "FIT"});
    p.push_back({500, 80, 60, PanelShape::kRoundButton, 2, 0, "CTR"});
    return p;
  }();
  return pictures;
}

const std::vector<IconSpec>& PanelIcons() {
  static const std::vector<IconSpec> icons = {
      {535, "scan dialog", Motif::kGlass},
      {503, "job count", Motif::kPaper},
      {504, "free space", Motif::kDisk},
      {505, "output size", Motif::kJobStatus},
      // The colour pages' tabs: Level, HSL, Color Balance, Threshold, Curve, BC.
      {300, "level", Motif::kArrow},
      {301, "hsl", Motif::kInkDrop},
      {302, "color balance", Motif::kColorCart},
      {303, "threshold", Motif::kBlackCart},
      {304, "curve", Motif::kSteps3},
      {305, "brightness contrast", Motif::kGlass},
      // The classic container's tabs: colour, occasion, job settings, film.
      {494, "color adjust", Motif::kInkDrop},
      {495, "job occasion", Motif::kComputer},
      {496, "job settings", Motif::kPaper},
      {497, "film adjust", Motif::kCamera},
      // The Common Job Settings page's rows: source, image type, resolution,
      // descreen, output size, scale, width and height, linkage.
      {543, "source", Motif::kGlass},
      {544, "image type", Motif::kInkDrop},
      {545, "resolution", Motif::kSteps4},
      {546, "descreen", Motif::kTestPage},
      {547, "output size", Motif::kPaper},
      {548, "scale", Motif::kArrow},
      {549, "width and height", Motif::kAlignSheet},
      {551, "linkage", Motif::kCable},
  };
  return icons;
}

Rgb PanelPalette(int index) {
  static const Rgb kOwn[] = {{246, 185, 52},  {200, 130, 20},  {173, 207, 247}, {90, 130, 200}, {255, 250, 230},
                             {255, 230, 150}, {210, 160, 60},  {200, 200, 200}, {60, 60, 60},   {236, 244, 255}};
  if (index < kPaletteSize) return kPicturePalette[index];
  if (index < kPaletteSize + static_cast<int>(sizeof(kOwn) / sizeof(kOwn[0]))) return kOwn[index - kPaletteSize];
  if (index == 255 || index == 238 || index == 221) return {255, 0, static_cast<std::uint8_t>(index)};  // keys
  const std::uint8_t grey = static_cast<std::uint8_t>(index);
  return {grey, grey, grey};
}

Canvas RenderPanelPicture(const PanelPictureSpec& p) {
  switch (p.shape) {
    case PanelShape::kSkin: return Skin(p);
    case PanelShape::kRegion: return Region(p);
    case PanelShape::kSkinButton: return SkinButton(p);
    case PanelShape::kRoundButton: return RoundButton(p);
    case PanelShape::kToolbarSkin:
    case PanelShape::kToolbarRegion:
    case PanelShape::kToolbarButton: return RenderToolbarPicture(p);
    case PanelShape::kMaskedLabel: return MaskedLabel(p);
  }
  return Canvas(1, 1, 0);
}

std::string PanelPicturesRc() {
  std::string rc =
      "// Pictures of the scan dialog: skins, region, button series, round\n"
      "// buttons and icons. Generated by tools/picgen; do not edit.\n";
  for (const PanelPictureSpec& p : PanelPictures()) rc += std::to_string(p.id) + " BITMAP \"" + BitmapFileName(p.id) + "\"\n";
  for (const IconSpec& icon : PanelIcons()) rc += std::to_string(icon.id) + " ICON \"" + IconFileName(icon.id) + "\"\n";
  for (const CursorSpec& cursor : PanelCursors())
    rc += std::to_string(cursor.id) + " CURSOR \"" + CursorFileName(cursor.id) + "\"\n";
  return rc;
}

}  // namespace picgen
