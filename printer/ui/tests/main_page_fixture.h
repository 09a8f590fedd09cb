// Test fixture of driverui's main page under Wine: a printer of the
// stand-in spooler with the driver folder (resource library, help and
// message files, profstore with a store from pdgen, inkcolor), the
// recording langmon in the system folder, a stand-in property sheet that
// counts what the page tells it, and a way to act on a modal dialog.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/printui/host.h"
#include "printer/ui/core/ui_tables.h"
#include "printer/ui/tests/fake_langmon.h"
#include "shared/quince_devmode.h"

namespace driverui::testing {

constexpr wchar_t kPrinter[] = L"TX6200";

// A record for the printer with the given validity mask and fields.
QUINCEDEVMODE NewRecord();

// Installs everything above; false when a part failed.
bool InstallMainPageFiles();

// The printer's stored record (zeros when it has none), and `record` put
// back as its settings.
QUINCEDEVMODE StoredRecord();
bool StoreRecord(QUINCEDEVMODE record);

// The printer-UI host's log, a line each.
std::string HostLog(const printui::HostReport& report);

// The printer-UI host run on the test printer with `script`, its shots in
// the screenshot folder; false when it showed no sheet.
bool RunInHost(std::vector<std::string> script, printui::HostReport* report);

// The languages the host runs in: message file value, screenshot suffix.
struct HostLanguage {
  LANGID language;
  const char* suffix;
};
constexpr HostLanguage kHostLanguages[] = {{0x0409, "en"}, {0x0401, "ar"}};

// The recording langmon of the system folder, kept loaded so that its
// script and counts outlive driverui's loads.
struct FakeLangmon {
  HMODULE module = nullptr;
  PFN_FAKELANGMONSCRIPT Script = nullptr;
  PFN_FAKELANGMONCALLS Calls = nullptr;
  PFN_FAKELANGMONINK Ink = nullptr;
  PFN_FAKELANGMONRUNS Runs = nullptr;
  bool Load();
};

// What the page told its sheet.
struct SheetCounts {
  int changed = 0;
  int unchanged = 0;
  int apply = 0;
};

// The stand-in sheet with one page window holding a driverui page (the main
// page unless told) on `record` (whose printer field gets an open handle of
// the printer).
class PageHost {
 public:
  PageHost(QUINCEDEVMODE* record, LANGID language, core::PageIndex page = core::kMainPage);
  ~PageHost();
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;
  HWND page() const { return page_; }
  HWND sheet() const { return sheet_; }
  HANDLE printer() const { return printer_; }
  static SheetCounts& Counts();

  // Control helpers of the page.
  void Click(int id) const;
  void SelectData(int combo, LPARAM data) const;
  LPARAM SelectedData(int combo) const;
  int Count(int combo) const;
  void Type(int edit, const wchar_t* text) const;  // then the field is left
  std::wstring Text(int id) const;
  bool Checked(int id) const;
  bool Enabled(int id) const;
  void Apply() const;

 private:
  HWND sheet_ = nullptr;
  HWND hostPage_ = nullptr;
  HWND page_ = nullptr;
  HANDLE printer_ = nullptr;
};

// The page tests' suite: the files installed, the pages' outside calls
// (help, message boxes, broadcasts, launches) recorded, common controls,
// driverui's resources from this program, and the recording langmon
// answering for a colour cartridge before each test.
class PageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  static FakeLangmon langmon_;
};

// Runs `act` on the next modal dialog owned by `owner` once it is up (from
// a timer of this thread, inside the dialog's own message loop).
void OnNextDialog(HWND owner, std::function<void(HWND dialog)> act);

}  // namespace driverui::testing
