// Region and image type detection through operation 426.
#include "scanner/panel/core/region_detection.h"

#include <cstring>

#include "scanner/panel/core/angles.h"
#include "scanner/panel/core/job_areas.h"
#include "shared/debug_print.h"

namespace panel {
namespace {

// The list of one detection call, freed element by element.
class RegionList {
 public:
  // Only a reference is kept, so the library must outlive the list: the destructor still calls
  // into it.
  explicit RegionList(const ImageLibrary& library) : library_(library) {}
  // The library frees the elements it made, and its return value becomes the next head; the loop
  // ends at null.
  ~RegionList() {
    while (head_ != nullptr) head_ = library_.DelAutoDetectInfoRectListElement(head_);
  }
  // A copy would free the same elements a second time.
  RegionList(const RegionList&) = delete;
  RegionList& operator=(const RegionList&) = delete;

  // Runs the detection; the number of regions found (0 on failure).
  std::int32_t Detect(ScanContext& ctx, std::uint8_t flags, const std::int32_t* rect) {
    pixrec::MutableImageView preview;
    if (!WholePreview(ctx, &preview)) return 0;
    ImageProcessInfo info;
    std::memset(&info, 0, sizeof info);
    info.bytesPerLine = preview.bytesPerLine;
    info.width = static_cast<std::uint32_t>(preview.width);
    info.bandLines = static_cast<std::uint32_t>(preview.height);
    info.bottomUp = 1;
    // Declared outside the if because the record carries its address into the library call.
    ImageRect clamped;
    const ImageRect* limit = nullptr;
    if (rect != nullptr) {
      clamped = Clamp(rect, preview);
      limit = &clamped;
    }
    // Packed by hand without padding, hence the memcpy calls. With 4-byte pointers the parts start
    // at 0 head address, 4 flags, 5 limit, 9 the value 30, 10 resolution and 14 count, 18 bytes in
    // all.
    std::uint8_t record[kDetectRecordBytes] = {};
    // The address of head_ is passed, not its value, so that the library can store the first
    // element there.
    AutoDetectInfoRectListElement** headAddress = &head_;
    std::memcpy(record, &headAddress, sizeof headAddress);
    record[sizeof(void*)] = flags;
    std::memcpy(record + sizeof(void*) + 1, &limit, sizeof limit);
    record[2 * sizeof(void*) + 1] = 30;
    const std::int32_t dpi = ctx.GetPreviewResolution();
    std::memcpy(record + 2 * sizeof(void*) + 2, &dpi, 4);
    const std::int32_t result = ctx.Libraries().image.DoIPSpecific(preview.data, nullptr, &info, kDetectOperation,
                                                                   sizeof record, record);
    std::int32_t count = 0;
    std::memcpy(&count, record + 2 * sizeof(void*) + 6, 4);
    if (result != 0) dbg::DebugPrint("DetectRegions: detection failed, %d\n", result);
    // A positive result guarantees a non-null head, which DetectImageType relies on when it reads
    // Head()->kind unchecked.
    return result == 0 && head_ != nullptr && count > 0 ? count : 0;
  }
  AutoDetectInfoRectListElement* Head() const { return head_; }

