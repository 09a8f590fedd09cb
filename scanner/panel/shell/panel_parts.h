// The main window's children that take internal codes: the preview window,
// the two rulers, the wizard page, the classic tab container and the
// toolbar, and the dialogs it runs. PanelParts makes them: the DLL's are
// PanelLayouts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

namespace panel::shell {

class PanelPart {
 public:
  virtual ~PanelPart() = default;
  virtual HWND Window() const = 0;
  // An internal code (WM_USER+100's wParam and lParam).
  virtual void Code(int code, std::intptr_t value) = 0;
  // The preview's half turn; the rulers and pages have none.
  virtual void HalfTurn() {}
  // A batch of preview rows arrived (the preview draws them at once).
  virtual void DrawRows(std::uint32_t count) { Code(48, static_cast<std::intptr_t>(count)); }
  // The Common Job Settings page of the classic container refreshes.
  virtual void RefreshCommonPage() {}
  // A layout page with a printer target reads the printer's settings again.
  virtual void RecheckPrinter() {}
};

// The main window's dialogs that come with their own windows.
enum class PanelDialogKind { kPreviewResolution, kAutoFunction, kScannerInfo, kEngineOptions };

class PanelParts {
 public:
  virtual ~PanelParts() = default;
  // The preview window as child 733 of `parent` at `rect`; the anchor point
  // is the point its zoom keeps in place.
  virtual std::unique_ptr<PanelPart> MakePreview(HWND parent, const RECT& rect, POINT anchor) = 0;
  virtual std::unique_ptr<PanelPart> MakeRuler(HWND parent, const RECT& rect, bool vertical) = 0;
  // The layout pages, children of `parent` at `at`, not yet shown.
  virtual std::unique_ptr<PanelPart> MakeWizardPage(HWND parent, POINT at) = 0;
  virtual std::unique_ptr<PanelPart> MakeClassicContainer(HWND parent, POINT at) = 0;
  // The floating toolbar, a top-level palette that `owner` (the main
  // window) owns and that sends its codes there.
  virtual std::unique_ptr<PanelPart> MakeToolbar(HWND owner) = 0;
  // The toolbar's skin and its buttons' first pictures.
  virtual void SkinToolbar(PanelPart& toolbar, int skin, const int buttons[4]) = 0;
  // Runs the dialog modally over `owner`; true when it ended with OK. These
  // run the small dialogs (Auto function, Scanner Info, engine options).
  virtual bool RunDialog(PanelDialogKind kind, HWND owner);
};

}  // namespace panel::shell
