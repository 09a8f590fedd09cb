// The whole region detection: argument and flag checks, the search
// rectangle and halving, the finder and the film cutters, merging, the
// offsets back to the picture and the order of the list.
#include "scanner/imaging/core/region/region_detect.h"

#include <algorithm>
#include <new>
#include <vector>

#include "scanner/imaging/core/region/region_internal.h"
#include "scanner/imaging/core/scale/scaler.h"

namespace pix {
namespace {

// Finds the regions of a 24-bit picture and returns them as a linked list in picture coordinates.
// AutoDetectInfoColor checks the arguments and flags, straightens the search rectangle and calls
// Detect, which may halve the picture before the working copy is made and searched. Boxes stay
// relative to that working rectangle through merging; Offset then moves them to the picture, and
// only after that can SortRegions use the full picture size. The caller's head is set only on
// success.
constexpr std::uint64_t kHalvingBytes = 1600000;

// The picture halved by a private colour scaler (not the exports' own, so
// that a detection never disturbs a scaling in progress).
bool Halve(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines,
           bool bottomUp, HeapArray<std::uint8_t>* half, std::uint32_t* hw, std::uint32_t* hl, std::uint32_t* hbpl) {
  *hw = (width + 1) / 2;
  *hl = (lines + 1) / 2;
  *hbpl = static_cast<std::uint32_t>(pixrec::LineBytesColor(*hw));
  // The halved sizes round up while Detect rounds the rectangle's corners down, so the corners
  // stay inside: width 1001 gives 501 columns, and corner 1000 becomes 500.
  if (!half->Allocate(static_cast<std::uint64_t>(*hbpl) * *hl)) return false;
  Scaler scaler(ScaleKind::kColor);
  const ScaleBand band{image,
                       half->get(),
                       bytesPerLine,
                       width,
                       lines,
                       lines,
                       *hbpl,
                       *hw,
                       *hl,
                       static_cast<std::uint8_t>(bottomUp ? 1 : 0),
                       pixrec::BAND_RECT,
                       nullptr};
  const std::uint8_t r = scaler.Scale(band);
  return r == pixrec::IPR_OK || r == pixrec::IPR_NO_CHANGE;
}

// Step 6: several regions become one spanning them; a lone region smaller
// than 15 mm either way is dropped.
bool MergeRegions(const WorkingData& wd, RegionList* list) {
  if (list->count() > 1) {
    ImageRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const RegionElement* e = list->head(); e != nullptr; e = e->next) {
      const ImageRect b = RegionBox(*e);
      r.left = std::min(r.left, b.left), r.top = std::min(r.top, b.top);
      r.right = std::max(r.right, b.right), r.bottom = std::max(r.bottom, b.bottom);
    }
    // The spanning box is pulled in by one pixel, but a side close to the border snaps onto it.
    // Left 3 becomes 4 while left 2 becomes 0; with cw 100, right 96 becomes 95 while 97 becomes
    // 99.
    const ImageRect m{r.left > 2 ? r.left + 1 : 0, r.top > 2 ? r.top + 1 : 0,
                      r.right < wd.cw - 3 ? r.right - 1 : wd.cw - 1, r.bottom < wd.ch - 3 ? r.bottom - 1 : wd.ch - 1};
    list->Clear();
    if (!list->Push(m, m, 0.0f, pixrec::ADK_COLOR)) return false;
  }
  if (list->count() == 1) {
    const RegionElement& e = *list->head();
    // At 75 dpi ppmm is about 2.953 and the limit about 44.3, so a side difference of 44 drops the
    // region and 45 keeps it. A box merged above goes through the same test.
    const double least = 15.0 * static_cast<double>(wd.ppmm);
    if (!(e.regionRight - e.regionLeft >= least && e.regionBottom - e.regionTop >= least)) list->Clear();
  }
  return true;
}

ImageRect Moved(const ImageRect& r, const ImageRect& search, std::int32_t scale) {
  return ImageRect{(r.left + search.left) * scale, (r.top + search.top) * scale, (r.right + search.left) * scale,
                   (r.bottom + search.top) * scale};
}

// The rectangle is in working pixels too, so it is added before scaling: left 10 in a halved
// rectangle starting at 20 becomes (10 + 20) * 2 = 60. Without classification the kind is reset to
// ADK_COLOR.
void Offset(RegionList* list, const ImageRect& search, bool halved, bool classify) {
  const std::int32_t scale = halved ? 2 : 1;
  for (RegionElement* e = list->head(); e != nullptr; e = e->next)
    SetRegionElement(e, Moved(RegionBox(*e), search, scale), Moved(ScanBox(*e), search, scale), e->tilt,
                     classify ? e->kind : std::uint8_t{pixrec::ADK_COLOR});
}

// Step 8: the list rebuilt in ascending key order (fresh elements).
bool SortRegions(RegionList* list, std::uint8_t flags, std::uint32_t width, std::uint32_t lines) {
  // Entries only borrow the elements, so the old list must live until the sorted copy is complete;
  // Adopt then frees it.
  struct Entry {
    std::int64_t key;
    const RegionElement* e;
  };
  std::vector<Entry> entries;
  for (const RegionElement* e = list->head(); e != nullptr; e = e->next) {
    const std::int64_t cx = (std::int64_t{e->regionLeft} + e->regionRight) / 2;
    const std::int64_t cy = (std::int64_t{e->regionTop} + e->regionBottom) / 2;
    std::int64_t key = (flags & pixrec::ADF_COLUMN_FIRST) ? cx * width + cy : cy * lines + cx;
    if (flags & pixrec::ADF_POSITIVE) {
      // The picture is split into 2 columns by 3 rows, and the cell number times a sixth of the
      // picture's area is added to the key. In a 1000 x 900 picture, centre (700, 500) has c 1 and
      // r 1: cell 3 row first, cell 4 column first.
      const std::int64_t c = 2 * cx / width, r = 3 * cy / lines;
      const std::int64_t cell = (flags & pixrec::ADF_COLUMN_FIRST) ? r + 3 * c : c + 2 * r;
      key += cell * static_cast<std::int64_t>(static_cast<std::uint64_t>(width) * lines / 6);
    }
    entries.push_back(Entry{key, e});
  }
  // Shell sort with gaps 1, 4, 13 and so on: 20 entries start at 13, then use 4 and 1, while fewer
  // than 6 start at 1, a plain insertion sort.
  std::size_t gap = 1;
  while (gap < entries.size() / 3) gap = 3 * gap + 1;
  for (; gap > 0; gap /= 3)
    for (std::size_t i = gap; i < entries.size(); ++i) {
      const Entry v = entries[i];
      std::size_t j = i;
      for (; j >= gap && entries[j - gap].key > v.key; j -= gap) entries[j] = entries[j - gap];
      entries[j] = v;
    }
  RegionList sorted;
  // Push adds at the front, so walking from the largest key down leaves the smallest at the head.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const RegionElement& e = *it->e;
    if (!sorted.Push(RegionBox(e), ScanBox(e), e.tilt, e.kind)) return false;
  }
  list->Adopt(sorted.Release());
  return true;
}

