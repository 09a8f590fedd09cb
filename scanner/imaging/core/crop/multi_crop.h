// Multi-crop: photographs lying side by side on the glass, found as
// 8-connected components of marked pixels and returned as box lists that
// the library owns.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/region/region_list.h"
#include "shared/crop_lists.h"
#include "shared/image_process_info.h"

namespace pix {

struct MultiCropImage {
  const std::uint8_t* image;  // 24-bit pixels
  std::uint32_t bytesPerLine;
  std::uint32_t width;
  std::uint32_t lines;
  bool bottomUp;
};

// Elements from the C heap (null when it refuses); the Del functions free
// one and answer its successor (null for null).
RectListElement* NewRectElement(const ImageRect& box);
RectListElement* DelRectElement(RectListElement* element);
AutoCropRectListElement* NewAutoCropElement();
void SetAutoCropElement(AutoCropRectListElement* element, const ImageRect& region, const ImageRect& scan, float tilt);
AutoCropRectListElement* DelAutoCropElement(AutoCropRectListElement* element);

// Flags of AutoMultiCropColor.
enum MultiCropFlags : std::uint8_t { kMultiSeveral = 0x01, kMultiTilt = 0x02 };

// The number of boxes (the list in *head, the last found first), 0 with a
// null head for none, -1 for bad arguments (a null or non-empty head among
// them), the head then untouched. A working buffer the heap refuses: 0.
std::int32_t GetMultiCropRectColor(const MultiCropImage& picture, RectListElement** head, const ImageRect* rect,
                                   std::uint8_t levelLimit, std::uint8_t spreadLimit, float gamma);
std::int32_t GetMultiCropRectColorEx(const MultiCropImage& picture, RectListElement** head, const ImageRect* rect,
                                     std::uint8_t gradientLimit, std::int32_t dpi);
std::int32_t AutoMultiCropColor(const MultiCropImage& picture, AutoCropRectListElement** head, std::uint8_t flags,
                                const ImageRect* rect, std::uint8_t edgeBase, std::int32_t dpi);

namespace multicrop {

// Arguments every detector refuses: a null image or head, a size of 0, lines
// shorter than their pixels, sizes past 2^29, a list already in the head.
bool BadArguments(const MultiCropImage& picture, const void* head, bool headSet);
// The search rectangle: corners in order, held inside the picture.
ImageRect SearchRect(const MultiCropImage& picture, const ImageRect* rect);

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
