// langmon.dll's maintenance exports called by the driver's ink page code
// (driverui.dll's maintenance exports, which load the library from the
// system folder for the call and give it the printer and port names from the
// printer's information), their dialogs as windows
// on the screen whose buttons the test presses and whose alignment values it
// types, the pattern jobs through the despooling host to the printer
// simulator, and a picture of each dialog as it stood
// (build/<tree>/screenshots/langmon_flow_*.bmp). The library keeps real
// time here: it waits at a user's pace.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/printui/host.h"
#include "printer/devlib/core/langmon_api.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/devlib/tests/host_fixture.h"
#include "printer/devlib/msgdlg/tests/dialog_shots.h"
#include "printer/devlib/tests/window_user.h"
#include "printer/langmon/tests/monitor_fixture.h"
#include "printer/ui/core/ui_tables.h"
#include "printer/ui/driverui_api.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/tests/frame_fixture.h"
#include "shared/quince_devmode.h"
#include "shared/win/proc_lookup.h"
#include "tools/patterngen/patterngen.h"

namespace lmtest {
namespace {

// Controls of the message dialogs.
constexpr int kAlignOption = 1530, kCleanOption = 1531, kNext = 1589;
constexpr int kBar = 1558;
constexpr int kValuesPicture = 1567, kValuesOk = 1562, kValuesCancel = 1561;

// One of the ink page's maintenance buttons: driverui.dll's maintenance
// export, which runs the buttons' own code (langmon.dll loaded from the
// system folder for the call, given the printer's name and port), for the
// printer's handle.
int InkPageCall(const char* exportName) {
  HMODULE ui = LoadLibraryW((BinFolder() + driverui::api::kLibraryName).c_str());
  if (ui == nullptr) return -1;
  HANDLE printer = nullptr;
  int result = -2;
  if (OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr)) {
    if (std::string(exportName) == "MonDoAlignment") {
      if (auto align = qwin::ProcAddress<driverui::api::DoAlignmentFn>(ui, "PGUI_DoAlignment"))
        result = align(printer, 0, 0);
    } else if (auto run = qwin::ProcAddress<driverui::api::MaintenanceFn>(
                   ui, std::string(exportName) == "MonCheckNozzle" ? "CUI_CheckNozzle" : "CUI_CleanNozzle")) {
      result = run(printer);
    }
    ClosePrinter(printer);
  }
  FreeLibrary(ui);
  return result;
}

// The printer's property sheet as the printing UI shows it (its stand-in
// host, with driverui.dll of the build and its resources in the driver
// folder), opened on page `page` and left up, whatever its buttons run on
// the sheet's thread, until the test closes it with its Cancel button (at
// the latest when the object goes).
class PropertySheet {
 public:
  explicit PropertySheet(unsigned page) : worker_([this, page] { return Run(page); }) {}
  ~PropertySheet() { Close(); }
  PropertySheet(const PropertySheet&) = delete;
  PropertySheet& operator=(const PropertySheet&) = delete;

  // The sheet on the screen; null when it did not come.
  HWND Sheet() {
    if (sheet_ == nullptr) sheet_ = WaitWindow(GetCurrentProcessId(), "Quince For Heron", "Cancel", 30000);
    return sheet_;
  }
  // driverui's dialog in the page shown, once it is the page with control
  // `item`; null when that page did not come within 30 s.
  HWND PageWith(int item) {
    HWND sheet = Sheet();
    for (int round = 0; sheet != nullptr && round < 1500; ++round, Sleep(20)) {
      HWND page = GetWindow(PropSheet_GetCurrentPageHwnd(sheet), GW_CHILD);
      if (page != nullptr && GetDlgItem(page, item) != nullptr && IsWindowVisible(page)) return page;
    }
    ADD_FAILURE() << "no page with control " << item << " in the sheet";
    return nullptr;
  }
  // Presses the sheet's Cancel and waits for the host to end: whether the
  // sheet ran; the host's log, one line each, in *log.
  bool Close(std::vector<std::string>* log = nullptr) {
    if (!closed_) {
      closed_ = true;
      if (HWND sheet = Sheet()) Press(sheet, "Cancel");
      ran_ = worker_.Result() == 1;
    }
    if (log != nullptr) *log = report_.log;
    return ran_;
  }

 private:
  int Run(unsigned page) {
    if (!driverui::testing::InstallFrameFiles(0)) return 0;
    printui::HostOptions options;
    options.printer = kPrinter;
    options.driverui = BinFolder() + driverui::api::kLibraryName;
    options.startPage = static_cast<int>(page);
    // The test closes the sheet long before.
    options.script = {"wait 600000"};
    return printui::RunHost(options, &report_) ? 1 : 0;
  }

