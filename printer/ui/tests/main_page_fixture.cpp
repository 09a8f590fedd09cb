// The main page's test fixture under Wine.
#include "printer/ui/tests/main_page_fixture.h"

#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>
// The set-up helper is built without UNICODE, where winspool.h's macro
// names its AddPrinter AddPrinterA; driverui builds with UNICODE.
#undef AddPrinter
// Builds the surroundings the page tests run in and gives them the means to work a page. The suite
// set-up installs the printer, the driver files and the recording langmon, and then loads that
// langmon; after that a PageHost can create a sheet window, a window inside it and the driverui
// page, in that order. Its helpers talk to the page by window messages, while StoreRecord and
// StoredRecord go through the spooler. The sheet counts, the saved window procedure and the
// pending dialog action are shared by the whole process, so the code relies on one thread and one
// awaited dialog at a time.
#define AddPrinter AddPrinterA

#include <cstring>
#include <vector>

#include "platform/testsupport/screenshot.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/ui/core/ui_tables.h"
#include "printer/ui/shell/page_dialog.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "printer/ui/tests/frame_fixture.h"
#include "shared/win/proc_lookup.h"
#include "shared/win/utf8.h"
#include "tools/pdgen/store_writer.h"

namespace driverui::testing {
namespace {

// The Static class's own procedure, which SheetProc calls on. Each PageHost writes it again; as
// the sheets are of the same class, two hosts open together can share it.
WNDPROC g_staticProc = nullptr;

// Counts the three sheet messages and still passes each message on, so that the window goes on
// working as a plain static control.
LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SheetCounts& c = PageHost::Counts();
  if (message == PSM_CHANGED) ++c.changed;
  if (message == PSM_UNCHANGED) ++c.unchanged;
  if (message == PSM_APPLY) ++c.apply;
  return CallWindowProcW(g_staticProc, window, message, wParam, lParam);
}

// No separator is added, so SystemDirectory() has to end with a backslash.
std::wstring FakeLangmonPath() { return SystemDirectory() + L"langmon.dll"; }

}  // namespace

// Everything not set here is zero, both validity masks included, so a test must set the mask bit
// along with each value the page is to honour.
QUINCEDEVMODE NewRecord() {
  QUINCEDEVMODE r = {};
  // At most 31 characters are copied into the zeroed 32-character name, which leaves it
  // terminated.
  std::wcsncpy(reinterpret_cast<wchar_t*>(r.dmPublic.dmDeviceName), kPrinter, 31);
  r.dmPublic.dmSpecVersion = 0x0401;
  // 220 bytes of public DEVMODEW and 172 private bytes give a record of 392 bytes.
  r.dmPublic.dmSize = 220;
  r.dmPublic.dmDriverExtra = 172;
  return r;
}

// Starts from an empty spooler, then adds the printer with a new record as its settings and puts
// the files in place. The chain stops at the first step that fails.
bool InstallMainPageFiles() {
  if (!spooladmin::Reset()) return false;
  spooladmin::PrinterSetup setup;
  setup.name = kPrinter;
  const QUINCEDEVMODE r = NewRecord();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
  setup.devmode.assign(bytes, bytes + sizeof r);
  const std::wstring bin = BinFolder();
  if (!spooladmin::AddPrinter(setup) || !InstallFrameFiles(0x0409) ||
      !spooladmin::InstallDriverFiles({bin + L"profstore.dll", bin + L"inkcolor.dll"}) ||
      pdgen::WriteDefaultStore(DriverFile(L"QV28PD.dat").c_str()) != 1) {
    return false;
  }
  // The recording langmon; a copy another test process has loaded stays
  // as it is (it is the same file).
  const std::wstring fake = bin + L"driverui-fake-langmon\\langmon.dll";
  return CopyFileW(fake.c_str(), FakeLangmonPath().c_str(), FALSE) ||
         GetFileAttributesW(FakeLangmonPath().c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Asks for the size first and then for the data. pDevMode points into that buffer, so the record
// is copied out before the buffer goes; the copy takes a full record's length, which the stored
// settings must have.
QUINCEDEVMODE StoredRecord() {
  QUINCEDEVMODE r = {};
  HANDLE printer = nullptr;
  OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr);
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed && GetPrinterW(printer, 2, info.data(), needed, &needed)) {
    const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
    if (dm) std::memcpy(&r, dm, sizeof r);
  }
  ClosePrinter(printer);
  return r;
}

