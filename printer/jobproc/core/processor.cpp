// Opening, printing, controlling and closing a job record.
#include "printer/jobproc/core/processor.h"

#include <cstring>

#include "printer/jobproc/core/datatypes.h"
#include "printer/jobproc/core/job_record.h"
#include "printer/jobproc/core/parameters.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace jobproc {
namespace {

// Takes a print job through its life: OpenJob checks the open data, gathers what the datatype
// needs and publishes the record, PrintJob picks the path for its datatype, ControlJob steers it,
// and CloseJob withdraws and frees it. The printing and controlling threads meet in the record's
// status bits and pause event, where the order of updates matters. Until Publish succeeds the
// record belongs to OpenJob, which releases it on failure.
constexpr std::uint32_t kInvalidParameter = 87;
constexpr std::uint32_t kNotEnoughMemory = 8;
constexpr std::uint32_t kInvalidDatatype = 1804;

// dmSize at 68 and dmDriverExtra at 70 of a wide DEVMODE.
std::size_t DevmodeBytes(const void* devmode) {
  const auto* bytes = static_cast<const std::uint8_t*>(devmode);
  std::uint16_t size = 0;
  std::uint16_t extra = 0;
  // memcpy reads the two fields whatever the alignment of the pointer. A dmSize of 220 with 1000
  // driver bytes gives 1220.
  std::memcpy(&size, bytes + 68, 2);
  std::memcpy(&extra, bytes + 70, 2);
  return std::size_t{size} + extra;
}

// A parameter's value, when the string names it.
bool FindNumber(const char16_t* parameters, const char16_t* name, std::uint32_t* value) {
  std::uint32_t size = kParameterSizeWord;
  return FindParameterValue(parameters, name, &size, value) == 0 && size == kParameterSizeWord;
}

// Copies above 1 need a printer that can make them: a direct printer, or
// one whose attributes cannot be read, gets one.
std::uint32_t CopiesThePrinterMakes(ProcessorJob& job, const char16_t* printer_name, Spooler& spooler) {
  void* printer = job.printer;
  // A RAW job already holds its printer open; the other kinds open one just for this question, and
  // it is closed again below.
  if (job.datatype != procjob::kRaw) printer = spooler.Open(printer_name);
  if (printer == nullptr) return 1;
  std::uint32_t attributes = 0;
  const bool known = spooler.Attributes(printer, &attributes);
  if (printer != job.printer) spooler.Close(printer);
  return known && !(attributes & kAttributeDirect) ? job.copies : 1;
}

// Step by datatype: what the record holds that only that kind of job needs.
bool AcquireByDatatype(ProcessorJob& job, const char16_t* printer_name, const OpenData& data, Platform& platform) {
  if (job.datatype == procjob::kRaw) {
    job.printer = platform.spooler.Open(printer_name);
    return job.printer != nullptr;
  }
  if (procjob::IsEmf(job.datatype)) {
    if (data.devmode == nullptr) return true;
    const std::size_t bytes = DevmodeBytes(data.devmode);
    job.devmode = mem::SmallAlloc(bytes);
    if (job.devmode == nullptr) {
      platform.system.SetError(kNotEnoughMemory);
      return false;
    }
    std::memcpy(job.devmode, data.devmode, bytes);
    return true;
  }
  // Only TEXT gets this far, since OpenJob turns unknown datatypes away before this call. Without
  // a DC the open fails.
  void* dc = platform.gdi.CreatePrinterDc(printer_name, data.devmode, data.job_id);
  job.dc.store(dc);
  return dc != nullptr;
}

// A string missing from the open data stays null and is no failure. When memory runs out, the
// copies already made stay in the record for ReleaseRecord to free.
bool CopyStrings(ProcessorJob& job, const char16_t* printer_name, const OpenData& data) {
  bool failed = false;
  job.printer_name = CopyString(printer_name, &failed);
  job.datatype_name = CopyString(data.datatype, &failed);
  job.document = CopyString(data.document, &failed);
  job.output_file = CopyString(data.output_file, &failed);
  job.parameters = CopyString(data.parameters, &failed);
  job.open_printer_name = CopyString(data.printer_name, &failed);
  return !failed;
}

void ReadParameters(ProcessorJob& job) {
  if (job.parameters == nullptr) return;
  std::uint32_t value = 0;
  if (FindNumber(job.parameters, u"COPIES", &value)) job.copies = value;
  // TABS=0 is ignored, so the tab size of 8 set by OpenJob stays.
  if (job.datatype == procjob::kText && FindNumber(job.parameters, u"TABS", &value) && value != 0) {
    job.tab_size = value;
  }
}

}  // namespace

