// Sheet composition over the canvas seam.
#include "printer/pageexport/core/compose.h"

#include <algorithm>

#include "printer/overlay/core/plan.h"
#include "printer/pageexport/core/sheet_plan.h"
#include "shared/debug_print.h"

namespace pageexport {
namespace {

// Narrower than this a rotated frame has collapsed (a frame of -1s).
constexpr float kFrameEpsilon = 1.0f / 8388608.0f;  // 2^-23

RectF RectOfWatermark(const LayoutRect& r) { return AsRectF(r); }

// An image opened for one use and closed at the end of the scope.
class ScopedImage {
 public:
  // Id 0 stands for no image. An empty path gives it without asking the platform, and the
  // destructor then has nothing to close, so callers need only test the id before drawing.
  ScopedImage(ComposePlatform& platform, const std::u16string& path)
      : platform_(platform), image_(path.empty() ? 0 : platform.OpenImage(path)) {}
  ~ScopedImage() {
    if (image_ != 0) platform_.CloseImage(image_);
  }
  // A copy would close the same image a second time.
  ScopedImage(const ScopedImage&) = delete;
  ScopedImage& operator=(const ScopedImage&) = delete;
  ImageId get() const { return image_; }

 private:
  ComposePlatform& platform_;
  ImageId image_;
};

// Walks the planned steps and turns each into one or more recorded sheets. It holds references to
// the job and the platform, which must outlive it. The sheet counters are never reset, so an
// instance is good for a single Run.
class Composer {
 public:
  Composer(const ComposeJob& job, ComposePlatform& platform) : job_(job), platform_(platform) {}

  // True when exactly the job's sheets were laid out and every one of them
  // was recorded.
  bool Run() {
    for (const SheetStep& step : PlanSheets(job_.records, job_.recordCount, job_.firstSpoolPage)) {
      // A step without a device is still processed: BeginSheet then returns null and the step's
      // sheets are counted as laid out but not recorded, which makes Run return false at the end.
      haveDevice_ = platform_.CreatePageDevice(step.spoolPage, &device_);
      if (step.kind != SheetKind::kGroup && haveDevice_) ExportOverlays();
      {
        // The images live in this inner block so that they are closed before RemoveOverlays
        // removes the files they were opened from.
        ScopedImage watermark(platform_, watermarkFile_);
        ScopedImage background(platform_, backgroundFile_);
        switch (step.kind) {
          case SheetKind::kPoster: Poster(step, watermark.get(), background.get()); break;
          case SheetKind::kGroup: Group(step, background.get()); break;
          case SheetKind::kSingle: Single(step, watermark.get(), background.get()); break;
        }
      }
      RemoveOverlays();
      // The device goes last, since the exports and the sheets of the step are made with it.
      if (haveDevice_) platform_.DeletePageDevice(device_);
      haveDevice_ = false;
    }
    // Both counts are needed. With 3 sheets expected, a plan laying out 4 gives sheet_ = 4, while
    // one lost sheet gives sheet_ = 3 but recorded_ = 2.
    if (sheet_ != job_.sheets || recorded_ != job_.sheets) {
      dbg::DebugPrint("ComposeSheets: %u of %u sheets recorded\n", static_cast<unsigned>(recorded_),
                      static_cast<unsigned>(job_.sheets));
      return false;
    }
    return true;
  }

 private:
  void ExportOverlays() {
    if (job_.watermark != 0) {
      watermarkFile_ = platform_.ExportWatermarkFile(device_, job_.watermarkIndex, &watermarkRect_);
    }
    if (job_.background != 0) {
      backgroundFile_ = platform_.ExportBackgroundFile(device_, job_.backgroundIndex, &backgroundRect_);
    }
  }

  // Clearing the names keeps the next step from opening or removing files that are already gone.
  void RemoveOverlays() {
    if (!watermarkFile_.empty()) platform_.RemoveOverlayFile(watermarkFile_);
    if (!backgroundFile_.empty()) platform_.RemoveOverlayFile(backgroundFile_);
    watermarkFile_.clear();
    backgroundFile_.clear();
  }

