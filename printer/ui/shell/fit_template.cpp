// Building the host's copy of the main page's template.
#include "printer/ui/shell/fit_template.h"

#include <string>

#include "printer/ui/core/dialog_template.h"
#include "printer/ui/core/ui_tables.h"
#include "printer/ui/shell/ui_state.h"

namespace driverui {
namespace {

constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kLetterCount = 52;

// Average letter width (extent / 26 + 1) / 2 and text height of the font
// selected into `dc`.
void Measure(HDC dc, HGDIOBJ font, int* width, int* height) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent = {};
  TEXTMETRICW tm = {};
  GetTextExtentPoint32W(dc, kLetters, kLetterCount, &extent);
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  *width = (extent.cx / 26 + 1) / 2;
  *height = tm.tmHeight;
}

}  // namespace

void ScaleDialogUnits(const wchar_t* face, WORD pointSize, short* cx, short* cy) {
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return;
  // The character height (negative), as the dialog manager makes the font
  // of a template: a cell height would measure a smaller font than the page
  // shows, and the host's page would cut the page off.
  HFONT font = CreateFontW(-MulDiv(pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                           FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face);
  if (font != nullptr) {
    int guiWidth, guiHeight, width, height;
    Measure(dc, GetStockObject(DEFAULT_GUI_FONT), &guiWidth, &guiHeight);
    Measure(dc, font, &width, &height);
    if (guiWidth > 0 && guiHeight > 0) {
      *cx = static_cast<short>(*cx * width / guiWidth);
      *cy = static_cast<short>(*cy * height / guiHeight);
    }
    DeleteObject(font);
  }
  ReleaseDC(nullptr, dc);
}

UINT FitDialogTemplate(BYTE* buffer, UINT size) {
  if (buffer == nullptr || size < core::kFitTemplateMinimum) return 0;
  const UiState& ui = Ui();
  if (ui.resources == nullptr) return 0;
  HRSRC found = FindResourceExW(ui.resources, RT_DIALOG, MAKEINTRESOURCEW(core::kDialogMain), ui.language);
  HGLOBAL loaded = found ? LoadResource(ui.resources, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  core::DialogHeader header;
  if (data == nullptr ||
      !core::ReadDialogHeader(static_cast<const std::uint8_t*>(data), SizeofResource(ui.resources, found), &header)) {
    return 0;
  }
  if (size < core::FitTemplateSize(header.face.size())) return 0;
  short cx = header.cx, cy = header.cy;
  if (header.hasFont) {
    const std::wstring face(header.face.begin(), header.face.end());
    ScaleDialogUnits(face.c_str(), header.pointSize, &cx, &cy);
  }
  return static_cast<UINT>(core::WriteFitTemplate(header, cx, cy, buffer, size));
}

}  // namespace driverui
