// pageexport.dll's tests under Wine: a printer of the stand-in spooler whose
// driver folder holds the print-path libraries and a store with a
// watermark, EMF jobs submitted to it, and the files a call leaves.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/emfplus/emfplus_reader.h"
#include "printer/pageexport/pageexport_api.h"
#include "shared/win/gdi_spool.h"

namespace pageexport_test {

// The libraries ExportPrintFile works with (and the spool stand-in).
std::vector<std::wstring> PrintPathLibraries();

// A fresh printer with the given build files in its driver folder, a store
// with one automatic watermark "DRAFT" (its number in *watermark), and the
// page DCs of the stand-in (Wine makes no printer DC).
void InstallPrinter(const std::vector<std::wstring>& files, std::uint16_t* watermark);

// Folders "<prefix>*" in the temporary directory.
int TempFolders(const wchar_t* prefix);
// The folders a call leaves: page, sheet and watermark folders.
int LeftFolders();

// A job's spool file opened for reading, as the playback holds it.
HANDLE OpenSpoolFile(DWORD job);

bool ReadMetafile(const std::wstring& path, emfplus::Metafile* out);

// pageexport.dll loaded from the driver folder, and the spool functions of
// the stand-in beside it.
class Exporter {
 public:
  Exporter();
  ~Exporter();
  Exporter(const Exporter&) = delete;
  Exporter& operator=(const Exporter&) = delete;
  bool ok() const { return export_ != nullptr; }

  // ExportPrintFile on the job; the sheet names in *sheets on success.
  int Export(DWORD job, std::uint32_t capacity, std::vector<std::wstring>* sheets);

 private:
  HMODULE module_ = nullptr;
  qwin::GdiSpool gdi_;
  pageexport::api::PFN_ExportPrintFile export_ = nullptr;
};

}  // namespace pageexport_test
