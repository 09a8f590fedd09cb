// What sheet composition needs of the platform: the sheet being recorded (a
// canvas that extends the watermark's), the page devices, the watermark
// exports, and for the whole export the layout library, the spool file and
// the files written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "printer/overlay/core/seams.h"
#include "printer/pageexport/core/rotated_bounds.h"
#include "shared/emf_spool.h"
#include "shared/page_layout_record.h"
#include "shared/watermark_record.h"

namespace pageexport {

// An image loaded for drawing (a page metafile, a watermark metafile); 0 is
// none.
using ImageId = std::uintptr_t;

// The graphics of one sheet metafile, page unit pixel, nearest-neighbour
// interpolation. The watermark's canvas gives the world translation and
// rotation and the text; the image pair of that canvas is not used here.
class SheetCanvas : public overlay::Canvas {
 public:
  virtual void ResetWorld() = 0;
  virtual void SetClip(const RectF& rect) = 0;
  virtual void ResetClip() = 0;
  // The part `source` (pixels of the image) into `destination`.
  virtual void DrawImageRect(ImageId image, const RectF& destination, const RectF& source) = 0;
  // A rectangle outline with a solid pen `width` world units wide.
  virtual void DrawRectangle(const RectF& rect, std::uint32_t argb, float width) = 0;
};

// A printer DC made for one spool page and the sizes it reports.
struct PageDevice {
  std::uintptr_t dc = 0;
  std::int32_t horzRes = 0, vertRes = 0;    // pixels
  std::int32_t horzSize = 0, vertSize = 0;  // mm
};

// The platform of the composition: page devices, the watermark exports of
// overlay and the sheet metafiles.
class ComposePlatform {
 public:
  virtual ~ComposePlatform() = default;
  // The DC of a spool page (from 1) made from its settings record; false
  // when none can be made.
  virtual bool CreatePageDevice(std::uint32_t spool_page, PageDevice* out) = 0;
  virtual void DeletePageDevice(const PageDevice& device) = 0;
  // ExportWMFile and ExportBGFile: the metafile written (empty when none)
  // and its rectangle.
  virtual std::u16string ExportWatermarkFile(const PageDevice& device, std::int32_t index, LayoutRect* rect) = 0;
  virtual std::u16string ExportBackgroundFile(const PageDevice& device, std::int32_t index, LayoutRect* rect) = 0;
  // Deletes a metafile an export wrote, with its folder.
  virtual void RemoveOverlayFile(const std::u16string& path) = 0;
  // ExportAutoWM: the stored watermark fitted to the rectangle; false when
  // the export fails.
  virtual bool AutoWatermark(const LayoutRect& rect, std::int32_t rotation, std::int32_t index,
                             watermark::WatermarkRecord* out) = 0;
  // An image file loaded for drawing on sheets; 0 when it cannot be loaded.
  virtual ImageId OpenImage(const std::u16string& path) = 0;
  virtual void CloseImage(ImageId image) = 0;
  // Starts recording sheet `sheet` (from 0) against the device with the
  // frame {x, y, width, height} in 0.01 mm; null when it cannot be started.
  virtual SheetCanvas* BeginSheet(std::uint32_t sheet, const PageDevice& device, const RectF& frame) = 0;
  // Ends the recording (the file is finished).
  virtual void EndSheet() = 0;
};

// Where one call's files go: a folder of page files that goes with the call,
// and a folder of sheet files left to the caller.
class JobFiles {
 public:
  virtual ~JobFiles() = default;
  // Makes both folders; false when one cannot be made.
  virtual bool Create() = 0;
  // Writes document page k (from 1) as a new file; its path, or empty when
  // it cannot be written (nothing is left of it then).
  virtual std::u16string WritePage(std::uint32_t page, const std::uint8_t* data, std::size_t size) = 0;
  // A new, empty sheet file; its path, or empty.
  virtual std::u16string NewSheet() = 0;
  // The sheets stay for the caller once the call succeeds; otherwise every
  // file and folder is removed when the call ends.
  virtual void KeepSheets() = 0;
};

// pagelayout's exports that the export calls (a missing function counts as
// a failed call).
class Layout {
 public:
  virtual ~Layout() = default;
  virtual std::uint32_t MaxPageNum() = 0;
  virtual bool PrintFuncPara(PageLayoutRecord* records, std::uint32_t capacity, std::uint32_t* pages,
                             std::uint32_t* sheets) = 0;
  virtual void WMAndBGJudge(std::int32_t* watermark, std::int32_t* background, std::int32_t* watermark_index,
                            std::int32_t* background_index) = 0;
};

}  // namespace pageexport