  printui::HostReport report_;
  HWND sheet_ = nullptr;
  bool closed_ = false;
  bool ran_ = false;
  Worker worker_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// A record of the printer that driverui's pages take as theirs.
std::vector<std::uint8_t> PrinterRecord() {
  QUINCEDEVMODE r = {};
  for (int i = 0; kPrinter[i] != 0 && i < 31; ++i) r.dmPublic.dmDeviceName[i] = kPrinter[i];
  r.dmPublic.dmSpecVersion = 0x0401;
  r.dmPublic.dmSize = devmode::kPublicSize;
  r.dmPublic.dmDriverExtra = devmode::kPrivateSize;
  r.dmPublic.dmFields = DM_COPIES | DM_ORIENTATION;
  r.dmPublic.dmOrientation = 1;
  r.dmPublic.dmCopies = 1;
  const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
  return std::vector<std::uint8_t>(p, p + sizeof r);
}

DWORD PausePolling() {
  DWORD v = 0xDEAD;
  langmon::GetRegData(langmon::reg::kSetting, langmon::reg::kPausePolling, &v, sizeof v);
  return v;
}

class InkPageMaintenance : public AnsweredAsWindows {
 protected:
  void SetUp() override {
    AnsweredAsWindows::SetUp();
    const std::wstring wide = DriverFolder();
    std::string error;
    ASSERT_EQ(patterngen::WriteAll(std::string(wide.begin(), wide.end()), true, &error), patterngen::kFileCount)
        << error;
    printerAttributes = PRINTER_ATTRIBUTE_LOCAL;
    printerDevmode = PrinterRecord();
    // The library waits in real time.
    SetEnvironmentVariableW(L"QTEST_VIRTUAL_TIME", nullptr);
  }
  HWND Dialog(const std::string& title, const std::string& button) {
    return WaitWindow(GetCurrentProcessId(), title, button);
  }
  HWND Progress(const std::string& title) { return WaitWindowWith(GetCurrentProcessId(), title, kBar); }
  // The blocks the host has read from the device so far. A read counts once
  // the simulator has seen it end: a reply read last has left its queue.
  std::uint64_t DeviceReads() {
    EXPECT_TRUE(sim.WaitFor([](const psim::Device& d) { return d.Pending().kind == psim::BlockKind::kFlow; }, 10000));
    std::uint64_t reads = 0;
    sim.With([&](const psim::Device& d) {
      const psim::Counters& c = d.counters();
      reads = c.flowBlocks + c.replies + c.alerts + c.emptyBlocks;
    });
    return reads;
  }
  // The alignment from the ink page as far as its values dialog: the sheet
  // printed, then Manual Alignment.
  HWND ToTheValuesDialog() {
    HWND sheet = Dialog("Align Print Head", "Print");
    if (sheet == nullptr || !Press(sheet, "Print")) return nullptr;
    HWND printing = Progress("Align Print Head");
    if (printing == nullptr || !WaitGone(printing)) return nullptr;
    HWND placed = Dialog("Align Print Head", "Manual Alignment");
    if (placed == nullptr || !Press(placed, "Manual Alignment")) return nullptr;
    return Dialog("Align Print Head", "OK");
  }
  void StoreBehindAnAlert(const std::string& alert, std::uint32_t msgId, const std::string& title,
                          const std::string& button, const std::string& clear);
  void TestPageEndedAsItStarts(const std::string& fault, const std::string& afterOffline, const std::string& shot);
  // The guide's closing "complete" dialog, if it shows now.
  HWND CompleteShown() { return ShownNow(GetCurrentProcessId(), "Align Print Head", "Finish"); }
  std::size_t CleanPages() {
    std::size_t clean = 0;
    sim.With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages()) clean += p.printed && p.errors.empty();
    });
    return clean;
  }
};

// The nozzle check: the test page asked first (polling paused meanwhile),
// its progress up until the page is out (the host starts only once it
// shows), the page judged as wanting alignment, the alignment sheet with its
// progress, and the values typed in by hand over the device's own, which
// reach the printer.
TEST_F(InkPageMaintenance, NozzleCheckThenAlignmentByHand) {
  StartDevice("set alignment 11 6 21 13\nat eject=2 chart", L"USB001", 1, L"langmon");
  Worker check([] { return InkPageCall("MonCheckNozzle"); });

  HWND ask = Dialog("Check Print Quality", "Print");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(PausePolling(), 1u) << "while the maintenance waits for the user";
  Screenshot(ask, "langmon_flow_1_test_page", msgdlgtest::MessageShot(0x1a0000));
  ASSERT_TRUE(Press(ask, "Print"));

  HWND printing = ShownProgress(GetCurrentProcessId(), "Print Test Page", "langmon_flow_2_test_page_progress");
  ASSERT_NE(printing, nullptr);
  EXPECT_EQ(CleanPages(), 0u);
  StartHost();
  EXPECT_TRUE(WaitGone(printing));
  EXPECT_EQ(CleanPages(), 1u) << "the progress stays until the page is out";

  HWND look = Dialog("Check Print Quality", "Finish");
  ASSERT_NE(look, nullptr);
  PressItem(look, kAlignOption);
  Settle(look);
  EXPECT_TRUE(ItemEnabled(look, kNext));
  Screenshot(look, "langmon_flow_3_test_page_judged", msgdlgtest::MessageShot(0x1c0000));
  ASSERT_TRUE(Press(look, "Next"));

  HWND sheet = Dialog("Align Print Head", "Print");
  ASSERT_NE(sheet, nullptr);
  Screenshot(sheet, "langmon_flow_4_alignment_sheet", msgdlgtest::MessageShot(0x200000));
  ASSERT_TRUE(Press(sheet, "Print"));
  HWND sheetPrinting =
      ShownProgress(GetCurrentProcessId(), "Align Print Head", "langmon_flow_5_alignment_sheet_progress");
  ASSERT_NE(sheetPrinting, nullptr);
  EXPECT_TRUE(WaitGone(sheetPrinting));
  EXPECT_EQ(CleanPages(), 2u);

  HWND placed = Dialog("Align Print Head", "Manual Alignment");
  ASSERT_NE(placed, nullptr);
  Screenshot(placed, "langmon_flow_6_sheet_printed", msgdlgtest::MessageShot(0x210000));
  ASSERT_TRUE(Press(placed, "Manual Alignment"));
  HWND values = Dialog("Align Print Head", "OK");
  ASSERT_NE(values, nullptr);
  // The dialog asked the device from its own thread while the maintenance
  // waited for its answer: no read of that wait may take the dialog's reply.
  EXPECT_EQ(AlignmentValuesShown(values), (std::vector<std::string>{"11", "6", "21", "13"}));
  const std::uint64_t readsAtShow = DeviceReads();
  TypeAlignmentValues(values, {"9", "4", "30", "15"});
  Screenshot(values, "langmon_flow_7_values_typed", msgdlgtest::MessageShot(0x250000));
  EXPECT_EQ(DeviceReads(), readsAtShow) << "the device was read while the values dialog was open";
  ASSERT_TRUE(Press(values, "OK"));
  ExpectAlignmentStored(9, 4, 30, 15);

  HWND done = Dialog("Align Print Head", "Finish");
  ASSERT_NE(done, nullptr);
  Screenshot(done, "langmon_flow_8_alignment_done", msgdlgtest::MessageShot(0x220000));
  ASSERT_TRUE(Press(done, "Finish"));
  EXPECT_EQ(check.Result(), 1);
  Sim("clear chart");
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 1);
  EXPECT_EQ(DocumentsNamed("Alignment"), 1);
  EXPECT_EQ(PausePolling(), 0u);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

