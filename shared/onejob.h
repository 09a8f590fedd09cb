// The prefix of the language monitor's job object COneJob that colorpipe
// reaches through CPort::pJob: the job's settings record, colorpipe's job
// handle, the embedded device record and the spooler job id. Their order is
// shared between the deliverables; langmon builds its job object on this
// layout (deriving from it keeps the prefix). Pointers and handles are
// 32-bit on the real target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/dvdatarec.h"
#include "shared/quince_devmode.h"

class COneJob {
 public:
  QUINCEDEVMODE* pdm;       // the job's settings record, filled from DVMD records
  void* hChrData;           // colorpipe's job handle, null before the document starts
  DVDATAREC DataRec;        // the job's device record
  void* hChrModule;         // colorpipe, loaded for the job
  std::uint32_t dwJobId;    // the spooler's job id
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(COneJob, hChrData) == 4);
static_assert(offsetof(COneJob, DataRec) == 8);
static_assert(offsetof(COneJob, hChrModule) == 648);
static_assert(offsetof(COneJob, dwJobId) == 652);
static_assert(sizeof(COneJob) == 656);
#endif
