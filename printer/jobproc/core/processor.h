// The print processor's operations on a job record: open, print, control
// and close, over the platform's seams.
#pragma once

#include <cstdint>

#include "printer/jobproc/core/platform.h"
#include "shared/processor_job.h"

namespace jobproc {

// PRINTPROCESSOROPENDATA's fields.
struct OpenData {
  const void* devmode = nullptr;  // a wide DEVMODE (dmSize + dmDriverExtra bytes), or null
  const char16_t* datatype = nullptr;
  const char16_t* parameters = nullptr;
  const char16_t* document = nullptr;
  std::uint32_t job_id = 0;
  const char16_t* output_file = nullptr;
  const char16_t* printer_name = nullptr;
};

// ControlPrintProcessor's commands.
constexpr std::uint32_t kControlPause = 1;
constexpr std::uint32_t kControlResume = 2;
constexpr std::uint32_t kControlCancel = 3;

// OpenPrintProcessor: the new record, or null with the last error set (87
// without open data or datatype, 1804 for an unknown datatype; the failing
// call's error when the printer, the DC or memory is not to be had).
ProcessorJob* OpenJob(const char16_t* printer_name, const OpenData* data, Platform& platform);
// PrintDocumentOnPrintProcessor.
bool PrintJob(ProcessorJob* job, const char16_t* document, Platform& platform);
// ControlPrintProcessor.
bool ControlJob(ProcessorJob* job, std::uint32_t command, Platform& platform);
// ClosePrintProcessor.
bool CloseJob(ProcessorJob* job, Platform& platform);

// The paths PrintJob takes by datatype.
bool CopyRawJob(ProcessorJob& job, const char16_t* document, Platform& platform);
bool ForwardEmfJob(ProcessorJob& job, const char16_t* document, Platform& platform);
bool RenderTextJob(ProcessorJob& job, const char16_t* document, Platform& platform);

// The printing thread's stop between pieces of work: waits while the job is
// paused, then answers whether it was cancelled.
bool WaitUnlessAborted(ProcessorJob& job, System& system);

}  // namespace jobproc
