// The job's settings record of a new device.
#pragma once

#include <windows.h>

#include "shared/quince_devmode.h"

namespace rasterdrv {

// Builds the job record from the application's record (null: the defaults),
// taken by the settings record's acceptance rule.
void BuildJobSettings(HANDLE printer, const DEVMODEW* application, QUINCEDEVMODE* job);

}  // namespace rasterdrv
