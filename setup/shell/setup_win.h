// The Windows side shared by the set-up libraries: system folders, the
// package's Setting key, the installation source list and file copies.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <cstdint>
#include <optional>
#include <string>

#include "setup/shell/system_dir.h"

namespace qsetup::shell {

// Without a trailing separator; empty when it cannot be had.
std::string TempDir();

// The printer driver directory and the print processor directory of the
// local computer for the current environment.
std::string PrinterDriverDir();
std::string PrintProcessorDir();

std::uint16_t SystemLanguage();
bool NtFamily();

// HKLM "SOFTWARE\Vantor TX6200 Multifunction\Setting" "AutoRunPatch",
// opened for reading only; unset when the key or a string value is missing
// or the value does not fit in a path buffer.
std::optional<std::string> ReadAutoRunPatch();

// The first entry of the installation source lists (the system's and the
// user's). The test trees read it from the switch QTEST_SETUP_SOURCE_LIST
// (entries separated by ';', unset: an empty list), since Wine's
// SetupQuerySourceList aborts the calling process.
std::optional<std::string> FirstSourceListEntry();

bool Exists(const std::string& path);
bool IsFolder(const std::string& path);
// Clears a file's attributes (read-only, hidden, system) where it exists.
void ClearAttributes(const std::string& path);
// Copies a file over the target after clearing the target's attributes.
bool CopyOver(const std::string& from, const std::string& to);

// A whole small file (at most `limit` bytes); unset when it cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit);

// The INF file name of the element's selected driver; false when there is
// none. A detail call short only of room for the hardware-id list counts.
bool SelectedInfPath(HDEVINFO set, PSP_DEVINFO_DATA element, std::string* path);

// The co-installers' entry: DIF_INSTALLDEVICE asks for post-processing
// first and does `work` in it; every other function (and a call without a
// context) answers NO_ERROR at once.
DWORD CoInstallerEntry(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA element,
                       PCOINSTALLER_CONTEXT_DATA context, void (*work)(HDEVINFO, PSP_DEVINFO_DATA));

// GetSelectedInfPath of both co-installers: the INF name into `path`
// (MAX_PATH bytes, emptied when there is none); TRUE when found.
BOOL SelectedInfPathInto(HDEVINFO set, PSP_DEVINFO_DATA element, LPSTR path);

// A path into a caller's MAX_PATH buffer (empty when it would not fit).
void CopyOut(const std::string& text, LPSTR out);

// A set-up extension from the media (parent\<folder>\<name>, parent being
// the source folder's) copied over <system>\<name>; nothing when either
// path cannot be built.
void CopyExtensionFromMedia(const std::string& source, const std::string& system_dir, const char* folder,
                            const char* name);

// "printhook.inf" of a printer source folder copied into the system's INF
// store with that folder recorded as its source (a path); false when it
// could not be.
bool PreinstallPrinterInf(const std::string& printer_folder);

}  // namespace qsetup::shell
