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
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"
#include "shared/ui/module.h"

namespace panel::shell {
namespace {

constexpr int kAutoObjectShrink = 30;

// The file's first bytes as profile text; false when it cannot be opened.
bool ReadProfile(const std::string& path, std::string* bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes->assign(kIniTextLimit, '\0');
  DWORD read = 0;
  if (!ReadFile(file, &(*bytes)[0], static_cast<DWORD>(kIniTextLimit), &read, nullptr)) read = 0;
  bytes->resize(read);
  CloseHandle(file);
  return true;
}

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

std::string PanelString(int entry, int capacity) {
  char text[1024] = {};
  LoadStringA(qui::ResourceInstance(), static_cast<UINT>(entry), text, capacity);
  return text;
}

}  // namespace

int MirroredDialog::OnCreate(CREATESTRUCT* create) {
  if (context_ == nullptr) return -1;
  const std::uint32_t language = context_->GetLanguageClass();
  if (language == 1024 || language == 2048)
    SetWindowLongA(Handle(), GWL_EXSTYLE, GetWindowLongA(Handle(), GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
  return PanelDialog::OnCreate(create);
}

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
  const std::string path = context_->GetInstallFolder() + "\\" + PanelString(9249, 32);
  std::string bytes, list;
  if (!ReadProfile(path, &bytes)) {
    list = PanelString(9248, 260);
  } else {
    const IniText file(bytes);
    list = ApplicationListText(&file, std::string());
  }
  SetDlgItemTextA(Handle(), 9245, PanelString(mode_ == 1 ? 9250 : 9252, 1024).c_str());
  if (mode_ == 1) SetWindowTextA(Handle(), PanelString(9251, 260).c_str());
  SetDlgItemTextA(Handle(), 9246, list.c_str());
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
  const ScannerInfoTexts t =
      ScannerInfo(context_->Device(), splash ? &file : nullptr, static_cast<int>(context_->GetLanguageClass()),
                  PanelString(10, 260), [](const std::string& s) { return TranslatePanelText(s, 260); });
  const std::pair<int, const std::string*> fields[] = {{9043, &t.model},    {9044, &t.identification},
                                                       {9045, &t.driver},   {9046, &t.firmware},
                                                       {9047, &t.usb},      {9048, &t.resolution},
                                                       {9049, &t.area}};
  for (const auto& f : fields) SetDlgItemTextA(Handle(), f.first, f.second->c_str());
  SetDlgItemTextA(Handle(), 9050, "USB Info:");
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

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
  } edits[] = {{testMode_, 9237, kNumInt32, form.testMode, kEngineTestModeMost},
               {readKB_, 9238, kNumInt32, form.readKB, kEngineMostKB},
               {spoolKB_, 9239, kNumInt32, form.spoolKB, kEngineMostKB}};
  for (const auto& e : edits) {
    e.edit.SubclassDlgItem(e.id, Handle());
    const NumericValue value = MakeInteger(e.type, e.value);
    e.edit.Setup(value, MakeInteger(e.type, 0), MakeInteger(e.type, e.most), value);
    e.edit.SetValue(value, 1);
  }
  return TRUE;
}

void EngineOptionsDialog::ShowAxis() {
  const bool on = block_.compress != 0;
  const int axis = EngineFormOf(block_).axis;
  for (int i = 0; i < 3; ++i) {
    EnableWindow(GetDlgItem(Handle(), 9233 + i), on);
    Check(Handle(), 9233 + i, on && axis == i);
  }
}

bool EngineOptionsDialog::OnCommand(WORD id, WORD code, HWND control) {
  if (id == 9231 && code == BN_CLICKED) {
    block_.compress = Checked(Handle(), 9231) ? 1 : 0;
    ShowAxis();
    return true;
  }
  if (id >= 9233 && id <= 9235 && code == BN_CLICKED) {
    CheckRadioButton(Handle(), 9233, 9235, id);
    return true;
  }
  return PanelDialog::OnCommand(id, code, control);
}

void EngineOptionsDialog::OnOK() {
  EngineOptionForm form;
  for (int i = 0; i < kEngineChecks; ++i) form.checks[i] = Checked(Handle(), kEngineCheckIds[i]);
  for (int i = 0; i < 3; ++i)
    if (Checked(Handle(), 9233 + i)) form.axis = i;
  // A number that does not fit its field is refused, not cut: the dialog
  // stays with the field's range shown.
  for (CNumericEdit* edit : {&testMode_, &readKB_, &spoolKB_}) {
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
  Check(Handle(), 9250, flags_ & kAutoRotate);
  Check(Handle(), 9247, flags_ & kAutoCrop);
  Check(Handle(), 9249, (flags_ & kAutoCropEach) && !(flags_ & kAutoCropLargest));
  Check(Handle(), 9248, flags_ & kAutoCropLargest);
  Check(Handle(), 9251, flags_ & kAutoType);
  EnableCropParts();
  CommonInfoRecord defaults = {};
  const bool object = context_->HasFilmUnit() &&
                      context_->Environment().files &&
                      ReadCommonInfo(*context_->Environment().files, context_->GetInstallFolder() + kDefaultJobFile, &defaults) &&
                      (defaults.optionFlags & kAutoObject);
  if (object) {
    Check(Handle(), 9252, flags_ & kAutoObject);
  } else {
    ShowWindow(GetDlgItem(Handle(), 9252), SW_HIDE);
    for (int id : {IDOK, IDCANCEL}) {
      HWND button = GetDlgItem(Handle(), id);
      RECT r;
      GetWindowRect(button, &r);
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

void AutoFunctionDialog::EnableCropParts() {
  const bool crop = (flags_ & kAutoCrop) != 0;
  for (int id : {9248, 9249, 9250}) EnableWindow(GetDlgItem(Handle(), id), crop);
}

bool AutoFunctionDialog::OnCommand(WORD id, WORD code, HWND control) {
  if (id >= 9247 && id <= 9252 && code == BN_CLICKED) {
    flags_ = AutoFlagsAfterClick(flags_, id, Checked(Handle(), id));
    if (id == 9247) {
      if (!(flags_ & kAutoCrop)) Check(Handle(), 9250, false);
      EnableCropParts();
    }
    if (id == 9248 || id == 9249) CheckRadioButton(Handle(), 9248, 9249, id);
    return true;
  }
  return PanelDialog::OnCommand(id, code, control);
}

void AutoFunctionDialog::OnOK() {
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  context_->GetCommonInfo(&common, &flag);
  common.optionFlags = flags_;
  context_->SetCommonInfo(common, flag);
  if (HWND owner = GetWindow(Handle(), GW_OWNER)) SendMessageA(owner, WM_USER + 101, 88, 0);
  EndDialog(IDOK);
}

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
      std::memcpy(&block, sent, sizeof(block));
      EngineOptionsDialog dialog;
      dialog.SetBlock(block, sent[sizeof(block)]);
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
