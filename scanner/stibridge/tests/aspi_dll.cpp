// Loads StiBridge.dll and binds its exports.
#include "scanner/stibridge/tests/aspi_dll.h"

#include "shared/win/proc_lookup.h"

namespace stibridge_test {

// Loads the library by the given path and adds up the results of the seven binds in bound, which
// the tests compare with 7 before they call through the pointers.
AspiDll::AspiDll(const wchar_t* path) : module(LoadLibraryW(path)) {
  bound = qwin::BindProc(module, "GetASPI32SupportInfo", GetASPI32SupportInfo) +
          qwin::BindProc(module, "GetASPI32SupportInfoEx", GetASPI32SupportInfoEx) +
          qwin::BindProc(module, "SendASPI32Command", SendASPI32Command) +
          qwin::BindProc(module, "ASPIReadData", ASPIReadData) + qwin::BindProc(module, "ASPIWriteData", ASPIWriteData) +
          qwin::BindProc(module, "ASPIReadCommand", ASPIReadCommand) +
          qwin::BindProc(module, "ASPIWriteCommand", ASPIWriteCommand);
}

AspiDll::~AspiDll() {
  // A test may free the library early if it also clears module, which keeps this from freeing it
  // twice.
  if (module) FreeLibrary(module);
}

}  // namespace stibridge_test
