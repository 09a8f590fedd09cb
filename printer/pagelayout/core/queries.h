// The seven queries pagelayout answers about an EMF job, over its spool
// pages (and, for fit to page, its spool file). Null outputs are skipped.
#pragma once

#include <cstdint>

#include "printer/pagelayout/core/spool_page_reader.h"
#include "shared/emf_spool.h"
#include "shared/page_layout_record.h"

namespace pagelayout {

// Document pages x poster tiles, or the document pages without a poster.
std::uint32_t MaxPageNum(SpoolPageSource& source);
// From spool page 1: both fields with bit 0x20000, else 0 and 0.
void FitToPageJudge(SpoolPageSource& source, std::int32_t* fit, std::int32_t* fit_x_and_y);
// The page's settings record into 392 bytes, dmYResolution made to agree with
// dmPrintQuality (300 for draft, 600 for -2..-4). Nothing for no buffer or page 0.
void PageDevMode(SpoolPageSource& source, std::uint8_t* buffer, std::uint32_t page);
// From spool page 1: watermark choice and index with bit 0x1000, background
// choice and index with bit 0x2000, else zeros.
void WMAndBGJudge(SpoolPageSource& source, std::int32_t* watermark, std::int32_t* background,
                  std::int32_t* watermark_index, std::int32_t* background_index);
void SrcAndDstNum(SpoolPageSource& source, std::uint32_t* source_pages, std::uint32_t* sheets);
void PaperSizeFlag(SpoolPageSource& source, std::uint32_t count, std::uint32_t* flags, std::int32_t* uniform);

// One PageLayoutRecord per document page or poster tile into records, which
// holds capacity records; fit to page reads the spool file. False, with
// nothing written, when the job needs more records than the capacity; false
// when fit to page fails (the records computed stay).
bool PrintFuncPara(SpoolPageSource& source, emfspool::ByteSource* file, PageLayoutRecord* records,
                   std::uint32_t capacity, std::uint32_t* pages, std::uint32_t* sheets);

}  // namespace pagelayout
