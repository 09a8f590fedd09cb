// The export's platform over Win32: pagelayout and overlay bound from the
// driver's "3" folder, page DCs from the spool pages' settings records, the
// job's private folders, and GDI+ for the sheets. Whatever it took is
// released when it is destroyed.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "printer/overlay/overlay_api.h"
#include "printer/overlay/shell/gdiplus_api.h"
#include "printer/pageexport/core/export_job.h"
#include "printer/pageexport/shell/sheet_recorder.h"
#include "printer/pagelayout/pagelayout_api.h"
#include "shared/win/gdi_spool.h"
#include "shared/win/private_folder.h"

namespace pageexport {

// The job's files: page files in one private folder that goes with the
// call, sheet files in another that stays for the caller once kept.
class WinJobFiles : public JobFiles {
 public:
  bool Create() override;
  std::u16string WritePage(std::uint32_t page, const std::uint8_t* data, std::size_t size) override;
  std::u16string NewSheet() override;
  void KeepSheets() override { sheets_.Keep(); }
  const std::vector<std::wstring>& sheets() const { return sheetPaths_; }

 private:
  qwin::PrivateFolder pages_;
  qwin::PrivateFolder sheets_;
  std::vector<std::wstring> sheetPaths_;
};

class WinLayout : public Layout {
 public:
  std::uint32_t MaxPageNum() override;
  bool PrintFuncPara(PageLayoutRecord* records, std::uint32_t capacity, std::uint32_t* pages,
                     std::uint32_t* sheets) override;
  void WMAndBGJudge(std::int32_t* w, std::int32_t* b, std::int32_t* wi, std::int32_t* bi) override;

  HANDLE spool = nullptr;
  HANDLE spoolFile = nullptr;
  PFN_GetMaxPageNum getMaxPageNum = nullptr;
  PFN_GetPrintFuncParaEx getPrintFuncParaEx = nullptr;
  PFN_GetWMAndBGJudge getWMAndBGJudge = nullptr;
};

class WinExportPlatform : public ExportPlatform {
 public:
  WinExportPlatform(HMODULE self, HANDLE spool, HANDLE spool_file);
  ~WinExportPlatform() override;
  WinExportPlatform(const WinExportPlatform&) = delete;
  WinExportPlatform& operator=(const WinExportPlatform&) = delete;

  Layout* BindLayout() override;
  bool BindOverlay() override;
  bool StartGraphics() override;
  JobFiles& Files() override { return files_; }

  bool CreatePageDevice(std::uint32_t spool_page, PageDevice* out) override;
  void DeletePageDevice(const PageDevice& device) override;
  std::u16string ExportWatermarkFile(const PageDevice& device, std::int32_t index, LayoutRect* rect) override;
  std::u16string ExportBackgroundFile(const PageDevice& device, std::int32_t index, LayoutRect* rect) override;
  void RemoveOverlayFile(const std::u16string& path) override;
  bool AutoWatermark(const LayoutRect& rect, std::int32_t rotation, std::int32_t index,
                     watermark::WatermarkRecord* out) override;
  ImageId OpenImage(const std::u16string& path) override;
  void CloseImage(ImageId image) override;
  SheetCanvas* BeginSheet(std::uint32_t sheet, const PageDevice& device, const RectF& frame) override;
  void EndSheet() override;

 private:
  HMODULE self_;
  HMODULE layoutModule_ = nullptr;
  HMODULE overlayModule_ = nullptr;
  WinLayout layout_;
  overlay::api::PFN_ExportWMFile exportWMFile_ = nullptr;
  overlay::api::PFN_ExportBGFile exportBGFile_ = nullptr;
  overlay::api::PFN_ExportAutoWM exportAutoWM_ = nullptr;
  overlay::api::PFN_ExportWMFileEx exportWMFileEx_ = nullptr;  // the page DC switch only
  qwin::GdiSpool gdi_;
  bool gdiBound_ = false;
  WinJobFiles files_;
  std::unique_ptr<overlay::GdiplusSession> gdiplus_;
  SheetGdiplusApi sheetApi_;
  std::unique_ptr<SheetRecorder> recorder_;
};

}  // namespace pageexport
