// The driver folder of overlay's tests: profstore.dll and a store made by
// pdgen with watermarks added through profstore, and metafiles read back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/emfplus/emfplus_reader.h"
#include "platform/testsupport/test_files.h"
#include "shared/watermark_record.h"

namespace overlay_test {

using testsupport::BinFolder;

std::wstring DriverFile(const wchar_t* name);
// Installs profstore.dll, writes a new store with pdgen.exe and adds the
// records under their texts; their numbers go to `numbers`.
bool MakeStore(const std::vector<watermark::WatermarkRecord>& records, std::vector<std::uint16_t>* numbers);
// Runs a program of the bin folder with arguments; its exit code (or -1).
int RunProgram(const std::wstring& command_line, bool wait);

bool ReadMetafile(const std::wstring& path, emfplus::Metafile* out);

// Folders "qwm*" in the temporary directory.
int WatermarkFolders();

}  // namespace overlay_test
