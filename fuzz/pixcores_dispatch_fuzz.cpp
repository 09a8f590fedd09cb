// Fuzz target: PixCoreS's operation-code dispatchers (both exports' forms).
// The code, the size argument and every value field of the parameter record
// (levels, flags, rectangles, angles of any bit pattern, band positions,
// resolutions) come from the input, as do the image record's sizes; the
// addresses in the record point at buffers this target owns, sized from the
// record's geometry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scanner/imaging/core/dispatch/dispatcher.h"
#include "scanner/imaging/core/crop/multi_crop.h"
#include "scanner/imaging/core/region/region_list.h"
#include "shared/image_process_info.h"

namespace {

// The input front to back, whole values: zeros past its end.
struct Cursor {
  qfuzz::Input& in;
  void Take(void* out, std::size_t n) {
    const qfuzz::Bytes b = in.Take(n);
    std::memset(out, 0, n);
    if (!b.empty()) std::memcpy(out, b.data(), b.size());
  }
  template <typename T>
  T Get() {
    T v;
    Take(&v, sizeof v);
    return v;
  }
};

// Big enough for any table (2^16 floats), histograms, history and carry lines.
constexpr std::size_t kScratch = 65536 * sizeof(float) + 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input input(data, size);
  Cursor in{input};
  const auto pick = in.Get<std::uint16_t>();
  const bool extended = pick & 0x8000;
  std::uint16_t code = pick & 0x7FFF;
  if (code < 0x7000) code = pix::CodeRows()[code % pix::CodeRowCount()].code;  // mostly known codes
  ImageProcessInfoEx ex{};
  in.Take(&ex.info, sizeof ex.info);
  ImageProcessInfo& r = ex.info;
  r.width %= 64;
  r.bytesPerLine %= 256;
  r.bandLines %= 48;
  r.totalLines %= 64;
  r.outBytesPerLine %= 256;
  r.outWidth %= 96;
  r.outLines %= 96;
  float exponents[2];
  in.Take(exponents, sizeof exponents);
  ex.curveExParams = exponents;
  const auto nulls = in.Get<std::uint8_t>();
  const auto sizeDelta = in.Get<std::int8_t>();

  std::vector<std::uint8_t> scratch(kScratch);
  const pix::CodeRow* row = pix::FindCode(code, true);
  std::vector<std::uint8_t> record(row != nullptr ? pix::RecordSize(*row) : 32);
  pix::RegionElement* head = nullptr;
  RectListElement* rects = nullptr;
  AutoCropRectListElement* photos = nullptr;
  // The element a release code is handed (0 none), made here.
  void* given = nullptr;
  if (row != nullptr) {
    std::size_t at = 0;
    for (int i = 0; i < row->fieldCount; ++i) {
      const std::size_t n = pix::FieldBytes(row->fields[i]);
      if (row->fields[i] == pix::Field::kAddr) {
        void* p = scratch.data();
        if ((row->code == 427 || row->code == 428) && i == 0) p = pix::NewRegionElement();
        if (row->code == 426 && i == 0) p = &head;
        if ((row->code == 421 || row->code == 423) && i == 0) p = &rects;
        if (row->code == 424 && i == 0) p = &photos;
        if (row->code == 422 && i == 0) p = given = pix::NewRectElement(ImageRect{0, 0, 0, 0});
        if (row->code == 425 && i == 0) p = given = pix::NewAutoCropElement();
        if (nulls & (1u << i)) {
          if ((row->code == 427 || row->code == 428) && i == 0)
            pix::DelRegionElement(static_cast<pix::RegionElement*>(p));
          if (row->code == 422 && i == 0) pix::DelRectElement(static_cast<RectListElement*>(given));
          if (row->code == 425 && i == 0) pix::DelAutoCropElement(static_cast<AutoCropRectListElement*>(given));
          if (i == 0) given = nullptr;
          p = nullptr;
        }
        std::memcpy(&record[at], &p, sizeof p);
      } else {
        in.Take(&record[at], n);
      }
      at += n;
    }
    in.Take(scratch.data(), std::min<std::size_t>(input.left(), 256));
  } else {
    in.Take(record.data(), record.size());
  }
  // The luminance tunes take their width and lines from the record: kept
  // small, and the buffers sized for them too.
  std::uint32_t recordLines = 0;
  if (row != nullptr && (row->code == 433 || row->code == 436)) {
    std::uint32_t v[2];
    std::memcpy(v, record.data(), sizeof v);
    v[0] %= 64;
    v[1] %= 48;
    std::memcpy(record.data(), v, sizeof v);
    recordLines = v[1];
  }
  // The film codes refuse previews smaller than their holder at the dpi:
  // small dpi values reach the frame searches on these small images.
  if (row != nullptr && row->code >= 3001 && row->code <= 3009) {
    std::uint32_t dpi;
    std::memcpy(&dpi, record.data(), sizeof dpi);
    dpi %= 16;
    std::memcpy(record.data(), &dpi, sizeof dpi);
  }
  const std::size_t lines = std::max<std::size_t>({r.bandLines, r.totalLines, r.outLines, recordLines}) + 1;
  const std::size_t line = std::max<std::size_t>(
      {r.bytesPerLine, r.outBytesPerLine, 3 * std::size_t{r.outWidth} + 4, 3 * std::size_t{r.width} + 4, 3 * 64 + 4});
  std::vector<std::uint8_t> src(lines * line), dst(lines * line);
  in.Take(src.data(), std::min<std::size_t>(src.size(), 512));

  const auto sent = static_cast<std::uint16_t>(record.size() + (nulls & 0x80 ? sizeDelta : 0));
  std::uint8_t* s = (nulls & 0x40) ? nullptr : src.data();
  std::uint8_t* d = (nulls & 0x20) ? nullptr : dst.data();
  const std::int32_t result = extended ? pix::DispatchOperation(s, d, &ex.info, &ex, true, code, sent, record.data())
                                       : pix::DispatchOperation(s, d, &r, nullptr, false, code, sent, record.data());
  // Whatever was not given back stays ours to free.
  if (row != nullptr && (row->code == 427 || row->code == 428) && !(nulls & 1) && result != 0) {
    void* p = nullptr;
    std::memcpy(&p, record.data(), sizeof p);
    pix::DelRegionElement(static_cast<pix::RegionElement*>(p));
  }
  pix::DelRegionList(head);
  while (rects != nullptr) rects = pix::DelRectElement(rects);
  while (photos != nullptr) photos = pix::DelAutoCropElement(photos);
  // A release code that did not run leaves its element ours.
  if (given != nullptr && result != 0) {
    if (row->code == 422) pix::DelRectElement(static_cast<RectListElement*>(given));
    if (row->code == 425) pix::DelAutoCropElement(static_cast<AutoCropRectListElement*>(given));
  }
  return 0;
}
