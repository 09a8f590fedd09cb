// The document interface: PG functions (swath state, lines, pages) and RNC
// functions (the job's and pages' framing commands).
#include "printer/rasterpack/core/entry_points.h"

#include "printer/rasterpack/core/commands.h"
#include "printer/rasterpack/core/doc_setup.h"
#include "printer/rasterpack/core/page_flush.h"
#include "printer/rasterpack/core/raster_intake.h"
#include "shared/cport.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/swath_state.h"

namespace rasterpack {
namespace {

// A record whose document set-up failed carries no state: colorpipe does
// not look at PGStartDoc's result, so every later call must refuse it.
SwathState* UsableState(DVDATAREC* record, const char* function) {
  SwathState* s = record->pSwathState;
  if (!s) {
    dbg::DebugPrint("%s: SwathState is NULL\n", function);
    return nullptr;
  }
  // Callers get the same null for a missing state and for missing buffers, and treat both as a
  // refusal.
  if (!HasNeededBuffers(*s)) {
    dbg::DebugPrint("%s: Delay buffers missing\n", function);
    return nullptr;
  }
  return s;
}

std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// With both flags set the result is false, so such a job still goes through the thermal exchange
// in RNCStartDoc.
bool WriteToFileOnly(const DVDATAREC* record) {
  return (record->wTransport & dvrec::PT_PRNFILE) && !(record->wTransport & dvrec::PT_PORTMON);
}

}  // namespace

// Creates the state that the other PG calls work on and that PGEndDoc releases. A return of 0
// leaves the record without one.
std::uint32_t PGStartDoc(DVDATAREC* record) {
  if (!record) return 0;
  auto* s = static_cast<SwathState*>(mem::HeapAlloc0(sizeof(SwathState)));
  record->pSwathState = s;
  if (!s) return 0;
  // Set ahead of InitSwathState because the head shifts below depend on the resolution. Code 0
  // uses half the shifts of the other codes: 5 against 10, and 59 against 118.
  s->bColorPlanes = record->bColorPlanes;
  s->bResolution = record->bQuality;
  s->wKHeadShift = s->bResolution == 0 ? 5 : 10;
  s->wColorHeadShift = s->bResolution == 0 ? 59 : 118;
  s->wPosEdge = s->wPosEdge2 = (record->bPaper == 0 || record->bPaper == 1) ? 500 : 900;
  if (InitSwathState(record)) return 1;
  // Nothing half-built stays behind: later calls see no state and refuse.
  FreeDelayBuffers(s);
  mem::HeapFree0(s);
  record->pSwathState = nullptr;
  return 0;
}

std::uint32_t PGStartPage(DVDATAREC* record) {
  if (!record || !UsableState(record, "PGStartPage")) return 0;
  StartPage(record);
  return 1;
}

// Refusals before the row is stored leave lRow and bPageHasData as they were. A failure in
// ProcessRaster comes after both were updated, so the page still counts as having data and
// PGEndPage will flush it.
std::uint16_t PGPopScanLine(DVDATAREC* record, std::int32_t lRows, std::int32_t first, std::int32_t end,
                            const std::uint8_t* line) {
  if (!record) return 1;
  SwathState* s = UsableState(record, "PGPopScanLine");
  if (!s) return 1;
  if (!line) {
    dbg::DebugPrint("PGPopScanLine: Line is NULL\n");
    return 1;
  }
  if (lRows < 0 || lRows >= swath::kMaxPageLines) {
    dbg::DebugPrint("PGPopScanLine: Row %ld out of range\n", static_cast<long>(lRows));
    return 1;
  }
  // Only the pointer is stored, so the caller's line must stay valid while ProcessRaster runs.
  s->pLine = line;
  // Rows may repeat or skip ahead but not go back: after row 7, rows 7 and 9 are taken and row 6
  // is refused.
  if (lRows - s->lRow < 0) {
    dbg::DebugPrint("PGPopScanLine: lRows small than zero\n");
    return 1;
  }
  s->lRow = lRows;
  s->bPageHasData = 1;
  // The extents come from another library: keep them inside the line.
  first = Clamp(first, 0, s->wLineBytes);
  end = Clamp(end, 0, s->wLineBytes);
  // A reversed extent becomes an empty one: first 50 and end 20 turn into 20 and 20.
  if (first > end) first = end;
  if (!ProcessRaster(record, lRows, first, end)) {
    dbg::DebugPrint("PGPopScanLine: ProcessRaster fail\n");
    return 1;
  }
  return 0;
}

// A page that received no line succeeds without a flush.
std::uint32_t PGEndPage(DVDATAREC* record) {
  if (!record) return 0;
  SwathState* s = UsableState(record, "PGEndPage");
  if (!s) return 0;
  if (s->bPageHasData == 1 && !FlushPage(record)) {
    dbg::DebugPrint("PGEndPage: FlushPage fail\n");
    return 0;
  }
  return 1;
}

// A missing state counts as success, so this may follow a failed PGStartDoc or be called twice.
// The buffers go first because their pointers live inside the state.
std::uint32_t PGEndDoc(DVDATAREC* record) {
  if (!record) return 0;
  SwathState* s = record->pSwathState;
  if (!s) return 1;
  FreeDelayBuffers(s);
  mem::HeapFree0(s);
  record->pSwathState = nullptr;
  return 1;
}

// The order matters: the job packet opens the job, and the temperature must be settled before
// MaintenanceCmd looks up its spit count. The first failure ends the sequence.
std::uint32_t RNCStartDoc(DVDATAREC* record) {
  if (!record) return 0;
  if (!record->pPort) {
    dbg::DebugPrint("RNCStartDoc: pPort is NULL\n");
    return 0;
  }
  SwathState* s = UsableState(record, "RNCStartDoc");
  if (!s) return 0;
  if (!BeginPrintJob(record)) {
    dbg::DebugPrint("RNCStartDoc: BeginPrintJob fail\n");
    return 0;
  }
  // A print-to-file job has no port for the thermal exchange: it keeps the
  // 25 degrees of the set-up.
  if (!WriteToFileOnly(record)) {
    // Bit 0 wins over the 0x70 bits, so a model value of 0x11 takes the thermal table path. With
    // none of these bits set the temperature stays unchanged.
    if (record->wModel & 0x1) {
      if (!DumpThermalTable(record)) {
        dbg::DebugPrint("RNCStartDoc: DumpThermalTable fail\n");
        return 0;
      }
    } else if (record->wModel & 0x70) {
      if (!GetEnvTemp(record, &s->wEnvTemp)) {
        dbg::DebugPrint("RNCStartDoc: GetEnvTemp fail\n");
        return 0;
      }
    }
  }
  // Stands outside the file test, so print-to-file jobs of these models get the alignment packet
  // too.
  if ((record->wModel & 0x1) && !Alignment(record)) {
    dbg::DebugPrint("RNCStartDoc: Alignment fail\n");
    return 0;
  }
  if (!MaintenanceCmd(record)) {
    dbg::DebugPrint("RNCStartDoc: MaintenanceCmd fail\n");
    return 0;
  }
  return 1;
}

std::uint32_t RNCStartPage(DVDATAREC* record) {
  if (!record || !UsableState(record, "RNCStartPage")) return 0;
  if (!PaperLoad(record)) {
    dbg::DebugPrint("RNCStartPage: PaperLoad fail\n");
    return 0;
  }
  return 1;
}

// The maintenance packet goes out before the eject, and if it fails the eject is not sent.
std::uint32_t RNCEndPage(DVDATAREC* record) {
  if (!record || !UsableState(record, "RNCEndPage")) return 0;
  if (!MaintenanceCmd_EP(record)) {
    dbg::DebugPrint("RNCEndPage: MaintenanceCmd_EP fail\n");
    return 0;
  }
  if (!PaperEject(record)) {
    dbg::DebugPrint("RNCEndPage: PaperEject fail\n");
    return 0;
  }
  return 1;
}

// Does not ask for a swath state, since neither closing packet takes a field from it. It can
// therefore run after PGEndDoc. If the home command fails, the end packet is not sent.
std::uint32_t RNCEndDoc(DVDATAREC* record) {
  if (!record) {
    dbg::DebugPrint("RNCEndDoc: lpDrvData is NULL");
    return 0;
  }
  if (!SendCartridgeHome(record)) {
    dbg::DebugPrint("RNCEndDoc: SendCartridgeHome fail\n");
    return 0;
  }
  if (!EndPrintJob(record)) {
    dbg::DebugPrint("RNCEndDoc: EndPrintJob fail\n");
    return 0;
  }
  return 1;
}

}  // namespace rasterpack
