// ExportPrintFile's work over the platform: the layout of the job, its page
// metafiles copied out of the spool file, a sheet file per sheet, and the
// composition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "printer/pageexport/core/compose.h"
#include "printer/pageexport/core/seams.h"
#include "shared/emf_spool.h"

namespace pageexport {

// A file name in the caller's array: WCHAR[260].
constexpr std::size_t kNameChars = 260;
constexpr std::size_t kNameBytes = kNameChars * 2;

// Copies document pages 1..pages out of the spool file, each page record's
// data byte for byte into its own page file. The first page record is the
// page before the document and is never written, nor the background page
// after it when `background` is set. False when a record is malformed, the
// file ends first, or a page cannot be read or written.
bool ExtractSpoolPages(emfspool::ByteSource& spool_file, std::uint32_t pages, bool background, JobFiles& files,
                       std::vector<std::u16string>* page_files);

// What the export needs besides the composition's platform.
class ExportPlatform : public ComposePlatform {
 public:
  // pagelayout with its functions; null when the library or a function is
  // missing.
  virtual Layout* BindLayout() = 0;
  // overlay with its functions; false when missing.
  virtual bool BindOverlay() = 0;
  virtual bool StartGraphics() = 0;
  virtual JobFiles& Files() = 0;
};

struct NameArray {
  char16_t* names = nullptr;  // capacity x WCHAR[260]
  std::uint32_t capacity = 0;
  std::uint32_t capacityBytes = 0;
};

// 1 when every sheet was composed and names[0..sheets) hold the sheet
// files' paths; 0 otherwise, with nothing left behind (the platform releases
// what it took when the call ends).
int ExportSheets(const NameArray& out, emfspool::ByteSource* spool_file, ExportPlatform& platform);

}  // namespace pageexport
