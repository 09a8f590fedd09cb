// Where the package lies on this system, as the stand-in uninstaller takes
// it back.
#pragma once

#include <string>
#include <vector>

namespace txinst {

// The system directory and the Windows folder (empty when Windows names
// none).
std::string SystemDir();
std::string WindowsDir();

// Every file and folder of the package (txinst_tables.h) at its place here,
// in the order the uninstaller removes them: the driver directory's
// version folder and the driver directory, the print processor directory,
// the Windows folder, the system directory, the desktop shortcut and the
// Start-menu folder. A place Windows does not name is left out.
std::vector<std::string> PackageFiles();

}  // namespace txinst
