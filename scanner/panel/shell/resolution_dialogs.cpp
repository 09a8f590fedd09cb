// The resolution dialogs: typing, scrolling, Sync and Reset.
#include "scanner/panel/shell/resolution_dialogs.h"

#include <cstdio>

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/translator.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {
namespace {

void SetBar(HWND dialog, int id, int minimum, int maximum, int pos) {
  SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_POS, minimum, maximum, 0, pos, 0};
  SetScrollInfo(GetDlgItem(dialog, id), SB_CTL, &si, TRUE);
}

int BarPos(HWND dialog, int id) { return GetScrollPos(GetDlgItem(dialog, id), SB_CTL); }

void SetNumber(HWND dialog, int id, int value) { SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE); }

// A numeric edit bound to control `id` for whole numbers in the range,
// showing `value` (the fallback too). A value outside the range is brought
// into it: the edit would otherwise shrink its range to that one value.
void BindEdit(CNumericEdit& edit, HWND dialog, int id, int minimum, int maximum, int value) {
  edit.SubclassDlgItem(id, dialog);
  value = value < minimum ? minimum : (value > maximum ? maximum : value);
  edit.Setup(MakeInteger(kNumInt32, value), MakeInteger(kNumInt32, minimum), MakeInteger(kNumInt32, maximum),
             MakeInteger(kNumInt32, value));
}

void ShowNumber(CNumericEdit& edit, int value) { edit.SetValue(MakeInteger(kNumInt32, value), 1); }

// The edit's number; false when it holds none.
bool Number(CNumericEdit& edit, int* value) {
  NumericValue v = MakeInteger(kNumInt32, 0);
  if (!edit.GetValue(&v)) return false;
  *value = static_cast<int>(v.integer);
  return true;
}

}  // namespace

int DefaultPreviewDpi(const ScanContext& ctx) {
  const int lowest = ctx.Common().previewLowest;
  return lowest > 0 ? lowest : 30;
}

void PreviewResolutionBounds(const ScanContext& ctx, int* lowest, int* highest) {
  *lowest = DefaultPreviewDpi(ctx);
  *highest = ctx.Common().previewHighest > *lowest ? ctx.Common().previewHighest : *lowest;
}

BarAction BarActionOf(int request) {
  switch (request) {
    case SB_LINELEFT: return BarAction::kLineLeft;
    case SB_LINERIGHT: return BarAction::kLineRight;
    case SB_PAGELEFT: return BarAction::kPageLeft;
    case SB_PAGERIGHT: return BarAction::kPageRight;
    case SB_THUMBTRACK: return BarAction::kTrack;
    case SB_LEFT: return BarAction::kLeftEnd;
    case SB_RIGHT: return BarAction::kRightEnd;
    default: return BarAction::kOther;
  }
}

