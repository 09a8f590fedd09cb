// The printer scan-to page (718): the printers without fax printers, the
// "Printer Setup" button with the driver's dialog, the resolution sent to
// the parent (code 92) and the commit with the DEVMODE.
#pragma once

#include "scanner/panel/core/target_printer.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/target_page.h"
#include "scanner/panel/shell/target_sources.h"

namespace panel::shell {

constexpr int kPrinterResolutionCode = 92;

class PrinterTargetPage : public TargetPage {
 public:
  // `source`: the printers the page asks (the system's by default).
  explicit PrinterTargetPage(PrinterSource* source = nullptr)
      : TargetPage(IDD_TARGET_PRINTER, {{IDC_TARGET_PRINTERS, 9184}}, {IDC_TARGET_PRINTERS}),
        source_(source ? source : &system_) {}
  int QueryTargetId() override { return model_.TargetId(); }
  int Commit(const std::string& catalogPath) override;
  void PrinterResolution(std::uint16_t* x, std::uint16_t* y);
  const PrinterTargetModel& Model() const { return model_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  // The driver's settings dialog; true when it ended with OK.
  virtual bool EditSettings(const std::string& printer, std::vector<std::uint8_t>* devmode);

 private:
  void SendResolution();
  void OnSetup();

  WindowsPrinters system_;
  PrinterSource* source_;
  PrinterTargetModel model_;
};

}  // namespace panel::shell