// Steps 4 to 10 once the arguments passed: the list, or false without memory.
bool Detect(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines,
            bool bottomUp, std::uint8_t flags, const ImageRect& search, std::uint8_t edgeBase, std::int32_t dpi,
            RegionList* result) {
  ImageRect rect = search;
  // Halving overwrites lines, but sorting works on full-size coordinates and needs the original
  // count.
  const std::uint32_t pictureLines = lines;
  const std::uint64_t bytes = static_cast<std::uint64_t>(rect.right - rect.left + 1) * 3 *
                              static_cast<std::uint64_t>(rect.bottom - rect.top + 1);
  HeapArray<std::uint8_t> half;
  // At three bytes a pixel, a 730 x 730 rectangle takes 1598700 bytes and stays, while 731 x 731
  // takes 1603083 and is halved. The rectangle decides, yet the whole picture is scaled.
  const bool halved = bytes >= kHalvingBytes;
  if (halved) {
    std::uint32_t hw = 0, hl = 0, hbpl = 0;
    if (!Halve(image, bytesPerLine, width, lines, bottomUp, &half, &hw, &hl, &hbpl)) return false;
    image = half.get(), bytesPerLine = hbpl, lines = hl;
    // The resolution follows the scale so that limits in millimetres keep their physical size: 150
    // becomes 75.
    dpi /= 2;
    rect = ImageRect{rect.left / 2, rect.top / 2, rect.right / 2, rect.bottom / 2};
  }
  WorkingData wd;
  if (!BuildWorkingData(image, bytesPerLine, lines, bottomUp, rect, flags, dpi, &wd)) return false;
  if (!wd.film()) {
    if (!FindRegions(wd, flags, edgeBase, result)) return false;
    // The second try without ADF_SEVERAL runs with the lower limits of LimitsOf. As flags itself
    // changes, its result is also merged into one region below.
    if (result->count() == 0 && (flags & pixrec::ADF_SEVERAL)) {
      flags = static_cast<std::uint8_t>(flags & ~pixrec::ADF_SEVERAL);
      if (!FindRegions(wd, flags, edgeBase, result)) return false;
    }
  } else {
    RegionList candidates;
    if (!FindRegions(wd, flags, edgeBase, &candidates)) return false;
    const bool ok = wd.negative ? CutNegativeFrames(wd, candidates, flags, result)
                                : FitPositiveSlides(wd, candidates, flags, result);
    if (!ok) return false;
  }
  if (result->count() == 0 && (flags & pixrec::ADF_EMPTY_OK)) return true;
  // Merging needs the size and scale of wd, so it comes before Offset. It can empty the list,
  // hence the second count test below.
  if (!(flags & pixrec::ADF_SEVERAL) && !MergeRegions(wd, result)) return false;
  Offset(result, rect, halved, (flags & pixrec::ADF_CLASSIFY) != 0);
  if (result->count() > 1 && !SortRegions(result, flags, width, pictureLines)) return false;
  // search is already in full picture coordinates, so this fallback goes in after Offset.
  if (result->count() == 0 && !(flags & pixrec::ADF_EMPTY_OK))
    return result->Push(search, search, 0.0f, pixrec::ADK_COLOR);
  return true;
}

}  // namespace

