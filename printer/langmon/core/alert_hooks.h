// HandleAlert and WaitForDialog as the device I/O and the printer
// information reach them. They belong to the job-start and alert functions;
// until those are linked in, the defaults here answer and tests install
// their own.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace langmon::hooks {

struct AlertHooks {
  // TRUE when the device is ready again; `discarded` counts the replies the
  // wait for the user swallowed.
  bool (*handleAlert)(DVDATAREC* record, std::uint8_t* alert, std::uint32_t* discarded);
  // The dialog's answer (the message dialogs' answer codes).
  std::uint32_t (*waitForDialog)(std::uint32_t msgId, DVDATAREC* record, std::uint32_t timeout);
};

// Installs the functions (null: the defaults). The table must outlive its
// installation.
void SetAlertHooks(const AlertHooks* hooks);

// The defaults write a debug line: an alert is not handled (FALSE), a
// dialog answers 1.
bool HandleAlert(DVDATAREC* record, std::uint8_t* alert, std::uint32_t* discarded);
std::uint32_t WaitForDialog(std::uint32_t msgId, DVDATAREC* record, std::uint32_t timeout);

}  // namespace langmon::hooks