BOOL SmallPanelDialog::OnInitDialog() {
  Prepare();
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void CustomResolutionDialog::SetValues(int x, int y, int maximum, int minimum) {
  min_ = minimum;
  max_ = maximum;
  pair_ = ResolutionPair(x, y, minimum, maximum, pair_.Sync());
}

bool CustomResolutionDialog::GetValues(int* x, int* y) const {
  *x = pair_.X();
  *y = pair_.Y();
  return accepted_;
}

BOOL CustomResolutionDialog::OnInitDialog() {
  SmallPanelDialog::OnInitDialog();
  HWND d = Handle();
  SetNumber(d, IDC_RESOLUTION_X_MIN, min_);
  SetNumber(d, IDC_RESOLUTION_Y_MIN, min_);
  SetNumber(d, IDC_RESOLUTION_X_MAX, max_);
  SetNumber(d, IDC_RESOLUTION_Y_MAX, max_);
  SetBar(d, IDC_RESOLUTION_X_BAR, min_, max_, 200);
  SetBar(d, IDC_RESOLUTION_Y_BAR, min_, max_, 200);
  BindEdit(editX_, d, IDC_RESOLUTION_X, min_, max_, pair_.X());
  BindEdit(editY_, d, IDC_RESOLUTION_Y, min_, max_, pair_.Y());
  CheckDlgButton(d, IDC_RESOLUTION_SYNC, pair_.Sync() ? BST_CHECKED : BST_UNCHECKED);
  if (context_ && context_->GetJobTarget(-1) == 4252) EnableWindow(GetDlgItem(d, IDC_RESOLUTION_SYNC), FALSE);
  Show(false);
  Show(true);
  return TRUE;
}

// Both values into their edits and bars; the edits' change notices are
// the dialog's own then.
void CustomResolutionDialog::Show(bool isY) {
  showing_ = true;
  ShowNumber(Edit(isY), isY ? pair_.Y() : pair_.X());
  SetBar(Handle(), isY ? IDC_RESOLUTION_Y_BAR : IDC_RESOLUTION_X_BAR, min_, max_, isY ? pair_.Y() : pair_.X());
  showing_ = false;
}

void CustomResolutionDialog::Typed(bool isY) {
  int value = 0;
  if (showing_ || !Number(Edit(isY), &value)) return;
  const int other = isY ? pair_.X() : pair_.Y();
  if (!pair_.Type(isY, value)) return;
  SetBar(Handle(), isY ? IDC_RESOLUTION_Y_BAR : IDC_RESOLUTION_X_BAR, min_, max_, value);
  if ((isY ? pair_.X() : pair_.Y()) != other) Show(!isY);
}

void CustomResolutionDialog::OnOK() {
  // A typed number outside the range is refused with the range; the bars
  // would otherwise answer for it with their last positions.
  for (CNumericEdit* edit : {&editX_, &editY_}) {
    if (!edit->InRange()) {
      edit->ReportRange();
      return;
    }
  }
  accepted_ = true;
  pair_ = ResolutionPair(BarPos(Handle(), IDC_RESOLUTION_X_BAR), BarPos(Handle(), IDC_RESOLUTION_Y_BAR), min_, max_,
                         pair_.Sync());
  EndDialog(IDOK);
}

LRESULT CustomResolutionDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL) {
    const bool isY = reinterpret_cast<HWND>(lParam) == GetDlgItem(Handle(), IDC_RESOLUTION_Y_BAR);
    pair_.Scroll(isY, BarActionOf(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)));
    Show(false);
    Show(true);
    return 0;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == IDC_RESOLUTION_X || id == IDC_RESOLUTION_Y) && code == EN_CHANGE) {
      Typed(id == IDC_RESOLUTION_Y);
      return 0;
    }
    if (id == IDC_RESOLUTION_SYNC && code == BN_CLICKED) {
      pair_.SetSync(IsDlgButtonChecked(Handle(), IDC_RESOLUTION_SYNC) == BST_CHECKED);
      Show(true);
      return 0;
    }
  }
  return SmallPanelDialog::WindowProc(message, wParam, lParam);
}

void PreviewResolutionDialog::SetValues(int value, int maximum, int minimum) {
  value_ = value;
  max_ = maximum;
  min_ = minimum;
}

BOOL PreviewResolutionDialog::OnInitDialog() {
  SmallPanelDialog::OnInitDialog();
  value_ = StepResolution(value_, BarAction::kOther, 0, min_, max_, 0, 0);  // into the range
  BindEdit(edit_, Handle(), IDC_PREVIEW_RESOLUTION, min_, max_, value_);
  SetNumber(Handle(), IDC_PREVIEW_RESOLUTION_MIN, min_);
  SetNumber(Handle(), IDC_PREVIEW_RESOLUTION_MAX, max_);
  Show();
  return TRUE;
}

void PreviewResolutionDialog::Show() {
  showing_ = true;
  ShowNumber(edit_, value_);
  SetBar(Handle(), IDC_PREVIEW_RESOLUTION_BAR, min_, max_, value_);
  showing_ = false;
}

void PreviewResolutionDialog::OnOK() {
  // A typed number outside the range is refused with the range, as the
  // edit does when it loses the focus: the bar would otherwise answer for
  // it with its last position.
  if (!edit_.InRange()) {
    edit_.ReportRange();
    return;
  }
  // The next full preview is taken at the new resolution; the preview shown
  // keeps its own until that one arrives.
  if (context_) context_->fullPreviewResolution = static_cast<std::int16_t>(value_);
  EndDialog(IDOK);
}

LRESULT PreviewResolutionDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL) {
    value_ = StepResolution(value_, BarActionOf(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)), min_, max_,
                            kPreviewResolutionStep, kPreviewResolutionStep);
    Show();
    return 0;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    int typed = 0;
    if (id == IDC_PREVIEW_RESOLUTION && code == EN_CHANGE && !showing_ && Number(edit_, &typed) && typed >= min_ &&
        typed <= max_) {
      value_ = typed;
      SetBar(Handle(), IDC_PREVIEW_RESOLUTION_BAR, min_, max_, value_);
      return 0;
    }
    if (id == IDC_PREVIEW_RESOLUTION_RESET && code == BN_CLICKED && context_) {
      ShowNumber(edit_, DefaultPreviewDpi(*context_));
      return 0;
    }
  }
  return SmallPanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
