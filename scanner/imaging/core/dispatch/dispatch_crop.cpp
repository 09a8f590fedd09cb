// The dispatcher's crop, multi-crop, screen and type detections: record and
// ImageProcessInfo fields turned into the detections' arguments.
#include "scanner/imaging/core/dispatch/dispatch_internal.h"

#include "scanner/imaging/core/crop/auto_crop.h"
#include "scanner/imaging/core/crop/multi_crop.h"
#include "scanner/imaging/core/descreen/screen_detect.h"
#include "scanner/imaging/core/region/region_classifier.h"

namespace pix::dispatch {
namespace {

// Unpacks dispatcher records into calls of the crop, multi-crop, screen and document type
// detections. Image geometry comes from ImageProcessInfo, while the remaining arguments are read
// from the record by index, so each index must match the field order of the operation's table row.
// Statuses, rectangles and list addresses travel back in an Outcome. The three crops differ: they
// write through addresses held in the record and return an empty Outcome.
pixrec::ImageView CropPicture(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  return pixrec::ImageView{c.src(), static_cast<std::int32_t>(i.bytesPerLine), static_cast<std::int32_t>(i.width),
                           static_cast<std::int32_t>(i.bandLines), i.bottomUp == 1};
}

// Only a bottomUp of exactly 1 gives a bottom-up view; another nonzero value is read as top-down.
pixrec::ImageView MultiPicture(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  return pixrec::ImageView{c.src(), i.bytesPerLine, i.width, i.bandLines, i.bottomUp == 1};
}

// A crop writes nothing unless its box and angle have somewhere to go.
void StoreCrop(const CropResult& r, ImageRect* box, float* angle, ImageRect* second) {
  *box = r.box;
  *angle = r.angle;
  // Only AutoCropColorPro passes a second box; the other crops pass null here.
  if (second != nullptr) *second = r.second;
}

}  // namespace

Outcome AutoTypeColor(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  const int type = AutoTypeClass(c.src(), i.bytesPerLine, i.width, i.bandLines, c.Addr<const ImageRect>(0), i.bottomUp);
  // Running out of memory is reported as 0, so the caller cannot tell it from a class of 0.
  return Outcome::Of(type == kClassifierNoMemory ? 0 : type);
}

Outcome AutoDescreenColor(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  Outcome o;
  // The per-channel windows go to the array at field 0; the window of all channels together is
  // returned as the Outcome's rectangle.
  o.rect = pix::AutoDescreenColor(c.src(), i.bytesPerLine, i.width, i.bandLines, c.Addr<ImageRect>(0), c.U32(1),
                                  c.U32(2), c.Addr<const ImageRect>(3), i.bottomUp == 1);
  return o;
}

Outcome DetectLpiColor(const DispatchCall& c) {
  const ImageProcessInfo& i = c.info();
  return Outcome::Of(
      pix::DetectLpiColor(c.src(), i.bandLines, i.width, c.Addr<std::uint32_t>(0), c.Addr<std::uint32_t>(1)));
}

Outcome AutoCropColor(const DispatchCall& c) {
  auto* box = c.Addr<ImageRect>(0);
  auto* angle = c.Addr<float>(1);
  // With either address null the detection is not run at all, and the empty Outcome does not tell
  // the caller so.
  if (box != nullptr && angle != nullptr)
    StoreCrop(pix::AutoCropColor(CropPicture(c), c.Addr<const ImageRect>(2)), box, angle, nullptr);
  return Outcome{};
}

Outcome AutoCropColorEx(const DispatchCall& c) {
  auto* box = c.Addr<ImageRect>(0);
  auto* angle = c.Addr<float>(1);
  if (box != nullptr && angle != nullptr)
    StoreCrop(pix::AutoCropColorEx(CropPicture(c), c.Addr<const ImageRect>(2), c.Addr<const ImageRect>(3)), box, angle,
              nullptr);
  return Outcome{};
}

Outcome AutoCropColorPro(const DispatchCall& c) {
  auto* box = c.Addr<ImageRect>(0);
  auto* angle = c.Addr<float>(1);
  auto* second = c.Addr<ImageRect>(4);
  // The second box is mandatory here: if it is null, the first box and the angle stay unwritten
  // too.
  if (box != nullptr && angle != nullptr && second != nullptr)
    StoreCrop(pix::AutoCropColorPro(CropPicture(c), c.Addr<const ImageRect>(2), c.Addr<const ImageRect>(3)), box, angle,
              second);
  return Outcome{};
}

Outcome GetMultiCropRect(const DispatchCall& c) {
  return Outcome::Of(pix::GetMultiCropRectColor(MultiPicture(c), c.Addr<RectListElement*>(0),
                                                c.Addr<const ImageRect>(1), c.U8(2), c.U8(3), c.F32(4)));
}

Outcome DelRectElement(const DispatchCall& c) {
  Outcome o;
  o.address = pix::DelRectElement(c.Addr<RectListElement>(0));
  return o;
}

Outcome GetMultiCropRectEx(const DispatchCall& c) {
  // The record holds the last argument as unsigned 32 bits; the cast restores its sign, 0xFFFFFFFF
  // becoming -1.
  return Outcome::Of(pix::GetMultiCropRectColorEx(MultiPicture(c), c.Addr<RectListElement*>(0),
                                                  c.Addr<const ImageRect>(1), c.U8(2),
                                                  static_cast<std::int32_t>(c.U32(3))));
}

// The byte at field 1 comes before the area here, whereas GetMultiCropRectEx has the area at field
// 1.
Outcome AutoMultiCrop(const DispatchCall& c) {
  return Outcome::Of(pix::AutoMultiCropColor(MultiPicture(c), c.Addr<AutoCropRectListElement*>(0), c.U8(1),
                                             c.Addr<const ImageRect>(2), c.U8(3), static_cast<std::int32_t>(c.U32(4))));
}

Outcome DelAutoCropElement(const DispatchCall& c) {
  Outcome o;
  o.address = pix::DelAutoCropElement(c.Addr<AutoCropRectListElement>(0));
  return o;
}

}  // namespace pix::dispatch
