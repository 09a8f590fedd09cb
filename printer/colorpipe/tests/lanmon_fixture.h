// One LANMON job on the recording engines: host, langmon's job, and the
// handle CHR_StartDocEx made (ended when the fixture goes).
#pragma once

#include "printer/colorpipe/core/colorpipe_core.h"
#include "printer/colorpipe/tests/lanmon_fakes.h"

namespace lmtest {

struct Lanmon {
  FakeHost host;
  FakeJob job;
  CHRDATA* chr = nullptr;

  Lanmon() {
    ResetFakes();
    Fakes().pageInfo = &job.pageInfo;
    InstallTables(host);
  }
  ~Lanmon() {
    if (chr) colorpipe::ChrEndDoc(host, chr);
  }
  CHRDATA* Start() { return chr = colorpipe::ChrStartDocEx(host, &job.dm, 2, &job.port, NullSend, &job.pageInfo); }
  int ResetPDEV(const QUINCEDEVMODE& dm) { return colorpipe::ChrResetPDEV(host, chr, &dm, nullptr); }
  int StartPage() { return colorpipe::ChrStartPage(host, chr); }
  int Band(ChrBandRect rect, Bytes& bits) {
    return colorpipe::ChrWritePrinter(host, chr, &rect, bits.data(), static_cast<std::uint32_t>(bits.size()));
  }
  int EndPage() { return colorpipe::ChrEndPage(host, chr); }
  int EndDoc() {
    const int r = colorpipe::ChrEndDoc(host, chr);
    chr = nullptr;
    return r;
  }
};

}  // namespace lmtest
