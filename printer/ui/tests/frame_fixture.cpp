// The driver folder of driverui's tests, and the pixels of an icon.
#include "printer/ui/tests/frame_fixture.h"

#include <fstream>

#include "platform/winspool/admin/spooladmin.h"
#include "printer/ui/resources/resource_ids.h"
#include "shared/win/utf8.h"

namespace driverui::testing {

// Fills the driver folder that the frame tests read from, and supplies their picture checks.
// DriverFile builds each path there, adding a backslash only where a non-empty folder lacks one,
// so an empty name gives the folder itself. InstallFrameFiles copies the libraries' files first
// and then has WriteMessageFile set the language. The Shot functions list control ids as rules,
// which a test can use directly or pass through ShotStep to get one line of text.
std::wstring DriverFile(const wchar_t* name) {
  std::wstring folder = spooladmin::DriverFolder();
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder + name;
}

bool WriteMessageFile(LANGID languageId) {
  // Binary mode keeps each "\r\n" as written, and the old content is dropped. If the file cannot
  // be opened, the writes do nothing and the stream test at the end returns false.
  std::ofstream out(qwin::Utf8(DriverFile(L"QV28MSG.MSG").c_str()), std::ios::binary | std::ios::trunc);
  out << "[LangSet]\r\n";
  // The id is written in decimal: 0x0401 becomes CurLangId=1025.
  if (languageId != 0) out << "CurLangId=" << languageId << "\r\n";
  out << "[Messages]\r\n";
  return static_cast<bool>(out);
}

bool InstallFrameFiles(LANGID languageId) {
  const std::wstring bin = BinFolder();
  // The message file is written only once both files are installed.
  return spooladmin::InstallDriverFiles({bin + L"QV28RES.dll", bin + L"help\\QV28Hlp.CHM"}) &&
         WriteMessageFile(languageId);
}

std::vector<DWORD> IconPixels(HICON icon) {
  ICONINFO info = {};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {};
  BITMAP bm = {};
  GetObjectW(info.hbmColor, sizeof bm, &bm);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = bm.bmWidth;
  // A negative height asks for the rows from the top down; a positive one would put the bottom row
  // first.
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // At 32 bits a pixel the rows need no padding, so one DWORD for each pixel is enough: 32 by 32
  // takes 1024.
  std::vector<DWORD> pixels(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  // GetIconInfo makes new bitmaps for the caller, who must delete both; the icon itself stays with
  // its owner.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // Clears the top byte, which is no part of the colour and would upset comparisons.
  for (DWORD& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

testsupport::ShotRules MainPageShot() {
  testsupport::ShotRules rules;
  rules.drawn = {IDC_DOC_ICON1,   IDC_DOC_ICON2,  IDC_DOC_ICON3,      IDC_DOC_ICON4,
                 IDC_ORIENT_ICON, IDC_ORDER_ICON, IDC_BORDERLESS_ICON};
  rules.shown = {IDC_QUALITY_DRAFT, IDC_QUALITY_NORMAL, IDC_QUALITY_FINE, IDC_QUALITY_BEST, IDC_DOC_COLOR,
                 IDC_DOC_MONO,      IDC_MEDIA,          IDC_PAPER,        IDC_BORDERLESS,   IDC_FIT,
                 IDC_PORTRAIT,      IDC_LANDSCAPE,      IDC_COPIES,       IDC_COPIES_SPIN,  IDC_COLLATE,
                 IDC_REVERSE,       IDC_COLOR_ADJUST,   IDC_SAVE_DEFAULT};
  // A drawn control must also be shown, so the 7 icons join the 18 ids above to make 25.
  rules.shown.insert(rules.shown.end(), rules.drawn.begin(), rules.drawn.end());
  return rules;
}

testsupport::ShotRules LayoutPageShot() {
  // The n-up and poster pictures show the chosen layout, greyed while the
  // option is off.
  testsupport::ShotRules rules;
  rules.drawn = {IDC_NUP_ICON, IDC_POSTER_ICON};
  rules.shown = {IDC_NUP,    IDC_NUP_2,     IDC_NUP_4,    IDC_NUP_6,     IDC_PAGE_BORDER,
                 IDC_POSTER, IDC_POSTER_2,  IDC_POSTER_3, IDC_POSTER_4,  IDC_ROTATE,
                 IDC_MIRROR, IDC_WATERMARK, IDC_WM_ADD,   IDC_WM_DELETE, IDC_APPLY_NOW};
  rules.shown.insert(rules.shown.end(), rules.drawn.begin(), rules.drawn.end());
  return rules;
}

testsupport::ShotRules InkPageShot() {
  testsupport::ShotRules rules;
  rules.drawn = {IDC_NOZZLE_CHECK, IDC_CLEANING, IDC_ALIGNMENT};
  // The three drawn buttons are already in this list, so nothing is appended afterwards.
  rules.shown = {IDC_LABEL_COLOR, IDC_COLOR_FRAME, IDC_LABEL_BLACK, IDC_BLACK_FRAME, IDC_LABEL_MAINT, IDC_NOZZLE_CHECK,
                 IDC_CLEANING,    IDC_ALIGNMENT,   IDC_INK_ALERT,   IDC_WEB_SITE,    IDC_SUPPORT,     IDC_LINK};
  return rules;
}

testsupport::ShotRules ColorAdjustShot() {
  testsupport::ShotRules rules;
  rules.drawn = {IDC_PREVIEW};
  rules.shown = {IDC_BRIGHTNESS,     IDC_CONTRAST, IDC_SATURATION, IDC_TONE,  IDC_BRIGHTNESS_NUM, IDC_CONTRAST_NUM,
                 IDC_SATURATION_NUM, IDC_TONE_NUM, IDC_VIVID,      IDC_RESET, IDC_MODE_1,         IDC_MODE_2,
                 IDC_MODE_3,         IDC_PREVIEW,  IDOK,           IDCANCEL};
  return rules;
}

testsupport::ShotRules CustomSizeShot() {
  testsupport::ShotRules rules;
  rules.shown = {IDC_UNIT_MM, IDC_UNIT_INCH, IDC_WIDTH, IDC_LENGTH, IDC_WIDTH_LABEL, IDC_LENGTH_LABEL, IDOK, IDCANCEL};
  return rules;
}

std::string ShotStep(const std::string& name, const testsupport::ShotRules& rules) {
  // The name "ink" with drawn {5} and shown {5, 6} gives "shot ink drawn 5 shown 5 6"; an empty
  // list leaves out its keyword too.
  std::string step = "shot " + name;
  if (!rules.drawn.empty()) step += " drawn";
  for (int id : rules.drawn) step += " " + std::to_string(id);
  if (!rules.shown.empty()) step += " shown";
  for (int id : rules.shown) step += " " + std::to_string(id);
  return step;
}

}  // namespace driverui::testing
