// GetMultiCropRectColor and its gradient variant, the list elements and the
// search rectangle the three multi-crop detectors share.
#include "scanner/imaging/core/crop/multi_crop.h"

#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/crop/crop_internal.h"
#include "shared/memory.h"

namespace pix {
namespace {

using multicrop::Component;
using multicrop::PixelMap;

using RectList = multicrop::OwnedList<RectListElement, DelRectElement>;

// A box inside a listed one (sides within or on it), or one that strictly
// holds a listed box, adds nothing.
bool Nested(const RectList& list, const ImageRect& b) {
  // The first box found wins: a larger one never replaces it. With 10..50 listed on both axes,
  // 9..51 is refused, but 10..60 is kept because it shares a side and so does not strictly hold
  // the listed box.
  for (const RectListElement* e = list.head(); e != nullptr; e = e->next) {
    if (b.left >= e->left && b.right <= e->right && b.top >= e->top && b.bottom <= e->bottom) return true;
    if (e->left > b.left && e->right < b.right && e->top > b.top && e->bottom < b.bottom) return true;
  }
  return false;
}

// Traces every component of `marks` (cleared as they are visited) and keeps
// those that `keep` accepts and the nesting rule lets in; 0 and a null head
// when a buffer is refused.
template <typename Keep>
std::int32_t CollectBoxes(PixelMap& marks, RectListElement** head, const ImageRect& offset, Keep keep) {
  PixelQueue queue;
  // `take` clears a pixel before it is queued, so each pixel enters at most once and one slot per
  // pixel is enough.
  if (!queue.Reserve(static_cast<std::uint64_t>(marks.w) * static_cast<std::uint64_t>(marks.h)))
    return *head = nullptr, 0;
  RectList list;
  auto take = [&](std::int32_t x, std::int32_t y) {
    std::uint8_t& cell = marks.Row(y)[x];
    if (cell == 0) return false;
    cell = 0;
    return true;
  };
  for (std::int32_t y = 0; y < marks.h; ++y)
    for (std::int32_t x = 0; x < marks.w; ++x) {
      if (marks.Row(y)[x] == 0) continue;
      const Component c =
          multicrop::TraceComponent(queue, marks.w, marks.h, x, y, take, [](std::int32_t, std::int32_t) {});
      ImageRect box = c.box;
      if (!keep(c, &box)) continue;
      // The shift comes before the nesting test because listed boxes already carry the offset.
      box.left += offset.left, box.right += offset.left, box.top += offset.top, box.bottom += offset.top;
      if (Nested(list, box)) continue;
      // On a refused element the list's destructor frees the boxes kept so far, so the caller gets
      // a null head and 0, never a partial list.
      if (!list.PushFront(NewRectElement(box))) return *head = nullptr, 0;
    }
  return list.HandOut(head);
}

// t(255 x (i / 255)^(1 / gamma)); a gamma that makes no number gives 0.
std::uint8_t GammaLevel(int i, float gamma) {
  // Gamma 2 lifts level 64 to 127 (127.75 truncated). The cap at 255 also catches an infinite
  // power before the cast.
  const double v = 255.0 * std::pow(i / 255.0, 1.0 / gamma);
  return v >= 0.0 ? static_cast<std::uint8_t>(std::min(v, 255.0)) : 0;
}

}  // namespace

RectListElement* NewRectElement(const ImageRect& b) {
  auto* e = static_cast<RectListElement*>(mem::HeapAlloc0(sizeof(RectListElement)));
  if (e != nullptr) e->left = b.left, e->top = b.top, e->right = b.right, e->bottom = b.bottom;
  return e;
}

RectListElement* DelRectElement(RectListElement* element) {
  if (element == nullptr) return nullptr;
  // The link must be read before the element is freed; returning it lets a list be freed by
  // repeated calls.
  RectListElement* next = element->next;
  mem::HeapFree0(element);
  return next;
}

AutoCropRectListElement* NewAutoCropElement() {
  return static_cast<AutoCropRectListElement*>(mem::HeapAlloc0(sizeof(AutoCropRectListElement)));
}

void SetAutoCropElement(AutoCropRectListElement* e, const ImageRect& region, const ImageRect& scan, float tilt) {
  // Accepting null lets a caller pass on a refused allocation unchecked and leave the failure to
  // PushFront.
  if (e == nullptr) return;
  e->regionLeft = region.left, e->regionTop = region.top, e->regionRight = region.right,
  e->regionBottom = region.bottom;
  e->scanLeft = scan.left, e->scanTop = scan.top, e->scanRight = scan.right, e->scanBottom = scan.bottom;
  e->tilt = tilt;
}

AutoCropRectListElement* DelAutoCropElement(AutoCropRectListElement* element) {
  if (element == nullptr) return nullptr;
  AutoCropRectListElement* next = element->next;
  mem::HeapFree0(element);
  return next;
}

namespace multicrop {

bool BadArguments(const pixrec::ImageView& p, const void* head, bool headSet) {
  constexpr std::uint32_t kMaxSide = 1u << 29;
  // The side limits are tested before the product, so 3 * width stays below 2^31 and cannot wrap.
  return p.data == nullptr || head == nullptr || headSet || p.bytesPerLine == 0 || p.width == 0 || p.height == 0 ||
         p.width > kMaxSide || p.height > kMaxSide || p.bytesPerLine < 3 * p.width;
}

// Needs BadArguments to have passed, so that both sides are at least 1. A rectangle starting
// beyond the picture comes back with left above right or top above bottom, which the callers' size
// tests turn away.
ImageRect SearchRect(const pixrec::ImageView& p, const ImageRect* rect) {
  const std::int32_t maxX = static_cast<std::int32_t>(p.width - 1), maxY = static_cast<std::int32_t>(p.height - 1);
  ImageRect r = rect != nullptr ? *rect : ImageRect{0, 0, maxX, maxY};
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  // A negative right side also means the picture's edge: -20..-5 becomes the full width.
  if (r.right > maxX || r.right < 0) r.right = maxX;
  if (r.bottom > maxY || r.bottom < 0) r.bottom = maxY;
  return r;
}

std::int64_t LimitOf(double v) {
  constexpr double kMax = 4611686018427387904.0;
  // NaN would pass through clamp, and casting it to an integer is undefined.
  if (std::isnan(v)) return 0;
  return static_cast<std::int64_t>(std::clamp(v, -kMax, kMax));
}

}  // namespace multicrop

std::int32_t GetMultiCropRectColor(const pixrec::ImageView& p, RectListElement** head, const ImageRect* rect,
                                   std::uint8_t levelLimit, std::uint8_t spreadLimit, float gamma) {
  if (multicrop::BadArguments(p, head, head != nullptr && *head != nullptr)) return -1;
  const ImageRect r = multicrop::SearchRect(p, rect);
  *head = nullptr;
  // Computed in 64 bits, and it also stops an empty or reversed rectangle before its size reaches
  // Allocate.
  if (std::int64_t{r.right} - r.left + 1 <= 14 || std::int64_t{r.bottom} - r.top + 1 <= 14) return 0;
  std::uint8_t g[256];
  for (int i = 0; i < 256; ++i) g[i] = gamma != 1.0f ? GammaLevel(i, gamma) : static_cast<std::uint8_t>(i);
  PixelMap marks;
  if (!marks.Allocate(r.right - r.left + 1, r.bottom - r.top + 1)) return 0;
  for (std::int32_t y = 0; y < marks.h; ++y) {
    const std::uint8_t* in = p.Row(r.top + y) + 3ull * static_cast<std::uint32_t>(r.left);
    std::uint8_t* out = marks.Row(y);
    for (std::int32_t x = 0; x < marks.w; ++x, in += 3) {
      const int hi = g[std::max({in[0], in[1], in[2]})], lo = g[std::min({in[0], in[1], in[2]})];
      // Marks a pixel that is bright or coloured. With limits 200 and 40 and gamma 1, (90, 60, 30)
      // is marked for its spread of 60, while grey (90, 90, 90) is not.
      out[x] = hi > levelLimit || hi - lo > spreadLimit;
    }
  }
  return CollectBoxes(marks, head, r, [](const Component& c, ImageRect* b) {
    return c.count > 500 && b->right - b->left > 15 && b->bottom - b->top > 15;
  });
}

std::int32_t GetMultiCropRectColorEx(const pixrec::ImageView& p, RectListElement** head, const ImageRect* rect,
                                     std::uint8_t gradientLimit, std::int32_t dpi) {
  if (multicrop::BadArguments(p, head, head != nullptr && *head != nullptr)) return -1;
  const ImageRect r = multicrop::SearchRect(p, rect);
  *head = nullptr;
  if (std::int64_t{r.right} - r.left + 1 <= 14 || std::int64_t{r.bottom} - r.top + 1 <= 14) return 0;
  PixelMap dilated;
  if (!dilated.Allocate(r.right - r.left + 1, r.bottom - r.top + 1)) return 0;
  const std::int32_t w = dilated.w, h = dilated.h;
  // t(sqrt(v)) > limit holds exactly when v >= (limit + 1)^2.
  const int least = (gradientLimit + 1) * (gradientLimit + 1);
  // The outermost rows and columns are skipped, so both the 3x3 gradient window and the 3x3
  // dilation stay inside the rectangle.
  for (std::int32_t y = 1; y < h - 1; ++y) {
    const std::uint8_t* up = p.Row(r.top + y - 1) + 3ull * static_cast<std::uint32_t>(r.left);
    const std::uint8_t* mid = p.Row(r.top + y) + 3ull * static_cast<std::uint32_t>(r.left);
    const std::uint8_t* dn = p.Row(r.top + y + 1) + 3ull * static_cast<std::uint32_t>(r.left);
    for (std::int32_t x = 1; x < w - 1; ++x) {
      bool edge = false;
      for (int c = 0; c < 3 && !edge; ++c) {
        const int i = 3 * x + c;
        const int gy = (dn[i - 3] + 2 * dn[i] + dn[i + 3]) - (up[i - 3] + 2 * up[i] + up[i + 3]);
        const int gx = (up[i + 3] + 2 * mid[i + 3] + dn[i + 3]) - (up[i - 3] + 2 * mid[i - 3] + dn[i - 3]);
        // A limit of 30 gives 31 * 31 = 961, so gx = 31 with gy = 0 just marks the pixel. The
        // largest sum, 2 * 1020^2, fits an int.
        edge = gx * gx + gy * gy >= least;
      }
      if (!edge) continue;
      // Widening each edge pixel to 3x3 joins edges up to two pixels apart into one component, and
      // the count tested below includes these added pixels.
      for (std::int32_t dy = -1; dy <= 1; ++dy) std::fill_n(dilated.Row(y + dy) + x - 1, 3, std::uint8_t{1});
    }
  }
  // At 300 dpi these are 2499 pixels (2499.9999 truncated) and 75 columns or rows; a component
  // must exceed them.
  const std::int64_t minCount = multicrop::LimitOf(dpi * 8.333333), minSide = multicrop::LimitOf(dpi * 0.25);
  // The zero offset keeps the boxes in map coordinates, because the callback compares their sides
  // with the map's own edges; the loop after it shifts them into the picture.
  const std::int32_t n = CollectBoxes(dilated, head, ImageRect{0, 0, 0, 0}, [&](const Component& c, ImageRect* b) {
    if (static_cast<std::int64_t>(c.count) <= minCount || b->right - b->left <= minSide ||
        b->bottom - b->top <= minSide)
      return false;
    // Undo the dilation on the sides that do not lie on the rectangle's edge.
    if (b->left != 0) ++b->left;
    // An edge pixel in column 10 dilates to 9..11, so a left side of 9 goes back to 10. The size
    // test above has already run on the dilated box.
    if (b->right != w - 1) --b->right;
    if (b->top != 0) ++b->top;
    if (b->bottom != h - 1) --b->bottom;
    return true;
  });
  for (RectListElement* e = *head; e != nullptr; e = e->next)
    e->left += r.left, e->right += r.left, e->top += r.top, e->bottom += r.top;
  return n;
}

}  // namespace pix
