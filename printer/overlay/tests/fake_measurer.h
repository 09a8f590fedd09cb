// A text measurer of fixed metrics for the tests: at 96 dpi, a text is half
// the font height wide per character and one height tall; fonts are counted.
#pragma once

#include <cstdlib>
#include <map>

#include "printer/overlay/core/seams.h"

namespace overlay_test {

class FakeMeasurer : public overlay::TextMeasurer {
 public:
  std::int32_t ScreenDpiY() override { return 96; }
  std::uintptr_t CreateFont(const watermark::LogFont& font) override {
    if (failCreate) return 0;
    ++created;
    live[++lastId] = font.height;
    return lastId;
  }
  overlay::Extent Measure(std::uintptr_t font, const char16_t*, std::size_t length) override {
    const auto it = live.find(font);
    if (it == live.end()) {
      ++badMeasures;
      return {};
    }
    const std::int32_t h = std::abs(it->second);
    return {static_cast<std::int32_t>(h * static_cast<std::int32_t>(length) / 2), h};
  }
  void DeleteFont(std::uintptr_t font) override {
    if (live.erase(font) == 0) ++badDeletes;
  }

  bool failCreate = false;
  int created = 0;
  int badMeasures = 0;
  int badDeletes = 0;
  std::uintptr_t lastId = 0;
  std::map<std::uintptr_t, std::int32_t> live;
};

}  // namespace overlay_test
