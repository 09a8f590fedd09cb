// A canvas that writes down what is drawn, one line per call, and a file
// probe answering from a table: the drawing plan's fakes.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "printer/overlay/core/seams.h"

namespace overlay_test {

// Reading stops at `n` characters or at the first null, whichever comes first, so the text need
// not be terminated within `n`. Characters beyond ASCII become '?', and two texts that differ only
// in those compare equal.
inline std::string Narrow(const char16_t* s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n && s[i] != 0; ++i) out += s[i] < 0x80 ? static_cast<char>(s[i]) : '?';
  return out;
}

// Calls are kept in the order they arrive, so comparing the whole list checks the drawing order as
// well as the values.
class RecordingCanvas : public overlay::Canvas {
 public:
  void TranslateWorld(float dx, float dy) override { Add("translate %g %g", dx, dy); }
  void RotateWorld(float degrees) override { Add("rotate %g", degrees); }
  void DrawText(const watermark::LogFont& font, const char16_t* text, std::size_t length,
                std::uint32_t argb) override {
    Add("text '%s' height %d width %d charset %d argb %08X", Narrow(text, length).c_str(), font.height, font.width,
        font.charSet, argb);
  }
  bool LoadImage(const char16_t* path, std::int32_t* width, std::int32_t* height) override {
    // The attempt is noted before the result is known, so a load set to fail still leaves its
    // line.
    Add("load %s", Narrow(path, 260).c_str());
    *width = imageWidth;
    *height = imageHeight;
    return imageLoads;
  }
  void DrawImage(float alpha, std::int32_t width, std::int32_t height) override {
    Add("image alpha %g %dx%d", alpha, width, height);
  }

  std::vector<std::string> calls;
  bool imageLoads = true;
  std::int32_t imageWidth = 300;
  std::int32_t imageHeight = 200;

 private:
  template <typename... Args>
  void Add(const char* format, Args... args) {
    // Longer lines are cut to 255 characters, which can happen to a very long path.
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    calls.push_back(line);
  }
};

class TableProbe : public overlay::FileProbe {
 public:
  // Table keys must be in the form Narrow gives. A path not listed counts as missing, so tests
  // need to enter only what exists.
  overlay::FileKind Kind(const char16_t* path) override {
    const auto it = kinds.find(Narrow(path, 260));
    return it == kinds.end() ? overlay::FileKind::kMissing : it->second;
  }
  std::map<std::string, overlay::FileKind> kinds;
};

}  // namespace overlay_test
