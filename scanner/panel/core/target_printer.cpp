// The printer target's list, resolution and commit.
#include "scanner/panel/core/target_printer.h"

#include "scanner/panel/core/bindings.h"
#include "scanner/panel/core/scan_context.h"

namespace panel {
// The match is on any part of the name, so "Telefax 2" is left out too.
bool FaxPrinter(const std::string& name) { return LowerText(name).find("fax") != std::string::npos; }

void PrinterTargetModel::Fill(PrinterSource& source) {
  std::string preferred;
  // A fax printer as the system default counts as no default, since it will not be listed.
  if (!source.DefaultPrinter(&preferred) || FaxPrinter(preferred)) preferred.clear();
  printers_.clear();
  selected_ = -1;
  for (const std::string& name : source.Printers()) {
    if (FaxPrinter(name)) continue;
    // The index is the size before the push, a position in the filtered list. With printers Fax,
    // A, B and default B, selected_ becomes 1, not 2. The first match wins.
    if (selected_ < 0 && !preferred.empty() && LowerText(name) == LowerText(preferred))
      selected_ = static_cast<int>(printers_.size());
    printers_.push_back(name);
  }
  if (selected_ < 0 && !printers_.empty()) selected_ = 0;
}

std::string PrinterTargetModel::SelectedName() const {
  return selected_ >= 0 && selected_ < static_cast<int>(printers_.size()) ? printers_[static_cast<std::size_t>(selected_)]
                                                                          : std::string();
}

void PrinterTargetModel::Pick(int position) {
  // A position outside the list keeps both the selection and the DEVMODE copy.
  if (position < 0 || position >= static_cast<int>(printers_.size())) return;
  selected_ = position;
  devmode_.clear();
  devmodeName_.clear();
}

void PrinterTargetModel::Resolution(PrinterSource& source, int* x, int* y) const {
  const std::string name = SelectedName();
  const std::vector<std::uint8_t> none;
  // A DEVMODE belongs to one printer, so the copy is used only when its name matches the
  // selection; otherwise the empty vector asks for the printer's own settings.
  const bool own = !devmode_.empty() && LowerText(devmodeName_) == LowerText(name);
  if (name.empty() || !source.Resolution(name, own ? devmode_ : none, x, y)) *x = *y = 600;
}

int PrinterTargetModel::MaxResolution(PrinterSource& source) const {
  int x = 0, y = 0;
  Resolution(source, &x, &y);
  return x > y ? x : y;
}

std::vector<std::uint8_t>* PrinterTargetModel::DevModeForSetup(PrinterSource& source) {
  const std::string name = SelectedName();
  if (name.empty()) return nullptr;
  // Fill can change the selection without dropping the copy, so a copy held under another name is
  // discarded here.
  if (LowerText(name) != LowerText(devmodeName_)) {
    devmode_.clear();
    devmodeName_ = name;
  }
  if (devmode_.empty() && !source.PrinterDevMode(name, &devmode_)) return nullptr;
  // The caller edits the member itself, so changes made in the driver's dialog are what Commit
  // later writes.
  return &devmode_;
}

int PrinterTargetModel::Commit(ScanContext& ctx, PrinterSource& source, const std::string& catalogPath) {
  const std::string name = SelectedName();
  if (name.empty()) return 0;
  AppBaseInfo record = {};
  auto make = [&](CatalogLibrary& catalog, AppBaseInfo* r) {
    // The catalog's first printer record serves as the template; the selected printer's name and
    // DEVMODE are then laid over it.
    if (!FindClassRecord(catalog, appcat::kClassPrinter, r)) return false;
    // Called for its effect: it makes sure devmode_ belongs to the selected printer before Page
    // and the record use it.
    if (DevModeForSetup(source) == nullptr) return false;
    PrinterPage page;
    if (!source.Page(name, devmode_, &page)) return false;
    // Negative values become 0 before the cast, as -1 would otherwise turn into 4294967295.
    ctx.printerPageWidth = static_cast<std::uint32_t>(page.widthMm < 0 ? 0 : page.widthMm);
    ctx.printerPageHeight = static_cast<std::uint32_t>(page.heightMm < 0 ? 0 : page.heightMm);
    ctx.printerMaxX = static_cast<std::uint16_t>(page.dpiX < 0 ? 0 : page.dpiX);
    ctx.printerMaxY = static_cast<std::uint16_t>(page.dpiY < 0 ? 0 : page.dpiY);
    *r = WithExtraData(*r, devmode_.data(), static_cast<std::uint32_t>(devmode_.size()));
    // For a printer the path field carries the printer's name, cut to the field.
    SetField(r->szExePath, name);
    return true;
  };
  // The record is written after `make` has returned. Its marker points into devmode_, a member, so
  // the bytes are still there; a buffer local to the lambda would be gone.
  return CommitJobTarget(ctx, catalogPath, make, &record);
}

}  // namespace panel
