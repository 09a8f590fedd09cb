// The colour adjustments (brightness, contrast, saturation, tone) shared by
// the print conversion and the preview bitmap functions.
#pragma once

#include <cstdint>

namespace inkcolor {

// Adjustment values arrive as 32-bit numbers of which only the low byte
// counts, as a signed byte; the result is clamped to -limit..limit.
int AdjustmentValue(int value, int limit);

constexpr int kAdjustLimit = 100;  // brightness, contrast, saturation
constexpr int kToneLimit = 50;
constexpr int kToneNeutral = 50;  // tone index of "no change"

class ColorAdjuster {
 public:
  ColorAdjuster();

  // value already clamped to -100..100.
  void BuildBrightnessCurve(int value);
  void BuildContrastCurve(int value);
  const std::uint8_t* brightnessCurve() const { return brightness_; }
  const std::uint8_t* contrastCurve() const { return contrast_; }

  // The red and blue factor tables of the tone routine.
  void SetUpTone();

  // One pixel; saturation -100..100, tone index 0..100.
  void AdjustSaturation(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, int saturation) const;
  void AdjustTone(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, int toneIndex) const;

 private:
  std::uint8_t brightness_[256];
  std::uint8_t contrast_[256];
  float redFactor_[101];
  float blueFactor_[101];
};

}  // namespace inkcolor
