// The language-monitor half is not part of this build: a handle in that mode
// cannot be attached to a job, so CHR_StartDocEx fails cleanly and the other
// steps are never reached.
#include "printer/colorpipe/lanmon_seam.h"

namespace colorpipe::lanmon {

bool AttachJob(Host&, CHRDATA*) { return false; }
void DetachJob(Host&, CHRDATA*) {}
bool InitDvDataRec(Host&, CHRDATA*) { return false; }
bool LoadModules(Host&, CHRDATA*) { return false; }
void FreeModules(Host&, CHRDATA*) {}
bool StartDocument(Host&, CHRDATA*) { return false; }
bool StartPage(Host&, CHRDATA*) { return false; }
bool EndPage(Host&, CHRDATA*) { return false; }
bool EndDocument(Host&, CHRDATA*) { return false; }
bool TranslateOneBand(Host&, CHRDATA*, const ChrBandRect&, const std::uint8_t*, std::uint32_t) { return false; }

}  // namespace colorpipe::lanmon