// The ink page's Nozzle Check button in the printer's property sheet: the
// guide that opens is langmon's, asking for the test page, which the
// printer gets; the sheet waits behind the guide until it ends.
TEST_F(InkPageMaintenance, TheSheetsNozzleCheckButton) {
  StartDevice("", L"USB001", 1, L"langmon");
  PropertySheet sheet(driverui::core::kInkPage);
  HWND page = sheet.PageWith(IDC_NOZZLE_CHECK);
  ASSERT_NE(page, nullptr);
  Screenshot(sheet.Sheet(), "langmon_sheet_ink_page", driverui::testing::InkPageShot());
  PressItem(page, IDC_NOZZLE_CHECK);
  HWND ask = Dialog("Check Print Quality", "Print");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(PausePolling(), 1u) << "while the maintenance waits for the user";
  Screenshot(ask, "langmon_sheet_nozzle_check", msgdlgtest::MessageShot(0x1a0000));
  ASSERT_TRUE(Press(ask, "Print"));
  HWND printing = Progress("Print Test Page");
  ASSERT_NE(printing, nullptr);
  StartHost();
  EXPECT_TRUE(WaitGone(printing));
  HWND look = Dialog("Check Print Quality", "Finish");
  ASSERT_NE(look, nullptr);
  ASSERT_TRUE(Press(look, "Finish"));
  EXPECT_TRUE(WaitGone(look));
  std::vector<std::string> log;
  EXPECT_TRUE(sheet.Close(&log)) << Joined(log);
  EXPECT_EQ(CleanPages(), 1u);
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 1);
  EXPECT_EQ(PausePolling(), 0u);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

