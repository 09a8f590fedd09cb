// Popup rules and status pane texts of the main window.
#include "scanner/panel/core/panel_menu_rules.h"

#include <cstdio>

#include "scanner/panel/core/records.h"

namespace panel {
namespace {

// Bits 0 and 1 of fadedSupport decide the shape of the faded part: neither removes it all, bit 0
// alone keeps the single item, and bit 1 keeps the popup of levels and drops the single item, even
// when bit 0 is set too. The function only fills the plan.
void SpecialPopup(const MenuFacts& f, MenuPlan* plan) {
  plan->items.push_back({kMenuColorMatching, f.sourceType != kSourceNegative && f.colourJob,
                         (f.colorMatching & 2) != 0});
  if (f.calibration != 1) plan->removed.push_back(kMenuCalibration);
  const bool single = (f.fadedSupport & 1) != 0, levels = (f.fadedSupport & 2) != 0;
  if (!single && !levels) {
    plan->removeFadedSeparator = true;
    plan->removeFadedPopup = true;
    plan->removed.push_back(kMenuFadedSingle);
    return;
  }
  if (!levels) {
    plan->removeFadedPopup = true;
    plan->items.push_back(
        {kMenuFadedSingle, f.sourceType == kSourceReflective && f.colourJob, f.fadedValue == 1});
    return;
  }
  plan->removed.push_back(kMenuFadedSingle);
  const std::uint16_t ids[3] = {kMenuFadedSlight, kMenuFadedStandard, kMenuFadedEnhanced};
  for (int i = 0; i < 3; ++i) {
    MenuItemRule rule = {ids[i], false, false};
    if (f.sourceType == kSourceTransparency || !f.colourJob) {
      // all three stay disabled
    } else if (f.sourceType == kSourceReflective) {
      // Reflective originals offer Standard alone. FadedValueAfter stores 1 for it there, hence
      // the test of bit 0 instead of a comparison with level 3.
      rule.enabled = ids[i] == kMenuFadedStandard;
      rule.checked = rule.enabled && (f.fadedValue & 1) != 0;
    } else {
      rule.enabled = true;
      // Levels are stored as 2, 3 and 4 in the order of `ids`, so a value of 3 checks Standard (i
      // = 1).
      rule.checked = f.fadedValue == i + 2;
    }
    plan->items.push_back(rule);
  }
}

// The conversion letters of a printf format, in order ("%%" skipped).
std::string Conversions(const std::string& format) {
  // Flags, width and precision are skipped, so "(%.2f,%.2f)" gives "ff" and " %d%s" gives "ds". A
  // length modifier is kept as a letter: "%ld" gives "l" and does not match "%d".
  std::string kinds;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    std::size_t j = i + 1;
    while (j < format.size() && std::string("-+ #0123456789.").find(format[j]) != std::string::npos) ++j;
    // The format ends inside a conversion. "!" matches no conversion letters of the original
    // formats, so CheckedFormat falls back.
    if (j >= format.size()) return "!";
    if (format[j] != '%') kinds += format[j];
    // Continues behind the conversion, so the second sign of "%%" does not start a new one.
    i = j;
  }
  return kinds;
}

}  // namespace

MenuPlan PlanMenu(int popup, const MenuFacts& facts) {
  MenuPlan plan;
  if (popup == kPopupConfig) plan.items.push_back({kMenuAutoPreview, true, facts.autoPreview});
  if (popup == kPopupSpecial) SpecialPopup(facts, &plan);
  return plan;
}

// Letters must agree in kind, number and order, since the callers pass fixed arguments. A
// translation may change the surrounding text or the precision.
std::string CheckedFormat(const std::string& translated, const char* original) {
  return Conversions(translated) == Conversions(original) ? translated : std::string(original);
}

std::string PointerText(const std::string& format, const std::string& pixelFormat, int unit, int x, int y,
                        int resolutionX, int resolutionY) {
  char text[96];
  if ((unit == 0 || unit == 1 || unit == 2) && resolutionX > 0 && resolutionY > 0) {
    // Pixels over dots per inch give inches, and 25.4 turns them into millimetres: 150 pixels at
    // 300 dpi show as 0.50 or 12.70.
    const double scale = unit == 2 ? 25.4 : 1.0;
    std::snprintf(text, sizeof(text), CheckedFormat(format, kPointerFormat).c_str(),
                  x * scale / resolutionX, y * scale / resolutionY);
  } else {
    std::snprintf(text, sizeof(text), CheckedFormat(pixelFormat, kPointerPixelFormat).c_str(), x, y);
  }
  return text;
}

std::string FormatNumber(const std::string& format, const char* original, int value) {
  char text[96];
  std::snprintf(text, sizeof(text), CheckedFormat(format, original).c_str(), value);
  return text;
}

std::string FormatZoom(const std::string& format, int percent) {
  char text[96];
  // The percent sign is passed as the string argument, so the format needs no "%%"; 50 shows as "
  // 50%".
  std::snprintf(text, sizeof(text), CheckedFormat(format, kZoomFormat).c_str(), percent, "%");
  return text;
}

std::string FormatText(const std::string& format, const char* original, const std::string& value) {
  // Longer text is cut to 299 bytes by snprintf, which still terminates it.
  char text[300];
  std::snprintf(text, sizeof(text), CheckedFormat(format, original).c_str(), value.c_str());
  return text;
}

}  // namespace panel
