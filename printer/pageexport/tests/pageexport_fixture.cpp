// pageexport.dll's tests under Wine.
#include "printer/pageexport/tests/pageexport_fixture.h"

#include <gtest/gtest.h>

#include "platform/gdispool/tests/job_fixture.h"
#include "platform/testsupport/test_files.h"
#include "printer/overlay/tests/overlay_fixture.h"
#include "shared/win/proc_lookup.h"

namespace pageexport_test {

std::vector<std::wstring> PrintPathLibraries() {
  return {L"pagelayout.dll", L"overlay.dll", L"pageexport.dll", L"gdispool.dll"};
}

// The assertion returns from this function alone: on failure *watermark stays unwritten and the
// caller runs on unless it checks for a fatal failure.
void InstallPrinter(const std::vector<std::wstring>& files, std::uint16_t* watermark) {
  // Set for the whole test process and not cleared here.
  SetEnvironmentVariableW(L"QTEST_PAGEEXPORT_PAGEDC", L"1");
  gdispool_test::InstallPrinter(files);
  std::vector<std::uint16_t> numbers;
  watermark::WatermarkRecord record = watermark::NewRecord(u"DRAFT");
  ASSERT_TRUE(overlay_test::MakeStore({record}, &numbers));
  *watermark = numbers.at(0);
}

int TempFolders(const wchar_t* prefix) { return testsupport::TempFolders(prefix); }

int LeftFolders() { return TempFolders(L"qpp") + TempFolders(L"qps") + TempFolders(L"qwm"); }

// Sharing for writing lets the open succeed while another handle has write access. Failure gives
// INVALID_HANDLE_VALUE, not null; the caller closes the handle.
HANDLE OpenSpoolFile(DWORD job) {
  return CreateFileW(spooladmin::JobSpoolFile(job).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

bool ReadMetafile(const std::wstring& path, emfplus::Metafile* out) {
  const std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(path);
  std::string error;
  return emfplus::Read(bytes.data(), bytes.size(), out, &error);
}

Exporter::Exporter() {
  const std::wstring path = spooladmin::DriverFolder() + L"\\pageexport.dll";
  module_ = LoadLibraryW(path.c_str());
  // On either failure export_ stays null and ok() is false; a loaded module is still freed by the
  // destructor.
  if (module_ == nullptr || !gdi_.Bind(module_)) return;
  qwin::BindProc(module_, "ExportPrintFile", export_);
}

Exporter::~Exporter() {
  if (module_ != nullptr) FreeLibrary(module_);
}

// Needs ok() to be true, since export_ is called unchecked.
int Exporter::Export(DWORD job, std::uint32_t capacity, std::vector<std::wstring>* sheets) {
  std::wstring printer = gdispool_test::kPrinter, name = gdispool_test::JobName(job);
  HANDLE spool = gdi_.fn().GetSpoolFileHandle(&printer[0], nullptr, &name[0]);
  HANDLE file = OpenSpoolFile(job);
  // The extra zero ends the last name even if it fills its slot, and gives a valid buffer for
  // capacity 0.
  std::vector<wchar_t> names(std::size_t{capacity} * pageexport::api::kNameChars + 1, 0);
  // The buffer size is passed in bytes, two for each character.
  const int result = export_(names.data(), capacity, capacity * pageexport::api::kNameChars * 2, spool, file, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (spool != nullptr) gdi_.fn().DeleteSpoolFileHandle(spool);
  sheets->clear();
  for (std::uint32_t s = 0; result == 1 && s < capacity; ++s) {
    const wchar_t* n = names.data() + std::size_t{s} * pageexport::api::kNameChars;
    // Unfilled slots are still zero and are skipped, so *sheets can be shorter than capacity.
    if (*n != 0) sheets->push_back(n);
  }
  return result;
}

}  // namespace pageexport_test
