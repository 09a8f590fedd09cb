// The scaling every dialog of the panel gets with its font: the Thai
// factors and the large-font correction, applied to a window's rectangle.
#pragma once

#include <cstdint>

namespace panel {

struct PanelScaling {
  float horizontal = 1.0f;
  float vertical = 1.0f;
  int largeFont = 0;
};

// left, top, right, bottom in the parent's client coordinates; dpiX and
// dpiY the display's logical pixels per inch.
void ScaleRect(const PanelScaling& scaling, int dpiX, int dpiY, std::int32_t rect[4]);

// The factors of a Thai setting: 6 over the width of 4 horizontal dialog
// units, 14 over the height of 8 vertical ones.
PanelScaling ThaiScaling(int widthOf4Units, int heightOf8Units);

}  // namespace panel
