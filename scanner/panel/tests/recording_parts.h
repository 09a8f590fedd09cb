// Stand-ins of the main window's children for its own tests: they record
// the internal codes they get; the preview shows what the store holds.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "scanner/panel/shell/panel_parts.h"

namespace panel::shell {

// A part that keeps the codes it got (-1 a half turn, -2 a refresh of the
// Common Job Settings page).
class RecordingPart : public PanelPart {
 public:
  std::vector<std::pair<int, std::intptr_t>> received;
};

// What `part` got; empty for a part that records nothing.
const std::vector<std::pair<int, std::intptr_t>>& Received(const PanelPart* part);

// Every child a recording stand-in; the small dialogs real.
class RecordingParts : public PanelParts {
 public:
  std::unique_ptr<PanelPart> MakePreview(HWND parent, const RECT& rect, POINT anchor) override;
  std::unique_ptr<PanelPart> MakeRuler(HWND parent, const RECT& rect, bool vertical) override;
  std::unique_ptr<PanelPart> MakeWizardPage(HWND parent, POINT at) override;
  std::unique_ptr<PanelPart> MakeClassicContainer(HWND parent, POINT at) override;
  std::unique_ptr<PanelPart> MakeToolbar(HWND owner) override;
  void SkinToolbar(PanelPart&, int, const int[4]) override {}
};

}  // namespace panel::shell
