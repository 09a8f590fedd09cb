// Signatures of jobproc.dll's exports (the print processor interface) and of
// the playback library's PrintEMFJob, for callers that look them up by name.
// The Windows types are spelled out (HANDLE void*, DWORD unsigned long, BOOL
// int, LPWSTR wchar_t*) so that the header needs no Windows header.
#pragma once

#include "shared/processor_job.h"
#include "shared/stdcall.h"

struct _PRINTPROCESSOROPENDATA;

typedef void*(Q_STDCALL* PFN_OpenPrintProcessor)(wchar_t* printer, _PRINTPROCESSOROPENDATA* open_data);
typedef int(Q_STDCALL* PFN_PrintDocumentOnPrintProcessor)(void* job, wchar_t* document);
typedef int(Q_STDCALL* PFN_ControlPrintProcessor)(void* job, unsigned long command);
typedef int(Q_STDCALL* PFN_ClosePrintProcessor)(void* job);
// Returns a Win32 error code (0 on success).
typedef unsigned long(Q_STDCALL* PFN_GetPrintProcessorCapabilities)(wchar_t* datatype, unsigned long attributes,
                                                                    unsigned char* buffer, unsigned long size,
                                                                    unsigned long* needed);
typedef int(Q_STDCALL* PFN_EnumPrintProcessorDatatypesW)(wchar_t* server, wchar_t* print_processor,
                                                         unsigned long level, unsigned char* buffer,
                                                         unsigned long size, unsigned long* needed,
                                                         unsigned long* returned);

// emfplay.dll's playback of an EMF job: the record jobproc opened and the
// name under which the job's data is read. Nonzero on success.
typedef int(Q_STDCALL* PFN_PrintEMFJob)(ProcessorJob* job, wchar_t* document);
