// What the language monitor's half shares between its files: the device
// record and job of a handle, the engines' functions as typed pointers, and
// reads of the flags other threads and processes write.
#pragma once

#include <cstdint>

#include "printer/colorpipe/core/colorpipe_core.h"
#include "printer/colorpipe/core/engine_api.h"
#include "shared/cport.h"
#include "shared/onejob.h"
#include "shared/page_info.h"

namespace colorpipe::lanmon {

inline DVDATAREC* Rec(CHRDATA* chr) { return chr->lpDvData; }
inline COneJob* JobOf(CHRDATA* chr) { return chr->lpPort ? chr->lpPort->pJob : nullptr; }

// Engine entry points are kept as plain words in the handle.
template <typename Fn>
Fn As(void* word) {
  return reinterpret_cast<Fn>(word);
}
template <typename Fn>
void* Word(Fn fn) {
  return reinterpret_cast<void*>(fn);
}

// Flags set by the status thread (device abort, off-line) and by the job
// status window in another process (cancel): read once, as they stand.
inline std::uint32_t ReadShared(const std::uint32_t& flag) { return __atomic_load_n(&flag, __ATOMIC_RELAXED); }

// Print-mode decision (the print half of the device record).
bool SetPrintHalf(Host& host, CHRDATA* chr);

// Engines.
bool LoadColorModule(Host& host, CHRDATA* chr, int print_mode_type);
bool LoadHalftoneModule(Host& host, CHRDATA* chr, int print_mode_type, int parameter_set);
bool LoadHBPModule(Host& host, CHRDATA* chr);
void FreeColorModule(Host& host, CHRDATA* chr);
void FreeHalftoneModule(Host& host, CHRDATA* chr);
void FreeHBPModule(Host& host, CHRDATA* chr);

// True while the printer's queue or the job is paused.
bool IsPrinterOrJobPaused(Host& host, CHRDATA* chr);

}  // namespace colorpipe::lanmon
