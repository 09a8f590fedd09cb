// CProgressDlg: ticks that advance while the job record allows.
#include "printer/devlib/msgdlg/progress_dlg.h"

#include "printer/devlib/dialogs/dialog_layout.h"
#include "printer/devlib/dialogs/dialog_services.h"
#include "shared/debug_print.h"

namespace langmon::msgwin {

using namespace msgdlg::ctl;

namespace {

// Shows a job's progress by looking at a shared job record on every timer tick. OnInitDialog finds
// the record first, then reads both cartridge types, takes the texts and the interval from
// ProgressFor and starts the timer last. OnTimer counts a tick only when ProgressAdvances accepts
// the record's present values. A setup step that fails ends the dialog through EndAtOnce. Unmap is
// reached from there, from OnDestroy and from the destructor, so it has to stand repeated calls.
constexpr UINT_PTR kTimer = 1;

// A missing reader counts as a failed read.
bool ReadType(const TCHAR* name, BYTE* value) {
  const lmdlg::DialogServices& s = lmdlg::GetDialogServices();
  return s.readStatusByte != nullptr && s.readStatusByte(name, value);
}

}  // namespace

CProgressDlg::CProgressDlg(std::uint32_t msgId, DVDATAREC* record, std::shared_ptr<msgdlg::AnswerCell> answer)
    : MsgDialog(msgdlg::kTemplateProgress, "CProgressDlg", msgId, record, std::move(answer)) {}

CProgressDlg::~CProgressDlg() { Unmap(); }

bool CProgressDlg::MapJobRecord() {
  if (StatusMonitorKind()) {
    // The polling loop attached the job record to the device record.
    view_ = Record() != nullptr ? Record()->pPageInfo : nullptr;
    if (view_ == nullptr) dbg::DebugPrint("CProgressDlg::OnInitDialog: pPageInfo is NULL\n");
    return view_ != nullptr;
  }
  mapping_ = OpenFileMappingW(FILE_MAP_READ, FALSE, pageinfo::kMappingNameW);
  if (mapping_ == nullptr) {
    dbg::DebugPrint("OnInitDialog: OpenFileMapping fail\n");
    return false;
  }
  view_ = static_cast<const PageInfo*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, sizeof(PageInfo)));
  // The mapping handle is still open at this point; the caller's EndAtOnce closes it through
  // Unmap.
  if (view_ == nullptr) {
    dbg::DebugPrint("OnInitDialog: MapViewOfFile fail\n");
    return false;
  }
  return true;
}

void CProgressDlg::Unmap() {
  // mapping_ tells who owns the view. In the status monitor it is null and the view belongs to the
  // device record, so it is forgotten but not unmapped.
  if (view_ != nullptr && mapping_ != nullptr) UnmapViewOfFile(view_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
  view_ = nullptr;
  mapping_ = nullptr;
}

BOOL CProgressDlg::EndAtOnce() {
  Unmap();
  EndDialog(IDCANCEL);
  return TRUE;
}

BOOL CProgressDlg::OnInitDialog() {
  if (!MapJobRecord()) return EndAtOnce();
  bar_.SubclassDlgItem(kPrgBar, Handle());
  bar_.SetBarColor(RGB(0, 0, 255));
  bar_.SetPos(0);
  Layout(msgdlg::kProgressWidth, msgdlg::kProgressHeight, msgdlg::ProgressPlaces());
  ApplyFont({kPrgText, kPrgBar});
  BYTE left = 0, right = 0;
  if (StatusMonitorKind()) {
    // Record() cannot be null here: MapJobRecord has already failed for the status monitor without
    // a record.
    left = Record()->bLeftCart;
    right = Record()->bRightCart;
  } else if (!ReadType(TEXT("LHeadIDType"), &left)) {
    dbg::DebugPrint("CProgressDlg::OnInitDialog: GetRegData fail for LHEAD_ID_TYPE\n");
    return EndAtOnce();
  }
  if (!StatusMonitorKind() && !ReadType(TEXT("RHeadIDType"), &right)) {
    dbg::DebugPrint("CProgressDlg::OnInitDialog: GetRegData fail for RHEAD_ID_TYPE\n");
    return EndAtOnce();
  }
  msgdlg::ProgressContent content;
  if (msgdlg::NoCartridgeAvailable(left, right)) {
    dbg::DebugPrint("CProgressDlg::OnInitDialog: No cartridge available\n");
    return EndAtOnce();
  }
  if (!msgdlg::ProgressFor(MsgId(), left, right, &content)) return EndAtOnce();
  SetTitle(content.caption);
  SetItemPieces(kPrgText, content.text);
  SetTimer(Handle(), kTimer, content.interval, nullptr);
  return TRUE;
}

void CProgressDlg::OnTimer(UINT_PTR id) {
  // After Unmap the view is null, so a late tick goes to the base class and does not touch
  // released memory.
  if (id != kTimer || view_ == nullptr) return MsgDialog::OnTimer(id);
  // No lock: a torn read only delays one tick.
  const std::uint32_t flags = view_->dwFlags;
  const std::uint32_t rows = view_->dwRowsDone;
  const std::uint32_t status = view_->dwStatus;
  if (!msgdlg::ProgressAdvances(MsgId(), flags, rows, status)) return;
  // The count runs on past 100 and Position() caps it: 37 ticks show 37, 150 show 100.
  ++ticks_;
  bar_.SetPos(Position());
}

void CProgressDlg::OnDestroy() {
  // This also runs when setup ended before SetTimer; KillTimer then finds no timer and does
  // nothing.
  KillTimer(Handle(), kTimer);
  Unmap();
  bar_.UnsubclassWindow();
  MsgDialog::OnDestroy();
}

}  // namespace langmon::msgwin
