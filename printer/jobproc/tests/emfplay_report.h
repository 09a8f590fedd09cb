// What the recording playback library (emfplay_recorder.cpp) saw of the job
// record it was handed, read by the tests through its RecorderReport export.
#pragma once

#include <windows.h>

#include <cstdint>

struct EmfPlayReport {
  volatile LONG calls;
  volatile LONG playing;    // waiting for a cancel (jobs whose parameters hold "WAIT")
  volatile LONG saw_pause;  // the paused flag was set, and the pause event reset
  volatile LONG saw_abort;
  std::uint32_t signature;
  std::uint32_t size;
  std::uint32_t datatype;
  std::uint32_t copies;
  std::uint32_t job_id;
  std::uint32_t devmode_bytes;  // dmSize + dmDriverExtra of the record's copy, 0 for none
  BOOL tail_zero;
  BOOL result;
  wchar_t document[64];          // the name PrintEMFJob was given
  wchar_t record_document[64];   // the record's copy of the open data's
  wchar_t datatype_name[32];
  wchar_t parameters[64];
};

typedef EmfPlayReport*(WINAPI* PFN_RecorderReport)();