  // Returns null without a device, past the job's last sheet, or when the platform gives no
  // canvas. The caller must then skip drawing but still call EndSheet.
  SheetCanvas* BeginSheet() {
    if (!haveDevice_ || sheet_ >= job_.sheets) return nullptr;
    RectF frame;
    // Millimetres become hundredths, so 203 gives 20300. The product is formed in 64 bits to keep
    // a large size from overflowing.
    frame.width = static_cast<float>(std::int64_t{device_.horzSize} * 100);
    frame.height = static_cast<float>(std::int64_t{device_.vertSize} * 100);
    return platform_.BeginSheet(sheet_, device_, frame);
  }

  // sheet_ advances even for a null canvas, so later sheets keep their own numbers and surplus
  // ones show up in Run's final check. The platform's EndSheet is called only for a sheet that was
  // begun.
  void EndSheet(SheetCanvas* canvas) {
    if (canvas != nullptr) {
      platform_.EndSheet();
      ++recorded_;
    }
    ++sheet_;
  }

  // A page past the end of the list gives an empty name, which ScopedImage turns into id 0, so
  // that DrawPage leaves the place blank.
  std::u16string PageFile(std::uint32_t page) const {
    return page < job_.pageFiles.size() ? job_.pageFiles[page] : std::u16string();
  }

  void DrawBackground(SheetCanvas& canvas, ImageId background, const RectF& dest) {
    if (job_.background == 1 && background != 0) {
      canvas.DrawImageRect(background, dest, AsRectF(backgroundRect_));
    }
  }

  // The watermark image when the job's choice is `choice`.
  void DrawWatermarkImage(SheetCanvas& canvas, std::int32_t choice, ImageId watermark, const RectF& dest,
                          const RectF& source) {
    if (job_.watermark == choice && watermark != 0) canvas.DrawImageRect(watermark, dest, source);
  }

  // The bounds are in the rotated coordinates, so the caller must have set the record's rotation
  // on the canvas and not yet reset it.
  static void DrawFrame(SheetCanvas& canvas, const PageLayoutRecord& r) {
    const RectF frame = RotatedBounds(r.frame, r.rotation);
    if (frame.width > kFrameEpsilon && frame.height > kFrameEpsilon) {
      canvas.DrawRectangle(frame, kFrameArgb, 1.0f);
    }
  }

  // One sheet per tile; the tile shows its part of the step's page. The
  // frame fields of a tile hold sizes, not a border, and are not drawn.
  void Poster(const SheetStep& step, ImageId watermark, ImageId background) {
    for (std::uint32_t k = 0; k < step.records; ++k) {
      const PageLayoutRecord& r = job_.records[step.firstRecord + k];
      SheetCanvas* canvas = BeginSheet();
      if (canvas != nullptr) {
        const RectF dest = RotatedBounds(r.sheet, r.rotation);
        // Everything up to ResetWorld is drawn under the tile's rotation, in stacking order:
        // background, watermark under the page, the page, watermark over it.
        canvas->RotateWorld(static_cast<float>(r.rotation));
        DrawBackground(*canvas, background, dest);
        DrawWatermarkImage(*canvas, kWatermarkUnder, watermark, dest, WatermarkPartOf(r.source));
        canvas->SetClip(AsRectF(r.sheet));
        DrawPage(*canvas, step.firstPage, dest, r.source);
        DrawWatermarkImage(*canvas, kWatermarkOver, watermark, dest, RectOfWatermark(watermarkRect_));
        canvas->ResetWorld();
      }
      EndSheet(canvas);
    }
  }

  // The watermark's part under a tile: the larger left and top, the smaller
  // width and height.
  RectF WatermarkPartOf(const LayoutRect& source) const {
    // For a watermark at 0, 0 of 2400 x 3300 and a tile source at 1200, 0 of 1200 x 1650, the part
    // is 1200, 0 of 1200 x 1650.
    const RectF w = RectOfWatermark(watermarkRect_);
    const RectF c = AsRectF(source);
    RectF out;
    out.x = std::max(w.x, c.x);
    out.y = std::max(w.y, c.y);
    out.width = std::min(w.width, c.width);
    out.height = std::min(w.height, c.height);
    return out;
  }

  void DrawPage(SheetCanvas& canvas, std::uint32_t page_index, const RectF& dest, const LayoutRect& source) {
    // The page file is open only for this one draw. A tiled page is therefore opened again for
    // each tile. If it cannot be opened, the sheet still counts as recorded.
    ScopedImage page(platform_, PageFile(page_index));
    if (page.get() != 0) canvas.DrawImageRect(page.get(), dest, AsRectF(source));
  }

