// The custom paper size dialog (108) on the main page's working copy.
#include <windows.h>
#include <commctrl.h>

#include "printer/settings/store_records.h"
#include "printer/ui/core/custom_size_model.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/main_page.h"
#include "printer/ui/shell/page_dialog.h"
#include "printer/ui/shell/ui_state.h"

namespace driverui {
namespace {

// Lets the user choose a custom paper width and length on two trackbars, labelled in millimetres
// or inches, and writes the choice into the caller's record only on OK. OnInitDialog hands the
// record to Open, which sets ranges and start positions and then has ShowUnit set the radio
// button, step size and labels. After that a scroll message refreshes one label and a change of
// unit refreshes both. While the dialog is open the trackbar positions are the only place the
// chosen size is kept; the unit lives in the main page's session instead.
enum DialogEnd : INT_PTR { kEndOk = 1, kEndCancel = 2 };

class CustomSizeDialog final : public ModalDialog {
 public:
  explicit CustomSizeDialog(QUINCEDEVMODE* copy) : copy_(copy) {}

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override { EndDialog(kEndCancel); }
  bool OnCommand(WORD id, WORD code, HWND control) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::u16string UnitText(bool inches) const;
  int Position(int trackbar) const {
    return static_cast<int>(SendDlgItemMessageW(Handle(), trackbar, TBM_GETPOS, 0, 0));
  }
  void ShowLabel(int trackbar);
  void ShowUnit();
  void SetTrackbar(int id, const core::TrackRange& range, int position);
  void Open(const QUINCEDEVMODE& copy);

  QUINCEDEVMODE* copy_;
};

std::u16string CustomSizeDialog::UnitText(bool inches) const {
  wchar_t text[64] = {};
  GetDlgItemTextW(Handle(), inches ? IDC_UNIT_INCH : IDC_UNIT_MM, text, 64);
  return std::u16string(text, text + lstrlenW(text));
}

void CustomSizeDialog::ShowLabel(int trackbar) {
  const bool inches = MainSession().inches;
  const std::u16string label = core::CustomSizeLabel(Position(trackbar), inches, UnitText(inches));
  const std::wstring text(label.begin(), label.end());
  SetDlgItemTextW(Handle(), trackbar == IDC_WIDTH ? IDC_WIDTH_LABEL : IDC_LENGTH_LABEL, text.c_str());
}

void CustomSizeDialog::ShowUnit() {
  const bool inches = MainSession().inches;
  CheckRadioButton(Handle(), IDC_UNIT_MM, IDC_UNIT_INCH, inches ? IDC_UNIT_INCH : IDC_UNIT_MM);
  for (int trackbar : {IDC_WIDTH, IDC_LENGTH}) {
    // Only the line step and the labels depend on the unit. Range, page size and position stay as
    // they are, so changing the unit rewords the same size and does not move it.
    SendDlgItemMessageW(Handle(), trackbar, TBM_SETLINESIZE, 0, core::CustomLineSize(inches));
    ShowLabel(trackbar);
  }
}

void CustomSizeDialog::SetTrackbar(int id, const core::TrackRange& range, int position) {
  // The limits go in before the position because a trackbar clamps a new position to its current
  // range. Redrawing is held back (FALSE) until the position is set.
  SendDlgItemMessageW(Handle(), id, TBM_SETRANGEMIN, FALSE, range.minimum);
  SendDlgItemMessageW(Handle(), id, TBM_SETRANGEMAX, FALSE, range.maximum);
  SendDlgItemMessageW(Handle(), id, TBM_SETTICFREQ, static_cast<WPARAM>(range.tick), 0);
  SendDlgItemMessageW(Handle(), id, TBM_SETPAGESIZE, 0, range.tick);
  SendDlgItemMessageW(Handle(), id, TBM_SETPOS, TRUE, position);
}

void CustomSizeDialog::Open(const QUINCEDEVMODE& copy) {
  const core::StoreLists& lists = MainSession().lists;
  std::int32_t width = devmode::kFallbackDefaults.paperWidth, length = devmode::kFallbackDefaults.paperLength;
  // The first stored form, converted to tenths of a millimetre, replaces the default size; with an
  // empty list the defaults stay.
  if (!lists.forms.empty()) {
    const profstore::FormRecord& first = lists.forms.front();
    width = profstore::FormToTenthMm(first.width, first.unit);
    length = profstore::FormToTenthMm(first.length, first.unit);
  }
  const core::CustomSize size = core::StartCustomSize(copy, width, length);
  SetTrackbar(IDC_WIDTH, core::kCustomWidthRange, size.width);
  SetTrackbar(IDC_LENGTH, core::kCustomLengthRange, size.length);
  ShowUnit();
}

BOOL CustomSizeDialog::OnInitDialog() {
  SetWindowLongPtrW(Handle(), DWLP_USER, reinterpret_cast<LONG_PTR>(copy_));
  if (copy_ != nullptr) Open(*copy_);
  AttachHelp();
  return TRUE;
}

void CustomSizeDialog::OnOK() {
  // Without a record nothing is stored, yet the dialog still ends with kEndOk.
  if (copy_ != nullptr) core::StoreCustomSize({Position(IDC_WIDTH), Position(IDC_LENGTH)}, copy_);
  EndDialog(kEndOk);
}

bool CustomSizeDialog::OnCommand(WORD id, WORD code, HWND control) {
  // A click on the unit already in force fails the last test and goes on to the base class, so the
  // labels are not rebuilt for nothing.
  if ((id == IDC_UNIT_MM || id == IDC_UNIT_INCH) && code == BN_CLICKED &&
      MainSession().inches != (id == IDC_UNIT_INCH)) {
    // The session changes at once, so Cancel drops the size but keeps the new unit.
    MainSession().inches = id == IDC_UNIT_INCH;
    ShowUnit();
    return true;
  }
  ModalDialog::OnCommand(id, code, control);
  return true;
}

LRESULT CustomSizeDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL) {
    // lParam is the handle of the trackbar that moved. ShowLabel asks that trackbar for its
    // position, since wParam carries one only for thumb moves.
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    if (id == IDC_WIDTH || id == IDC_LENGTH) ShowLabel(id);
    return TRUE;
  }
  return ModalDialog::WindowProc(message, wParam, lParam);
}

}  // namespace

INT_PTR RunCustomSizeDialog(HWND owner, QUINCEDEVMODE* copy) {
  CustomSizeDialog dialog(copy);
  return RunDialog(Ui().resources, core::kDialogCustomSize, owner, dialog, Ui().language);
}

}  // namespace driverui
