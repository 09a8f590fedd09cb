// Spool file images and metafile headers.
#include "tools/emfspool/spool_image.h"

#include "shared/emf_spool.h"

namespace emfspool {
namespace {

// Builds spool files and adjusts metafile headers as plain bytes. Numbers are stored low byte
// first at fixed offsets, whatever the host's byte order, and the callers must have sized the
// buffer beforehand. SetEmfDevice serves both recorded pages and the small metafile assembled
// here.
void PutU32(std::vector<std::uint8_t>* out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutI32(std::vector<std::uint8_t>* out, std::size_t at, std::int32_t v) {
  PutU32(out, at, static_cast<std::uint32_t>(v));
}

void PutRect(std::vector<std::uint8_t>* out, std::size_t at, const LayoutRect& r) {
  PutI32(out, at, r.left);
  PutI32(out, at + 4, r.top);
  PutI32(out, at + 8, r.right);
  PutI32(out, at + 12, r.bottom);
}

}  // namespace

std::vector<std::uint8_t> BuildSpoolFile(const std::u16string& document, const std::vector<QUINCEDEVMODE>& records,
                                         const std::vector<std::vector<std::uint8_t>>& metafiles) {
  SpoolFileBuilder builder;
  builder.Header(document);
  for (std::size_t i = 0; i < metafiles.size(); ++i) {
    // The settings go in ahead of the page they belong to. A metafile without a matching record is
    // added alone, and surplus records are left out.
    if (i < records.size()) builder.Add(kDevModeRecord, &records[i], sizeof records[i]);
    builder.Add(kPageRecord, metafiles[i].data(), metafiles[i].size());
  }
  return builder.bytes();
}

void SetEmfDevice(std::vector<std::uint8_t>* metafile, std::int32_t width, std::int32_t height, std::int32_t dpi) {
  if (metafile->size() < kEmfHeaderSize) return;
  // Hundredths of a millimetre and millimetres of width x height pixels.
  std::int64_t frame_w = std::int64_t{width} * 2540 / dpi, frame_h = std::int64_t{height} * 2540 / dpi;
  // The bounds at offset 8 stay as they were. For 4818 pixels at 600 dpi the frame is 4818 * 2540
  // / 600 = 20396 hundredths, and the device width below becomes 203 millimetres; dpi must not be
  // 0.
  PutRect(metafile, 24, {0, 0, static_cast<std::int32_t>(frame_w), static_cast<std::int32_t>(frame_h)});
  PutI32(metafile, 72, width);
  PutI32(metafile, 76, height);
  PutI32(metafile, 80, static_cast<std::int32_t>(frame_w / 100));
  PutI32(metafile, 84, static_cast<std::int32_t>(frame_h / 100));
}

std::vector<std::uint8_t> MinimalEmf(const LayoutRect& bounds, std::int32_t width, std::int32_t height,
                                     std::int32_t dpi) {
  const std::uint32_t kEof = 14, kEofSize = 20;
  // Zero filled, so fields not set below, such as the palette entry count, read as 0.
  std::vector<std::uint8_t> emf(kEmfHeaderSize + kEofSize, 0);
  PutU32(&emf, 0, 1);  // EMR_HEADER
  PutU32(&emf, 4, kEmfHeaderSize);
  PutRect(&emf, 8, bounds);
  PutU32(&emf, 40, kEmfSignature);
  PutU32(&emf, 44, 0x10000);  // version
  PutU32(&emf, 48, static_cast<std::uint32_t>(emf.size()));
  PutU32(&emf, 52, 2);  // records
  emf[56] = 1;          // handles: the metafile itself
  SetEmfDevice(&emf, width, height, dpi);
  PutU32(&emf, kEmfHeaderSize, kEof);
  PutU32(&emf, kEmfHeaderSize + 4, kEofSize);
  PutU32(&emf, kEmfHeaderSize + 12, 16);  // palette offset
  // The end record repeats its size in its last field, which lets a reader find its start from the
  // end of the file.
  PutU32(&emf, kEmfHeaderSize + 16, kEofSize);
  return emf;
}

}  // namespace emfspool
