// Signatures of pagelayout.dll's exports, for callers that look them up by
// name: stdcall, the job's GDI spool handle first.
#pragma once

#include <cstdint>

#include "shared/page_layout_record.h"
#include "shared/stdcall.h"

// Document pages x poster tiles (records GetPrintFuncPara fills).
typedef std::uint32_t(Q_STDCALL* PFN_GetMaxPageNum)(void* spool);
typedef void(Q_STDCALL* PFN_GetFitToPageJudge)(void* spool, std::int32_t* fit_to_page, std::int32_t* fit_x_and_y);
// buffer: 392 bytes; page: spool page from 1.
typedef void(Q_STDCALL* PFN_GetPageDevMode)(void* spool, void* buffer, std::uint32_t page);
typedef void(Q_STDCALL* PFN_GetWMAndBGJudge)(void* spool, std::int32_t* watermark, std::int32_t* background,
                                             std::int32_t* watermark_index, std::int32_t* background_index);
typedef void(Q_STDCALL* PFN_GetSrcAndDstNum)(void* spool, std::uint32_t* source_pages, std::uint32_t* sheets);
typedef void(Q_STDCALL* PFN_GetPaperSizeFlag)(void* spool, std::uint32_t count, std::uint32_t* flags,
                                              std::int32_t* uniform);
// records holds GetMaxPageNum records; spool_file is a file handle open on
// the job's spool file (read for fit to page). 1 on success, 0 on failure.
typedef std::int32_t(Q_STDCALL* PFN_GetPrintFuncPara)(void* spool, void* spool_file, PageLayoutRecord* records,
                                                      std::uint32_t* pages, std::uint32_t* sheets);
// The same with the array's capacity in records: 0, with nothing written,
// when the job needs more.
typedef std::int32_t(Q_STDCALL* PFN_GetPrintFuncParaEx)(void* spool, void* spool_file, PageLayoutRecord* records,
                                                        std::uint32_t capacity, std::uint32_t* pages,
                                                        std::uint32_t* sheets);
