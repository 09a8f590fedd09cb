// Device capabilities of the graphics driver.
#include "printer/render/core/device_caps.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shared/debug_print.h"

namespace rasterdrv {
namespace {

std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) { return std::min(hi, std::max(lo, v)); }

}  // namespace

// For 300 the target is 180000 and the root truncates to 424. 424 squared is 179776, too small, so
// the first loop moves on to 425. For 600 the result is 849 in the same way.
std::uint32_t AspectXY(std::uint32_t r) {
  const std::uint64_t rr = std::min<std::uint32_t>(r, 0xFFFF);
  const std::uint64_t target = 2 * rr * rr;
  // The double square root is within one of the answer; settle it exactly.
  auto x = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(target)));
  while (x * x < target) ++x;
  while (x > 0 && (x - 1) * (x - 1) >= target) --x;
  return static_cast<std::uint32_t>(x);
}

// The choice is written back to the record. Call this before ComputeCaps, which uses dmYResolution
// without checking it.
std::uint32_t ResolveResolution(QUINCEDEVMODE* dm) {
  switch (dm->dmPublic.dmPrintQuality) {
    case -4:
    case -3:
    case -2:
      dm->dmPublic.dmYResolution = 600;
      break;
    case -1:
      dm->dmPublic.dmYResolution = 300;
      break;
    default:
      // The quality leaves the resolution to the record; one the device
      // lacks would size every page and band from nonsense.
      if (dm->dmPublic.dmYResolution != 300 && dm->dmPublic.dmYResolution != 600) {
        dbg::DebugPrint("ResolveResolution: dmYResolution out of range, %d\n",
                        static_cast<int>(dm->dmPublic.dmYResolution));
        dm->dmPublic.dmYResolution = kDefaultResolution;
      }
      break;
  }
  return static_cast<std::uint32_t>(dm->dmPublic.dmYResolution);
}

DeviceCaps ComputeCaps(QUINCEDEVMODE* dm, std::uint32_t pdev_dpi) {
  QUINCEPUBLIC& pub = dm->dmPublic;
  const PRIDEVMODE& pri = dm->dmPrivate;
  const bool landscape = pub.dmOrientation == 2;

  // Decided before the sizes are clamped and kept for the swap at the end, so clamping cannot
  // change the outcome between the two. Equal sides do not count as wide.
  const bool wide = pub.dmPaperWidth > pub.dmPaperLength;
  if (wide) {
    pub.dmPaperSize = devmode::kPaperCustom;
    pub.dmPaperLength = static_cast<std::int16_t>(Clamp(pub.dmPaperLength, kLongMin, kLongMax));
    pub.dmPaperWidth = static_cast<std::int16_t>(Clamp(pub.dmPaperWidth, kShortMin, kShortMax));
  }

  // Sorts the sides by orientation alone, whichever field holds the longer one: 2100 and 2970 give
  // (2100, 2970) in portrait and (2970, 2100) in landscape.
  auto axes = [&](std::int32_t width, std::int32_t length) {
    std::int32_t shorter = std::min(width, length), longer = std::max(width, length);
    return landscape ? std::make_pair(longer, shorter) : std::make_pair(shorter, longer);
  };
  auto [W, H] = axes(pub.dmPaperWidth, pub.dmPaperLength);

  std::int32_t left = pri.dmMarginLeft, top = pri.dmMarginTop, right = pri.dmMarginRight,
               bottom = pri.dmMarginBottom;
  // The margins are stored for portrait, so they turn with the page to match W and H.
  if (landscape) {
    left = pri.dmMarginTop;
    top = pri.dmMarginLeft;
    right = pri.dmMarginBottom;
    bottom = pri.dmMarginRight;
  }
  // The margins come from the application's record: on the paper, and
  // together no more than it, before they enter any sum.
  left = MarginOnPaper(left, W);
  right = MarginOnPaper(right, W - left);
  top = MarginOnPaper(top, H);
  bottom = MarginOnPaper(bottom, H - top);

  std::int32_t r = pub.dmYResolution;
  if (devmode::PrintsBorderless(*dm)) {
    // Multiplying first matters: 10 / 300 alone is 0 in integers. 600 becomes 600 + 6000 / 300 =
    // 620, and every size in dots below grows with it.
    r = r + r * 10 / 300;
    left = top = right = bottom = 0;
  }

  DeviceCaps caps{};
  caps.horzSize = static_cast<std::uint32_t>((W - left - right) / 10);
  caps.vertSize = static_cast<std::uint32_t>((H - top - bottom) / 10);
  caps.horzRes = static_cast<std::uint32_t>(Dots(W - left - right, r));
  caps.vertRes = static_cast<std::uint32_t>(Dots(H - top - bottom, r));
  caps.physWidth = Dots(W, r);
  caps.physHeight = Dots(H, r);
  caps.offsetX = Dots(left, r);
  caps.offsetY = Dots(top, r);
  caps.dpi = static_cast<std::uint32_t>(r);
  caps.aspectXY = AspectXY(static_cast<std::uint32_t>(r));
  // Uses the device's own resolution, not the enlarged borderless one: 600 gives 24.
  caps.denStyleStep = pdev_dpi / 25;

  std::int32_t page_w = pub.dmPaperWidth, page_l = pub.dmPaperLength;
  if (pri.dmPrivateFields & devmode::kBitPageFitting) {
    // The output paper comes from the application's record: hold it to the
    // same limits as the paper itself before it sizes the surface.
    page_w = pri.dmOutPaperWidth;
    page_l = pri.dmOutPaperLength;
    // The larger side gets the long limits whichever field holds it, so 5000 x 1000 becomes 3550 x
    // 1000. Equal sides take the other branch.
    if (page_w > page_l) {
      page_w = Clamp(page_w, kLongMin, kLongMax);
      page_l = Clamp(page_l, kShortMin, kShortMax);
    } else {
      page_l = Clamp(page_l, kLongMin, kLongMax);
      page_w = Clamp(page_w, kShortMin, kShortMax);
    }
  }
  auto [PW, PH] = axes(page_w, page_l);
  caps.pageWidth = Dots(PW, r);
  caps.pageHeight = Dots(PH, r);

  // axes sorted the sides by orientation only, so wide paper needs both directions exchanged. All
  // the pairs must change together, or the offsets and the surface would no longer match the page.
  if (wide) {
    std::swap(caps.horzSize, caps.vertSize);
    std::swap(caps.horzRes, caps.vertRes);
    std::swap(caps.physWidth, caps.physHeight);
    std::swap(caps.offsetX, caps.offsetY);
    std::swap(caps.pageWidth, caps.pageHeight);
  }
  return caps;
}

// Equal sides are left alone, and a second call changes nothing. Afterwards a landscape record
// with unequal sides counts as wide in ComputeCaps and a portrait one does not, so the order of
// the two calls affects the result.
void OrientPaper(QUINCEDEVMODE* dm) {
  QUINCEPUBLIC& pub = dm->dmPublic;
  bool landscape = pub.dmOrientation == 2;
  if (landscape ? pub.dmPaperWidth < pub.dmPaperLength : pub.dmPaperWidth > pub.dmPaperLength)
    std::swap(pub.dmPaperWidth, pub.dmPaperLength);
}

}  // namespace rasterdrv
