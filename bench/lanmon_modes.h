// The print modes the language-monitor benchmarks run the sample page in,
// and the playback observer that sets a mode the print-mode table does not
// give at 600 dpi.
#pragma once

#include <cstdint>
#include <vector>

#include "shared/chrdata.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"

namespace lanmonbench {

// Resolution code 2 on plain paper with four inks is not one the print-mode
// table gives at 600 dpi, so the job's print half is set once the document
// has started and the engines are loaded again, the way a settings record
// inside the document reloads them.
struct ModeCase {
  std::uint32_t media;
  int quality;  // dmPrintQuality of the settings
  int code;     // resolution code wanted, -1: as the table gives it
  int planes, type;
};

// Codes 2, 3, 4 and 8 as the benchmarks and the peer comparison run them.
inline ModeCase ModeForCode(int code) {
  switch (code) {
    case 2: return {259, -2, 2, 4, 2};
    case 3: return {259, -2, -1, 0, 0};
    case 4: return {260, -2, -1, 0, 0};
    default: return {260, -4, -1, 0, 0};
  }
}

// The page's settings record (the third record of the sample stream) with
// the mode's media and quality.
inline void SetMode(std::vector<std::uint8_t>& spool, const ModeCase& mode) {
  auto* dm = reinterpret_cast<QUINCEDEVMODE*>(spool.data() + 12 + 8);
  dm->dmPublic.dmMediaType = mode.media;
  dm->dmPublic.dmPrintQuality = static_cast<std::int16_t>(mode.quality);
}

struct ModeObserver : lmhost::PlayObserver {
  const ModeCase& mode;
  lmhost::HostJob& job;
  lmhost::ChrApi api;
  std::uint64_t inflateNs = 0;
  ModeObserver(const ModeCase& m, lmhost::HostJob& j, const lmhost::ChrApi& a) : mode(m), job(j), api(a) {}
  void DocumentStarted(void* handle) override {
    if (mode.code < 0) return;
    DVDATAREC* rec = job.record();
    rec->bQuality = static_cast<std::uint8_t>(mode.code);
    rec->bColorPlanes = static_cast<std::uint8_t>(mode.planes);
    static_cast<CHRDATA*>(handle)->iPrintModeType = mode.type;
    api.ResetPDEV(handle, job.settings(), nullptr);
  }
  void BandInflated(std::uint64_t, std::uint64_t ns) override { inflateNs += ns; }
};

}  // namespace lanmonbench