// Reads the printer's whole level 2 block and exchanges just the settings, because SetPrinter at
// this level writes the other members too. The record comes by value, so its address stays good
// until the call is done.
bool StoreRecord(QUINCEDEVMODE record) {
  HANDLE printer = nullptr;
  // SetPrinter needs a handle opened with administrative access, which a plain open does not ask
  // for.
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, &admin)) return false;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  bool ok = needed != 0 && GetPrinterW(printer, 2, info.data(), needed, &needed);
  if (ok) {
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    p2->pDevMode = reinterpret_cast<DEVMODEW*>(&record);
    // A null descriptor tells SetPrinter to leave the printer's security as it is.
    p2->pSecurityDescriptor = nullptr;
    ok = SetPrinterW(printer, 2, info.data(), 0) != FALSE;
  }
  ClosePrinter(printer);
  return ok;
}

// The newline after each entry lets a test search for a whole line end, so that one shot's name is
// not found inside a longer one.
std::string HostLog(const printui::HostReport& report) {
  std::string all;
  for (const auto& l : report.log) all += l + "\n";
  return all;
}

// Just the folder of the screenshot path is used; the file name is cut off at the last slash of
// either kind.
bool RunInHost(std::vector<std::string> script, printui::HostReport* report) {
  const std::string shot = testsupport::ScreenshotPath("driverui.bmp");
  printui::HostOptions options;
  options.printer = kPrinter;
  options.shots = qwin::Wide(shot.substr(0, shot.find_last_of("\\/")).c_str());
  options.script = std::move(script);
  return printui::RunHost(options, report);
}

FakeLangmon PageTest::langmon_;

void PageTest::SetUpTestSuite() {
  // The files come first, since langmon_.Load() at the end opens the copy installed here.
  ASSERT_TRUE(InstallMainPageFiles());
  for (const wchar_t* name : {L"QTEST_HTMLHELP", L"QTEST_MESSAGEBOX", L"QTEST_BROADCAST", L"QTEST_LAUNCH"}) {
    SetEnvironmentVariableW(name, L"1");
  }
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  LoadUiResources(GetModuleHandleW(nullptr));
  ASSERT_TRUE(langmon_.Load());
}

void PageTest::TearDownTestSuite() { ReleaseUi(); }

// Stops a test early when the resources did not load, and sets langmon's answers back, as a test
// may have scripted others.
void PageTest::SetUp() {
  ASSERT_NE(Ui().resources, nullptr);
  langmon_.Script(1, 1, 3, 1);
}

// Binding stops at the first export that is not found, so the pointers may be used only after this
// returned true.
bool FakeLangmon::Load() {
  module = LoadLibraryW(FakeLangmonPath().c_str());
  return qwin::BindProc(module, "FakeLangmonScript", Script) && qwin::BindProc(module, "FakeLangmonCalls", Calls) &&
         qwin::BindProc(module, "FakeLangmonInk", Ink) && qwin::BindProc(module, "FakeLangmonRuns", Runs);
}

// One set for all hosts: two open pages add to the same counts, and opening another host sets them
// to zero.
SheetCounts& PageHost::Counts() {
  static SheetCounts counts;
  return counts;
}

PageHost::PageHost(QUINCEDEVMODE* record, LANGID language, core::PageIndex page) {
  // Cleared before the page exists, so that messages sent while the page fills are counted as
  // well.
  Counts() = {};
  OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer_, nullptr);
  // The record's field has 32 bits, so the handle is narrowed. It must be in place before
  // CreatePage receives the record.
  record->dmPrivate.dmUiPrinter = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(printer_));
  sheet_ = CreateWindowExW(0, L"Static", L"Sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 520, nullptr,
                           nullptr, nullptr, nullptr);
  // The sheet is subclassed before the page is created; later, and messages sent during filling
  // would be missed.
  g_staticProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(sheet_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SheetProc)));
  hostPage_ = CreateWindowExW(WS_EX_CONTROLPARENT, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 0, 560, 460, sheet_,
                              nullptr, nullptr, nullptr);
  page_ = CreatePage(page, hostPage_, record, language);
  ShowWindow(page_, SW_SHOW);
}

