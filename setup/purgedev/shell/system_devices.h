// PurgeDev's SetupAPI side: the device list of all classes and the INF
// pre-installation, with SetupAPI loaded from the system directory for the
// call and released after it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace purgedev {

// PurgeDevNT: 1 when a device with the id was removed, 0 otherwise (and
// when SetupAPI or one of its functions cannot be had).
int RemoveDevices(const char* hardware_id);

// Pre-installs the INF from its own folder (a path, default copy style);
// the name it got in the INF store, unset when it failed.
std::optional<std::string> PreInstallInf(const char* inf_path);

}  // namespace purgedev
