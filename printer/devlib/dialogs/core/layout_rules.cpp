// Sizing, text and language rules of the message dialogs (portable).
#include "printer/devlib/dialogs/core/layout_rules.h"

#include <cstdio>

namespace lmdlg {
namespace {

// Pure arithmetic and lookups for the dialogs: densities, version numbers and language ids come in
// as arguments, and nothing is kept between calls. A density becomes the scale that ScalePlacement
// applies, a version code decides the window height, and the percentage is the bar's width on a
// client area of 100.
constexpr double kDesignPixelsPerInch = 96.0;
constexpr int kXpTitleGrowth = 9;
constexpr std::uint32_t kWindows95Family = 1;
constexpr std::uint32_t kNtFamily = 2;
constexpr std::uint16_t kPrimaryMask = 0x3FF;
constexpr std::uint16_t kArabic = 1;
constexpr std::uint16_t kHebrew = 13;

int Cut(double value) { return static_cast<int>(value); }

int Clamp(int position, int lower, int upper) {
  if (position < lower) return lower;
  if (position > upper) return upper;
  return position;
}

}  // namespace

Scale ScaleFromPixelsPerInch(int logPixelsX, int logPixelsY) {
  return {logPixelsX / kDesignPixelsPerInch, logPixelsY / kDesignPixelsPerInch};
}

Placement ScalePlacement(const Placement& at96, const Scale& scale) {
  // At 120 dpi the factor is 1.25, so a width of 75 gives 93.75 and is cut to 93.
  return {Cut(at96.x * scale.x), Cut(at96.y * scale.y), Cut(at96.width * scale.x), Cut(at96.height * scale.y)};
}

int OsVersionCode(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor) {
  if (platformId == kNtFamily) return minor == 1 ? 1 : 0;
  if (platformId == kWindows95Family && major == 4 && (minor == 10 || minor == 90)) return static_cast<int>(minor);
  return 0;
}

int WindowHeight(int height96, int versionCode) { return versionCode == 1 ? height96 + kXpTitleGrowth : height96; }

// Whole numbers throughout: (position - lower) / (upper - lower) × width in
// floating point cuts 29 % of 100 pixels to 28.
int BarWidth(int position, int lower, int upper, int clientWidth) {
  // Keeps the division below from a zero divisor and gives Clamp ordered bounds.
  if (lower >= upper || clientWidth <= 0) return 0;
  // Widened before subtracting, since a range wider than INT_MAX would overflow int.
  const long long done = static_cast<long long>(Clamp(position, lower, upper)) - lower;
  return static_cast<int>(done * clientWidth / (static_cast<long long>(upper) - lower));
}

int PercentDone(int position, int lower, int upper) { return BarWidth(position, lower, upper, 100); }

std::string PercentText(int percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", percent);
  return text;
}

std::uint16_t DialogLanguage(bool haveLangId, std::uint16_t langId, std::uint16_t uiLanguage) {
  return haveLangId ? langId : uiLanguage;
}

bool IsRightToLeft(std::uint16_t language) {
  // The low ten bits are the primary language, so regional variants match too: 0x0401 and 0x0801
  // both give 1.
  const std::uint16_t primary = language & kPrimaryMask;
  return primary == kArabic || primary == kHebrew;
}

}  // namespace lmdlg
