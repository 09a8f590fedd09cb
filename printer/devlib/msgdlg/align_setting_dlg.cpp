// CAlignSettingDlg: spins and edits bound to the four values, the clamp of
// typed numbers, and OK storing the values before it answers.
#include "printer/devlib/msgdlg/align_setting_dlg.h"

#include <commctrl.h>

#include <string>

#include "printer/devlib/dialogs/dialog_layout.h"
#include "printer/devlib/dialogs/dialog_services.h"
#include "printer/devlib/msgdlg/maintain_dlg.h"
#include "printer/devlib/msgdlg/services.h"
#include "shared/debug_print.h"
#include "shared/win/message_box.h"

namespace langmon::msgwin {

using namespace msgdlg::ctl;

namespace {

BYTE ReadType(const TCHAR* name, const char* line) {
  const lmdlg::DialogServices& s = lmdlg::GetDialogServices();
  BYTE value = 0;
  if (s.readStatusByte == nullptr || !s.readStatusByte(name, &value)) {
    dbg::DebugPrint("CAlignSettingDlg::OnInitDialog: GetRegData fail for %s\n", line);
    return 0;
  }
  return value;
}

}  // namespace

CAlignSettingDlg::CAlignSettingDlg(std::uint32_t msgId, DVDATAREC* record, std::shared_ptr<msgdlg::AnswerCell> answer)
    : MsgDialog(msgdlg::kTemplateAlignment, "CAlignSettingDlg", msgId, record, std::move(answer)) {}

BOOL CAlignSettingDlg::OnInitDialog() {
  Layout(msgdlg::kAlignmentWidth, msgdlg::kAlignmentHeight, msgdlg::AlignmentPlaces());
  ApplyFont({kAlnText, kAlnOk, kAlnCancel, kAlnLabel[0], kAlnLabel[1], kAlnLabel[2], kAlnLabel[3], kAlnEdit[0],
             kAlnEdit[1], kAlnEdit[2], kAlnEdit[3]});
  SetTitle("Align Print Head");
  LoadPicture(1532, kAlnPicture);
  SetItemPieces(kAlnText, msgdlg::AlignmentText());
  const TCHAR* labels[4] = {TEXT("Pattern A:"), TEXT("Pattern B:"), TEXT("Pattern C:"), TEXT("Pattern D:")};
  for (int i = 0; i < 4; ++i) SetDlgItemText(Handle(), kAlnLabel[i], labels[i]);
  SetItemPieces(kAlnCancel, {{"Cancel", true}});
  SetItemPieces(kAlnOk, {{"OK", true}});

  const BYTE left = ReadType(TEXT("LHeadIDType"), "LHeadIDType");
  // The status monitor's record holds the right cartridge it read itself.
  const BYTE right = StatusMonitorKind() && Record() != nullptr ? Record()->bRightCart
                                                                : ReadType(TEXT("RHeadIDType"), "RHeadIDType");
  dvrec::AlignValues stored = {msgdlg::kAlignDefault[0], msgdlg::kAlignDefault[1], msgdlg::kAlignDefault[2],
                               msgdlg::kAlignDefault[3]};
  if (auto query = GetMessageDialogServices().queryAlignment) query(Record(), &stored);
  const std::uint8_t read[4] = {stored.a, stored.b, stored.c, stored.d};
  bool enabled[4];
  msgdlg::AlignmentEnabled(left, right, enabled);
  for (int i = 0; i < 4; ++i) {
    values_[i] = read[i];
    HWND spin = Item(kAlnSpin[i]);
    SendMessage(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(kAlnEdit[i])), 0);
    SendMessage(spin, UDM_SETRANGE32, 1, msgdlg::kAlignMax[i]);
    SendMessage(spin, UDM_SETPOS32, 0, values_[i]);
    EnableWindow(spin, enabled[i]);
    EnableWindow(Item(kAlnEdit[i]), enabled[i]);
    HandleCommand(kAlnEdit[i], EN_CHANGE, [this, i] { OnEditChange(i); });
  }
  HandleCommand(kAlnOk, BN_CLICKED, [this] { RunButton(msgdlg::Button::kMiddle); });
  HandleCommand(kAlnCancel, BN_CLICKED, [this] { RunButton(msgdlg::Button::kRight); });
  ready_ = true;
  return TRUE;
}

