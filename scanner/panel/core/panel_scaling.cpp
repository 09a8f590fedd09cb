// Rectangle scaling of the panel's dialogs.
#include "scanner/panel/core/panel_scaling.h"

namespace panel {

// Shrinks or stretches a dialog rectangle in place by a PanelScaling that ThaiScaling or
// SkinScaling fills from measured font units. The large-font correction runs first and needs both
// factors at exactly 1; at 120 dpi a left of 300 becomes 300 * 104 / 120 = 260. Even entries take
// the horizontal factor, odd ones the vertical, and fractions are cut toward zero.
void ScaleRect(const PanelScaling& scaling, int dpiX, int dpiY, std::int32_t rect[4]) {
  if (scaling.largeFont && scaling.horizontal == 1.0f && scaling.vertical == 1.0f && dpiX > 0 && dpiY > 0) {
    for (int i = 0; i < 4; ++i)
      rect[i] = static_cast<std::int32_t>(static_cast<double>(rect[i]) * 104.0 / (i % 2 == 0 ? dpiX : dpiY));
  }
  for (int i = 0; i < 4; ++i)
    rect[i] = static_cast<std::int32_t>(static_cast<double>(rect[i]) * (i % 2 == 0 ? scaling.horizontal : scaling.vertical));
}

PanelScaling ThaiScaling(int widthOf4Units, int heightOf8Units) {
  PanelScaling s;
  if (widthOf4Units > 0) s.horizontal = 6.0f / static_cast<float>(widthOf4Units);
  if (heightOf8Units > 0) s.vertical = 14.0f / static_cast<float>(heightOf8Units);
  return s;
}

PanelScaling SkinScaling(int widthOf4Units, int heightOf8Units) {
  PanelScaling s;
  // A width of 8 gives 6 / 8 = 0.75, while 6 or less keeps the default 1.
  if (widthOf4Units > 6) s.horizontal = 6.0f / static_cast<float>(widthOf4Units);
  if (heightOf8Units > 13) s.vertical = 13.0f / static_cast<float>(heightOf8Units);
  return s;
}

}  // namespace panel
