// The driver folder of driverui's tests, and the pixels of an icon.
#include "printer/ui/tests/frame_fixture.h"

#include <fstream>

#include "platform/winspool/admin/spooladmin.h"
#include "shared/win/utf8.h"

namespace driverui::testing {

std::wstring DriverFile(const wchar_t* name) {
  std::wstring folder = spooladmin::DriverFolder();
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder + name;
}

bool WriteMessageFile(LANGID languageId) {
  std::ofstream out(qwin::Utf8(DriverFile(L"QV28MSG.MSG").c_str()), std::ios::binary | std::ios::trunc);
  out << "[LangSet]\r\n";
  if (languageId != 0) out << "CurLangId=" << languageId << "\r\n";
  out << "[Messages]\r\n";
  return static_cast<bool>(out);
}

bool InstallFrameFiles(LANGID languageId) {
  const std::wstring bin = BinFolder();
  return spooladmin::InstallDriverFiles({bin + L"QV28RES.dll", bin + L"help\\QV28Hlp.CHM"}) &&
         WriteMessageFile(languageId);
}

std::vector<DWORD> IconPixels(HICON icon) {
  ICONINFO info = {};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {};
  BITMAP bm = {};
  GetObjectW(info.hbmColor, sizeof bm, &bm);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = bm.bmWidth;
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  std::vector<DWORD> pixels(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  for (DWORD& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

}  // namespace driverui::testing
