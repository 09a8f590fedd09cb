// Submitting a spool file to a printer as an EMF job.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace emfspool {

constexpr const wchar_t* kEmfDatatype = L"NT EMF 1.008";

// Writes the bytes as one job of datatype "NT EMF 1.008"; the job's id, or 0
// with the spooler's error (GetLastError).
DWORD SubmitEmfJob(const std::wstring& printer, const std::wstring& document, const std::vector<std::uint8_t>& bytes);

}  // namespace emfspool
