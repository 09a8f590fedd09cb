// CErrorDlg: content from the per-id tables, its buttons, keys, the disk
// cleanup button and the SkipDialog update.
#include "printer/devlib/msgdlg/error_dlg.h"

#include <string>

#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/dialogs/dialog_layout.h"
#include "printer/devlib/dialogs/dialog_services.h"
#include "printer/devlib/msgdlg/services.h"
#include "shared/debug_print.h"
#include "shared/ui/module.h"
#include "shared/win/launch.h"

namespace langmon::msgwin {

using namespace msgdlg::ctl;

namespace {

// The dialog's language for the layout of 0x190000: "LangID", else the UI's.
std::uint16_t DialogLanguage() {
  const lmdlg::DialogServices& s = lmdlg::GetDialogServices();
  WORD langId = 0;
  // A reader that isn't set and a read that fails count the same: both print the debug line, and
  // the user-interface language is handed on beside the flag.
  const bool have = s.readLangId != nullptr && s.readLangId(&langId);
  if (!have) dbg::DebugPrint("UpdateRTL: GetRegData fail for %s\n", "LangID");
  return lmdlg::DialogLanguage(have, langId, GetUserDefaultUILanguage());
}

}  // namespace

CErrorDlg::CErrorDlg(std::uint32_t msgId, DVDATAREC* record, std::shared_ptr<msgdlg::AnswerCell> answer)
    : MsgDialog(msgdlg::kTemplateError, "CErrorDlg", msgId, record, std::move(answer)) {}

// Fills just the inputs that the message id uses and leaves the others at their defaults, so a
// source is not asked, and prints no debug line, for a message that has no use for it. A null
// record is allowed throughout.
msgdlg::ErrorInputs CErrorDlg::ReadInputs() const {
  msgdlg::ErrorInputs in;
  const std::uint32_t id = MsgId();
  DVDATAREC* record = Record();
  if (id == 4 || id == 8 || id == 16 || id == 0x120000 || id == 0x130000 || id == 0x140000) {
    // The status monitor judges by the cartridge in its record, and a missing record counts as no
    // photo cartridge; the other build asks the dialog services through IsPhotoHead.
    in.photoHead = StatusMonitorKind() ? record != nullptr && status::IsPhotoCart(record->bRightCart)
                                       : lmdlg::IsPhotoHead() != FALSE;
  }
  if (id == 0x310000) in.noPanelCancel = record != nullptr && record->dwNoPanelCancel != 0;
  if (id == 0x60000 && record != nullptr) {
    in.errorKind = record->dwErrorKind;
    in.errorCode = record->bErrorCode;
  }
  if (id == 0x190000) {
    in.resumeWithoutCopy = record != nullptr && record->dwResumeNoCopy != 0;
    if (in.resumeWithoutCopy) in.language = DialogLanguage();
  }
  if (id == 0x180000 && StatusMonitorKind()) {
    // The test-page flow sets the record's check-print-quality flag.
    in.haveJobType = true;
    in.jobType = record != nullptr && record->dwCheckPrintQuality ? 0x1a0000 : 0x1e0000;
  } else if (id == 0x180000) {
    const MessageDialogServices& s = GetMessageDialogServices();
    DWORD type = 0;
    // The flag travels with the value, so that a job type of 0 that was read differs from one that
    // could not be read.
    in.haveJobType = s.readSettingDword != nullptr && s.readSettingDword(L"MaintainJobType", &type);
    if (!in.haveJobType) dbg::DebugPrint("CErrorDlg::OnInitDialog: GetRegValue fail for %s\n", "MaintainJobType");
    in.jobType = type;
  }
  return in;
}

BOOL CErrorDlg::OnInitDialog() {
  const msgdlg::ErrorInputs in = ReadInputs();
  // Kept for RunButton, so that a button is judged by the same state the text was built from, even
  // if the record changes while the dialog is open.
  resumeWithoutCopy_ = in.resumeWithoutCopy;
  msgdlg::Content content;
  // An id without content ends the dialog before any control is filled or any button connected,
  // and no answer is set here.
  if (!msgdlg::ErrorContent(MsgId(), in, &content)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  Layout(content.width, content.height, content.places);
  ApplyFont({kErrText, kErrCleanupLabel, kErrServiceLabel, kErrServiceLink, kErrCleanup, kErrCheck, kErrLeft,
             kErrMiddle, kErrRight, kErrAuto, kErrManual});
  SetTitle(content.caption);
  // The third mode, kEmpty, takes neither branch: the control gets no picture and is not hidden,
  // which is why it is put behind the text further down.
  if (content.picture == msgdlg::PictureMode::kShown) {
    LoadPicture(content.pictureId, kErrPicture);
    ShowItem(kErrPicture, true);
  } else if (content.picture == msgdlg::PictureMode::kHidden) {
    ShowItem(kErrPicture, false);
  }
  SetItemPieces(kErrText, content.text);
  PutBehind(kErrText);
  // An empty picture control still lies over the text's place (0xc0000):
  // above it, it would cut its place out of the text.
  if (content.picture == msgdlg::PictureMode::kEmpty) PutBehind(kErrPicture);
  ShowExtras(content);
  ShowButtons(content, kErrLeft, kErrMiddle, kErrRight);
  FocusItem(kErrText);
  return FALSE;  // the focus is set: no button has it
}

void CErrorDlg::ShowExtras(const msgdlg::Content& content) {
  for (const msgdlg::ExtraControl& extra : content.extras) {
    if (extra.id == kErrServiceLink) {
      TCHAR address[256] = {};
      LoadString(qui::ResourceInstance(), kServiceUrlString, address, 256);
      // The label stays attached to the control until OnDestroy detaches it.
      link_.SubclassDlgItem(kErrServiceLink, Handle());
      link_.SetText(address);
      link_.SetUrl(address);
      SetDlgItemText(Handle(), kErrServiceLink, address);
    } else if (extra.id == kErrCleanup) {
      // Loaded without LR_SHARED, so the icon belongs to this dialog. BM_SETIMAGE does not take it
      // over; OnDestroy has to free it.
      cleanupIcon_ = static_cast<HICON>(
          LoadImage(qui::ResourceInstance(), MAKEINTRESOURCE(msgdlg::kCleanupIcon), IMAGE_ICON, 32, 32, 0));
      SendDlgItemMessage(Handle(), kErrCleanup, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(cleanupIcon_));
      HandleCommand(kErrCleanup, BN_CLICKED, [this] { OnButtonCleanDisk(); });
    } else {
      SetItemPieces(extra.id, extra.text);
    }
    if (extra.checked) CheckDlgButton(Handle(), extra.id, BST_CHECKED);
    ShowItem(extra.id, true);
  }
  // The three buttons are connected for every message, whichever of them ShowButtons then shows,
  // because RunButton decides by message id.
  HandleCommand(kErrRight, BN_CLICKED, [this] { RunButton(msgdlg::Button::kRight); });
  HandleCommand(kErrMiddle, BN_CLICKED, [this] { RunButton(msgdlg::Button::kMiddle); });
  HandleCommand(kErrLeft, BN_CLICKED, [this] { RunButton(msgdlg::Button::kLeft); });
}

bool CErrorDlg::Checked(int id) const { return IsDlgButtonChecked(Handle(), id) == BST_CHECKED; }

// Collects the state of the boxes and lets ErrorButton decide. Answering and ending are separate
// results, so a button may do one without the other. The answer is stored before the dialog ends;
// ConfirmCancel, for one, reads that answer and ignores the dialog's own result.
void CErrorDlg::RunButton(msgdlg::Button button) {
  msgdlg::ButtonState state;
  state.checked = Checked(kErrCheck);
  state.autoOption = Checked(kErrAuto);
  state.manualOption = Checked(kErrManual);
  state.resumeWithoutCopy = resumeWithoutCopy_;
  const msgdlg::Outcome outcome = msgdlg::ErrorButton(MsgId(), button, state);
  if (outcome.answers) SetAnswer(outcome.answer);
  if (outcome.ends) EndDialog(button == msgdlg::Button::kRight ? IDCANCEL : IDOK);
}

msgdlg::KeyAction CErrorDlg::KeyActionFor(unsigned key, bool down, HWND focus) {
  // The null test matters: with no focus window and no such control, two null handles would
  // compare equal and the key would be taken as pressed on the right button.
  return msgdlg::ErrorKey(MsgId(), key, down, focus != nullptr && focus == Item(kErrRight));
}

void CErrorDlg::OnButtonCleanDisk() {
  // Explorer by its full path, so that no other "explorer.exe" is found first.
  TCHAR windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectory(windows, MAX_PATH);
  // GetWindowsDirectory answers 0 on failure and the needed size when the buffer is too short, so
  // only a length below MAX_PATH means that the buffer holds a path.
  qui::tstring explorer = (n > 0 && n < MAX_PATH) ? qui::tstring(windows) : qui::tstring(TEXT("C:\\WINDOWS"));
  // A path ends in a backslash only when it is a drive's root: "C:\" stays as it is, while
  // "C:\WINDOWS" becomes "C:\WINDOWS\" before the program name is added.
  if (explorer.back() != TEXT('\\')) explorer += TEXT('\\');
  explorer += TEXT("explorer.exe");
  TCHAR temp[MAX_PATH + 1] = {};
  const DWORD t = GetTempPath(MAX_PATH, temp);
  // Without a temporary folder Explorer opens the root of drive C. The string has to outlive the
  // launch, since the structure below only points into it and into the program's path.
  const qui::tstring folder = (t > 0 && t <= MAX_PATH) ? qui::tstring(temp) : qui::tstring(TEXT("C:\\"));
  SHELLEXECUTEINFO info = {};
  info.cbSize = sizeof info;
  info.lpVerb = TEXT("open");
  info.lpFile = explorer.c_str();
  info.lpParameters = folder.c_str();
  info.nShow = SW_SHOWMAXIMIZED;
#ifdef UNICODE
  const BOOL ok = qwin::ShellExecuteExSeamW(&info);
#else
  const BOOL ok = qwin::ShellExecuteExSeamA(&info);
#endif
  if (!ok) dbg::DebugPrint("CErrorDlg::OnButtonCleanDisk: ShellExecuteEx fail, error %lu\n", GetLastError());
}

void CErrorDlg::OnDestroy() {
  const std::uint32_t id = MsgId();
  // Windows sends WM_DESTROY to a dialog before its child windows go, so the check box can still
  // be read. Doing it here rather than in RunButton covers every way of closing the dialog, not
  // just its buttons.
  if (msgdlg::IsWarning(id) && Checked(kErrCheck)) {
    if (auto add = GetMessageDialogServices().addSkipDialog) add(id);
  }
  link_.UnsubclassWindow();
  MsgDialog::OnDestroy();
  // Freed only after the base class has done its part; the handle is then cleared so that it
  // cannot be freed twice.
  if (cleanupIcon_ != nullptr) DestroyIcon(cleanupIcon_);
  cleanupIcon_ = nullptr;
}

}  // namespace langmon::msgwin
