// The driver folder of driverui's tests.
#include "printer/ui/tests/frame_fixture.h"

#include <fstream>

#include "platform/winspool/admin/spooladmin.h"
#include "shared/win/utf8.h"

namespace driverui::testing {

std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

std::wstring DriverFile(const wchar_t* name) {
  std::wstring folder = spooladmin::DriverFolder();
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder + name;
}

bool WriteMessageFile(LANGID languageId) {
  std::ofstream out(qwin::Utf8(DriverFile(L"QV28MSG.MSG").c_str()), std::ios::binary | std::ios::trunc);
  out << "[LangSet]\r\n";
  if (languageId != 0) out << "CurLangId=" << languageId << "\r\n";
  out << "[Messages]\r\n";
  return static_cast<bool>(out);
}

bool InstallFrameFiles(LANGID languageId) {
  const std::wstring bin = BinFolder();
  return spooladmin::InstallDriverFiles({bin + L"QV28RES.dll", bin + L"help\\QV28Hlp.CHM"}) &&
         WriteMessageFile(languageId);
}

}  // namespace driverui::testing
