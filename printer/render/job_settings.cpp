// The job's settings record: the application's record as the settings
// record's acceptance rule takes it.
#include "printer/render/job_settings.h"

namespace rasterdrv {

void BuildJobSettings(HANDLE, const DEVMODEW* application, QUINCEDEVMODE* job) {
  if (!application) {
    devmode::InitDefaults(job);
    return;
  }
  devmode::TakeRecord(application, static_cast<std::size_t>(application->dmSize) + application->dmDriverExtra, job);
}

}  // namespace rasterdrv
