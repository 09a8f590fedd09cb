// The printer's settings dialog that DocumentProperties shows for
// DM_IN_PROMPT: the record's public settings (orientation, copies) over the
// caller's window, in place of a driver's document property sheet, which
// the stand-in does not load.
#include "platform/winspool/drv/shell.h"

#include "platform/winspool/drv/settings_ids.h"
#include "shared/ui/dialog.h"

namespace qspool {
namespace {

constexpr UINT kMostCopies = 9999;

// Edits the record it is given; the caller hands it a copy.
class SettingsDialog : public qui::Dialog {
 public:
  SettingsDialog(const std::u16string& printer, DEVMODEW* dm)
      : Dialog(IDD_PRINTER_SETTINGS), printer_(printer), dm_(dm) {}

 protected:
  BOOL OnInitDialog() override {
    const std::u16string caption = printer_ + u" Document Properties";
    SetWindowTextW(Handle(), reinterpret_cast<const wchar_t*>(caption.c_str()));
    const std::u16string printer = u"Printer: " + printer_;
    SetDlgItemTextW(Handle(), IDC_SETTINGS_PRINTER, reinterpret_cast<const wchar_t*>(printer.c_str()));
    CheckRadioButton(Handle(), IDC_SETTINGS_PORTRAIT, IDC_SETTINGS_LANDSCAPE,
                     dm_->dmOrientation == DMORIENT_LANDSCAPE ? IDC_SETTINGS_LANDSCAPE : IDC_SETTINGS_PORTRAIT);
    SendDlgItemMessageW(Handle(), IDC_SETTINGS_COPIES, EM_LIMITTEXT, 4, 0);
    SetDlgItemInt(Handle(), IDC_SETTINGS_COPIES, dm_->dmCopies > 0 ? dm_->dmCopies : 1, FALSE);
    return TRUE;
  }

  void OnOK() override {
    BOOL number = FALSE;
    const UINT copies = GetDlgItemInt(Handle(), IDC_SETTINGS_COPIES, &number, FALSE);
    if (!number || copies < 1 || copies > kMostCopies) {
      MessageBoxW(Handle(), L"Copies must be a number from 1 to 9999.", L"Document Properties",
                  MB_OK | MB_ICONEXCLAMATION);
      SetFocus(GetDlgItem(Handle(), IDC_SETTINGS_COPIES));
      return;
    }
    const bool landscape = IsDlgButtonChecked(Handle(), IDC_SETTINGS_LANDSCAPE) == BST_CHECKED;
    dm_->dmOrientation = static_cast<short>(landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    dm_->dmCopies = static_cast<short>(copies);
    dm_->dmFields |= DM_ORIENTATION | DM_COPIES;
    EndDialog(IDOK);
  }

 private:
  std::u16string printer_;
  DEVMODEW* dm_;
};

}  // namespace

bool PromptSettings(HWND owner, const std::u16string& printer, Bytes* devmode) {
  std::size_t total = 0;
  if (!DevmodeExtent(devmode->data(), devmode->size(), &total) || total < sizeof(DEVMODEW)) return false;
  // The dialog edits a copy: a cancelled one leaves the record as it was.
  Bytes copy(*devmode);
  SettingsDialog dialog(printer, reinterpret_cast<DEVMODEW*>(copy.data()));
  if (dialog.DoModal(owner) != IDOK) return false;
  *devmode = copy;
  return true;
}

}  // namespace qspool
