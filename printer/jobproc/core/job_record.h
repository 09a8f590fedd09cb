// Making, checking and releasing ProcessorJob records. The records handed
// out are kept in a lock-protected set: a handle is checked by membership
// before its signature is read, so a closed or foreign handle is never
// followed.
#pragma once

#include <cstdint>

#include "printer/jobproc/core/platform.h"
#include "shared/processor_job.h"

namespace jobproc {

// A zero-filled record with its signature and size, or null (out of memory).
ProcessorJob* NewRecord();
// A zero-filled copy of a string, or null for a missing string or when
// memory runs out (*failed is then set).
char16_t* CopyString(const char16_t* s, bool* failed);

// Adds a record to the live set; false when the set cannot grow.
bool Publish(ProcessorJob* job);
// Takes the record out of the set; false when it was not there.
bool Withdraw(ProcessorJob* job);
// The record when it is live and signed, else null with last error 6.
ProcessorJob* CheckProcessorData(ProcessorJob* job, System& system);

// Runs body(job) under the set's lock when the record is live and signed
// (a close waits for it); false with last error 6 otherwise.
template <typename Body>
bool WithLiveRecord(ProcessorJob* job, System& system, Body&& body);

// Releases everything the record owns and the record itself, in the close
// order: signature, printer, DC, DEVMODE and name copies, event, strings,
// playback library, record.
void ReleaseRecord(ProcessorJob* job, Platform& platform);

namespace detail {
void LockLive();
void UnlockLive();
bool IsLive(const ProcessorJob* job);
}  // namespace detail

template <typename Body>
bool WithLiveRecord(ProcessorJob* job, System& system, Body&& body) {
  detail::LockLive();
  const bool live = detail::IsLive(job);
  bool result = false;
  if (live) {
    try {
      result = body(job);
    } catch (...) {
      detail::UnlockLive();
      throw;
    }
  }
  detail::UnlockLive();
  if (!live) system.SetError(6);
  return result;
}

}  // namespace jobproc
