// Test helper of the scanner set-up tests: the media on drive D: (mapped by
// the test run to a folder of the build), the StiEnroll stand-in, the shell
// folders and shortcut files, and the printer INF in the INF store.
#pragma once

#include <string>
#include <vector>

#include "setup/tests/setup_fixture.h"

namespace setuptest {

// A media copy laid out as D:\Finch (files below the root left out as in
// CopyMedia), the scanner INF also as Scanner\Win2KXP\scanner.inf.
std::string MediaOnDriveD(const std::vector<std::string>& leave_out = {});
std::string ScannerInfOnD();  // D:\Finch\Scanner\Win2KXP\scanner.inf

// What the StiEnroll stand-in was called with ("first|second" lines).
std::string StiCalls();
// What the recording extension was called with.
std::string ExtensionCalls();

// The all-users desktop and Programs folders as the shell gives them.
std::string CommonDesktop();
std::string CommonPrograms();

struct LinkInfo {
  bool loaded = false;
  std::string path;
  std::string arguments;
  std::string icon;
  int icon_index = -1;
};
LinkInfo ReadLink(const std::string& file);

// The INF store's copies of the media's printhook.inf.
std::vector<std::string> PrinterInfsInStore();

// Where an INF in the store came from: the original file's full path that
// Wine's SetupAPI records in the .pnf beside it (its standard query,
// SetupQueryInfOriginalFileInformation, answers the file name only); empty
// when there is none.
std::string InfOriginalFile(const std::string& inf);

bool SamePath(const std::string& a, const std::string& b);

// Each test starts, beyond SetupTest's clean system, without the scanner's
// set-up files, shortcuts, records and pre-installed printer INF, and with
// the StiEnroll stand-in in the system directory.
class ScanSetupTest : public SetupTest {
 protected:
  void SetUp() override;
};

}  // namespace setuptest