 private:
  static ImageRect Clamp(const std::int32_t* r, const pixrec::MutableImageView& p) {
    // The upper limit is the last pixel: in a preview 850 wide, a right edge of 850 becomes 849.
    auto clamp = [](std::int32_t v, std::int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    return ImageRect{clamp(r[0], p.width - 1), clamp(r[1], p.height - 1), clamp(r[2], p.width - 1),
                     clamp(r[3], p.height - 1)};
  }

  const ImageLibrary& library_;
  AutoDetectInfoRectListElement* head_ = nullptr;
};

std::uint8_t FilmFlags(const ScanContext& ctx) {
  if (ctx.SourceType() == kSourceTransparency) return 0x20;
  if (ctx.SourceType() == kSourceNegative) return 0x10;
  return 0;
}

// Jobs until there are exactly `n` (at least one stays).
void MatchJobCount(ScanContext& ctx, int n) {
  // Jobs go from the end, so the remaining ones keep their indexes. A refused removal ends the
  // loop, which would otherwise never finish.
  while (ctx.GetJobCount() > n && ctx.RemoveJob(ctx.GetJobCount() - 1)) {
  }
  const auto setArea = [&ctx](int index, const JobArea& a) {
    return SetJobArea(ctx, a.left, a.top, a.right, a.bottom, a.angle, index) == 1;
  };
  // The 1 x 1 area is a placeholder that DetectRegions overwrites. AddJob may refuse, so the count
  // can stay below n.
  while (ctx.GetJobCount() < n && ctx.AddJob(JobArea{0, 0, 1, 1, 0}, setArea)) {
  }
}

}  // namespace

int ImageTypeOfRegion(std::uint8_t kind) {
  switch (kind) {
    case pixrec::ADK_LINEART: return kTypeBlackWhite;
    case pixrec::ADK_GRAY: return kTypeGray;
    default: return kTypeColor;
  }
}

std::uint8_t RegionDetectFlags(const ScanContext& ctx) {
  const std::uint16_t options = ctx.Common().optionFlags;
  const int target = ctx.GetJobTarget(-1);
  // Bit 0x02 is always set, and 0x01 joins it for text regions. Text regions and deskew on a
  // transparency give 3 | 0x04 | 0x20 = 0x27.
  std::uint8_t flags =
      (options & kOptionTextRegions) && target != kTargetWallpaper && target != kTargetPrinterJob ? 3 : 2;
  if (options & kOptionDeskew) flags |= 0x04;
  return static_cast<std::uint8_t>(flags | FilmFlags(ctx));
}

std::uint8_t TypeDetectFlags(const ScanContext& ctx) {
  // The option bit itself, 0x08, is passed on as the detection flag, so changing kOptionDetectType
  // would change what the library receives.
  return static_cast<std::uint8_t>((ctx.Common().optionFlags & kOptionDetectType) | FilmFlags(ctx));
}

int DetectRegions(ScanContext& ctx, const std::int32_t* rect) {
  if (!(ctx.Common().optionFlags & kOptionDetectRegions)) return 1;
  const int dpi = ctx.GetPreviewResolution();
  if (dpi <= 0) return 0;
  // The list owns the elements read below and frees them on every return path.
  RegionList list(ctx.Libraries().image);
  const std::int32_t found = list.Detect(ctx, RegionDetectFlags(ctx), rect);
  if (found <= 0) return 0;
  const bool square = ctx.GetJobTarget(-1) == kTargetSquare;
  MatchJobCount(ctx, found < kPanelMaxJobs ? found : kPanelMaxJobs);
  const AutoDetectInfoRectListElement* e = list.Head();
  // Bounded by both jobs and elements, since MatchJobCount may end with a different number than
  // was found.
  for (int i = 0; i < ctx.GetJobCount() && e != nullptr; ++i, e = e->next) {
    // Preview pixels over resolution give inches: 300 pixels at 75 dpi are 4 inches.
    double area[4] = {static_cast<double>(e->scanLeft) / dpi, static_cast<double>(e->scanTop) / dpi,
                      static_cast<double>(e->scanRight) / dpi, static_cast<double>(e->scanBottom) / dpi};
    if (square) {
      // A 4 x 3 inch region becomes 3 x 3, with left and top kept.
      const double side = Lower(area[2] - area[0], area[3] - area[1]);
      area[2] = area[0] + side;
      area[3] = area[1] + side;
    }
    // The tilt is converted from degrees to the radians that job angles use.
    SetJobArea(ctx, area[0], area[1], area[2], area[3], e->tilt * kPanelPi / 180, i);
  }
  return 1;
}

int DetectImageType(ScanContext& ctx, const std::int32_t* rect) {
  const std::uint8_t flags = TypeDetectFlags(ctx);
  if (flags == 0) return 1;
  RegionList list(ctx.Libraries().image);
  if (list.Detect(ctx, flags, rect) <= 0) return 0;
  const int type = ImageTypeOfRegion(list.Head()->kind);
  for (int j = 0; j < ctx.GetJobCount(); ++j) {
    std::int32_t area[4];
    // With a rectangle given, a job must lie wholly inside it, touching edges included; one whose
    // pixel area cannot be obtained is skipped.
    if (rect != nullptr && (!GetJobAreaPixels(ctx, area, j) || area[0] < rect[0] || area[1] < rect[1] ||
                            area[2] > rect[2] || area[3] > rect[3]))
      continue;
    ctx.SetJobImageType(type, j, 0);
  }
  return 1;
}

}  // namespace panel
