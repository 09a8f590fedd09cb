// Recording the pages of a described job with GDI (text, lines, shapes and a
// picture) and writing its EMF spool file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/emfspool/job_description.h"

namespace emfspool {

enum class PageKind {
  kBeforeDocument,  // spool page 1: nothing drawn
  kBackground,      // a light tint over the whole page
  kDocument,        // the drawing, inside the job's area
};

// One page as an enhanced metafile whose device is the printer page of the
// settings record (pixels at its resolution); empty on failure.
std::vector<std::uint8_t> RecordPage(const QUINCEDEVMODE& dm, const JobDescription& job, PageKind kind,
                                     std::uint32_t number);

// The whole spool file of the job; empty when a page could not be recorded.
std::vector<std::uint8_t> WriteSpoolFile(const JobDescription& job, const std::u16string& document);

// The drawing area of a document page in printer pixels (the job's area in
// percent of the printable page).
RECT DrawingArea(const QUINCEDEVMODE& dm, const JobDescription& job);

}  // namespace emfspool
