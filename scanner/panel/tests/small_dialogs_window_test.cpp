// The small dialogs and the numeric and combo controls in this process:
// the 48-bit list from ScanMode.dat, Scanner Info, the engine options and
// Auto function dialogs; screenshots of each into the test tree.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/small_dialogs.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/numeric_controls.h"
#include "scanner/panel/shell/small_dialog_windows.h"
#include "scanner/panel/tests/main_window_fixture.h"
#include "scanner/panel/tests/recording_parts.h"

namespace panel::shell {
namespace {

// A dialog's picture that must show the controls `ids`.
testsupport::ShotRules Shown(std::initializer_list<int> ids) {
  testsupport::ShotRules rules;
  rules.shown = ids;
  return rules;
}

// The id is looked up among the children of any window, so this also reads the edits of a plain
// frame, as the numeric edit test does. Text beyond 2047 characters is cut, and a missing control
// gives an empty string because the buffer starts zeroed.
std::string Text(HWND dialog, int id) {
  char text[2048] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

std::string Caption(HWND window) {
  char text[260] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

class SmallDialogs : public MainWindowTest {
 protected:
  // Binary mode keeps each \r\n as it is given. The stream is a temporary, so the file is written
  // and closed when the statement ends and a dialog can read it straight away; earlier contents
  // are replaced.
  void WriteScanMode(const std::string& contents) {
    std::ofstream(install_ + "\\ScanMode.dat", std::ios::binary) << contents;
  }
};

TEST_F(SmallDialogs, FortyEightBitListFromScanModeDat) {
  App();
  // contents (empty: no file), 16-bit mode, caption, list
  const struct {
    const char* contents;
    bool gray;
    const char* caption;
    const char* list;
    const char* shot;
  } cases[] = {
      {"[ApplicationNumber]\r\nNumber=3\r\n[ApplicationName]\r\nTYPE0=Photo Studio\r\nTYPE2=Image Lab\r\n", false,
       "48 bits mode", "Photo Studio\r\nImage Lab\r\n", "scanpanel_48bits.bmp"},
      {"[ApplicationNumber]\r\nNumber=1\r\n[ApplicationName]\r\nTYPE0=Photo Studio\r\n", true, "16 bits mode",
       "Photo Studio\r\n", "scanpanel_16bits.bmp"},
      {"[ApplicationNumber]\r\nNumber=1000000000\r\n[ApplicationName]\r\nTYPE0=Photo Studio\r\n", false,
       "48 bits mode", "", nullptr},
      {nullptr, false, "48 bits mode", "No Application!", nullptr},
  };
  // In the first case Number=3 but TYPE1 is absent: the two names that exist are listed, with no
  // blank line between. In the third, a count of 1000000000 gives an empty list although TYPE0 is
  // there, while a missing file gives "No Application!".
  for (const auto& c : cases) {
    if (c.contents) {
      WriteScanMode(c.contents);
    } else {
      DeleteFileA((install_ + "\\ScanMode.dat").c_str());
    }
    C48BitsModeDlg dialog;
    if (c.gray) dialog.Set16BitMode();
    std::string caption, list, explanation;
    // The step runs while the dialog is up and copies the texts into locals; the comparisons wait
    // until the dialog has ended. Clicking OK is what ends it here, hence the IDOK expected below.
    const INT_PTR result = RunModal(dialog, {[&] {
      caption = Caption(dialog.Handle());
      list = Text(dialog.Handle(), IDC_48BITS_APPLICATIONS);
      explanation = Text(dialog.Handle(), IDC_48BITS_TEXT);
      if (c.shot) Screenshot(dialog.Handle(), c.shot, Shown({IDC_48BITS_TEXT, IDC_48BITS_APPLICATIONS, IDOK}));
      Click(GetDlgItem(dialog.Handle(), IDOK));
    }});
    EXPECT_EQ(result, IDOK) << c.caption;
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(list, c.list) << (c.contents ? c.contents : "no file");
    EXPECT_NE(explanation.find(c.gray ? "16-bit mode" : "48-bit mode"), std::string::npos) << explanation;
  }
  // Leaves the install folder without the file whichever case stands last in the table, so no
  // later dialog picks up a list from here.
  DeleteFileA((install_ + "\\ScanMode.dat").c_str());
}

TEST_F(SmallDialogs, ScannerInfoTexts) {
  App();
  ScannerInfoDialog dialog;
  std::string usb, resolution, area, driver, ids, firmware;
  RunModal(dialog, {[&] {
             ids = Text(dialog.Handle(), IDC_INFO_IDENTIFICATION);
             firmware = Text(dialog.Handle(), IDC_INFO_FIRMWARE);
             usb = Text(dialog.Handle(), IDC_INFO_USB);
             resolution = Text(dialog.Handle(), IDC_INFO_RESOLUTION);
             area = Text(dialog.Handle(), IDC_INFO_AREA);
             driver = Text(dialog.Handle(), IDC_INFO_DRIVER);
             Screenshot(dialog.Handle(), "scanpanel_scanner_info.bmp",
                        Shown({IDC_INFO_MODEL, IDC_INFO_IDENTIFICATION, IDC_INFO_DRIVER, IDC_INFO_FIRMWARE, IDC_INFO_USB,
                               IDC_INFO_RESOLUTION, IDC_INFO_AREA}));
           }});
  // The highest resolution shown is 32 times the optical one, with a ceiling of 19200: 300 dpi
  // gives 9600, 600 gives 19200, and 1200 would give 38400 but stays at 19200.
  const int dpi = std::min(app_->Context()->Device().opticalDpi * 32, 19200);
  EXPECT_EQ(resolution, std::to_string(dpi) + " X " + std::to_string(dpi) + " dpi");
  EXPECT_EQ(usb, "USB2.0");  // the generated device block reports a high-speed link
  EXPECT_EQ(ids, "VID_1A2B,PID_6200");
  EXPECT_EQ(firmware, "1.06 2005-03");
  EXPECT_NE(area.find("mm X "), std::string::npos) << area;
  EXPECT_EQ(driver, "VegaScan V6.2.6200.00");
}

// The dialog's own number fields: a test mode that a byte cannot hold is
// refused with the field's range, and OK then takes what fits; the read
// size is lowered to the spool size.
TEST_F(SmallDialogs, EngineOptionsFormRefusesNumbersThatDoNotFit) {
  App();
  EngineOptionBlock block = {};
  block.compress = 1;
  block.compressAxis = 0x81;
  block.testMode = 1;
  // The read size is twice the spool size on purpose. The form shows it in kilobytes as 1024, and
  // after OK the block must hold 512 * 1024 for both sizes.
  block.commandReadSize = 1024 * 1024;
  block.spoolSize = 512 * 1024;
  EngineOptionsDialog dialog;
  dialog.SetBlock(block, 0);
  bool yChecked = false, axisOffWhenUncompressed = false, stayed = false;
  std::string typed, afterRefusal, readShown;
  // Must be alive before the dialog runs: the refused OK raises a message box inside RunModal, and
  // this object answers it and keeps its text for the check below.
  MessageBoxAnswers answers;
  const INT_PTR result = RunModal(dialog, {[&] {
    HWND d = dialog.Handle();
    yChecked = IsDlgButtonChecked(d, IDC_ENGINE_AXIS_Y) == BST_CHECKED;
    readShown = Text(d, IDC_ENGINE_READ_SIZE);
    Screenshot(d, "scanpanel_engine_options.bmp",
               Shown({IDC_ENGINE_COMPRESS, IDC_ENGINE_AXIS_X, IDC_ENGINE_AXIS_Y, IDC_ENGINE_TEST_MODE,
                      IDC_ENGINE_READ_SIZE, IDC_ENGINE_SPOOL_SIZE, IDOK}));
    // The block starts with compression on, so the first click turns it off, which must grey the
    // axis buttons. The click after the check turns it on again, and the axis value 0x81 must
    // survive both.
    Click(GetDlgItem(d, IDC_ENGINE_COMPRESS));
    axisOffWhenUncompressed = !IsWindowEnabled(GetDlgItem(d, IDC_ENGINE_AXIS_X));
    Click(GetDlgItem(d, IDC_ENGINE_COMPRESS));
    HWND mode = GetDlgItem(d, IDC_ENGINE_TEST_MODE);
    // Selects the whole field so that the first typed digit replaces the old "1" instead of being
    // added to it.
    SendMessageA(mode, EM_SETSEL, 0, -1);
    // Sent as WM_CHAR, the digits pass through the control's own key handling, which SetWindowText
    // would not do. SendMessage returns only after each one is handled, so the text can be read at
    // once.
    for (char c : std::string("1024")) SendMessageA(mode, WM_CHAR, c, 0);
    typed = Text(d, IDC_ENGINE_TEST_MODE);
    // 1024 is above 255, so this OK must leave the dialog open and put the old "1" back in the
    // field. The second OK, with 7 in the field, closes it.
    Click(GetDlgItem(d, IDOK));
    stayed = IsWindowVisible(d) != FALSE;
    afterRefusal = Text(d, IDC_ENGINE_TEST_MODE);
    SetWindowTextA(mode, "7");
    Click(GetDlgItem(d, IDOK));
  }});
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(yChecked);
  EXPECT_EQ(readShown, "1024");
  EXPECT_TRUE(axisOffWhenUncompressed);
  EXPECT_EQ(typed, "1024");
  EXPECT_TRUE(stayed);
  EXPECT_EQ(afterRefusal, "1");
  EXPECT_EQ(answers.Asked(), std::vector<std::string>{"A value between 0 and 255 is required!"});
  std::uint8_t flag = 0;
  dialog.GetBlock(&block, &flag);
  // The unary plus turns the field into a temporary value. EXPECT_EQ takes its arguments by
  // reference and would otherwise bind to the field itself, and a byte would be printed as a
  // character rather than a number.
  EXPECT_EQ(+block.compressAxis, 0x81u);
  EXPECT_EQ(+block.testMode, 7);
  EXPECT_EQ(+block.spoolSize, 512u * 1024);
  EXPECT_EQ(+block.commandReadSize, 512u * 1024);
}

// OK sends the options to the host; without a host that takes them the
// panel keeps the old ones.
TEST_F(SmallDialogs, EngineOptionsTheHostRefusesStayAsTheyWere) {
  PanelApp& app = App();
  std::uint8_t before[kEngineOptionsSent], after[kEngineOptionsSent];
  app.Context()->GetEngineOptions(before);
  RecordingParts parts;
  bool ok = false;
  // RunDialog does not return until the dialog ends, so the second function does the clicking
  // while the first one waits. The dialog is found by its title, as RunDialog hands out no window
  // handle.
  WithModal([&] { ok = parts.RunDialog(PanelDialogKind::kEngineOptions, nullptr); }, [&] {
    HWND d = FindWindowA(nullptr, "DEBUG");
    if (d == nullptr) return;
    Click(GetDlgItem(d, IDC_ENGINE_BACKTRACK));  // Backtrack
    Click(GetDlgItem(d, IDOK));
  });
  app.Context()->GetEngineOptions(after);
  // The dialog still reports OK when nobody took the options; only the byte comparison shows that
  // the panel's copy did not change.
  EXPECT_TRUE(ok);
  EXPECT_EQ(std::memcmp(before, after, sizeof(before)), 0);
}

// The numeric edit over edits of a window of the test's own: keystrokes,
// a paste through the text check, a range reported on losing focus.
TEST_F(SmallDialogs, NumericEditKeystrokesPasteAndRange) {
  App();
  // The built-in STATIC class serves as the parent, so no window class has to be registered. The
  // child ids 100 to 102 are what the reads below use.
  HWND frame = CreateWindowExA(0, "STATIC", "Numbers", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 160, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(frame, nullptr);
  HWND edits[3];
  for (int i = 0; i < 3; ++i)
    edits[i] = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10 + 30 * i,
                               150, 22, frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), nullptr, nullptr);
  CNumericEdit range, real, report;
  // 25..800, typed.
  range.SubclassWindow(edits[0]);
  // The second and third numbers are the range. The first and last are equal in all three setups,
  // so this test would not notice if those two were swapped.
  range.Setup(MakeInteger(kNumInt32, 100), MakeInteger(kNumInt32, 25), MakeInteger(kNumInt32, 800),
              MakeInteger(kNumInt32, 100));
  SetWindowTextA(range.Handle(), "");
  // The field was emptied first, so this zero would be the leading digit, and it must be refused.
  SendMessageA(range.Handle(), WM_CHAR, '0', 0);
  const std::string leadingZero = Text(frame, 100);
  // 123456 is far above 800 and still accepted: single keystrokes are not held to the range, which
  // is checked on losing focus. With these limits the field stops at six digits, so the 7 that
  // follows changes nothing.
  for (char c : std::string("123456")) SendMessageA(range.Handle(), WM_CHAR, c, 0);
  const std::string typed = Text(frame, 100);
  SendMessageA(range.Handle(), WM_CHAR, '7', 0);
  const std::string seventh = Text(frame, 100);
  // A 64-bit float edit takes a paste through the text check.
  real.SubclassWindow(edits[1]);
  real.Setup(MakeReal(kNumFloat64, 1), MakeReal(kNumFloat64, 0), MakeReal(kNumFloat64, 1000), MakeReal(kNumFloat64, 1));
  SetWindowTextA(real.Handle(), "");
  if (OpenClipboard(frame)) {
    EmptyClipboard();
    // Ten bytes are the nine characters of the text and its terminator. CF_TEXT needs movable
    // memory, unlocked before it is handed over; after SetClipboardData succeeds the block belongs
    // to the system and must not be freed here.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 10);
    std::memcpy(GlobalLock(memory), "12a.34567", 10);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
  }
  // The letter is dropped and the tail cut, so 12a.34567 arrives as 12.3456.
  SendMessageA(real.Handle(), WM_PASTE, 0, 0);
  const std::string pasted = Text(frame, 101);
  // Out of range on losing focus: the fallback comes back.
  report.SubclassWindow(edits[2]);
  report.Setup(MakeInteger(kNumInt32, 512), MakeInteger(kNumInt32, 25), MakeInteger(kNumInt32, 800),
               MakeInteger(kNumInt32, 512));
  SetWindowTextA(report.Handle(), "900");
  std::vector<std::string> asked;
  {
    MessageBoxAnswers answers;  // the range told, OK clicked
    // Sending the message directly makes the test independent of which window really has the
    // focus. The box appears inside this call, so the answering object has to exist already, and
    // its record is copied before the block ends.
    SendMessageA(report.Handle(), WM_KILLFOCUS, 0, 0);
    asked = answers.Asked();
  }
  const std::string restored = Text(frame, 102);
  DestroyWindow(frame);
  EXPECT_EQ(leadingZero, "");
  EXPECT_EQ(typed, "123456");
  EXPECT_EQ(seventh, "123456");
  EXPECT_EQ(pasted, "12.3456");
  EXPECT_EQ(asked, std::vector<std::string>{"A value between 25 and 800 is required!"});
  EXPECT_EQ(restored, "512");
}

// Auto function with a grey-item combo box of its own, to drive the control
// as a user does.
class AutoWithCombo : public AutoFunctionDialog {
 public:
  CDisableComboBox combo;
  int selChanges = 0;

 protected:
  // Notifications of the test's combo, id 9999, stop here and never reach the dialog under test.
  // CBN_SELENDOK has to be passed on by hand, because a combo box notifies its parent and not
  // itself.
  bool OnCommand(WORD id, WORD code, HWND control) override {
    if (id == 9999 && code == CBN_SELENDOK) combo.OnSelEndOk();
    if (id == 9999 && code == CBN_SELCHANGE) ++selChanges;
    if (id == 9999) return true;
    return AutoFunctionDialog::OnCommand(id, code, control);
  }
};

TEST_F(SmallDialogs, AutoFunctionWithoutFilmUnitAndGreyComboItems) {
  App();
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  app_->Context()->GetCommonInfo(&common, &flag);
  // The record is read, changed and written back so its other fields stay as they were. All three
  // options start on; switching Auto Crop off later must leave only kAutoCropEach.
  common.optionFlags = panel::kAutoCrop | panel::kAutoRotate | panel::kAutoCropEach;
  app_->Context()->SetCommonInfo(common, flag);
  AutoWithCombo dialog;
  bool objectShown = true, rotateOff = false, rotateEnabled = true;
  int clientHeight = 0, expectedHeight = 0, afterGreyClick = -1, afterGreyKey = -1;
  RunModal(dialog, {[&] {
    HWND d = dialog.Handle();
    // Before the test's own combo goes on it.
    Screenshot(d, "scanpanel_auto_function.bmp",
               Shown({IDC_AUTO_CROP, IDC_AUTO_CROP_LARGEST, IDC_AUTO_CROP_EACH, IDC_AUTO_ROTATE, IDC_AUTO_TYPE, IDOK}));
    objectShown = IsWindowVisible(GetDlgItem(d, IDC_AUTO_OBJECT)) != FALSE;
    RECT client, units = {0, 0, 0, 118};
    GetClientRect(d, &client);
    MapDialogRect(d, &units);
    clientHeight = client.bottom;
    // The expected height is 118 dialog units turned into pixels with this dialog's font, less 30
    // pixels, so it holds for any font size.
    expectedHeight = units.bottom - 30;
    // With CBS_HASSTRINGS the box keeps the item texts itself. An owner-drawn box without it would
    // store the string pointer as item data, and the flag set below would overwrite it.
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST |
                                 CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 200, 10, 120, 120, d,
                                 reinterpret_cast<HMENU>(9999), GetModuleHandleA(nullptr), nullptr);
    dialog.combo.SubclassWindow(combo);
    const char* items[] = {"75 dpi", "1200 dpi", "Custom"};
    for (int i = 0; i < 3; ++i) {
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
      // Item data 0 marks an entry grey and 1 marks it usable, so only "1200 dpi" is grey.
      SendMessageA(combo, CB_SETITEMDATA, i, i == 1 ? 0 : 1);
    }
    // Setting the selection by message sends no CBN_SELCHANGE, so selChanges is still 0 when the
    // user's actions begin.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  },
  [&] {
    // A click on the grey item of the open list.
    COMBOBOXINFO info = {};
    // GetComboBoxInfo fails unless the size is filled in first. It supplies the handle of the
    // drop-down list, a window separate from the combo, and the item rectangle is in that list's
    // coordinates.
    info.cbSize = sizeof(info);
    GetComboBoxInfo(dialog.combo.Handle(), &info);
    RECT item;
    SendMessageA(info.hwndList, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    ClickAt(info.hwndList, {item.left + 5, item.top + 3});
  },
  [&] {
    afterGreyClick = static_cast<int>(SendMessageA(dialog.combo.Handle(), CB_GETCURSEL, 0, 0));
    // The key 1 would normally jump to the entry starting with that digit, the grey "1200 dpi".
    // The selection must stay at 0, as it did after the click.
    SendMessageA(dialog.combo.Handle(), WM_CHAR, '1', 0);
    afterGreyKey = static_cast<int>(SendMessageA(dialog.combo.Handle(), CB_GETCURSEL, 0, 0));
    // Rotation depends on cropping: this one click must both clear the rotate box and disable it.
    Click(GetDlgItem(dialog.Handle(), IDC_AUTO_CROP));  // Auto Crop off
    rotateOff = IsDlgButtonChecked(dialog.Handle(), IDC_AUTO_ROTATE) == BST_UNCHECKED;
    rotateEnabled = IsWindowEnabled(GetDlgItem(dialog.Handle(), IDC_AUTO_ROTATE)) != FALSE;
    Click(GetDlgItem(dialog.Handle(), IDOK));
  }});
  EXPECT_FALSE(objectShown);
  EXPECT_EQ(clientHeight, expectedHeight);
  EXPECT_EQ(afterGreyClick, 0);
  EXPECT_GE(dialog.selChanges, 1);
  EXPECT_EQ(afterGreyKey, 0);
  EXPECT_TRUE(rotateOff);
  EXPECT_FALSE(rotateEnabled);
  EXPECT_EQ(app_->Context()->Common().optionFlags, panel::kAutoCropEach);
}

}  // namespace
}  // namespace panel::shell
