// The watermark metafile and automatic watermark exports.
#include "printer/overlay/shell/export_watermark.h"

#include <cwchar>
#include <memory>

#include "printer/overlay/core/fit.h"
#include "printer/overlay/core/plan.h"
#include "printer/overlay/shell/watermark_store.h"
#include "shared/debug_print.h"
#include "shared/win/private_folder.h"

namespace overlay {
namespace {

// Turns a stored watermark into a metafile on disk or into a fitted record in the caller's buffer.
// The metafile path goes from device capabilities to a page description, then decodes the record
// and has DrawWatermark replay it on the recorder's canvas. The fitting path reads the same record
// but changes it with FitWatermarkToPage before encoding it again. Neither checks whether the read
// worked, since a failed read leaves zero bytes, which draw nothing.
DeviceCaps CapsOf(HDC dc) {
  DeviceCaps caps;
  caps.horzRes = GetDeviceCaps(dc, HORZRES);
  caps.vertRes = GetDeviceCaps(dc, VERTRES);
  caps.horzSize = GetDeviceCaps(dc, HORZSIZE);
  caps.vertSize = GetDeviceCaps(dc, VERTSIZE);
  return caps;
}

void Record(HDC reference, const PageRect* rect, const MetafilePage& page, const std::wstring& path,
            std::int32_t index, MetafileRecorder* recorder, ScreenMeasurer& measurer) {
  std::uint8_t bytes[watermark::kRecordSize];
  ReadWatermarkRecord(index, bytes);
  watermark::WatermarkRecord record;
  watermark::Decode(bytes, &record);

  // The session is declared before the recorder so that it is destroyed after it: the recorder's
  // destructor calls End through the session's function table.
  std::unique_ptr<GdiplusSession> session;
  std::unique_ptr<GdiplusRecorder> gdiplus;
  if (recorder == nullptr) {
    session = std::make_unique<GdiplusSession>();
    if (!session->ok()) return;  // the file stays empty: no watermark
    gdiplus = std::make_unique<GdiplusRecorder>(session->api());
    recorder = gdiplus.get();
  }
  RecordRequest request;
  request.path = path;
  request.reference = reference;
  for (int i = 0; i < 4; ++i) request.frame[i] = page.frame[i];
  // ExportWMFile makes its fonts against the screen, ExportWMFileEx against
  // the reference DC.
  request.fontDc = rect != nullptr ? reference : measurer.dc();
  // A null canvas skips the drawing but is not reported, so the export still succeeds with nothing
  // drawn.
  if (Canvas* canvas = recorder->Begin(request)) {
    WinFileProbe files;
    DrawWatermark(record, page, measurer, *canvas, files);
    recorder->End();
  }
}

}  // namespace

// The outputs are written last, so a return of 0 leaves both the path buffer and the rectangle as
// they were.
std::int32_t ExportWatermarkFile(HDC reference, const PageRect* rect, wchar_t* path, std::int32_t capacity,
                                 std::int32_t index, RECT* out_rect, MetafileRecorder* recorder) {
  if (path == nullptr || capacity <= 0) return 0;
  qwin::PrivateFolder folder;
  if (!folder.Create(L"qwm")) {
    dbg::DebugPrint("ExportWMFile: no private folder, %lu\n", GetLastError());
    return 0;
  }
  const std::wstring file = folder.NewFile(L"wm", L".emf");
  // The path and its terminator must fit; otherwise nothing is left behind.
  if (file.empty() || file.size() + 1 > static_cast<std::size_t>(capacity)) return 0;

  const DeviceCaps caps = CapsOf(reference);
  const MetafilePage page = rect != nullptr ? PageOfRectangle(caps, rect->left, rect->top, rect->right, rect->bottom)
                                            : PageOfDevice(caps);
  ScreenMeasurer measurer;
  Record(reference, rect, page, file, index, recorder, measurer);

  // The edges are inclusive: a page 2400 wide gives a right edge of 2399.
  if (out_rect != nullptr) *out_rect = RECT{0, 0, page.width - 1, page.height - 1};
  std::wmemcpy(path, file.c_str(), file.size() + 1);
  // Keep comes after the last step that can refuse, so an early return does not leave the folder
  // behind.
  folder.Keep();
  return 1;
}

void* ExportAutoWatermark(void* out, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          std::int32_t rotation, std::int32_t index) {
  if (out == nullptr) return nullptr;
  std::uint8_t bytes[watermark::kRecordSize];
  ReadWatermarkRecord(index, bytes);
  watermark::WatermarkRecord record;
  watermark::Decode(bytes, &record);
  ScreenMeasurer measurer;
  FitWatermarkToPage(left, top, right, bottom, rotation, &record, measurer);
  watermark::Encode(record, static_cast<std::uint8_t*>(out));
  return out;
}

}  // namespace overlay
