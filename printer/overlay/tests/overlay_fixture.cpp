// The driver folder of overlay's tests.
#include "printer/overlay/tests/overlay_fixture.h"

#include "platform/testsupport/process_start.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/settings/profstore.h"
#include "printer/settings/tests/dll_exports.h"
#include "platform/testsupport/test_files.h"

namespace overlay_test {

using testsupport::BinFolder;
using testsupport::ReadFileBytes;

// The separator is added only to a non-empty folder that lacks one, so an empty folder gives the
// bare file name.
std::wstring DriverFile(const wchar_t* name) {
  std::wstring folder = spooladmin::DriverFolder();
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder + name;
}

// The start call takes a writable command line, hence the copy of the const argument. Without
// `wait` the result 0 says only that the program was started, because its exit code is not read.
int RunProgram(const std::wstring& command_line, bool wait) {
  std::wstring line = command_line;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!testsupport::StartProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return -1;
  DWORD code = 0;
  if (wait) {
    // The wait ends after 30 seconds whatever happens. A program still running then reports
    // STILL_ACTIVE (259), which MakeStore treats as a failure like any other nonzero code.
    WaitForSingleObject(process.hProcess, 30000);
    GetExitCodeProcess(process.hProcess, &code);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

bool MakeStore(const std::vector<watermark::WatermarkRecord>& records, std::vector<std::uint16_t>* numbers) {
  const std::wstring bin = BinFolder();
  if (!spooladmin::InstallDriverFiles({bin + L"profstore.dll"})) return false;
  const std::wstring store = DriverFile(profstore::api::kStoreFile);
  if (RunProgram(L"\"" + bin + L"pdgen.exe\" \"" + store + L"\"", true) != 0) return false;
  profstore_test::Exports dll;
  void* h = nullptr;
  if (dll.OpenWMStream(store.c_str(), profstore::api::kModeReadWrite, &h) != 1) {
    dll.CloseWMStream(h);
    return false;
  }
  bool ok = true;
  numbers->clear();
  // A failed record clears `ok` but does not stop the loop, so `numbers` still gets one entry per
  // record, in the same order. Callers rely on numbers[i] belonging to records[i].
  for (const watermark::WatermarkRecord& r : records) {
    std::uint8_t bytes[watermark::kRecordSize];
    watermark::Encode(r, bytes);
    // Both character types have 16 bits on Windows, so the record's text serves directly as the
    // store's name for it.
    const wchar_t* name = reinterpret_cast<const wchar_t*>(r.text);
    std::uint16_t number = 0;
    ok &= dll.SetWaterMark(h, name, bytes, watermark::kRecordSize) == 1;
    ok &= dll.GetIndexFromWMName(h, name, &number) == 1;
    numbers->push_back(number);
  }
  ok &= dll.CloseWMStream(h) == 1;
  return ok;
}

bool ReadMetafile(const std::wstring& path, emfplus::Metafile* out) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  std::string error;
  return emfplus::Read(bytes.data(), bytes.size(), out, &error);
}

int WatermarkFolders() { return testsupport::TempFolders(L"qwm"); }

}  // namespace overlay_test