void CAlignSettingDlg::OnEditChange(int index) {
  if (!ready_) return;
  TCHAR text[32] = {};
  GetDlgItemText(Handle(), kAlnEdit[index], text, 32);
  std::string ascii;
  for (const TCHAR* p = text; *p != 0; ++p) ascii += static_cast<unsigned>(*p) < 0x80 ? static_cast<char>(*p) : '?';
  bool rewrite = false;
  const int value = msgdlg::ClampAlignmentText(ascii, msgdlg::kAlignMax[index], &rewrite);
  values_[index] = static_cast<std::uint8_t>(value);
  if (rewrite) SetDlgItemInt(Handle(), kAlnEdit[index], static_cast<UINT>(value), FALSE);
}

// The guide goes on by the answer: it may say that the alignment is
// complete only once the values are in the printer, so the store comes
// first and a store that failed stops the guide.
void CAlignSettingDlg::OnButtonMiddleAlignment() {
  if (storing_) return;
  const dvrec::AlignValues values = {values_[0], values_[1], values_[2], values_[3]};
  const bool stored = StoreKeepingTheWindow(values);
  if (!stored) {
    dbg::DebugPrint("CAlignSettingDlg::OnButtonMiddleAlignment: SetAlignment fail\n");
    // A device that went off-line is told by the off-line message once the
    // maintenance closes its record; one message, not two.
    if (Record() == nullptr || Record()->dwOffline == 0) TellNotStored();
  }
  SetAnswer(stored ? 2 : 1);
  EndDialog(IDOK);
}

namespace {

struct StoreJob {
  BOOL (*set)(DVDATAREC*, const dvrec::AlignValues&);
  DVDATAREC* record;
  dvrec::AlignValues values;
  bool stored;
};

DWORD WINAPI RunStore(void* argument) {
  auto* job = static_cast<StoreJob*>(argument);
  job->stored = job->set(job->record, job->values) != FALSE;
  return 0;
}

}  // namespace

// The store can wait a long time for the device (a door opened, a jam, a
// device that stops answering until its reads give up): it runs on a
// thread of its own while this window stays drawn, its controls disabled,
// beside whatever the store shows.
bool CAlignSettingDlg::StoreKeepingTheWindow(const dvrec::AlignValues& values) {
  auto set = GetMessageDialogServices().setAlignment;
  if (set == nullptr) return false;
  StoreJob job = {set, Record(), values, false};
  HANDLE thread = CreateThread(nullptr, 0, &RunStore, &job, 0, nullptr);
  if (thread == nullptr) return set(Record(), values) != FALSE;
  storing_ = true;
  const int controls[] = {kAlnOk, kAlnCancel, kAlnEdit[0], kAlnEdit[1], kAlnEdit[2], kAlnEdit[3],
                          kAlnSpin[0], kAlnSpin[1], kAlnSpin[2], kAlnSpin[3]};
  bool enabled[sizeof controls / sizeof controls[0]];
  for (std::size_t i = 0; i < sizeof controls / sizeof controls[0]; ++i) {
    enabled[i] = IsWindowEnabled(Item(controls[i])) != FALSE;
    EnableWindow(Item(controls[i]), FALSE);
  }
  bool quit = false;
  WPARAM quitCode = 0;
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit = true;
        quitCode = message.wParam;
        continue;
      }
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
  }
  CloseHandle(thread);
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  for (std::size_t i = 0; i < sizeof controls / sizeof controls[0]; ++i)
    if (IsWindow(Item(controls[i]))) EnableWindow(Item(controls[i]), enabled[i]);
  storing_ = false;
  return job.stored;
}

void CAlignSettingDlg::TellNotStored() {
  const qui::tstring text = lmdlg::Translate(TEXT("The alignment values could not be stored in the printer.")) +
                            TEXT("\n\n") +
                            lmdlg::Translate(TEXT("Please check the printer, then align the print head again."));
  TCHAR title[256] = {};
  GetWindowText(Handle(), title, 256);
#ifdef UNICODE
  qwin::MessageBoxSeamW(Handle(), text.c_str(), title, MB_OK | MB_ICONWARNING);
#else
  qwin::MessageBoxSeamA(Handle(), text.c_str(), title, MB_OK | MB_ICONWARNING);
#endif
}

void CAlignSettingDlg::RunButton(msgdlg::Button button) {
  if (storing_) return;
  if (button == msgdlg::Button::kMiddle) return OnButtonMiddleAlignment();
  if (button != msgdlg::Button::kRight || !ConfirmCancel(Record())) return;
  SetAnswer(1);
  EndDialog(IDCANCEL);
}

msgdlg::KeyAction CAlignSettingDlg::KeyActionFor(unsigned key, bool down, HWND focus) {
  return msgdlg::AlignmentKey(key, down, focus != nullptr && focus == Item(kAlnCancel));
}

}  // namespace langmon::msgwin
