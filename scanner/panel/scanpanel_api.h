// ScanPanel.dll's one export, for the host programs that load it by name:
// C calling convention, the launch record by address.
#pragma once

#include "scanner/panel/core/records.h"

extern "C" {
typedef int (*PFN_ScanPanel)(panel::PanelLaunchInfo* launch);
}
