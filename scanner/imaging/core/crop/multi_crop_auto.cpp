// AutoMultiCropColor: photographs found by their edges (Sobel and line
// detectors), one or several, each with an optional tilted scan box.
#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/crop/crop_internal.h"
#include "scanner/imaging/core/crop/multi_crop.h"
#include "scanner/imaging/core/region/tilted_box.h"

namespace pix {
namespace {

using multicrop::Component;
using multicrop::PixelMap;

using AutoList = multicrop::OwnedList<AutoCropRectListElement, DelAutoCropElement>;

bool InsideListed(const AutoList& list, const ImageRect& b) {
  for (const AutoCropRectListElement* e = list.head(); e != nullptr; e = e->next)
    if (b.left >= e->regionLeft && b.right <= e->regionRight && b.top >= e->regionTop && b.bottom <= e->regionBottom)
      return true;
  return false;
}

// Frees every listed photograph lying inside b (2 pixels of tolerance).
void DropInside(AutoList& list, const ImageRect& b) {
  list.EraseIf([&](const AutoCropRectListElement& e) {
    return e.regionLeft > b.left - 2 && e.regionRight < b.right + 2 && e.regionTop > b.top - 2 &&
           e.regionBottom < b.bottom + 2;
  });
}

bool Push(AutoList& list, const ImageRect& region, const ImageRect& scan, float tilt) {
  AutoCropRectListElement* e = NewAutoCropElement();
  SetAutoCropElement(e, region, scan, tilt);
  return list.PushFront(e);
}

// Whether each byte of the middle row's interior pixels (neighbours 3 bytes
// apart) marks its pixel: below 56 the Sobel energy against d^2; from 56 to
// 200 the Sobel energy plus the squares of the four line detectors (the line
// through the centre weighed 2, the other six -1) against 2 d^2; above 200
// the line detectors alone against 4 d^2. Squares never lower a sum, so
// testing each partial sum as it grows, the cheap Sobel tests first and the
// first marking byte ending the pixel, comes to these whole-sum tests, which
// run branch-free over the row.
void EdgeBytes(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* dn, std::int32_t count, int d2,
               std::uint8_t* hit) {
  for (std::int32_t i = 3; i < count - 3; ++i) {
    const int tl = up[i - 3], t = up[i], tr = up[i + 3], l = mid[i - 3], c = mid[i], r = mid[i + 3];
    const int bl = dn[i - 3], b = dn[i], br = dn[i + 3];
    const int gx = (tr + 2 * r + br) - (tl + 2 * l + bl);
    const int gy = (bl + 2 * b + br) - (tl + 2 * t + tr);
    const int all = tl + t + tr + l + c + r + bl + b + br;
    const int h = 3 * (l + c + r) - all, v = 3 * (t + c + b) - all;
    const int anti = 3 * (tr + c + bl) - all, diag = 3 * (tl + c + br) - all;
    const int sobel = c <= 200 ? gx * gx + gy * gy : 0;
    const int lines = c >= 56 ? h * h + v * v + anti * anti + diag * diag : 0;
    const int limit = c < 56 ? d2 : c <= 200 ? 2 * d2 : 4 * d2;
    hit[i] = sobel + lines > limit;
  }
}

bool MarkEdges(const pixrec::ImageView& p, const ImageRect& r, int edgeBase, PixelMap* edges) {
  HeapArray<std::uint8_t> hit;
  if (!hit.Allocate(3ull * static_cast<std::uint32_t>(edges->w))) return false;
  const int d2 = edgeBase * edgeBase;
  const std::size_t left = 3ull * static_cast<std::uint32_t>(r.left);
  const std::int32_t count = 3 * edges->w;
  for (std::int32_t y = 1; y < edges->h - 1; ++y) {
    EdgeBytes(p.Row(r.top + y - 1) + left, p.Row(r.top + y) + left, p.Row(r.top + y + 1) + left, count, d2, hit.get());
    std::uint8_t* out = edges->Row(y);
    for (std::int32_t x = 1; x < edges->w - 1; ++x) out[x] = hit[3 * x] | hit[3 * x + 1] | hit[3 * x + 2];
  }
  return true;
}

// One detection's settings and the step that turns a component into boxes.
struct Detection {
  const pixrec::ImageView& picture;
  ImageRect rect;
  std::uint8_t flags;
  std::int64_t minCount, minSide;

  bool Large(const Component& c) const {
    return static_cast<std::int64_t>(c.count) > minCount && c.box.right - c.box.left > minSide &&
           c.box.bottom - c.box.top > minSide;
  }

