// The printer target: the printer list without fax printers, the default
// printer's preselection, the page's DEVMODE copy, the resolution reported
// to the parent and the commit with the printer's page facts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanner/panel/core/target_list.h"

namespace panel {

class ScanContext;

// What a printer's device context tells.
struct PrinterPage {
  int dpiX = 0, dpiY = 0;              // LOGPIXELSX, LOGPIXELSY
  int widthMm = 0, heightMm = 0;       // HORZSIZE, VERTSIZE
};

// The system's printers as the printer page asks for them.
class PrinterSource {
 public:
  virtual ~PrinterSource() = default;
  // The print dialog's default printer; false when there is none.
  virtual bool DefaultPrinter(std::string* name) = 0;
  // Local and connected printers in enumeration order.
  virtual std::vector<std::string> Printers() = 0;
  // A copy of the named printer's DEVMODE (dmSize + dmDriverExtra bytes);
  // false when it has none.
  virtual bool PrinterDevMode(const std::string& name, std::vector<std::uint8_t>* devmode) = 0;
  // Resolution from an information context made with `devmode` (empty: the
  // printer's own); false when none can be made.
  virtual bool Resolution(const std::string& name, const std::vector<std::uint8_t>& devmode, int* x, int* y) = 0;
  // Page facts from a device context made with `devmode`; false without one.
  virtual bool Page(const std::string& name, const std::vector<std::uint8_t>& devmode, PrinterPage* page) = 0;
};

// Printer names that hold "fax" in any case are no targets.
bool FaxPrinter(const std::string& name);

class PrinterTargetModel {
 public:
  // Lists the printers and selects the default one (else entry 0).
  void Fill(PrinterSource& source);
  const std::vector<std::string>& Printers() const { return printers_; }
  int Selected() const { return selected_; }
  std::string SelectedName() const;
  int TargetId() const { return printers_.empty() ? 0 : kTargetPrinter; }

  // The user picked `position`: the DEVMODE copy is dropped.
  void Pick(int position);
  // The larger of the selected printer's two resolutions (600 by 600 when
  // no information context can be made).
  int MaxResolution(PrinterSource& source) const;
  void Resolution(PrinterSource& source, int* x, int* y) const;
  // The DEVMODE copy to edit in the driver's dialog for the selected
  // printer (taken when missing or held for another printer); null when
  // the printer has none.
  std::vector<std::uint8_t>* DevModeForSetup(PrinterSource& source);
  const std::vector<std::uint8_t>& DevMode() const { return devmode_; }

  // 1 on success: job 0 prints on the selected printer with the copy as
  // extra data; the page facts go to the context.
  int Commit(ScanContext& ctx, PrinterSource& source, const std::string& catalogPath);

 private:
  std::vector<std::string> printers_;
  int selected_ = -1;
  std::vector<std::uint8_t> devmode_;
  std::string devmodeName_;
};

}  // namespace panel