// The ink page's Head Cleaning and alignment buttons in one sheet, one
// after the other: each opens langmon's guide, whose pattern reaches the
// printer (the cleaning pattern; the alignment sheet, then the values typed
// in, which the printer holds), and the sheet is there again for the next.
TEST_F(InkPageMaintenance, TheSheetsCleaningAndAlignmentButtons) {
  StartDevice("at eject=2 chart", L"USB001", 1, L"langmon");
  PropertySheet sheet(driverui::core::kInkPage);
  HWND page = sheet.PageWith(IDC_CLEANING);
  ASSERT_NE(page, nullptr);

  PressItem(page, IDC_CLEANING);
  HWND cleaning = ShownProgress(GetCurrentProcessId(), "Clean Print Head", "langmon_sheet_cleaning_progress");
  ASSERT_NE(cleaning, nullptr);
  // Each pattern's job is taken once its progress shows.
  StartHost();
  EXPECT_TRUE(WaitGone(cleaning));
  HWND cleaned = Dialog("Clean Print Head", "Finish");
  ASSERT_NE(cleaned, nullptr);
  ASSERT_TRUE(Press(cleaned, "Finish"));
  EXPECT_TRUE(WaitGone(cleaned));
  EXPECT_EQ(DocumentsNamed("Clean Nozzles"), 1);
  EXPECT_EQ(CleanPages(), 1u);
  StopHost();

  PressItem(page, IDC_ALIGNMENT);
  HWND alignment = Dialog("Align Print Head", "Print");
  ASSERT_NE(alignment, nullptr);
  ASSERT_TRUE(Press(alignment, "Print"));
  HWND printing = Progress("Align Print Head");
  ASSERT_NE(printing, nullptr);
  StartHost();
  EXPECT_TRUE(WaitGone(printing));
  HWND placed = Dialog("Align Print Head", "Manual Alignment");
  ASSERT_NE(placed, nullptr);
  ASSERT_TRUE(Press(placed, "Manual Alignment"));
  HWND values = Dialog("Align Print Head", "OK");
  ASSERT_NE(values, nullptr);
  TypeAlignmentValues(values, {"9", "4", "30", "15"});
  Screenshot(values, "langmon_sheet_alignment_values", msgdlgtest::MessageShot(0x250000));
  ASSERT_TRUE(Press(values, "OK"));
  ExpectAlignmentStored(9, 4, 30, 15);
  HWND done = Dialog("Align Print Head", "Finish");
  ASSERT_NE(done, nullptr);
  ASSERT_TRUE(Press(done, "Finish"));
  EXPECT_TRUE(WaitGone(done));
  std::vector<std::string> log;
  EXPECT_TRUE(sheet.Close(&log)) << Joined(log);
  Sim("clear chart");
  EXPECT_EQ(DocumentsNamed("Alignment"), 1);
  EXPECT_EQ(CleanPages(), 2u);
  EXPECT_EQ(PausePolling(), 0u);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

// The main page asks langmon.dll which cartridges the printer holds as it
// opens: without a colour cartridge on the left it offers black printing
// only; a colour cartridge with or without the other one leaves colour.
TEST_F(InkPageMaintenance, TheMainPageAsksTheCartridgesAsItOpens) {
  StartDevice("", L"USB001", 1, L"langmon");
  // simulator's cartridge kinds, colour offered, picture
  const struct { const char* kinds; bool colour; const char* shot; } cases[] = {
      {"set cartridges 4 2", true, nullptr},
      {"set cartridges 0 2", false, "langmon_sheet_main_page_black_only"},
      {"set cartridges 4 0", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kinds);
    Sim(c.kinds);
    PropertySheet sheet(driverui::core::kMainPage);
    HWND page = sheet.PageWith(IDC_DOC_COLOR);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ItemEnabled(page, IDC_DOC_COLOR), c.colour);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_DOC_MONO) == BST_CHECKED, !c.colour);
    if (c.shot != nullptr) Screenshot(sheet.Sheet(), c.shot, driverui::testing::MainPageShot());
    std::vector<std::string> log;
    EXPECT_TRUE(sheet.Close(&log)) << Joined(log);
  }
  EXPECT_TRUE(LockFreeForOthers());
}

// Cleaning from the ink page: its progress while the pattern prints, the
// end, whose Print runs the test page without asking first, and Finish.
TEST_F(InkPageMaintenance, CleaningThenTheTestPage) {
  StartDevice("", L"USB001", 1, L"langmon");
  StartHost();
  Worker clean([] { return InkPageCall("MonCleanNozzle"); });
  HWND cleaning = ShownProgress(GetCurrentProcessId(), "Clean Print Head", "langmon_flow_cleaning_progress");
  ASSERT_NE(cleaning, nullptr);
  EXPECT_TRUE(WaitGone(cleaning));
  HWND cleaned = Dialog("Clean Print Head", "Print");
  ASSERT_NE(cleaned, nullptr);
  Screenshot(cleaned, "langmon_flow_cleaning_done", msgdlgtest::MessageShot(0x1e0000));
  ASSERT_TRUE(Press(cleaned, "Print"));
  HWND printing = Progress("Print Test Page");
  ASSERT_NE(printing, nullptr);
  EXPECT_TRUE(WaitGone(printing));
  HWND look = Dialog("Check Print Quality", "Finish");
  ASSERT_NE(look, nullptr);
  ASSERT_TRUE(Press(look, "Finish"));
  EXPECT_EQ(clean.Result(), 1);
  EXPECT_EQ(CleanPages(), 2u);
  EXPECT_EQ(DocumentsNamed("Clean Nozzles"), 1);
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 1);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

// The test page deleted from the printer's queue while its progress shows
// (as the user does in the queue's window, before the printer took it): the
// guide ends with a box that says so, instead of asking about a page that
// never came out, and the maintenance ends with nothing printed.
TEST_F(InkPageMaintenance, TestPageDeletedFromTheQueue) {
  StartDevice("", L"USB001", 1, L"langmon");
  Worker check([] { return InkPageCall("MonCheckNozzle"); });
  HWND ask = Dialog("Check Print Quality", "Print");
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(Press(ask, "Print"));
  HWND printing = Progress("Print Test Page");
  ASSERT_NE(printing, nullptr);
  const DWORD job = WaitWrittenJob();
  ASSERT_NE(job, 0u);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr));
  EXPECT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE));
  ClosePrinter(printer);

  HWND box = Dialog("Vantor TX6200 Series", "OK");
  if (box == nullptr) {
    // The guide went on as if the page had printed: end it.
    if (HWND look = Dialog("Check Print Quality", "Finish")) Press(look, "Finish");
    FAIL() << "no box after the page was deleted";
  }
  EXPECT_FALSE(IsWindowVisible(printing)) << "the progress closes before the box";
  const std::string text = ItemText(box, 0xFFFF);
  EXPECT_EQ(text.rfind("The maintenance page has not been printed: it was deleted from the printer's queue.", 0), 0u)
      << text;
  EXPECT_NE(text.find("\n\nThe maintenance has been stopped."), std::string::npos) << text;
  EXPECT_EQ(text.find("paused"), std::string::npos) << text;
  Screenshot(box, "langmon_flow_test_page_deleted", msgdlgtest::MessageBoxShot());
  ASSERT_TRUE(Press(box, "OK"));
  EXPECT_EQ(check.Result(), 0);
  EXPECT_EQ(CleanPages(), 0u);
  EXPECT_EQ(PausePolling(), 0u);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