  // Must be called with the world transform reset: the fitted record carries its own place and
  // angle, and DrawWatermarkText resets the world afterwards. The record is used only when the
  // platform reports success.
  void AutoWatermarkText(SheetCanvas& canvas, const PageLayoutRecord& r) {
    watermark::WatermarkRecord record;
    if (platform_.AutoWatermark(r.sheet, r.rotation, job_.watermarkIndex, &record)) {
      DrawWatermarkText(canvas, record);
    }
  }

  // The step's records on one sheet, each with the watermark text fitted to
  // its cell.
  void Group(const SheetStep& step, ImageId background) {
    SheetCanvas* canvas = BeginSheet();
    // A null canvas ends the loop before any drawing, and EndSheet below still counts the sheet
    // once.
    for (std::uint32_t k = 0; k < step.records && canvas != nullptr; ++k) {
      const PageLayoutRecord& r = job_.records[step.firstRecord + k];
      const RectF dest = RotatedBounds(r.sheet, r.rotation);
      DrawBackground(*canvas, background, dest);
      // The text comes before RotateWorld here and after ResetWorld below, because drawing it
      // drops any rotation already set for the cell.
      if (job_.watermark == kWatermarkUnder) AutoWatermarkText(*canvas, r);
      canvas->RotateWorld(static_cast<float>(r.rotation));
      canvas->SetClip(dest);
      // Records and pages advance together: the third record of a step (k = 2) shows page
      // firstPage + 2.
      DrawPage(*canvas, step.firstPage + k, dest, r.source);
      // The clip is lifted before the frame is drawn, so a border on the cell's edge is not cut,
      // and so that it does not limit the next cell on the same canvas.
      canvas->ResetClip();
      DrawFrame(*canvas, r);
      canvas->ResetWorld();
      if (job_.watermark == kWatermarkOver) AutoWatermarkText(*canvas, r);
    }
    EndSheet(canvas);
  }

  // Uses the step's first record only. Unlike in a group, the watermark is an image that shares
  // the page's rotation, so both possible draws lie between RotateWorld and ResetWorld.
  void Single(const SheetStep& step, ImageId watermark, ImageId background) {
    const PageLayoutRecord& r = job_.records[step.firstRecord];
    SheetCanvas* canvas = BeginSheet();
    if (canvas != nullptr) {
      const RectF dest = RotatedBounds(r.sheet, r.rotation);
      canvas->RotateWorld(static_cast<float>(r.rotation));
      DrawBackground(*canvas, background, dest);
      DrawWatermarkImage(*canvas, kWatermarkUnder, watermark, dest, RectOfWatermark(watermarkRect_));
      // Background and lower watermark are drawn before the clip is set; the page, frame and upper
      // watermark fall under it. It is not lifted, as nothing else is drawn on this sheet.
      canvas->SetClip(dest);
      DrawPage(*canvas, step.firstPage, dest, r.source);
      DrawFrame(*canvas, r);
      DrawWatermarkImage(*canvas, kWatermarkOver, watermark, dest, RectOfWatermark(watermarkRect_));
      canvas->ResetWorld();
    }
    EndSheet(canvas);
  }

  const ComposeJob& job_;
  ComposePlatform& platform_;
  std::uint32_t sheet_ = 0;     // sheets laid out
  std::uint32_t recorded_ = 0;  // of them, recorded
  // Meaningful only while haveDevice_ is true; each step fills it anew.
  PageDevice device_;
  bool haveDevice_ = false;
  // Empty means not exported. Both are empty again at the end of each step.
  std::u16string watermarkFile_, backgroundFile_;
  LayoutRect watermarkRect_ = {0, 0, 0, 0};
  LayoutRect backgroundRect_ = {0, 0, 0, 0};
};

}  // namespace

bool ComposeSheets(const ComposeJob& job, ComposePlatform& platform) { return Composer(job, platform).Run(); }

// DrawPlacedText leaves its translation and rotation on the canvas. The reset removes them
// together with any transform the caller had set, so callers must set theirs again afterwards.
void DrawWatermarkText(SheetCanvas& canvas, const watermark::WatermarkRecord& record) {
  overlay::DrawPlacedText(record, canvas);
  canvas.ResetWorld();
}

}  // namespace pageexport
