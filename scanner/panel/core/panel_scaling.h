// The scaling every dialog of the panel gets with its font: the Thai
// factors, the skin's factors and the large-font correction, applied to a
// window's rectangle.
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

// The factors that bring a dialog font wider or taller than the one the
// skin was drawn for (4 horizontal units 6 pixels wide, 8 vertical ones 13
// high) back to it, so the pages stay inside the skin's page area; never
// above 1, and 1 for a measure that is not positive.
PanelScaling SkinScaling(int widthOf4Units, int heightOf8Units);

}  // namespace panel