ProcessorJob* OpenJob(const char16_t* printer_name, const OpenData* data, Platform& platform) {
  if (data == nullptr || data->datatype == nullptr || *data->datatype == 0) {
    platform.system.SetError(kInvalidParameter);
    return nullptr;
  }
  const std::uint32_t code = FindDatatype(data->datatype);
  ProcessorJob* job = NewRecord();
  if (job == nullptr) {
    platform.system.SetError(kNotEnoughMemory);
    return nullptr;
  }
  job->datatype = code;
  job->job_id = data->job_id;
  job->copies = 1;
  job->tab_size = 8;
  if (code == procjob::kUnknownDatatype) {
    ReleaseRecord(job, platform);
    platform.system.SetError(kInvalidDatatype);
    return nullptr;
  }
  bool ok = AcquireByDatatype(*job, printer_name, *data, platform);
  if (ok) {
    job->pause_event = platform.system.CreatePauseEvent();
    ok = job->pause_event != nullptr;
  }
  if (ok && !CopyStrings(*job, printer_name, *data)) {
    platform.system.SetError(kNotEnoughMemory);
    ok = false;
  }
  if (!ok) {
    dbg::DebugPrint("OpenPrintProcessor: job %u not opened, datatype %u\n", data->job_id, code);
    ReleaseRecord(job, platform);
    return nullptr;
  }
  // Reads the record's own copy of the string, and must come before the test of copies below:
  // "COPIES=3;" on a direct printer first gives 3, then ends as 1.
  ReadParameters(*job);
  if (job->copies > 1) job->copies = CopiesThePrinterMakes(*job, printer_name, platform.spooler);
  // A null library does not stop the open; ForwardEmfJob tests for it when an EMF job prints.
  job->emfplay = platform.system.LoadEmfPlay();
  // Comes last because control and close calls can find the record once it is published, so it
  // must be complete by then. A record that did not get in is released without Withdraw.
  if (!Publish(job)) {
    ReleaseRecord(job, platform);
    platform.system.SetError(kNotEnoughMemory);
    return nullptr;
  }
  return job;
}

bool PrintJob(ProcessorJob* job, const char16_t* document, Platform& platform) {
  // The lock is held for the check only, so ControlJob can still take it to pause or cancel while
  // the job prints.
  if (CheckProcessorData(job, platform.system) == nullptr) return false;
  switch (job->datatype) {
    case procjob::kRaw:
      return CopyRawJob(*job, document, platform);
    case procjob::kEmf1006:
    case procjob::kEmf1007:
    case procjob::kEmf1008:
      return ForwardEmfJob(*job, document, platform);
    case procjob::kText:
      return RenderTextJob(*job, document, platform);
    default:
      return true;
  }
}

bool ForwardEmfJob(ProcessorJob& job, const char16_t* document, Platform& platform) {
  if (job.emfplay == nullptr) return false;
  bool found = false;
  const bool ok = platform.system.PrintEmfJob(job.emfplay, &job, document, &found);
  return found && ok;
}

bool WaitUnlessAborted(ProcessorJob& job, System& system) {
  if (job.status.load() & procjob::kPaused) system.WaitEvent(job.pause_event);
  // Loaded afresh after the wait: a cancel sets the aborted bit before it signals the event, so
  // the thread it wakes sees the bit here.
  return (job.status.load() & procjob::kAborted) != 0;
}

bool ControlJob(ProcessorJob* job, std::uint32_t command, Platform& platform) {
  // Under the live set's lock, so that a close waits for a control call in
  // progress and never frees the record under it.
  return WithLiveRecord(job, platform.system, [&](ProcessorJob* j) {
    switch (command) {
      case kControlPause:
        // Event before flag: a printing thread that sees the flag then finds the event reset and
        // sleeps. The other way round it could pass straight through.
        platform.system.ResetEvent(j->pause_event);
        j->status.fetch_or(procjob::kPaused);
        return true;
      case kControlResume:
        // The flag goes first: a pause arriving meanwhile then either finds
        // the event signalled or leaves flag and event both saying paused.
        if (j->status.fetch_and(~procjob::kPaused) & procjob::kPaused) platform.system.SetEvent(j->pause_event);
        return true;
      case kControlCancel:
        j->status.fetch_or(procjob::kAborted);
        if (procjob::IsEmf(j->datatype)) {
          // OpenJob stores no DC for an EMF job, so this may be null.
          if (void* dc = j->dc.load()) platform.gdi.CancelDc(dc);
        }
        // Whatever the paused flag said, the printing thread must not sleep
        // through a cancel.
        j->status.fetch_and(~procjob::kPaused);
        platform.system.SetEvent(j->pause_event);
        return true;
      default:
        return false;
    }
  });
}

bool CloseJob(ProcessorJob* job, Platform& platform) {
  // Of two closes of one record only the first finds it in the set, so it is released once; the
  // second gets error 6.
  if (!Withdraw(job)) {
    platform.system.SetError(6);
    return false;
  }
  ReleaseRecord(job, platform);
  return true;
}

}  // namespace jobproc