  // The region and scan boxes (picture coordinates) of a kept component
  // whose members are set in `members`; false when the scan box is too small.
  bool Boxes(const ImageRect& found, const PixelMap& members, ImageRect* region, ImageRect* scan, float* tilt) const {
    ImageRect box = found;
    *tilt = 0.0f;
    if (flags & kMultiTilt) {
      EstimateTiltedBoxInWindow(members.cells.get(), members.w, members.h, tilt, nullptr, &box);
      if (box.left != 0 || box.top != 0 || box.right != 0 || box.bottom != 0)
        box.left += rect.left, box.right += rect.left, box.top += rect.top, box.bottom += rect.top;
    }
    if (std::fabs(*tilt) >= 0.00001f) {
      *region = found;
      *scan = ImageRect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    } else {
      const std::int64_t w = picture.width, h = picture.height;
      *scan = ImageRect{box.left == 1 ? 0 : box.left + 1, box.top == 1 ? 0 : box.top + 1,
                        box.right == w - 2 ? box.right + 1 : box.right - 1,
                        box.bottom == h - 2 ? box.bottom + 1 : box.bottom - 1};
      *region = *scan;
    }
    return std::int64_t{scan->right} - scan->left > minSide && std::int64_t{scan->bottom} - scan->top > minSide;
  }

  ImageRect InPicture(ImageRect b) const {
    b.left += rect.left, b.right += rect.left, b.top += rect.top, b.bottom += rect.top;
    return b;
  }
};

std::int32_t Several(const Detection& det, PixelMap& edges, AutoCropRectListElement** head) {
  PixelMap members;
  HeapArray<std::int32_t> first, last;
  PixelQueue queue;
  const std::int32_t w = edges.w, h = edges.h;
  if (!members.Allocate(w, h) || !first.Allocate(h) || !last.Allocate(h) ||
      !queue.Reserve(static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h)))
    return 0;
  std::fill_n(first.get(), h, w);
  std::fill_n(last.get(), h, -1);
  AutoList list;
  ImageRect previous{0, 0, -1, -1};
  auto take = [&](std::int32_t x, std::int32_t y) {
    std::uint8_t& cell = edges.Row(y)[x];
    if (cell == 0) return false;
    cell = 0;
    return true;
  };
  auto join = [&](std::int32_t x, std::int32_t y) {
    members.Row(y)[x] = 1;
    first[y] = std::min(first[y], x);
    last[y] = std::max(last[y], x);
  };
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      if (edges.Row(y)[x] == 0) continue;
      for (std::int32_t row = previous.top; row <= previous.bottom; ++row)
        std::fill(members.Row(row) + previous.left, members.Row(row) + previous.right + 1, std::uint8_t{0});
      const Component c = multicrop::TraceComponent(queue, w, h, x, y, take, join);
      previous = c.box;
      // Nothing inside a photograph starts another component.
      for (std::int32_t row = c.box.top; row <= c.box.bottom; ++row) {
        if (last[row] >= first[row])
          std::fill(edges.Row(row) + first[row], edges.Row(row) + last[row] + 1, std::uint8_t{0});
        first[row] = w, last[row] = -1;
      }
      if (!det.Large(c)) continue;
      const ImageRect found = det.InPicture(c.box);
      if (InsideListed(list, found)) continue;
      DropInside(list, found);
      ImageRect region, scan;
      float tilt;
      if (det.Boxes(found, members, &region, &scan, &tilt) && !Push(list, region, scan, tilt)) return 0;
    }
  return list.HandOut(head);
}

std::int32_t One(const Detection& det, PixelMap& edges, AutoCropRectListElement** head) {
  Component c;
  c.box = ImageRect{edges.w, edges.h, -1, -1};
  for (std::int32_t y = 0; y < edges.h; ++y)
    for (std::int32_t x = 0; x < edges.w; ++x) {
      if (edges.Row(y)[x] == 0) continue;
      ++c.count;
      c.box = ImageRect{std::min(c.box.left, x), std::min(c.box.top, y), std::max(c.box.right, x),
                        std::max(c.box.bottom, y)};
    }
  if (c.count == 0 || !det.Large(c)) return 0;
  ImageRect region, scan;
  float tilt;
  if (!det.Boxes(det.InPicture(c.box), edges, &region, &scan, &tilt)) return 0;
  AutoList list;
  if (!Push(list, region, scan, tilt)) return 0;
  return list.HandOut(head);
}

}  // namespace

std::int32_t AutoMultiCropColor(const pixrec::ImageView& p, AutoCropRectListElement** head, std::uint8_t flags,
                                const ImageRect* rect, std::uint8_t edgeBase, std::int32_t dpi) {
  if (multicrop::BadArguments(p, head, head != nullptr && *head != nullptr)) return -1;
  if (rect != nullptr && (rect->left < 0 || rect->top < 0 || static_cast<std::int64_t>(rect->right) >= p.width ||
                          static_cast<std::int64_t>(rect->bottom) >= p.height))
    return -1;
  const ImageRect r = multicrop::SearchRect(p, rect);
  const float x = static_cast<float>(dpi) * 0.016666668f;
  const Detection det{p, r, flags, multicrop::LimitOf(x * x * 250.0f), multicrop::LimitOf(x * 15.0f)};
  *head = nullptr;
  const std::int64_t cw = std::int64_t{r.right} - r.left + 1, ch = std::int64_t{r.bottom} - r.top + 1;
  if (cw < det.minSide || ch < det.minSide) return 0;
  PixelMap edges;
  if (!edges.Allocate(static_cast<std::int32_t>(cw), static_cast<std::int32_t>(ch))) return 0;
  if (!MarkEdges(p, r, edgeBase, &edges)) return 0;
  return flags & kMultiSeveral ? Several(det, edges, head) : One(det, edges, head);
}

}  // namespace pix
