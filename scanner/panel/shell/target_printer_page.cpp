// The printer scan-to page.
#include "scanner/panel/shell/target_printer_page.h"

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {

// Lets the user pick a printer and edit its driver settings, and reports the printer's maximum
// resolution to the parent. OnInitDialog fills model_ from source_, and the combo box, tooltip and
// first report are all read back from the model. A new selection or an accepted settings dialog
// changes the model first and then sends the resolution again. Commit hands the model's choice to
// the catalog.
BOOL PrinterTargetPage::OnInitDialog() {
  if (!StartPage()) return FALSE;
  auto* setup = new CHoverBitmapButton;
  HWND button =
      CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 185, 35, 10, 10, Handle(),
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TARGET_PRINTER_SETUP)), nullptr, nullptr);
  if (button && setup->SubclassWindow(button)) {
    setup->LoadBitmaps(568, 561, 0, 567, 562);
    setup->SizeToBitmap();
    // Once SetWindowRgn succeeds the system owns the region, so it is not deleted here.
    if (HRGN region = RegionFromBitmap(568, 238)) SetWindowRgn(button, region, TRUE);
    AddSkinButton(setup);
    AddToolTip(button, 9286);
  } else {
    delete setup;
  }
  model_.Fill(*source_);
  for (const std::string& name : model_.Printers()) AddEntry(IDC_TARGET_PRINTERS, name);
  if (model_.Selected() >= 0)
    SendMessageA(Item(IDC_TARGET_PRINTERS), CB_SETCURSEL, static_cast<WPARAM>(model_.Selected()), 0);
  EnableWindow(Item(IDC_TARGET_PRINTERS), !model_.Printers().empty());
  SendResolution();
  ToolTip().AddTool(Item(IDC_TARGET_PRINTERS), model_.SelectedName());
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void PrinterTargetPage::SendResolution() {
  SendMessageA(GetParent(Handle()), kPageCommandMessage, kPrinterResolutionCode, model_.MaxResolution(*source_));
}

void PrinterTargetPage::PrinterResolution(std::uint16_t* x, std::uint16_t* y) {
  // 600 by 600 is the answer when the model leaves the two values untouched.
  int rx = 600, ry = 600;
  model_.Resolution(*source_, &rx, &ry);
  *x = static_cast<std::uint16_t>(rx);
  *y = static_cast<std::uint16_t>(ry);
}

bool PrinterTargetPage::EditSettings(const std::string& printer, std::vector<std::uint8_t>* devmode) {
  // The dialog comes from system_ even when the page was given another source_; a derived class
  // replaces it by overriding this method.
  return system_.EditDevMode(Handle(), printer, devmode);
}

void PrinterTargetPage::OnSetup() {
  std::vector<std::uint8_t>* devmode = model_.DevModeForSetup(*source_);
  if (devmode == nullptr) return;
  if (EditSettings(model_.SelectedName(), devmode)) SendResolution();
}

bool PrinterTargetPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_TARGET_PRINTERS && code == CBN_SELCHANGE) {
    // Pick comes first, because the tooltip text and the resolution sent below are both read from
    // the model's selection.
    model_.Pick(Selection(IDC_TARGET_PRINTERS));
    ToolTip().UpdateTipText(model_.SelectedName(), Item(IDC_TARGET_PRINTERS));
    SendResolution();
    return true;
  }
  if (id == IDC_TARGET_PRINTER_SETUP && code == BN_CLICKED) {
    OnSetup();
    return true;
  }
  return TargetPage::OnCommand(id, code, control);
}

int PrinterTargetPage::Commit(const std::string& catalogPath) {
  return model_.Commit(*context_, *source_, catalogPath);
}

}  // namespace panel::shell
