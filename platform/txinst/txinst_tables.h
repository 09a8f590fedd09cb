// What the stand-in uninstaller takes back: the package's hardware ids,
// INF texts, spooler names and files, as the set-up places them.
#pragma once

namespace txinst {

// PurgeDevNT for each; RMINFEx on the INF folder with the comma list.
extern const char* const kHardwareIds[3];
extern const char kInfTexts[];

extern const char kDriverName[];
extern const char kMonitorName[];
extern const char kPrintProcessorName[];

// Files and folders (whole) by the folder they lie in; lists end with null.
extern const char* const kSystemFiles[];
extern const char* const kDriverFiles[];       // in <driver directory>\3 and loose in the driver directory
extern const char* const kProcessorFiles[];    // in the print processor directory
extern const char* const kWindowsFiles[];      // in the Windows folder (Twain_32\Corvina6 below it)

// Shortcuts: on the all-users desktop, and the Start-menu folder (whole).
extern const char kDesktopLink[];
extern const char kProgramsFolder[];

// HKLM: the package's key (whole) and the Run value.
extern const char kPackageKey[];
extern const char kRunKey[];
extern const char kRunValue[];

}  // namespace txinst
