// The custom paper size dialog (108) on the main page's working copy.
#include <windows.h>
#include <commctrl.h>

#include "printer/ui/core/custom_size_model.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/help.h"
#include "printer/ui/shell/main_page.h"

namespace driverui {
namespace {

enum DialogEnd : INT_PTR { kEndOk = 1, kEndCancel = 2 };

std::u16string UnitText(HWND dialog, bool inches) {
  wchar_t text[64] = {};
  GetDlgItemTextW(dialog, inches ? IDC_UNIT_INCH : IDC_UNIT_MM, text, 64);
  return std::u16string(text, text + lstrlenW(text));
}

int Position(HWND dialog, int trackbar) {
  return static_cast<int>(SendDlgItemMessageW(dialog, trackbar, TBM_GETPOS, 0, 0));
}

void ShowLabel(HWND dialog, int trackbar) {
  const bool inches = MainSession().inches;
  const std::u16string label = core::CustomSizeLabel(Position(dialog, trackbar), inches, UnitText(dialog, inches));
  const std::wstring text(label.begin(), label.end());
  SetDlgItemTextW(dialog, trackbar == IDC_WIDTH ? IDC_WIDTH_LABEL : IDC_LENGTH_LABEL, text.c_str());
}

void ShowUnit(HWND dialog) {
  const bool inches = MainSession().inches;
  CheckRadioButton(dialog, IDC_UNIT_MM, IDC_UNIT_INCH, inches ? IDC_UNIT_INCH : IDC_UNIT_MM);
  for (int trackbar : {IDC_WIDTH, IDC_LENGTH}) {
    SendDlgItemMessageW(dialog, trackbar, TBM_SETLINESIZE, 0, core::CustomLineSize(inches));
    ShowLabel(dialog, trackbar);
  }
}

void SetTrackbar(HWND dialog, int id, const core::TrackRange& range, int position) {
  SendDlgItemMessageW(dialog, id, TBM_SETRANGEMIN, FALSE, range.minimum);
  SendDlgItemMessageW(dialog, id, TBM_SETRANGEMAX, FALSE, range.maximum);
  SendDlgItemMessageW(dialog, id, TBM_SETTICFREQ, static_cast<WPARAM>(range.tick), 0);
  SendDlgItemMessageW(dialog, id, TBM_SETPAGESIZE, 0, range.tick);
  SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, position);
}

void Open(HWND dialog, const QUINCEDEVMODE& copy) {
  const core::StoreLists& lists = MainSession().lists;
  std::int32_t width = devmode::kFallbackDefaults.paperWidth, length = devmode::kFallbackDefaults.paperLength;
  if (!lists.forms.empty()) {
    const core::FormEntry& first = lists.forms.front();
    width = core::FormTenthMm(first, first.width);
    length = core::FormTenthMm(first, first.length);
  }
  const core::CustomSize size = core::StartCustomSize(copy, width, length);
  SetTrackbar(dialog, IDC_WIDTH, core::kCustomWidthRange, size.width);
  SetTrackbar(dialog, IDC_LENGTH, core::kCustomLengthRange, size.length);
  ShowUnit(dialog);
}

}  // namespace

INT_PTR CALLBACK CustomSizeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      if (lParam != 0) Open(dialog, *reinterpret_cast<const QUINCEDEVMODE*>(lParam));
      AttachDialogHelp(dialog);
      return TRUE;
    case WM_HSCROLL: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id == IDC_WIDTH || id == IDC_LENGTH) ShowLabel(dialog, id);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      auto* copy = reinterpret_cast<QUINCEDEVMODE*>(GetWindowLongPtrW(dialog, DWLP_USER));
      if ((id == IDC_UNIT_MM || id == IDC_UNIT_INCH) && HIWORD(wParam) == BN_CLICKED &&
          MainSession().inches != (id == IDC_UNIT_INCH)) {
        MainSession().inches = id == IDC_UNIT_INCH;
        ShowUnit(dialog);
      } else if (id == IDOK) {
        if (copy != nullptr) core::StoreCustomSize({Position(dialog, IDC_WIDTH), Position(dialog, IDC_LENGTH)}, copy);
        EndDialog(dialog, kEndOk);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, kEndCancel);
      }
      return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return DialogHelpMessage(dialog, message, lParam) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

}  // namespace driverui
