// Making, checking and freeing the job handle.
#include "printer/colorpipe/core/job_handle.h"

#include "printer/colorpipe/core/lanmon_seam.h"
#include "printer/colorpipe/core/render_bands.h"
#include "printer/colorpipe/core/settings.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace colorpipe {
namespace {

// Frees whatever part of the handle was allocated.
void Release(CHRDATA* chr) {
  // CreateChrData can come here before lpBandRecord or lpDevmode has been given a value, so this
  // counts on a fresh block reading as null in both.
  render::DeleteBandRecords(chr->lpBandRecord);
  mem::SmallFree(chr->lpDevmode);
  chr->dwSignature1 = 0;
  chr->dwSignature2 = 0;
  mem::SmallFree(chr);
}

}  // namespace

CHRDATA* CreateChrData(Host& host, std::uint32_t mode, const void* devmode, CPort* port, PFN_SENDTOPARSEBUFFER send) {
  if (!devmode) {
    dbg::DebugPrint("CreateCHRDATA: pdm is NULL\n");
    return nullptr;
  }
  auto* chr = static_cast<CHRDATA*>(mem::SmallAlloc(sizeof(CHRDATA)));
  if (!chr) {
    dbg::DebugPrint("CreateCHRDATA: SMALL_MALLOC fail\n");
    return nullptr;
  }
  chr->lpDevmode = static_cast<QUINCEDEVMODE*>(mem::SmallAlloc(sizeof(QUINCEDEVMODE)));
  if (!chr->lpDevmode) {
    dbg::DebugPrint("CreateCHRDATA: SMALL_MALLOC fail\n");
    Release(chr);
    return nullptr;
  }
  chr->dwFlags = mode;
  chr->lpPort = port;
  chr->lpfnSendToParseBuffer = send;

  if (mode & chr::LANMON) {
    // AttachJob gets only the host and the handle, so the flags, port and send function have to be
    // stored first. A failed attach is released without DetachJob.
    if (!lanmon::AttachJob(host, chr)) {
      Release(chr);
      return nullptr;
    }
  } else {
    // The band record itself starts empty; it grows with the first band.
    chr->lpBandRecord = render::NewBandRecords();
    if (!chr->lpBandRecord) {
      dbg::DebugPrint("CreateCHRDATA: SMALL_MALLOC fail\n");
      Release(chr);
      return nullptr;
    }
    chr->dwBandRecordSize = 0;
  }

  chr->dwSignature1 = chr::kSignatureFirst;
  chr->dwSignature2 = chr::kSignatureLast;
  // From here on a failure goes through DeleteChrData, because a LANMON job is already attached
  // and Release alone would not detach it.
  if (!InitChrData(host, chr, devmode)) {
    dbg::DebugPrint("CreateCHRDATA: InitCHRDATA fail\n");
    DeleteChrData(host, chr);
    return nullptr;
  }
  return chr;
}

void DeleteChrData(Host& host, CHRDATA* chr) {
  if (!chr) return;
  // Flushing and detaching both work on the live handle, so they come before Release, which
  // deletes the band record and then the handle itself.
  if (!(chr->dwFlags & chr::LANMON)) render::FlushBands(host, chr);
  if (chr->dwFlags & chr::LANMON) lanmon::DetachJob(host, chr);
  Release(chr);
}

bool ValidateChrData(const void* handle) {
  const auto* chr = static_cast<const CHRDATA*>(handle);
  // Null is tested first, so the signatures are read only through a non-null pointer. Entry points
  // that answer null differently from a foreign handle check the pointer again themselves.
  if (chr && chr->dwSignature1 == chr::kSignatureFirst && chr->dwSignature2 == chr::kSignatureLast) return true;
  dbg::DebugPrint("ValidateCHRDATA: Invalid CHRDATA\n");
  return false;
}

}  // namespace colorpipe