PageHost::~PageHost() {
  // Destroying the sheet destroys the page inside it too, so the printer handle is closed after
  // its last user is gone.
  DestroyWindow(sheet_);
  if (printer_ != nullptr) ClosePrinter(printer_);
}

void PageHost::Click(int id) const { SendMessageW(GetDlgItem(page_, id), BM_CLICK, 0, 0); }

// CB_SETCURSEL does not notify the parent, so the selection change is sent by hand. Without an
// entry carrying `data` nothing is selected and nothing is sent.
void PageHost::SelectData(int combo, LPARAM data) const {
  HWND c = GetDlgItem(page_, combo);
  const int n = Count(combo);
  for (int i = 0; i < n; ++i) {
    if (SendMessageW(c, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
      SendMessageW(c, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      SendMessageW(page_, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(c));
      return;
    }
  }
}

// Gives -1 when nothing is selected, which an entry whose own data is -1 gives as well.
LPARAM PageHost::SelectedData(int combo) const {
  HWND c = GetDlgItem(page_, combo);
  const LRESULT at = SendMessageW(c, CB_GETCURSEL, 0, 0);
  return at < 0 ? -1 : SendMessageW(c, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
}

int PageHost::Count(int combo) const { return static_cast<int>(SendDlgItemMessageW(page_, combo, CB_GETCOUNT, 0, 0)); }

// Setting the text does not move the focus, so the message for leaving the field is sent by hand;
// that is when the page corrects the value, such as 0 copies to 1.
void PageHost::Type(int edit, const wchar_t* text) const {
  SetDlgItemTextW(page_, edit, text);
  SendMessageW(page_, WM_COMMAND, MAKEWPARAM(edit, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(page_, edit)));
}

std::wstring PageHost::Text(int id) const {
  wchar_t text[256] = {};
  GetDlgItemTextW(page_, id, text, 256);
  return text;
}

bool PageHost::Checked(int id) const { return IsDlgButtonChecked(page_, id) == BST_CHECKED; }

bool PageHost::Enabled(int id) const { return IsWindowEnabled(GetDlgItem(page_, id)) != FALSE; }

// Sends the page the notification a property sheet would send. It goes past the sheet window, so
// Counts().apply does not move.
void PageHost::Apply() const {
  NMHDR header = {GetParent(page_), 0, static_cast<UINT>(PSN_APPLY)};
  SendMessageW(page_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

namespace {

// Holds one action; arranging another before the first has run replaces it.
struct PendingAct {
  HWND owner = nullptr;
  std::function<void(HWND)> act;
} g_pending;

// Class #32770 is the system's dialog class. Returning FALSE ends the enumeration at the first
// dialog that `owner` owns; TRUE goes on to the next window.
BOOL CALLBACK FindOwned(HWND window, LPARAM param) {
  wchar_t cls[16] = {};
  GetClassNameW(window, cls, 16);
  if (std::wcscmp(cls, L"#32770") != 0 || GetWindow(window, GW_OWNER) != g_pending.owner) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

void CALLBACK DialogTick(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindOwned, reinterpret_cast<LPARAM>(&dialog));
  // Not up yet: the timer keeps running and looks again at its next tick.
  if (dialog == nullptr || !IsWindowVisible(dialog)) return;
  // Stopped before the action runs, since the action may handle messages and a further tick would
  // find it already moved away. Moving it out also leaves g_pending free for the action to arrange
  // the next dialog.
  KillTimer(nullptr, timer);
  auto act = std::move(g_pending.act);
  act(dialog);
}

}  // namespace

// Call this before the step that opens the dialog, because that step does not return until the
// dialog closes. The action therefore has to close the dialog itself.
void OnNextDialog(HWND owner, std::function<void(HWND dialog)> act) {
  g_pending = {owner, std::move(act)};
  SetTimer(nullptr, 0, 50, DialogTick);
}

}  // namespace driverui::testing