std::int32_t AutoDetectInfoColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t lines, RegionElement** head, std::uint8_t dib, std::uint8_t flags,
                                 const ImageRect* rect, std::uint8_t edgeBase, std::int32_t dpi) {
  if (head == nullptr || *head != nullptr) return -1;
  // Lines shorter than their pixels, or sizes beyond the coordinates, would
  // be read past their end.
  if (image == nullptr || bytesPerLine == 0 || width == 0 || lines == 0 || bytesPerLine < 3ull * width ||
      width > INT32_MAX / 4 || lines > INT32_MAX / 4)
    return -1;
  if (rect != nullptr && (rect->left < 0 || rect->top < 0 || rect->right >= static_cast<std::int64_t>(width) ||
                          rect->bottom >= static_cast<std::int64_t>(lines)))
    return -1;
  const bool film = (flags & (pixrec::ADF_NEGATIVE | pixrec::ADF_POSITIVE)) != 0;
  // Flags that ask for no work or contradict each other give 0, nothing found, and not -1 as bad
  // arguments do.
  if (!(flags & 0x0E) || ((flags & pixrec::ADF_DESKEW) && !(flags & pixrec::ADF_FIND)) ||
      (film && (flags & pixrec::ADF_NEGATIVE) && (flags & pixrec::ADF_POSITIVE)))
    return 0;
  ImageRect search{0, 0, static_cast<std::int32_t>(width - 1), static_cast<std::int32_t>(lines - 1)};
  if (rect != nullptr) {
    // Reversed corners swapped, then held inside the picture (a corner past
    // it on the far side counts as the picture's last column or line).
    search = *rect;
    // The range check above leaves left without an upper bound and right without a lower one. With
    // width 1000, left 5000 and right 10 pass it, swap to 10 and 5000, and end as 10 and 999.
    if (search.left > search.right) std::swap(search.left, search.right);
    if (search.top > search.bottom) std::swap(search.top, search.bottom);
    const auto lastColumn = static_cast<std::int32_t>(width - 1), lastLine = static_cast<std::int32_t>(lines - 1);
    search.left = std::max(search.left, 0);
    search.top = std::max(search.top, 0);
    search.right = search.right < 0 ? lastColumn : std::min(search.right, lastColumn);
    search.bottom = search.bottom < 0 ? lastLine : std::min(search.bottom, lastLine);
    if (search.left > search.right) search.left = 0;
    if (search.top > search.bottom) search.top = 0;
  }
  RegionList result;
  try {
    if (!Detect(image, bytesPerLine, width, lines, dib == 1, flags, search, edgeBase, dpi, &result)) return 0;
  } catch (const std::bad_alloc&) {
    return 0;  // the working lists free themselves; the head stays null
  }
  const std::int32_t n = result.count();
  *head = result.Release();
  return n;
}

}  // namespace pix
