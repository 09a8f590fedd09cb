// Sizing, text and language rules of the message dialogs and their controls:
// places written for 96 dpi and scaled, the taller windows of Windows XP, the
// progress bar's width and percentage, window titles and the right-to-left
// rule. Portable: no Windows header.
#pragma once

#include <cstdint>
#include <string>

namespace lmdlg {

// Screen pixels per inch over 96, across and down.
struct Scale {
  double x;
  double y;
};
Scale ScaleFromPixelsPerInch(int logPixelsX, int logPixelsY);

// A place in pixels: left, top, width, height.
struct Placement {
  int x;
  int y;
  int width;
  int height;
};
// Each of the four scaled by its factor and cut toward zero.
Placement ScalePlacement(const Placement& at96, const Scale& scale);

// The version code of the dialogs: 1 on the NT family with minor version 1
// (Windows XP; a later system with minor version 1 counts too), 10 on
// Windows 98, 90 on Windows ME, else 0. `platformId` as GetVersionEx gives
// it (1 the Windows 95 family, 2 the NT family).
int OsVersionCode(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor);

// Window height in 96-dpi pixels: 9 more under version code 1, for XP's
// taller title bar.
int WindowHeight(int height96, int versionCode);

// Progress bar: width in pixels of the bar at `position` in lower..upper on
// a client area `clientWidth` wide, cut to whole pixels; the position counts
// as lower or upper when it lies outside, and an empty range gives 0.
int BarWidth(int position, int lower, int upper, int clientWidth);
// The whole per cent of the range that `position` has reached, cut.
int PercentDone(int position, int lower, int upper);
// "37%".
std::string PercentText(int percent);

// Language of the dialogs: the "LangID" value when it could be read, else
// the user-interface language.
std::uint16_t DialogLanguage(bool haveLangId, std::uint16_t langId, std::uint16_t uiLanguage);
// Arabic (primary language 1) and Hebrew (13) lay dialogs out right to left.
bool IsRightToLeft(std::uint16_t language);

// The series name that every dialog title carries.
constexpr char kSeriesName[] = "Vantor TX6200 Series";

// "caption - series name", to be translated as a whole.
template <typename Char>
std::basic_string<Char> TitleText(const Char* caption) {
  std::basic_string<Char> title(caption != nullptr ? caption : std::basic_string<Char>());
  for (const char* p = " - "; *p != 0; ++p) title.push_back(static_cast<Char>(*p));
  for (const char* p = kSeriesName; *p != 0; ++p) title.push_back(static_cast<Char>(*p));
  return title;
}

}  // namespace lmdlg
