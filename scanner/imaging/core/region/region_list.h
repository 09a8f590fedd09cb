// The region lists of the detections: elements from the C heap, their
// release, an owning list for the working lists of one call, and the
// breadth-first pixel queue of the component tracing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"
#include "shared/auto_detect_info.h"
#include "shared/image_process_info.h"

namespace pix {

using RegionElement = AutoDetectInfoRectListElement;

// One element of kind ADK_COLOR, every other byte 0; null when the heap refuses.
RegionElement* NewRegionElement();
// Fills an element; a null element is left alone.
void SetRegionElement(RegionElement* element, const ImageRect& region, const ImageRect& scan, float tilt,
                      std::uint8_t kind);
ImageRect RegionBox(const RegionElement& element);
ImageRect ScanBox(const RegionElement& element);

// Frees one element and answers its successor (null for null).
RegionElement* DelRegionElement(RegionElement* element);
// Frees every element from head to the end.
void DelRegionList(RegionElement* head);

// A list that frees what it holds unless it was handed out.
class RegionList {
 public:
  RegionList() = default;
  RegionList(const RegionList&) = delete;
  RegionList& operator=(const RegionList&) = delete;
  ~RegionList() { DelRegionList(head_); }

  // A new element in front, filled; false (list unchanged) without memory.
  bool Push(const ImageRect& region, const ImageRect& scan, float tilt, std::uint8_t kind);
  // Unlinks and frees the element after `prev` (the head when prev is null).
  void EraseAfter(RegionElement* prev);
  void Clear();

  RegionElement* head() const { return head_; }
  std::int32_t count() const { return count_; }
  RegionElement* Release() {
    RegionElement* h = head_;
    head_ = nullptr;
    count_ = 0;
    return h;
  }
  // Takes over a chain built elsewhere (counted here).
  void Adopt(RegionElement* head);

 private:
  RegionElement* head_ = nullptr;
  std::int32_t count_ = 0;
};

#pragma pack(push, 1)
// A queued pixel of the breadth-first tracing: 12 bytes on the 32-bit target.
struct QueueNode {
  std::int32_t x;
  std::int32_t y;
  QueueNode* next;
};
#pragma pack(pop)
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(QueueNode) == 12);
#endif

// First in, first out. The nodes come from one block sized for every pixel
// of the map, since a pixel joins the queue at most once per call; the
// block is reused from its start whenever the queue runs empty.
class PixelQueue {
 public:
  bool Reserve(std::uint64_t pixels) { return nodes_.Allocate(pixels == 0 ? 1 : pixels); }
  bool Empty() const { return head_ == nullptr; }
  void Push(std::int32_t x, std::int32_t y) {
    if (head_ == nullptr) used_ = 0;
    QueueNode* n = &nodes_[used_ < nodes_.size() ? used_++ : nodes_.size() - 1];
    *n = QueueNode{x, y, nullptr};
    if (tail_ != nullptr)
      tail_->next = n;
    else
      head_ = n;
    tail_ = n;
  }
  QueueNode Pop() {
    QueueNode n = *head_;
    head_ = head_->next;
    if (head_ == nullptr) tail_ = nullptr;
    return n;
  }

 private:
  HeapArray<QueueNode> nodes_;
  std::size_t used_ = 0;
  QueueNode* head_ = nullptr;
  QueueNode* tail_ = nullptr;
};

}  // namespace pix
