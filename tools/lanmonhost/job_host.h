// The language monitor's side of one print job, as a stand-in until langmon
// exists: the port object, the job with its device record, the shared job
// record and settings record in langmon's layout; a dialog function that
// answers from a script; and the buffer function that collects what the
// engines send to the port (buffers 3 and 4) as the job's command stream.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shared/cport.h"
#include "shared/onejob.h"
#include "shared/page_info.h"
#include "shared/quince_devmode.h"

namespace lmhost {

struct JobOptions {
  std::uint8_t leftCartridge = 5;   // colour cartridge kind (0 none)
  std::uint8_t rightCartridge = 4;  // black 1/4, photo 2/6, 0 none
  bool write2prn = false;           // the port's Write2Prn mode
  std::uint32_t jobId = 1;
  void* printer = nullptr;          // spooler printer handle the engines see
  std::u16string printerName = u"TX6200";
  std::u16string portName = u"USB001";
  std::deque<std::uint32_t> answers;  // dialog answers in turn
  std::uint32_t defaultAnswer = 2;    // then this one (2: go on)
};

class HostJob {
 public:
  explicit HostJob(const JobOptions& options = JobOptions());
  HostJob(const HostJob&) = delete;
  HostJob& operator=(const HostJob&) = delete;

  CPort* port() { return &port_; }
  COneJob* job() { return &job_; }
  DVDATAREC* record() { return &job_.DataRec; }
  PageInfo* pageInfo() { return &pageInfo_; }
  QUINCEDEVMODE* settings() { return &settings_; }

  // langmon's SendToParseBuffer and WaitForDialog for this job.
  static PFN_SENDTOPARSEBUFFER SendFunction();

  // What reached the port, in order (buffers 3 and 4), and the bytes sent
  // with each buffer number. With a sink the bytes go to it as they come
  // instead (a false answer refuses the send) and `stream` stays empty.
  std::vector<std::uint8_t> stream;
  std::function<bool(const std::uint8_t* data, std::uint32_t length)> sink;
  std::uint64_t streamBytes = 0;
  std::uint64_t bufferBytes[5] = {};
  std::uint32_t sendCalls = 0;
  // The n-th send (1-based) is refused, 0 never.
  std::uint32_t failSendAt = 0;
  // Dialogs asked, by message id.
  std::vector<std::uint32_t> dialogs;

 private:
  struct Port : CPort {
    HostJob* owner;
  };
  static int DV_STDCALL Send(CPort* port, const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken,
                             std::uint32_t buffer);
  static std::uint32_t DV_STDCALL WaitForDialog(std::uint32_t msg, DVDATAREC* record, std::uint32_t timeout);
  static int DV_STDCALL WritePort(void* port, std::uint8_t* data, std::uint32_t count, std::uint32_t* written);
  static int DV_STDCALL ReadPort(void* port, std::uint8_t* buffer, std::uint32_t count, std::uint32_t* read);

  JobOptions options_;
  Port port_{};
  COneJob job_{};
  PageInfo pageInfo_{};
  QUINCEDEVMODE settings_{};
};

}  // namespace lmhost
