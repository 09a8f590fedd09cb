// The language monitor's side of one print job (stand-in).
#include "tools/lanmonhost/job_host.h"

#include <algorithm>

namespace lmhost {

// The {} initialisers have run before this body, so only fields that differ from them are set. The
// port, job and device record are linked by addresses inside this object, which is why it cannot
// be copied.
HostJob::HostJob(const JobOptions& options) : options_(options) {
  // The callbacks are static and receive only a port or a record; this pointer leads them back to
  // the job.
  port_.owner = this;
  port_.dwSignature = cport::kSignature;
  port_.hPort = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
  port_.hFile = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
  port_.hPrinter = options.printer;
  port_.monitor.pfnWritePort = &WritePort;
  port_.monitor.pfnReadPort = &ReadPort;
  port_.pfnWaitForDialog = &WaitForDialog;
  port_.pJob = &job_;
  if (options.write2prn) port_.dwFlags |= cport::PH_WRITE2PRN;

  job_.pdm = &settings_;
  job_.dwJobId = options.jobId;
  DVDATAREC& rec = job_.DataRec;
  rec.hWrite = rec.hRead = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
  // WaitForDialog gets no port argument and reaches the owner through this link.
  rec.pPort = &port_;
  // Model word 0: no printer information was read, so the job start makes
  // no thermal exchange with the (absent) device.
  rec.wTransport = options.write2prn ? dvrec::PT_PRNFILE : dvrec::PT_PORTMON;
  rec.bLeftCart = options.leftCartridge;
  rec.bRightCart = options.rightCartridge;
  dvrec::SetAlignment(rec, dvrec::kDefaultAlign);
  rec.dwReadDelay = 5;
  rec.pPageInfo = &pageInfo_;
  // Longer names are cut to leave the last element for the terminating zero.
  const std::size_t n = std::min(options.printerName.size(), dvrec::kPrinterNameChars - 1);
  for (std::size_t i = 0; i < n; ++i) rec.szPrinterName[i] = static_cast<dvrec::WideChar>(options.printerName[i]);

  for (std::size_t i = 0; i < options.printerName.size() && i < pageinfo::kNameChars - 1; ++i)
    pageInfo_.szPrinterName[i] = static_cast<dvrec::WideChar>(options.printerName[i]);
  for (std::size_t i = 0; i < options.portName.size() && i < pageinfo::kNameChars - 1; ++i)
    pageInfo_.szPortName[i] = static_cast<dvrec::WideChar>(options.portName[i]);
  pageInfo_.dwJobId = options.jobId;
  pageInfo_.dwFlags = pageinfo::PI_ACTIVE;
  pageInfo_.dwStatus = pageinfo::kStatusNoError;
}

PFN_SENDTOPARSEBUFFER HostJob::SendFunction() { return &Send; }

int DV_STDCALL HostJob::Send(CPort* port, const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken,
                             std::uint32_t buffer) {
  // Valid only for the port inside a HostJob, since the cast assumes the derived Port.
  HostJob* self = static_cast<Port*>(port)->owner;
  if (taken) *taken = 0;
  ++self->sendCalls;
  // The call is counted first, so failSendAt = 1 refuses the very first send and 0 matches none.
  // Null data passes only with length 0.
  if (self->sendCalls == self->failSendAt || (!data && length)) return 0;
  // The array has five elements; a higher buffer number is accepted but not counted. Bytes are
  // added before the sink is asked, so a send it refuses shows here but not in streamBytes.
  if (buffer < 5) self->bufferBytes[buffer] += length;
  // Buffer 3 is parsed into packets and buffer 4 goes straight on: both
  // reach the port in the order they came.
  if (buffer == dvrec::kBufParsed || buffer == dvrec::kBufUnparsed) {
    if (self->sink) {
      if (length && !self->sink(data, length)) return 0;
    } else {
      self->stream.insert(self->stream.end(), data, data + length);
    }
    self->streamBytes += length;
  }
  if (taken) *taken = length;
  return 1;
}

std::uint32_t DV_STDCALL HostJob::WaitForDialog(std::uint32_t msg, DVDATAREC* record, std::uint32_t) {
  if (!record || !record->pPort) return 1;
  HostJob* self = static_cast<Port*>(record->pPort)->owner;
  self->dialogs.push_back(msg);
  // Answers are taken from the job's own copy of the options. With answers 6 and 7 and a default
  // of 2, three dialogs get 6, 7 and 2.
  if (self->options_.answers.empty()) return self->options_.defaultAnswer;
  const std::uint32_t answer = self->options_.answers.front();
  self->options_.answers.pop_front();
  return answer;
}

// The device behind the port: takes every write, has nothing to read.
int DV_STDCALL HostJob::WritePort(void*, std::uint8_t*, std::uint32_t count, std::uint32_t* written) {
  // The bytes are dropped and do not appear in stream, which only Send fills.
  if (written) *written = count;
  return 1;
}

int DV_STDCALL HostJob::ReadPort(void*, std::uint8_t*, std::uint32_t, std::uint32_t* read) {
  // The count is set to 0 along with the 0 result, so the caller does not see a stale length.
  if (read) *read = 0;
  return 0;
}

}  // namespace lmhost