// The test page's job ended by langmon itself as it starts, once the queue
// showed it printing: the simulator is given `fault` after Print and before
// the host takes the job (empty reads: the job's device record cannot be
// prepared; an unplug: the port finds no device). The user is told once,
// by the off-line message, that the page did not print; the guide does not
// go on to a page that never came out, not even when the printer answers
// again (`afterOffline`, given once the off-line message is answered), and
// no second message follows; nothing is printed and the export fails.
void InkPageMaintenance::TestPageEndedAsItStarts(const std::string& fault, const std::string& afterOffline,
                                                 const std::string& shot) {
  StartDevice("", L"USB001", 1, L"langmon");
  volatile LONG ended = 0;
  Worker check([&] {
    const int result = InkPageCall("MonCheckNozzle");
    InterlockedExchange(&ended, 1);
    return result;
  });
  HWND ask = Dialog("Check Print Quality", "Print");
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(Press(ask, "Print"));
  HWND printing = Progress("Print Test Page");
  ASSERT_NE(printing, nullptr);
  Sim(fault);
  StartHost();
  HWND offline = WaitWindow(GetCurrentProcessId(), "System Off-line", "OK", 30000);
  ASSERT_NE(offline, nullptr);
  Screenshot(offline, shot, msgdlgtest::MessageShot(0x20000));
  // The user answers it at once; whatever shows after that is more.
  ASSERT_TRUE(Press(offline, "OK"));
  EXPECT_TRUE(WaitGone(offline, 10000));
  if (!afterOffline.empty()) Sim(afterOffline);
  // Every other message or guide step on the maintenance's way out, answered.
  std::vector<std::string> others;
  auto answerOthers = [&] {
    if (HWND again = ShownNow(GetCurrentProcessId(), "System Off-line", "OK")) {
      others.push_back("a second off-line message");
      Press(again, "OK");
      WaitGone(again, 5000);
    }
    if (HWND box = ShownNow(GetCurrentProcessId(), "Vantor TX6200 Series", "OK")) {
      others.push_back(ItemText(box, 0xFFFF));
      Press(box, "OK");
      WaitGone(box, 5000);
    }
    if (HWND look = ShownNow(GetCurrentProcessId(), "Check Print Quality", "Finish")) {
      others.push_back("the test page judged");
      Press(look, "Finish");
      WaitGone(look, 5000);
    }
  };
  for (int round = 0; round < 1500 && !ended; ++round, Sleep(20)) answerOthers();
  EXPECT_TRUE(ended);
  EXPECT_EQ(check.Result(), 0) << "the export says that the maintenance failed";
  EXPECT_EQ(CleanPages(), 0u);
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 1) << "the job reached langmon";
  EXPECT_EQ(PausePolling(), 0u);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
  // A message the maintenance started on its way out keeps langmon.dll
  // loaded until it is answered: with the host stopped, the library goes
  // once nothing more shows.
  StopHost();
  const std::wstring library = SystemFile(L"langmon.dll");
  for (int round = 0; round < 1000 && GetModuleHandleW(library.c_str()) != nullptr; ++round, Sleep(20)) answerOthers();
  EXPECT_EQ(others, std::vector<std::string>{}) << "more than the one off-line message";
}

TEST_F(InkPageMaintenance, ATestPageWhoseJobCannotReadTheDeviceIsToldOnceAsOffLine) {
  TestPageEndedAsItStarts("fault empty", "", "langmon_flow_job_start_reads_fail");
}

TEST_F(InkPageMaintenance, ATestPageWhoseJobCannotReadTheDeviceIsNotJudgedWhenThePrinterAnswersAgain) {
  TestPageEndedAsItStarts("fault empty", "fault clear", "langmon_flow_job_start_reads_fail_then_answer");
}

TEST_F(InkPageMaintenance, AnUnplugBeforeTheTestPageStartsIsToldOnceAsOffLine) {
  TestPageEndedAsItStarts("unplug", "", "langmon_flow_unplugged_before_the_job");
}

