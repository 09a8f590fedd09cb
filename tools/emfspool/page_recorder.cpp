// Pages recorded with GDI as an application prints them, in printer pixels.
#include "tools/emfspool/page_recorder.h"

#include <cwchar>

#include "tools/emfspool/page_marks.h"
#include "tools/emfspool/spool_image.h"

namespace emfspool {
namespace {

// The picture: a 32 x 32 colour ramp, bottom-up 24-bit rows.
void DrawPicture(HDC dc, const RECT& to) {
  const int kSide = 32;
  // A row takes 32 * 3 = 96 bytes, already a multiple of four, so the rows need none of the
  // padding that a DIB otherwise requires.
  std::vector<std::uint8_t> bits(kSide * kSide * 3);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      std::uint8_t* p = &bits[(y * kSide + x) * 3];
      p[0] = static_cast<std::uint8_t>(x * 8);        // blue
      p[1] = static_cast<std::uint8_t>(y * 8);        // green
      p[2] = static_cast<std::uint8_t>(255 - x * 4);  // red
    }
  }
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSide;
  info.bmiHeader.biHeight = kSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, kSide, kSide, bits.data(), &info,
                DIB_RGB_COLORS, SRCCOPY);
}

// Places everything as fractions of the area, so the drawing follows any page size. Right and
// bottom are exclusive, hence the - 1 on the diagonals' ends.
void DrawDocumentPage(HDC dc, const RECT& a, std::uint32_t number) {
  int w = a.right - a.left, h = a.bottom - a.top;
  // The outline marks the area's extent exactly.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  Rectangle(dc, a.left, a.top, a.right, a.bottom);
  MoveToEx(dc, a.left, a.top, nullptr);
  LineTo(dc, a.right - 1, a.bottom - 1);
  MoveToEx(dc, a.right - 1, a.top, nullptr);
  LineTo(dc, a.left, a.bottom - 1);

  HBRUSH fill = CreateSolidBrush(RGB(40, 90, 200));
  // The brush returned here is not kept: old_brush already holds the one to restore at the end.
  SelectObject(dc, fill);
  Ellipse(dc, a.left + w / 10, a.top + h / 2, a.left + w * 4 / 10, a.top + h * 8 / 10);
  HBRUSH red = CreateSolidBrush(RGB(220, 40, 40));
  SelectObject(dc, red);
  Rectangle(dc, a.left + w * 6 / 10, a.top + h / 2, a.left + w * 9 / 10, a.top + h * 7 / 10);
  DrawPicture(dc, {a.left + w * 6 / 10, a.top + h * 3 / 4, a.left + w * 9 / 10, a.top + h * 9 / 10});

  // The page's number as a mark that can be found on a printed sheet.
  for (const MarkSquare& m : PageMarkSquares(number, a.left, a.top, a.right, a.bottom)) {
    const RECT square = {m.left, m.top, m.right, m.bottom};
    // FillRect draws no pen outline and leaves out the right and bottom edges, so a square is
    // exactly its side wide and the gaps keep their width. The stock brush needs no deleting.
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }

  LOGFONTW lf = {};
  // A negative height asks for the character height rather than the cell height. The minimum of 1
  // matters because 0 would select a default size.
  lf.lfHeight = -(h / 12 > 1 ? h / 12 : 1);
  lf.lfWeight = FW_BOLD;
  wcscpy(lf.lfFaceName, L"Arial");
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old_font = SelectObject(dc, font);
  // Keeps the text's background from painting over lines behind it.
  SetBkMode(dc, TRANSPARENT);
  WCHAR text[32];
  int n = swprintf(text, 32, L"Page %u", number);
  TextOutW(dc, a.left + w / 10, a.top + h / 10, text, n);

  // The old objects go back first, because a pen, brush or font must not be deleted while it is
  // selected into a DC.
  SelectObject(dc, old_font);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(font);
  DeleteObject(red);
  DeleteObject(fill);
  DeleteObject(pen);
}

}  // namespace

RECT DrawingArea(const QUINCEDEVMODE& dm, const JobDescription& job) {
  PageExtent e = PageExtentOf(dm);
  // Multiplies in 64 bits before dividing and rounds down: 50 percent of a 4818 pixel width is
  // 2409.
  auto at = [](std::int64_t extent, std::int32_t percent) { return static_cast<LONG>(extent * percent / 100); };
  return {at(e.width, job.area[0]), at(e.height, job.area[1]), at(e.width, job.area[2]), at(e.height, job.area[3])};
}

std::vector<std::uint8_t> RecordPage(const QUINCEDEVMODE& dm, const JobDescription& job, PageKind kind,
                                     std::uint32_t number) {
  PageExtent e = PageExtentOf(dm);
  // Recorded against the screen in MM_TEXT: what is drawn at printer pixel
  // (x, y) is recorded at (x, y), and the bounds come out in printer pixels.
  // The header then names the printer page as the device.
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, L"emfspool\0page\0");
  if (dc == nullptr) return {};
  if (kind == PageKind::kDocument) {
    DrawDocumentPage(dc, DrawingArea(dm, job), number);
  } else if (kind == PageKind::kBackground) {
    RECT all = {0, 0, e.width, e.height};
    HBRUSH tint = CreateSolidBrush(RGB(235, 240, 250));
    FillRect(dc, &all, tint);
    DeleteObject(tint);
  }
  // Closing ends the recording and also does away with the DC; from here on the metafile handle is
  // what must be released.
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  if (emf == nullptr) return {};
  // The call without a buffer gives the size, the second one copies the bits.
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  bool ok = !bytes.empty() && GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data()) == bytes.size();
  // The bytes are a copy, so the handle can go before the result is checked, and the failure path
  // does not leak it.
  DeleteEnhMetaFile(emf);
  if (!ok) return {};
  SetEmfDevice(&bytes, e.width, e.height, e.dpi);
  return bytes;
}

std::vector<std::uint8_t> WriteSpoolFile(const JobDescription& job, const std::u16string& document) {
  std::vector<QUINCEDEVMODE> records = SpoolPageRecords(job);
  std::vector<std::vector<std::uint8_t>> pages;
  // The spool pages ahead of the document: 1, or 2 with a background page.
  std::size_t before = records.size() - job.pages;
  for (std::size_t i = 0; i < records.size(); ++i) {
    PageKind kind = i == 0 ? PageKind::kBeforeDocument : i < before ? PageKind::kBackground : PageKind::kDocument;
    // With a background and three pages, before is 2 and indexes 2 to 4 become numbers 1 to 3. For
    // earlier indexes the unsigned sum gives 0 or wraps round, which does no harm because
    // RecordPage uses the number for document pages only.
    pages.push_back(RecordPage(records[i], job, kind, static_cast<std::uint32_t>(i + 1 - before)));
    // One failed page gives up the whole file, so pages and settings records cannot get out of
    // step.
    if (pages.back().empty()) return {};
  }
  return BuildSpoolFile(document, records, pages);
}

}  // namespace emfspool
