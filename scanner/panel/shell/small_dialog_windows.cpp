// The 48-bit mode dialog, Scanner Info, engine options and Auto function.
#include "scanner/panel/shell/small_dialog_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/core/small_dialogs.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"
#include "shared/ui/module.h"

namespace panel::shell {
namespace {

// Fills the small modal dialogs from the scan context, the install folder's files and the string
// table, and writes accepted choices back. The dialogs that need the context call Prepare first in
// OnInitDialog and end with IDCANCEL when there is none; the engine options dialog instead edits a
// block given to it before DoModal. Checkbox and radio clicks update working copies, and OnOK
// carries them over. RunSmallDialog picks the dialog by kind, and for the engine options also
// moves the block between the dialog and the host link.
constexpr int kAutoObjectShrink = 30;

// The file's first bytes as profile text; false when it cannot be opened.
bool ReadProfile(const std::string& path, std::string* bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // A file longer than kIniTextLimit is cut there. A failed read gives empty text but still
  // returns true; only a file that cannot be opened returns false.
  bytes->assign(kIniTextLimit, '\0');
  DWORD read = 0;
  if (!ReadFile(file, &(*bytes)[0], static_cast<DWORD>(kIniTextLimit), &read, nullptr)) read = 0;
  bytes->resize(read);
  CloseHandle(file);
  return true;
}

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The capacity counts the terminating NUL and must not exceed the 1024 of the buffer: 32 allows 31
// characters. A string not in the resources comes back empty.
std::string PanelString(int entry, int capacity) {
  char text[1024] = {};
  LoadStringA(qui::ResourceInstance(), static_cast<UINT>(entry), text, capacity);
  return text;
}

}  // namespace

// Language classes 1024 and 2048 get the right-to-left layout, added to the other extended styles.
// Without a context the -1 refuses the window.
int MirroredDialog::OnCreate(CREATESTRUCT* create) {
  if (context_ == nullptr) return -1;
  const std::uint32_t language = context_->GetLanguageClass();
  if (language == 1024 || language == 2048)
    SetWindowLongA(Handle(), GWL_EXSTYLE, GetWindowLongA(Handle(), GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
  return PanelDialog::OnCreate(create);
}

// Sets context_, which the OnInitDialog methods use right after it, so nothing there may touch the
// context before this returns true.
bool MirroredDialog::Prepare() {
  if (TheApp() == nullptr || TheApp()->Context() == nullptr) return false;
  TheApp()->ApplyPanelFont(Handle());
  context_ = TheApp()->Context();
  return true;
}

BOOL C48BitsModeDlg::OnInitDialog() {
  if (!Prepare()) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  // String 9249 names the application list file in the install folder; when it cannot be opened,
  // string 9248 is shown in place of the list.
  const std::string path = context_->GetInstallFolder() + "\\" + PanelString(9249, 32);
  std::string bytes, list;
  if (!ReadProfile(path, &bytes)) {
    list = PanelString(9248, 260);
  } else {
    const IniText file(bytes);
    list = ApplicationListText(&file, std::string());
  }
  SetDlgItemTextA(Handle(), IDC_48BITS_TEXT, PanelString(mode_ == 1 ? 9250 : 9252, 1024).c_str());
  // Only mode 1 replaces the caption; the other modes keep the template's.
  if (mode_ == 1) SetWindowTextA(Handle(), PanelString(9251, 260).c_str());
  SetDlgItemTextA(Handle(), IDC_48BITS_APPLICATIONS, list.c_str());
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

BOOL ScannerInfoDialog::OnInitDialog() {
  if (!Prepare()) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  std::string bytes;
  const bool splash = ReadProfile(context_->GetInstallFolder() + "\\splash.dat", &bytes);
  const IniText file(bytes);
  // A splash.dat that cannot be opened is passed as null, which differs from one that opens but is
  // empty.
  const ScannerInfoTexts t =
      ScannerInfo(context_->Device(), splash ? &file : nullptr, static_cast<int>(context_->GetLanguageClass()),
                  PanelString(10, 260), [](const std::string& s) { return TranslatePanelText(s, 260); });
  const std::pair<int, const std::string*> fields[] = {
      {IDC_INFO_MODEL, &t.model},   {IDC_INFO_IDENTIFICATION, &t.identification},
      {IDC_INFO_DRIVER, &t.driver}, {IDC_INFO_FIRMWARE, &t.firmware},
      {IDC_INFO_USB, &t.usb},       {IDC_INFO_RESOLUTION, &t.resolution},
      {IDC_INFO_AREA, &t.area}};
  for (const auto& f : fields) SetDlgItemTextA(Handle(), f.first, f.second->c_str());
  SetDlgItemTextA(Handle(), IDC_INFO_USB_LABEL, "USB Info:");
  // Translation comes last, so that it also covers the texts just set, such as the USB label.
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

// Shows the block set before DoModal. The edits must be subclassed before Setup and SetValue,
// which give each one its start value and the range from 0 to its own maximum.
BOOL EngineOptionsDialog::OnInitDialog() {
  const EngineOptionForm form = EngineFormOf(block_);
  for (int i = 0; i < kEngineChecks; ++i) Check(Handle(), kEngineCheckIds[i], form.checks[i]);
  ShowAxis();
  // Numbers only, each within what its field holds.
  const struct {
    CNumericEdit& edit;
    int id;
    std::int32_t type;
    std::int64_t value, most;
  } edits[] = {{testMode_, IDC_ENGINE_TEST_MODE, kNumInt32, form.testMode, kEngineTestModeMost},
               {readKB_, IDC_ENGINE_READ_SIZE, kNumInt32, form.readKB, kEngineMostKB},
               {spoolKB_, IDC_ENGINE_SPOOL_SIZE, kNumInt32, form.spoolKB, kEngineMostKB}};
  for (const auto& e : edits) {
    e.edit.SubclassDlgItem(e.id, Handle());
    const NumericValue value = MakeInteger(e.type, e.value);
    e.edit.Setup(value, MakeInteger(e.type, 0), MakeInteger(e.type, e.most), value);
    e.edit.SetValue(value, 1);
  }
  return TRUE;
}

// With compression off the three axis buttons are disabled and cleared. Switching it on again
// marks the axis that block_ gives, since clicks on the buttons are not stored there before OK.
// The buttons need consecutive ids.
void EngineOptionsDialog::ShowAxis() {
  const bool on = block_.compress != 0;
  const int axis = EngineFormOf(block_).axis;
  for (int i = 0; i < 3; ++i) {
    EnableWindow(GetDlgItem(Handle(), IDC_ENGINE_AXIS_X + i), on);
    Check(Handle(), IDC_ENGINE_AXIS_X + i, on && axis == i);
  }
}

bool EngineOptionsDialog::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_ENGINE_COMPRESS && code == BN_CLICKED) {
    // The block changes at the click, before OK, because ShowAxis reads it. After a cancel
    // RunSmallDialog never fetches the block, so the change is dropped.
    block_.compress = Checked(Handle(), IDC_ENGINE_COMPRESS) ? 1 : 0;
    ShowAxis();
    return true;
  }
  if (id >= IDC_ENGINE_AXIS_X && id <= IDC_ENGINE_AXIS_XY && code == BN_CLICKED) {
    CheckRadioButton(Handle(), IDC_ENGINE_AXIS_X, IDC_ENGINE_AXIS_XY, id);
    return true;
  }
  return PanelDialog::OnCommand(id, code, control);
}

void EngineOptionsDialog::OnOK() {
  EngineOptionForm form;
  for (int i = 0; i < kEngineChecks; ++i) form.checks[i] = Checked(Handle(), kEngineCheckIds[i]);
  for (int i = 0; i < 3; ++i)
    if (Checked(Handle(), IDC_ENGINE_AXIS_X + i)) form.axis = i;
  // A number that does not fit its field is refused, not cut: the dialog
  // stays with the field's range shown.
  for (CNumericEdit* edit : {&testMode_, &readKB_, &spoolKB_}) {
    // All three numbers are checked before anything is written, so a refused one leaves the block
    // as it was. The first that fails, in this order, reports its range.
    if (!edit->InRange()) {
      edit->ReportRange();
      return;
    }
  }
  const auto number = [](CNumericEdit& edit) -> std::int64_t {
    NumericValue v = MakeInteger(kNumInt32, 0);
    return edit.GetValue(&v) ? v.integer : 0;  // empty reads 0
  };
  form.testMode = number(testMode_);
  form.readKB = number(readKB_);
  form.spoolKB = number(spoolKB_);
  ApplyEngineForm(form, &block_);
  EndDialog(IDOK);
}

BOOL AutoFunctionDialog::OnInitDialog() {
  if (!Prepare()) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  flags_ = context_->Common().optionFlags;
  Check(Handle(), IDC_AUTO_ROTATE, flags_ & kAutoRotate);
  Check(Handle(), IDC_AUTO_CROP, flags_ & kAutoCrop);
  // When both crop flags are set, the largest one wins and only its box is marked.
  Check(Handle(), IDC_AUTO_CROP_EACH, (flags_ & kAutoCropEach) && !(flags_ & kAutoCropLargest));
  Check(Handle(), IDC_AUTO_CROP_LARGEST, flags_ & kAutoCropLargest);
  Check(Handle(), IDC_AUTO_TYPE, flags_ & kAutoType);
  EnableCropParts();
  CommonInfoRecord defaults = {};
  // The object box appears only with a film unit and a readable default job file whose flags
  // include it. The tests run left to right, so the files pointer is checked before it is used.
  const bool object = context_->HasFilmUnit() &&
                      context_->Environment().files &&
                      ReadCommonInfo(*context_->Environment().files, context_->GetInstallFolder() + kDefaultJobFile, &defaults) &&
                      (defaults.optionFlags & kAutoObject);
  if (object) {
    Check(Handle(), IDC_AUTO_OBJECT, flags_ & kAutoObject);
  } else {
    ShowWindow(GetDlgItem(Handle(), IDC_AUTO_OBJECT), SW_HIDE);
    for (int id : {IDOK, IDCANCEL}) {
      HWND button = GetDlgItem(Handle(), id);
      RECT r;
      GetWindowRect(button, &r);
      // Both corners are mapped in one call because a mirrored dialog exchanges left and right;
      // the smaller value is then the left edge in either case. A button whose top is 120 moves to
      // 90, into the room of the hidden box.
      MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
      SetWindowPos(button, nullptr, std::min(r.left, r.right), r.top - kAutoObjectShrink, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT w;
    GetWindowRect(Handle(), &w);
    SetWindowPos(Handle(), nullptr, 0, 0, w.right - w.left, w.bottom - w.top - kAutoObjectShrink,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

// Rotating depends on cropping here, so its box is disabled together with the two crop choices.
void AutoFunctionDialog::EnableCropParts() {
  const bool crop = (flags_ & kAutoCrop) != 0;
  for (int id : {IDC_AUTO_CROP_LARGEST, IDC_AUTO_CROP_EACH, IDC_AUTO_ROTATE})
    EnableWindow(GetDlgItem(Handle(), id), crop);
}

bool AutoFunctionDialog::OnCommand(WORD id, WORD code, HWND control) {
  if (id >= IDC_AUTO_CROP && id <= IDC_AUTO_OBJECT && code == BN_CLICKED) {
    flags_ = AutoFlagsAfterClick(flags_, id, Checked(Handle(), id));
    if (id == IDC_AUTO_CROP) {
      if (!(flags_ & kAutoCrop)) Check(Handle(), IDC_AUTO_ROTATE, false);
      EnableCropParts();
    }
    // The clicked choice is marked and the other cleared, so clicking the marked one again does
    // not leave both empty.
    if (id == IDC_AUTO_CROP_LARGEST || id == IDC_AUTO_CROP_EACH)
      CheckRadioButton(Handle(), IDC_AUTO_CROP_LARGEST, IDC_AUTO_CROP_EACH, id);
    return true;
  }
  return PanelDialog::OnCommand(id, code, control);
}

// The common record is read afresh and only its option flags are replaced, so its other fields and
// the flag byte keep what the context holds now. The owner hears code 88 after the store, so it
// finds the new flags when it looks.
void AutoFunctionDialog::OnOK() {
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  context_->GetCommonInfo(&common, &flag);
  common.optionFlags = flags_;
  context_->SetCommonInfo(common, flag);
  if (HWND owner = GetWindow(Handle(), GW_OWNER)) SendMessageA(owner, WM_USER + 101, 88, 0);
  EndDialog(IDOK);
}

// A false return can mean a cancel, a missing context or a kind not dealt with here; only the last
// clears `handled`, which lets the caller tell them apart.
bool RunSmallDialog(PanelDialogKind kind, HWND owner, bool* handled) {
  *handled = true;
  switch (kind) {
    case PanelDialogKind::kAutoFunction: {
      AutoFunctionDialog dialog;
      return dialog.DoModal(owner) == IDOK;
    }
    case PanelDialogKind::kScannerInfo: {
      ScannerInfoDialog dialog;
      return dialog.DoModal(owner) == IDOK;
    }
    case PanelDialogKind::kEngineOptions: {
      PanelApp* app = TheApp();
      if (app == nullptr || app->Context() == nullptr) return false;
      std::uint8_t sent[kEngineOptionsSent];
      app->Context()->GetEngineOptions(sent);
      EngineOptionBlock block;
      // The link's bytes hold the block followed by one flag byte, so the flag sits at index
      // sizeof(block) on the way in and out. The array must therefore be longer than the block.
      std::memcpy(&block, sent, sizeof(block));
      EngineOptionsDialog dialog;
      dialog.SetBlock(block, sent[sizeof(block)]);
      // A cancel returns before the link is touched.
      if (dialog.DoModal(owner) != IDOK) return false;
      std::uint8_t flag = 0;
      dialog.GetBlock(&block, &flag);
      std::memcpy(sent, &block, sizeof(block));
      sent[sizeof(block)] = flag;
      // The link keeps the new values only when the host takes them.
      if (app->Link()) app->Link()->SetEngineOptions(sent);
      return true;
    }
    default:
      *handled = false;
      return false;
  }
}

}  // namespace panel::shell