// The alignment cancelled at its first question: the confirmation speaks of
// the alignment, and Yes ends the maintenance with nothing printed.
TEST_F(InkPageMaintenance, AlignmentCancelled) {
  StartDevice("", L"USB001", 1, L"langmon");
  StartHost();
  Worker align([] { return InkPageCall("MonDoAlignment"); });
  HWND sheet = Dialog("Align Print Head", "Print");
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(Press(sheet, "Cancel"));
  HWND confirm = Dialog("Cancel Align Print Head", "Yes");
  ASSERT_NE(confirm, nullptr);
  Screenshot(confirm, "langmon_flow_cancel_alignment", msgdlgtest::MessageShot(0x180000));
  ASSERT_TRUE(Press(confirm, "Yes"));
  EXPECT_EQ(align.Result(), 1);
  EXPECT_EQ(CleanPages(), 0u);
  EXPECT_EQ(DocumentsNamed("Alignment"), 0);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

// The values stored while the device raises an alert: the store waits for
// the alert with its dialog on the screen, and only once the values have
// reached the printer does the guide say that the alignment is complete.
// `alert` is the alert's condition, `msgId`, `title` and `button` its
// dialog and the button that goes on; `clear` the simulator's line that ends it (none: the
// button ends it).
void InkPageMaintenance::StoreBehindAnAlert(const std::string& alert, std::uint32_t msgId, const std::string& title,
                                            const std::string& button, const std::string& clear) {
  StartDevice("at eject=1 chart", L"USB001", 1, L"langmon");
  StartHost();
  Worker align([] { return InkPageCall("MonDoAlignment"); });
  HWND values = ToTheValuesDialog();
  ASSERT_NE(values, nullptr);
  TypeAlignmentValues(values, {"9", "4", "30", "15"});
  Sim(alert);
  ASSERT_TRUE(Press(values, "OK"));
  HWND shown = Dialog(title, button);
  ASSERT_NE(shown, nullptr) << capture.Text();
  // Long enough for the guide to have gone on had it not waited for the store.
  HWND early = nullptr;
  for (int round = 0; round < 100 && early == nullptr; ++round, Sleep(50)) early = CompleteShown();
  EXPECT_EQ(early, nullptr) << "\"complete\" beside the alert, the values not stored";
  Screenshot(shown, "langmon_flow_store_waits_for_" + alert, msgdlgtest::MessageShot(msgId));
  // The values dialog stays drawn meanwhile, nothing in it to press.
  EXPECT_TRUE(IsWindowVisible(values));
  for (int id : {kValuesOk, kValuesCancel}) EXPECT_FALSE(ItemEnabled(values, id)) << id;
  Screenshot(values, "langmon_flow_values_storing_behind_" + alert, {kValuesPicture});
  EXPECT_EQ(Counter(&psim::Counters::alignmentPackets), 0u);
  if (clear.empty()) ASSERT_TRUE(Press(shown, button));
  else Sim(clear);

  HWND done = Dialog("Align Print Head", "Finish");
  ASSERT_NE(done, nullptr);
  EXPECT_GE(Counter(&psim::Counters::alignmentPackets), 1u) << "\"complete\" before the values reached the printer";
  EXPECT_FALSE(IsWindow(values) && IsWindowVisible(values)) << "the values dialog beside \"complete\"";
  EXPECT_FALSE(IsWindow(shown) && IsWindowVisible(shown)) << "the alert beside \"complete\"";
  ExpectAlignmentStored(9, 4, 30, 15);
  ASSERT_TRUE(Press(done, "Finish"));
  EXPECT_EQ(align.Result(), 1);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

TEST_F(InkPageMaintenance, TheAlignmentIsCompleteOnlyOnceItsValuesAreStoredPastAnOpenCover) {
  StoreBehindAnAlert("cover-open", 0x70000, "Print-Carriage Access Door Open", "OK", "clear cover-open");
}

TEST_F(InkPageMaintenance, TheAlignmentIsCompleteOnlyOnceItsValuesAreStoredPastAJam) {
  StoreBehindAnAlert("jam", 0x40000, "Paper Jam", "Resume", "");
}

// OK on the open-cover alert while the cover stays open: the store still
// waits, so the alert comes back and says why the values dialog waits;
// closing the cover lets the values reach the printer and the guide end.
TEST_F(InkPageMaintenance, TheCoverAlertComesBackWhileTheCoverStaysOpen) {
  StartDevice("at eject=1 chart", L"USB001", 1, L"langmon");
  StartHost();
  Worker align([] { return InkPageCall("MonDoAlignment"); });
  HWND values = ToTheValuesDialog();
  ASSERT_NE(values, nullptr);
  TypeAlignmentValues(values, {"9", "4", "30", "15"});
  Sim("cover-open");
  ASSERT_TRUE(Press(values, "OK"));
  const std::string title = "Print-Carriage Access Door Open";
  HWND alert = Dialog(title, "OK");
  ASSERT_NE(alert, nullptr) << capture.Text();
  ASSERT_TRUE(Press(alert, "OK"));
  ASSERT_TRUE(WaitGone(alert, 10000));
  HWND again = WaitWindow(GetCurrentProcessId(), title, "OK", 15000);
  if (again == nullptr) {
    Sim("clear cover-open");
    if (HWND done = Dialog("Align Print Head", "Finish")) Press(done, "Finish");
    FAIL() << "the values dialog waits with nothing that says why";
  }
  Screenshot(again, "langmon_flow_cover_alert_again", msgdlgtest::MessageShot(0x70000));
  EXPECT_TRUE(IsWindowVisible(values));
  EXPECT_EQ(CompleteShown(), nullptr);
  EXPECT_EQ(Counter(&psim::Counters::alignmentPackets), 0u);
  Sim("clear cover-open");
  HWND done = Dialog("Align Print Head", "Finish");
  ASSERT_NE(done, nullptr);
  EXPECT_FALSE(IsWindow(again) && IsWindowVisible(again)) << "the alert beside \"complete\"";
  ExpectAlignmentStored(9, 4, 30, 15);
  ASSERT_TRUE(Press(done, "Finish"));
  EXPECT_EQ(align.Result(), 1);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

// The device falls silent while the values dialog is open: OK's store
// gives up after the bounded reads, the guide does not say "complete", the
// maintenance ends with the off-line message and the export fails.
TEST_F(InkPageMaintenance, ASilentDeviceEndsTheAlignmentWithTheOffLineMessage) {
  StartDevice("at eject=1 chart", L"USB001", 1, L"langmon");
  StartHost();
  volatile LONG ended = 0;
  Worker align([&] {
    const int result = InkPageCall("MonDoAlignment");
    InterlockedExchange(&ended, 1);
    return result;
  });
  HWND values = ToTheValuesDialog();
  ASSERT_NE(values, nullptr);
  TypeAlignmentValues(values, {"9", "4", "30", "15"});
  Sim("fault silent");
  const DWORD pressed = GetTickCount();
  ASSERT_TRUE(Press(values, "OK"));
  // Three reads of 15.5 s with their pauses, and the time to close.
  HWND offline = WaitWindow(GetCurrentProcessId(), "System Off-line", "OK", 90000);
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(CompleteShown(), nullptr);
  EXPECT_FALSE(IsWindow(values) && IsWindowVisible(values));
  Screenshot(offline, "langmon_flow_silent_device_offline", msgdlgtest::MessageShot(0x20000));
  for (int round = 0; round < 500 && !ended; ++round) Sleep(20);
  EXPECT_TRUE(ended) << "the maintenance outlives its off-line message";
  EXPECT_LT(GetTickCount() - pressed, 80000u);
  EXPECT_EQ(Counter(&psim::Counters::alignmentPackets), 0u);
  ASSERT_TRUE(Press(offline, "OK"));
  EXPECT_EQ(align.Result(), 0) << "the export says that the maintenance failed";
  EXPECT_EQ(PausePolling(), 0u);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

// The printer unplugged while the values dialog is open: the dialog closes,
// the user is told that the printer is off-line, and the export fails.
TEST_F(InkPageMaintenance, AnUnplugAtTheValuesDialogSaysThePrinterIsOffLine) {
  StartDevice("at eject=1 chart", L"USB001", 1, L"langmon");
  StartHost();
  Worker align([] { return InkPageCall("MonDoAlignment"); });
  HWND values = ToTheValuesDialog();
  ASSERT_NE(values, nullptr);
  Sim("unplug");
  HWND offline = WaitWindow(GetCurrentProcessId(), "System Off-line", "OK", 30000);
  ASSERT_NE(offline, nullptr);
  EXPECT_TRUE(WaitGone(values, 10000));
  EXPECT_EQ(CompleteShown(), nullptr);
  Screenshot(offline, "langmon_flow_unplugged_at_values", msgdlgtest::MessageShot(0x20000));
  ASSERT_TRUE(Press(offline, "OK"));
  EXPECT_EQ(align.Result(), 0) << "the export says that the maintenance failed";
  EXPECT_EQ(PausePolling(), 0u);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

// The printer unplugged while the test page prints: the user is told once
// that the printer is off-line (its message says that the job is
// cancelled), not besides that the page was deleted from the queue; the
// maintenance ends and the export fails.
TEST_F(InkPageMaintenance, AnUnplugWhileThePagePrintsIsToldOnceAsOffLine) {
  StartDevice("at page=1+3000 unplug", L"USB001", 1, L"langmon");
  StartHost();
  volatile LONG ended = 0;
  Worker check([&] {
    const int result = InkPageCall("MonCheckNozzle");
    InterlockedExchange(&ended, 1);
    return result;
  });
  HWND ask = Dialog("Check Print Quality", "Print");
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(Press(ask, "Print"));
  HWND offline = WaitWindow(GetCurrentProcessId(), "System Off-line", "OK", 60000);
  ASSERT_NE(offline, nullptr);
  Screenshot(offline, "langmon_flow_unplugged_while_printing", msgdlgtest::MessageShot(0x20000));
  // Every other box the maintenance shows on its way out, answered.
  std::vector<std::string> boxes;
  for (int round = 0; round < 3000 && !ended; ++round, Sleep(20)) {
    if (HWND box = ShownNow(GetCurrentProcessId(), "Vantor TX6200 Series", "OK")) {
      boxes.push_back(ItemText(box, 0xFFFF));
      Screenshot(box, "langmon_flow_unplugged_while_printing_box", msgdlgtest::MessageBoxShot());
      Press(box, "OK");
      WaitGone(box, 5000);
    }
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(boxes, std::vector<std::string>{}) << "a second message beside the off-line one";
  EXPECT_TRUE(IsWindow(offline) && IsWindowVisible(offline));
  ASSERT_TRUE(Press(offline, "OK"));
  EXPECT_EQ(check.Result(), 0) << "the export says that the maintenance failed";
  EXPECT_EQ(CleanPages(), 0u);
  EXPECT_EQ(CompleteShown(), nullptr);
  EXPECT_EQ(ShownNow(GetCurrentProcessId(), "Check Print Quality"), nullptr) << "the guide went on";
  EXPECT_EQ(PausePolling(), 0u);
  EXPECT_TRUE(LockFreeForOthers());  // and ThroughHost checks every release
}

// One window of a guide as the user meets it: its title and a button it
// has, the picture's rules (a message dialog's id), the options ticked
// (0: none), the button pressed (empty: none), and what the user does at
// the printer meanwhile (the simulator's lines; empty: nothing; with
// nothing pressed the window closes by itself).
struct GuideStep {
  const char* title;
  const char* has;
  std::uint32_t msgId;
  int tick[2];
  const char* press;
  const char* atPrinter;
};

struct GuideCase {
  const char* name;
  const char* button;  // the ink page's: MonCheckNozzle, MonCleanNozzle or MonDoAlignment
  const char* state;   // the simulator's lines first
  GuideStep steps[8];  // in order ({} ends them)
  int result;          // the export's
  std::size_t pages;   // pages printed clean
  int scans;           // the scan commands the printer got
  const char* line;    // part of a debug line that says why (empty: none)
};

// The answers of the guides that only the printer's state gives, and their
// longest way round (a stop met as a guide's page prints is
// stop_wait_maint_flow_test.cpp's table). The test page judged as wanting
// both cleaning and alignment: the cleaning pattern, the alignment sheet
// and its values, then a new test page, judged good. A scan of the alignment sheet that
// fails: the scan started again on the printer's own panel closes the error
// and the scan goes on to the end; the failure no longer reported (the
// sheet taken away) closes it and ends the alignment.
//
// name, button, printer's state | windows met: title, a button, picture, ticked, pressed, at the printer
//   | export's result, pages, scans, why
const GuideCase kGuideCases[] = {
    {"test_page_clean_align_test_page", "MonCheckNozzle", "at eject=3 chart",
     {{"Check Print Quality", "Print", 0x1a0000, {}, "Print", ""},
      {"Check Print Quality", "Next", 0x1c0000, {kCleanOption, kAlignOption}, "Next", ""},
      {"Align Print Head", "Print", 0x200000, {}, "Print", ""},
      {"Align Print Head", "Manual Alignment", 0x210000, {}, "Manual Alignment", ""},
      {"Align Print Head", "OK", 0x250000, {}, "OK", ""},
      {"Check Print Quality", "Print", 0x260000, {}, "Print", "clear chart"},
      {"Check Print Quality", "Finish", 0x1c0000, {}, "Finish", ""}},
     1, 4, 0, ""},
    {"scan_failed_started_again_at_the_printer", "MonDoAlignment", "at eject=1 chart\nset scan failed",
     {{"Align Print Head", "Print", 0x200000, {}, "Print", ""},
      {"Align Print Head", "Next", 0x210000, {}, "Next", ""},
      {"Alignment Error", "Next", 0x170000, {}, "", "set scan ok\nscan"},
      {"Align Print Head", "Finish", 0x220000, {}, "Finish", ""}},
     1, 1, 1, ""},
    {"scan_failed_sheet_taken_away", "MonDoAlignment", "at eject=1 chart\nset scan failed",
     {{"Align Print Head", "Print", 0x200000, {}, "Print", ""},
      {"Align Print Head", "Next", 0x210000, {}, "Next", ""},
      {"Alignment Error", "Next", 0x170000, {}, "", "clear scan"}},
     1, 1, 1, ""},
};

TEST_F(InkPageMaintenance, TheGuidesAnswersFromThePrinter) {
  // The library's fixed waits (a pattern job's end among them) take no real
  // time here; the windows still wait for the test's clicks.
  SetEnvironmentVariableW(L"QTEST_VIRTUAL_TIME", L"1");
  StartDevice("", L"USB001", 1, L"langmon");
  StartHost();
  const DWORD pid = GetCurrentProcessId();
  for (const GuideCase& c : kGuideCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(RestartDevice(c.state));
    capture.Clear();
    const std::string button = c.button;
    Worker guide([button] { return InkPageCall(button.c_str()); });
    for (const GuideStep& step : c.steps) {
      if (step.title == nullptr) break;
      HWND window = WaitWindow(pid, step.title, step.has, 60000);
      ASSERT_NE(window, nullptr) << capture.Text();
      for (int item : step.tick) {
        if (item == 0) continue;
        PressItem(window, item);
        Settle(window);
      }
      Screenshot(window, std::string("langmon_guide_") + c.name + "_" + std::to_string(&step - c.steps),
                 msgdlgtest::MessageShot(step.msgId));
      if (*step.atPrinter != 0) Sim(step.atPrinter);
      if (*step.press != 0) {
        ASSERT_TRUE(Press(window, step.press));
      }
      EXPECT_TRUE(WaitGone(window, 30000));
    }
    EXPECT_EQ(guide.Result(), c.result) << capture.Text();
    EXPECT_EQ(CleanPages(), c.pages);
    EXPECT_EQ(Counter(&psim::Counters::panelScan), static_cast<std::uint64_t>(c.scans));
    if (*c.line != 0) {
      EXPECT_TRUE(capture.Contains(c.line)) << capture.Text();
    }
    for (const char* title : {"Check Print Quality", "Align Print Head", "Clean Print Head", "Alignment Error",
                              "Out of Paper", "Vantor TX6200 Series"})
      EXPECT_EQ(ShownNow(pid, title), nullptr) << title;
    EXPECT_EQ(PausePolling(), 0u);
    EXPECT_TRUE(LockFreeForOthers());
  }
}

}  // namespace
}  // namespace lmtest
