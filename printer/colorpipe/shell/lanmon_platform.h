// The Windows platform of colorpipe's language-monitor half: printer data,
// printer and job information, the driver folder's files and libraries, and
// the two user-facing steps (the missing-library box, the raw-file dialog)
// with the seams tests answer them through.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace colorpipe::shell {

// <system directory>\Spool\Drivers\W32x86\3\ + name.
std::wstring DriverFolderPath(const wchar_t* name);

// Level-2 printer and level-1 job information blocks (SMALL_MALLOC, freed
// by the caller with mem::SmallFree), or null after their debug lines.
void* GetPrinterInfo(HANDLE printer, DWORD level);
void* GetJobInfo(HANDLE printer, DWORD job_id, DWORD level);

// LoadLibrary of a file of the driver folder; a failure is written as a
// debug line and shown to the user with the path.
HMODULE LoadPrinterModule(const wchar_t* name);

// The open-file dialog for "*.raw" files that must exist. Tests answer it
// through the test switch QTEST_OPENFILE: the chosen path, or ":cancel" for
// a cancelled dialog.
bool ChooseRawFile(std::wstring* path, DWORD* error);

// The message box of the user-facing failures (through qwin::MessageBoxSeamW:
// with QTEST_MESSAGEBOX set it is not shown and its text goes out as the
// debug line "MessageBox: " + text).
void ShowMessage(const std::wstring& text);

}  // namespace colorpipe::shell
