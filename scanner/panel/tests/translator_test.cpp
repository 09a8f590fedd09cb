// Polyglot's binding, the translation wrappers' bounded copy and the dialog
// scaling.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/panel/core/panel_scaling.h"
#include "scanner/panel/core/translator.h"
#include "scanner/panel/tests/fake_environment.h"

namespace panel_test {
namespace {

// Only the address of gTable matters: it is the handle that NewTable gives out. gFreed and gLoaded
// are not reset between tests, so the count of 1 checked below presumes no earlier release in the
// same process.
int gTable;
int gFreed;
std::string gLoaded;

panel::HResult Q_STDCALL NewTable(void** out) {
  *out = &gTable;
  return 0;
}
panel::HResult Q_STDCALL FreeTable(void** h) {
  ++gFreed;
  *h = nullptr;
  return 0;
}
panel::HResult Q_STDCALL PowerOn(void*, const char* path) {
  gLoaded = path;
  return 0;
}
// Writes its value whatever the capacity, as the library may.
panel::HResult Q_STDCALL Translate(void*, char* text, int* length) {
  if (std::strcmp(text, "Scan") == 0) {
    // This is 32 characters and a terminator, 33 bytes in all, while the test passes a buffer of
    // 8. The wrapper therefore has to call this with a larger buffer of its own and cut the result
    // afterwards.
    std::strcpy(text, "Numeriser le document maintenant");
  } else if (std::strcmp(text, "Exit") == 0) {
    std::strcpy(text, "Fin");
  } else {
    // A text it does not know is left as it was, and so is the length.
    return panel::kFail;
  }
  *length = static_cast<int>(std::strlen(text));
  return 0;
}

// Returned by value, so a test can mark names as missing in its own copy without touching the next
// one.
FakeLibrary Polyglot() {
  FakeLibrary library;
  library.procs = {{"NewPolyglot", reinterpret_cast<panel::AnyProc>(&NewTable)},
                   {"FreePolyglot", reinterpret_cast<panel::AnyProc>(&FreeTable)},
                   {"PowerOn", reinterpret_cast<panel::AnyProc>(&PowerOn)},
                   {"TranslateString", reinterpret_cast<panel::AnyProc>(&Translate)}};
  return library;
}

constexpr const char* kPath = "C:\\TX6200\\Polyglot.DLL";

TEST(Translator, WrappersCutTheTranslationToTheCallersBuffer) {
  FakeLoader loader;
  loader.libraries[kPath] = Polyglot();
  panel::Translator t;
  char text[8] = "Scan";
  int length = -1;
  // The failed call must also leave "Scan" in the buffer, since the same buffer is translated
  // again below.
  EXPECT_EQ(t.TranslateText(text, sizeof(text), &length), panel::kFail);  // not bound
  ASSERT_EQ(t.BindPolyglot(loader, kPath), 1);
  EXPECT_EQ(t.LoadMessageFile("C:\\TX6200\\UI.msg"), 0);
  EXPECT_EQ(gLoaded, "C:\\TX6200\\UI.msg");
  EXPECT_EQ(t.TranslateText(text, sizeof(text), &length), 0);
  EXPECT_STREQ(text, "Numeris");
  // The length is that of the cut text: 8 bytes hold 7 characters and the terminator, not the 32
  // the library reported.
  EXPECT_EQ(length, 7);
  char shortText[8] = "Exit";
  t.TranslateText(shortText, sizeof(shortText), &length);
  EXPECT_STREQ(shortText, "Fin");
  char other[8] = "Other";
  EXPECT_EQ(t.TranslateText(other, sizeof(other), &length), panel::kFail);
  EXPECT_STREQ(other, "Other");
  // The string form has no caller's buffer to fit, so it gives the whole translation, and the
  // source text when there is none.
  EXPECT_EQ(t.Translate("Scan"), "Numeriser le document maintenant");
  EXPECT_EQ(t.Translate("Other"), "Other");
  t.UnbindPolyglot();
  EXPECT_EQ(gFreed, 1);
  EXPECT_EQ(loader.loaded, 0);
  EXPECT_EQ(t.Translate("Scan"), "Scan");
}

TEST(Translator, EveryNameButTranslateMenuIsRequired) {
  for (int i = 0; i < panel::kPolyglotNameCount; ++i) {
    FakeLoader loader;
    loader.libraries[kPath] = Polyglot();
    loader.libraries[kPath].missing.insert(panel::kPolyglotNames[i]);
    panel::Translator t;
    EXPECT_EQ(t.BindPolyglot(loader, kPath), i == panel::kTranslateMenu ? 1 : 0) << panel::kPolyglotNames[i];
    // A bind that fails partway must let its library go again. The bind that succeeds still holds
    // it here, so it is not checked.
    if (i != panel::kTranslateMenu) {
      EXPECT_EQ(loader.loaded, 0);
    }
  }
  FakeLoader none;
  panel::Translator t;
  EXPECT_EQ(t.BindPolyglot(none, kPath), 0);
  EXPECT_EQ(t.BindPolyglot(none, nullptr), 0);
}

TEST(PanelScaling, LargeFontsOnlyWithoutThaiFactors) {
  struct Case {
    panel::PanelScaling scaling;
    // Results are cut down, not rounded: 110 * 104 / 120 is 95.33 and gives 95, 220 gives 190.67
    // and so 190.
    std::int32_t out[4];
  } cases[] = {
      {{1.0f, 1.0f, 0}, {10, 20, 110, 220}},
      {{1.0f, 1.0f, 1}, {8, 17, 95, 190}},     // 104 / 120 dpi
      {{1.5f, 0.5f, 1}, {15, 10, 165, 110}},   // Thai factors; no large-font step
      {{1.5f, 0.5f, 0}, {15, 10, 165, 110}},
  };
  for (const Case& c : cases) {
    std::int32_t rect[4] = {10, 20, 110, 220};
    panel::ScaleRect(c.scaling, 120, 120, rect);
    EXPECT_EQ(std::vector<std::int32_t>(rect, rect + 4), std::vector<std::int32_t>(c.out, c.out + 4));
  }
  const panel::PanelScaling thai = panel::ThaiScaling(6, 14);
  EXPECT_EQ(thai.horizontal, 1.0f);
  EXPECT_EQ(thai.vertical, 1.0f);
}

// Only a font larger than the skin's 6 x 13 is brought back to it.
TEST(PanelScaling, SkinFactorsShrinkOnlyALargerFont) {
  // Width and height are judged apart: 7 x 13 shrinks only across. Zero and negative sizes must
  // give 1, not a division by zero or a negative factor.
  const struct {
    int width, height;
    float horizontal, vertical;
  } cases[] = {
      // pixels of 4 x 8 units, factors
      {6, 13, 1.0f, 1.0f},
      {5, 12, 1.0f, 1.0f},
      {0, -3, 1.0f, 1.0f},
      {7, 13, 6.0f / 7, 1.0f},
      {8, 16, 0.75f, 13.0f / 16},
  };
  for (const auto& c : cases) {
    const panel::PanelScaling s = panel::SkinScaling(c.width, c.height);
    EXPECT_EQ(s.horizontal, c.horizontal) << c.width;
    EXPECT_EQ(s.vertical, c.vertical) << c.height;
    EXPECT_EQ(s.largeFont, 0);
  }
}

}  // namespace
}  // namespace panel_test
