// The watermark metafile's page and its drawing plan on a recording canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printer/overlay/core/fit.h"
#include "printer/overlay/core/plan.h"
#include "printer/overlay/tests/fake_measurer.h"
#include "printer/overlay/tests/recording_canvas.h"

namespace {

using overlay::Drawn;
using overlay_test::FakeMeasurer;
using overlay_test::RecordingCanvas;
using overlay_test::TableProbe;
using Calls = std::vector<std::string>;

// The device has 2400 x 3300 pixels on 203 x 279 mm. The frame is in hundredths of a millimetre,
// so it comes to 20300 x 27900.
const overlay::MetafilePage kPage = overlay::PageOfDevice({2400, 3300, 203, 279});

// The font and place values differ from what the drawing tests expect to come out: height -40 is
// halved or replaced by the fitted one, and character set 128 must appear as 0 in the drawn text.
watermark::WatermarkRecord TextRecord(std::int32_t mode) {
  watermark::WatermarkRecord r = watermark::NewRecord(u"Draft");
  r.mode = mode;
  r.font.height = -40;
  r.font.width = 20;
  r.font.charSet = 128;
  r.x = 300;
  r.y = 400;
  r.angle = 30;
  return r;
}

// Clearing the whole array first removes the rest of a longer earlier path. Copying at most
// kPathChars - 1 characters keeps a terminator at the end.
void SetPath(watermark::WatermarkRecord& r, const std::u16string& path) {
  std::fill(std::begin(r.imagePath), std::end(r.imagePath), u'\0');
  path.copy(r.imagePath, watermark::kPathChars - 1);
}

TEST(WatermarkPlan, PagesOfTheDeviceAndOfARectangle) {
  EXPECT_EQ(kPage.width, 2400);
  EXPECT_EQ(kPage.height, 3300);
  EXPECT_EQ(kPage.frame[2], 20300.0f);
  EXPECT_EQ(kPage.frame[3], 27900.0f);

  const overlay::DeviceCaps caps{4800, 6600, 203, 279};
  overlay::MetafilePage p = overlay::PageOfRectangle(caps, 1000, 2000, 22000, 31700);
  // The rectangle is 22000 - 1000 = 21000 wide and 31700 - 2000 = 29700 high. Scaled by pixels per
  // hundredth of a millimetre and cut to whole numbers, that is 4965 x 7025 pixels.
  EXPECT_EQ(p.width, 21000 * 4800 / 20300);
  EXPECT_EQ(p.height, 29700 * 6600 / 27900);
  EXPECT_EQ(p.frame[0], 0.0f);
  EXPECT_EQ(p.frame[2], 21000.0f);
  EXPECT_EQ(p.frame[3], 29700.0f);
  // No physical size (a display-like DC): no pixels rather than a fault.
  p = overlay::PageOfRectangle({4800, 6600, 0, 0}, 0, 0, 21000, 29700);
  EXPECT_EQ(p.width, 0);
  EXPECT_EQ(p.height, 0);
}

TEST(WatermarkPlan, ColourAndAlpha) {
  // opacity, COLORREF -> ARGB
  struct Case {
    std::int32_t opacity;
    std::uint32_t colorref, argb;
  };
  // Opacity is a percentage held to 0..100 and scaled to 255: 50 gives 127 (0x7F), 200 counts as
  // 100 and -5 as 0. COLORREF keeps red in the low byte, so 0x00112233 turns into red 33, green
  // 22, blue 11.
  const Case cases[] = {
      {50, 0x00E0E0E0, 0x7FE0E0E0},  {100, 0x00112233, 0xFF332211}, {0, 0x000000FF, 0x00FF0000},
      {200, 0x00000000, 0xFF000000}, {-5, 0x00FFFFFF, 0x00FFFFFF},   {0x7FFFFFFF, 0, 0xFF000000},
  };
  for (const Case& c : cases) EXPECT_EQ(overlay::TextArgb(c.opacity, c.colorref), c.argb) << c.opacity;
}

TEST(WatermarkPlan, TextTranslatesThenRotatesAndScalesItsFont) {
  watermark::WatermarkRecord r = TextRecord(watermark::kModeText);
  // Size is a percentage applied to both font measures: height -40 becomes -20 and width 20
  // becomes 10.
  r.size = 50;
  RecordingCanvas canvas;
  FakeMeasurer measurer;
  TableProbe files;
  EXPECT_EQ(overlay::DrawWatermark(r, kPage, measurer, canvas, files), Drawn::kText);
  EXPECT_EQ(canvas.calls, (Calls{"translate 300 400", "rotate 30",
                                 "text 'Draft' height -20 width 10 charset 0 argb 7FE0E0E0"}));
  // Text with a fixed place is not fitted, so no font may be requested from the measurer.
  EXPECT_EQ(measurer.created, 0);
}

TEST(WatermarkPlan, AutomaticTextIsDrawnAsExportAutoWMFitsIt) {
  watermark::WatermarkRecord r = TextRecord(watermark::kModeAuto);
  RecordingCanvas canvas;
  FakeMeasurer measurer;
  TableProbe files;
  EXPECT_EQ(overlay::DrawWatermark(r, kPage, measurer, canvas, files), Drawn::kText);
  // An empty map means that each font the fitting created was also deleted.
  EXPECT_TRUE(measurer.live.empty());
  // The record ExportAutoWM gives for the same page, drawn the one way a
  // cell of pages per sheet draws it: the same place, angle and font.
  watermark::WatermarkRecord fitted = TextRecord(watermark::kModeAuto);
  FakeMeasurer other;
  ASSERT_EQ(overlay::FitWatermarkToPage(0, 0, kPage.width, kPage.height, 0, &fitted, other), 1);
  RecordingCanvas cell;
  overlay::DrawPlacedText(fitted, cell);
  // Comparing with the separately fitted record ties the two paths together, so a change to only
  // one of them fails here even if the literal values below were updated.
  EXPECT_EQ(canvas.calls, cell.calls);
  // The fitted font, place and angle of a 2400 x 3300 page (see the
  // fitting test): on the rising diagonal.
  EXPECT_EQ(canvas.calls, (Calls{"translate 0 2133", "rotate 315",
                                 "text 'Draft' height -912 width 20 charset 0 argb 7FE0E0E0"}));
  // The record started with angle 30. DrawWatermark writes the fitted values into the caller's
  // record, so one that must stay unchanged has to be copied first.
  EXPECT_EQ(r.angle, 315);
}

TEST(WatermarkPlan, OtherModesDrawNothing) {
  for (std::int32_t mode : {0, 4, -1, 0x7FFFFFFF}) {
    watermark::WatermarkRecord r = TextRecord(mode);
    RecordingCanvas canvas;
    FakeMeasurer measurer;
    TableProbe files;
    EXPECT_EQ(overlay::DrawWatermark(r, kPage, measurer, canvas, files), Drawn::kNothing) << mode;
    EXPECT_TRUE(canvas.calls.empty()) << mode;
  }
}

TEST(WatermarkPlan, ImageOnlyFromAFullLocalPathToAFile) {
  TableProbe files;
  // The network, device and relative paths are entered as regular files on purpose: their refusal
  // must then come from the form of the path and not from the probe's answer. The directory and
  // the link have an accepted form and are refused for their kind.
  files.kinds = {{"C:\\w\\logo.png", overlay::FileKind::kFile},
                 {"\\\\server\\share\\a.png", overlay::FileKind::kFile},
                 {"\\\\?\\C:\\a.png", overlay::FileKind::kFile},
                 {"\\\\.\\pipe\\x", overlay::FileKind::kOther},
                 {"a.png", overlay::FileKind::kFile},
                 {"C:\\w", overlay::FileKind::kDirectory},
                 {"C:\\w\\link.png", overlay::FileKind::kReparsePoint}};
  const char16_t* refused[] = {u"\\\\server\\share\\a.png", u"\\\\?\\C:\\a.png", u"\\\\.\\pipe\\x", u"a.png",
                               u"C:\\w", u"C:\\w\\missing.png", u"C:\\w\\link.png"};
  for (const char16_t* path : refused) {
    // Each path gets a new record and canvas, so calls left by one case cannot hide or cause a
    // failure in the next.
    watermark::WatermarkRecord r = TextRecord(watermark::kModeImage);
    SetPath(r, path);
    RecordingCanvas canvas;
    FakeMeasurer measurer;
    EXPECT_EQ(overlay::DrawWatermark(r, kPage, measurer, canvas, files), Drawn::kNothing);
    EXPECT_TRUE(canvas.calls.empty()) << overlay_test::Narrow(path, 260);
  }

  watermark::WatermarkRecord r = TextRecord(watermark::kModeImage);
  SetPath(r, u"C:\\w\\logo.png");
  r.size = 50;
  RecordingCanvas canvas;
  FakeMeasurer measurer;
  EXPECT_EQ(overlay::DrawWatermark(r, kPage, measurer, canvas, files), Drawn::kImage);
  // The canvas reports a 300 x 200 image, and size 50 halves it to 150 x 100. The image is loaded
  // only after the transforms, which is why a failed load still leaves them in the list.
  EXPECT_EQ(canvas.calls,
            (Calls{"translate 300 400", "rotate 30", "load C:\\w\\logo.png", "image alpha 0.5 150x100"}));

  // An image that cannot be loaded is not drawn.
  RecordingCanvas broken;
  broken.imageLoads = false;
  EXPECT_EQ(overlay::DrawWatermark(r, kPage, measurer, broken, files), Drawn::kNothing);
  // The three calls are translate, rotate and load; a fourth would be the image itself.
  EXPECT_EQ(broken.calls.size(), 3u);
}

}  // namespace
