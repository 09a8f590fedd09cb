// The polling cycle's reactions to the printer's status outside jobs: the
// progress dialogs of cleaning and alignment started on the panel, the
// new-cartridge question, and the card and camera messages.
#pragma once

#include <cstdint>

#include "printer/devlib/core/device_host.h"
#include "shared/dvdatarec.h"

namespace inkwatch {

namespace cycle_id {
constexpr std::uint32_t kCleaningProgress = 0x1d0000;
constexpr std::uint32_t kNewCartridge = 0x1f0000;
constexpr std::uint32_t kAlignProgress = 0x230000;
}  // namespace cycle_id

// Bits of the record's stand-alone flags word owned by the cycle.
namespace cycle_flag {
constexpr std::uint32_t kAskedOrAligning = 0x100;
}  // namespace cycle_flag

// What the reactions need besides the device and the message dialogs.
class CycleServices {
 public:
  virtual ~CycleServices() = default;
  // The shared job record mapped for a progress dialog (its flags zeroed,
  // the view in record->pPageInfo, which stays null when it cannot be
  // mapped), and unmapped again.
  virtual void AttachJobData(DVDATAREC* record) = 0;
  virtual void ReleaseJobData(DVDATAREC* record) = 0;
  virtual bool SetupRunning() = 0;
  // The maintenance flows started from the panel; 2 asks for the wizard loop.
  virtual int AlignHeadJob(DVDATAREC* record) = 0;
  virtual int CleanNozzleJob(DVDATAREC* record) = 0;
  virtual void MaintenanceWizard(DVDATAREC* record) = 0;
  // langmon's alignment wizard, the device lock released around it.
  virtual void AlignThroughLangmon(DVDATAREC* record) = 0;
};

// The one dialog the cycle keeps open between cycles.
struct CycleDialog {
  std::uint32_t msgId = 0;  // 0: none
  bool jobDataAttached = false;
};

// One cycle's reaction to `status` (the 56-byte reply), after the
// stand-alone check.
void ReactToStatus(DVDATAREC* record, const std::uint8_t* status, CycleDialog* open, langmon::DeviceHost& host,
                   CycleServices& services);

// Closes the open dialog, releasing the job data of a progress dialog.
void CloseCycleDialog(CycleDialog* open, DVDATAREC* record, CycleServices& services);

// The device lock was not obtained: an open new-cartridge question is
// withdrawn, to be asked again.
void WithdrawQuestion(CycleDialog* open, DVDATAREC* record, CycleServices& services);

}  // namespace inkwatch
