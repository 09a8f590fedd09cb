// What the crops' files share: the plain form's bright-border rule, the
// contacts, corners and outline traces of the side fits, the plain box, and
// multi-crop's argument checks, component tracing and owned lists.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/crop/auto_crop_front.h"
#include "scanner/imaging/core/crop/multi_crop.h"
#include "scanner/imaging/core/region/region_list.h"
#include "shared/crop_lists.h"
#include "shared/image_process_info.h"

namespace pix::crop {

// The bright-border rule of the plain form: true when a border line is bright
// (the box side it moved is set in `runs`).
bool BrightBorder(const Maps& maps, Runs* runs);

// Contacts along the box sides, by name: the first set stretch met on each
// side walking from each end; `found` false keeps the default.
struct Contacts {
  std::int32_t leftTop, rightTop, leftBottom, rightBottom, topLeft, bottomLeft, topRight, bottomRight;
  bool every;  // each side of the box has at least one contact
};
Contacts FindContacts(const Maps& maps, const Runs& runs, Form form);

// One corner of the box: its extents and spans (0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right).
struct Corner {
  std::int32_t a, b;
  std::int32_t rowFirst, rowLast, colFirst, colLast;
  bool tilted() const { return a >= 3 || b >= 3; }
};
void MakeCorners(const Runs& runs, const Contacts& c, Corner corners[4]);

// How a trace treats an index without an outline cell: keep what the array
// held, read 0 (the array cleared first), or inherit the previous position.
enum class Untraced : std::uint8_t { kKeep, kZero, kCarry };
// Traces the corner's outline into `positions` for indices strictly inside
// the span (steep: by row, flat: by column).
void Trace(const Maps& maps, int corner, bool steep, const Corner& span, std::int32_t* positions, Untraced mode);

// The traced index range of a fit and its inlier flags: i1 from the low end,
// and the high end (before adding d) counted from the top of the range.
struct EndPoints {
  std::int32_t i1, i2;
};
EndPoints FindEndPoints(const std::uint8_t* flags, std::int32_t first, std::int32_t last, std::int32_t inliers,
                        std::int32_t d);

// The plain box (runs widened by `grow`, area offsets added).
ImageRect PlainBox(const Runs& runs, const Frame& frame, std::int32_t grow);

// The fitted-rectangle crop's side of a corner in normal form x sin(phi) -
// y cos(phi) = rho (area coordinates), and the corner's angle in radians.
struct ProLine {
  double phi = 0.0;
  double rho = 0.0;
};
struct ProFit {
  bool fitted = false;
  ProLine line;
  double angle = 0.0;
};
// Its combination of the four corners' fits in a w x h area: the plain box
// without a consistent tilt, else the box of the vertices, the angle and the
// second box of the rectangle fitted to them.
CropResult CombineProFits(std::int32_t w, std::int32_t h, const Frame& frame, const Runs& runs, const ProFit fit[4]);

}  // namespace pix::crop

namespace pix {

// Fills an element: the region, the scan box and the tilt.
void SetAutoCropElement(AutoCropRectListElement* element, const ImageRect& region, const ImageRect& scan, float tilt);

namespace multicrop {

// Arguments every detector refuses: a null image or head, a size of 0, lines
// shorter than their pixels, sizes past 2^29, a list already in the head.
bool BadArguments(const pixrec::ImageView& picture, const void* head, bool headSet);
// The search rectangle: corners in order, held inside the picture.
ImageRect SearchRect(const pixrec::ImageView& picture, const ImageRect* rect);

// One traced component: its pixel count and bounding box (map coordinates).
struct Component {
  std::uint64_t count = 0;
  ImageRect box{0, 0, 0, 0};
};

// A map of one byte per pixel over the search rectangle, with the queue of
// its breadth-first tracing.
struct PixelMap {
  std::int32_t w = 0, h = 0;
  HeapArray<std::uint8_t> cells;
  bool Allocate(std::int32_t width, std::int32_t height) {
    w = width, h = height;
    return cells.Allocate(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height));
  }
  std::uint8_t* Row(std::int32_t y) { return cells.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w); }
};

// Traces the component at (x, y) of `marks`: every 8-connected marked pixel
// is visited once. `take(x, y)` answers whether a pixel joins (and records
// that it did); `join(x, y)` is told of each joined pixel as it is dequeued.
template <typename Take, typename Join>
Component TraceComponent(PixelQueue& queue, std::int32_t w, std::int32_t h, std::int32_t x, std::int32_t y, Take take,
                         Join join) {
  Component c;
  c.box = ImageRect{x, y, x, y};
  take(x, y);
  queue.Push(x, y);
  while (!queue.Empty()) {
    const QueueNode n = queue.Pop();
    ++c.count;
    join(n.x, n.y);
    if (n.x < c.box.left) c.box.left = n.x;
    if (n.x > c.box.right) c.box.right = n.x;
    if (n.y < c.box.top) c.box.top = n.y;
    if (n.y > c.box.bottom) c.box.bottom = n.y;
    for (std::int32_t dy = -1; dy <= 1; ++dy)
      for (std::int32_t dx = -1; dx <= 1; ++dx) {
        const std::int32_t nx = n.x + dx, ny = n.y + dy;
        if ((dx | dy) == 0 || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        if (take(nx, ny)) queue.Push(nx, ny);
      }
  }
  return c;
}

// The elements a detection keeps, freed unless handed out. The links sit
// unaligned in the packed elements: assigned, never addressed.
template <typename T, T* (*Del)(T*)>
class OwnedList {
 public:
  OwnedList() = default;
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  ~OwnedList() {
    while (head_ != nullptr) head_ = Del(head_);
  }
  const T* head() const { return head_; }
  // Takes a new element in front; false (nothing changed) for null.
  bool PushFront(T* e) {
    if (e == nullptr) return false;
    e->next = head_;
    head_ = e;
    ++count_;
    return true;
  }
  // Frees every element `drop` picks.
  template <typename Drop>
  void EraseIf(Drop drop) {
    T* prev = nullptr;
    for (T* e = head_; e != nullptr;) {
      if (!drop(*e)) {
        prev = e;
        e = e->next;
        continue;
      }
      T* next = Del(e);
      if (prev == nullptr)
        head_ = next;
      else
        prev->next = next;
      e = next;
      --count_;
    }
  }
  std::int32_t HandOut(T** head) {
    *head = head_;
    head_ = nullptr;
    return count_;
  }

 private:
  T* head_ = nullptr;
  std::int32_t count_ = 0;
};

// t(v) for the size limits: truncated toward zero, held within +-2^62.
std::int64_t LimitOf(double v);

}  // namespace multicrop
}  // namespace pix
