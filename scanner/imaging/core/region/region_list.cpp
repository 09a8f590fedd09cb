// Region list elements: allocation, filling and release.
#include "scanner/imaging/core/region/region_list.h"

#include "shared/memory.h"

namespace pix {

// Creates, fills and frees the elements of a singly linked region list. RegionList owns the
// elements reachable from head_ and keeps count_ in step with them; its removals free memory
// through DelRegionElement.
RegionElement* NewRegionElement() {
  auto* e = static_cast<RegionElement*>(mem::HeapAlloc0(sizeof(RegionElement)));
  if (e != nullptr) e->kind = pixrec::ADK_COLOR;
  return e;
}

// The next pointer is left alone, so an element can be rewritten while linked, as Offset does.
void SetRegionElement(RegionElement* element, const ImageRect& region, const ImageRect& scan, float tilt,
                      std::uint8_t kind) {
  if (element == nullptr) return;
  element->kind = kind;
  element->regionLeft = region.left;
  element->regionTop = region.top;
  element->regionRight = region.right;
  element->regionBottom = region.bottom;
  element->scanLeft = scan.left;
  element->scanTop = scan.top;
  element->scanRight = scan.right;
  element->scanBottom = scan.bottom;
  element->tilt = tilt;
}

ImageRect RegionBox(const RegionElement& e) { return {e.regionLeft, e.regionTop, e.regionRight, e.regionBottom}; }
ImageRect ScanBox(const RegionElement& e) { return {e.scanLeft, e.scanTop, e.scanRight, e.scanBottom}; }

RegionElement* DelRegionElement(RegionElement* element) {
  if (element == nullptr) return nullptr;
  RegionElement* next = element->next;
  mem::HeapFree0(element);
  return next;
}

void DelRegionList(RegionElement* head) {
  while (head != nullptr) head = DelRegionElement(head);
}

bool RegionList::Push(const ImageRect& region, const ImageRect& scan, float tilt, std::uint8_t kind) {
  RegionElement* e = NewRegionElement();
  // A failed allocation leaves the list unchanged.
  if (e == nullptr) return false;
  SetRegionElement(e, region, scan, tilt, kind);
  e->next = head_;
  head_ = e;
  ++count_;
  return true;
}

void RegionList::EraseAfter(RegionElement* prev) {
  // A reference to head_ or to prev->next lets one assignment unlink either the first or a later
  // element.
  RegionElement*& link = prev == nullptr ? head_ : prev->next;
  if (link == nullptr) return;
  link = DelRegionElement(link);
  --count_;
}

void RegionList::Clear() {
  DelRegionList(head_);
  head_ = nullptr;
  count_ = 0;
}

void RegionList::Adopt(RegionElement* head) {
  // Clear frees the present elements first, so head must not belong to this list.
  Clear();
  head_ = head;
  for (RegionElement* e = head; e != nullptr; e = e->next) ++count_;
}

}  // namespace pix
