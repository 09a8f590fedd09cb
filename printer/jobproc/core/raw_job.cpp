// The RAW path: the job's bytes copied to the printer once per copy, in
// pieces of 64 KiB, every piece written whole.
#include "printer/jobproc/core/processor.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace jobproc {
namespace {

constexpr std::uint32_t kPiece = 65536;

// Writes all `size` bytes, going on after partial writes. A write that
// fails, takes nothing or claims more than it was given loses data: false.
bool WriteWhole(Spooler& spooler, void* printer, const std::uint8_t* data, std::uint32_t size) {
  while (size > 0) {
    std::uint32_t written = 0;
    if (!spooler.Write(printer, data, size, &written) || written == 0 || written > size) return false;
    data += written;
    size -= written;
  }
  return true;
}

enum class CopyResult { kDone, kCancelled, kNoData, kWriteFailed };

CopyResult CopyOnce(ProcessorJob& job, const char16_t* document, std::uint8_t* buffer, Platform& platform) {
  void* data = platform.spooler.Open(document);
  if (data == nullptr) return CopyResult::kNoData;
  CopyResult result = CopyResult::kDone;
  std::uint32_t got = 0;
  while (platform.spooler.Read(data, buffer, kPiece, &got) && got > 0) {
    if (WaitUnlessAborted(job, platform.system)) {
      result = CopyResult::kCancelled;
      break;
    }
    if (!WriteWhole(platform.spooler, job.printer, buffer, got)) {
      // The spooler refuses the writes of a job being cancelled.
      result = (job.status.load() & procjob::kAborted) ? CopyResult::kCancelled : CopyResult::kWriteFailed;
      break;
    }
  }
  platform.spooler.Close(data);
  return result;
}

}  // namespace

bool CopyRawJob(ProcessorJob& job, const char16_t* document, Platform& platform) {
  Spooler& spooler = platform.spooler;
  if (!spooler.StartDocument(job.printer, job.document, job.output_file, job.datatype_name)) {
    dbg::DebugPrint("CopyRawJob: StartDocPrinter failed, job %u\n", job.job_id);
    return false;
  }
  auto* buffer = static_cast<std::uint8_t*>(mem::BigAlloc(kPiece));
  if (buffer == nullptr) {
    spooler.EndDocument(job.printer);
    return false;
  }
  bool ok = true;
  for (std::uint32_t copy = 0; copy < job.copies; ++copy) {
    const CopyResult result = CopyOnce(job, document, buffer, platform);
    if (result == CopyResult::kNoData || result == CopyResult::kWriteFailed) {
      dbg::DebugPrint("CopyRawJob: copy %u failed, %d\n", copy + 1, static_cast<int>(result));
      ok = false;
      break;
    }
    // A cancelled job ends here, however many copies it asked for.
    if (result == CopyResult::kCancelled) break;
  }
  mem::BigFree(buffer);
  spooler.EndDocument(job.printer);
  return ok;
}

}  // namespace jobproc
