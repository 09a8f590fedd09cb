// The panel's own controls: bitmap buttons with a hover image, flat colour
// buttons, the icon-only tab control, the status bar in the layout's colour
// and the tooltip whose texts pass through the panel's translation.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "shared/ui/gdi.h"
#include "shared/ui/window.h"

namespace panel {
class ScanContext;
}

namespace panel::shell {

// A control its parent asks to draw itself (WM_DRAWITEM passed down).
class OwnerDrawn {
 public:
  virtual ~OwnerDrawn() = default;
  virtual void DrawItem(const DRAWITEMSTRUCT& item) = 0;
};

class CHoverBitmapButton : public qui::Window, public OwnerDrawn {
 public:
  ~CHoverBitmapButton() override;
  // Frees the images held and loads the given ones (0: none); false when
  // the normal image does not load (the button then holds none).
  bool LoadBitmaps(int normal, int pressed = 0, int focus = 0, int disabled = 0, int hover = 0);
  // The button takes the normal image's size, staying where it is.
  void SizeToBitmap();
  void SetPushed(bool pushed);
  // An icon drawn over the image; the button destroys it.
  void SetIcon(HICON icon);
  bool Hovering() const { return hovering_ != 0; }

  void DrawItem(const DRAWITEMSTRUCT& item) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool CursorInside(LPARAM lParam) const;
  void TrackMouse(LPARAM lParam);
  void FreeImages();

  int hovering_ = 0;
  int forcedPushed_ = 0;
  int held_ = 0;
  qui::Bitmap normal_, hover_, pressed_, disabled_, focus_;
  HICON icon_ = nullptr;
};

class CColorButton : public qui::Window, public OwnerDrawn {
 public:
  void SetColor(COLORREF colour) { colour_ = colour; }
  void DrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  COLORREF colour_ = RGB(255, 255, 255);
};

// Owner-drawn fixed tabs that show only their images.
class CPanelTabCtrl : public qui::Window, public OwnerDrawn {
 public:
  void DrawItem(const DRAWITEMSTRUCT& item) override;
  // After the tabs are inserted: the tooltip control gets one tool per tab,
  // its text asked of the parent, unless the tab control made its own.
  void TipEveryTab();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int tipped_ = 0;  // tools this class gave the tooltip control
};

class CPanelStatusBar : public qui::Window {
 public:
  static constexpr int kPanes = 10;
  static constexpr COLORREF kWizardColour = RGB(246, 185, 52);
  static constexpr COLORREF kClassicColour = RGB(248, 242, 213);

  CPanelStatusBar();
  // A status bar (no parent alignment) made as child `id` of `parent`.
  bool Create(HWND parent, int id);
  // Pane widths; -1 stretches a pane over what the others leave.
  void SetPanes(const int* widths, int count);
  void SetPaneText(int pane, const std::string& text);
  std::string PaneText(int pane) const;
  // Index 0-9 takes the icon id (0 none); the index is the result.
  int SetPaneIcon(int index, int iconId);
  // The width of `text` in the bar's font, in pixels.
  int TextWidth(const std::string& text) const;

 protected:
  bool OnPaint() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void Paint(HDC dc, const RECT& client);
  void PaintPane(HDC dc, int pane);

  HFONT font_ = nullptr;  // the application's, never deleted here
  WORD icons_[kPanes] = {};
  qui::Brush wizardBrush_, classicBrush_;
  int widths_[kPanes] = {};
  int paneCount_ = 0;
};

class CPanelToolTip {
 public:
  ~CPanelToolTip();
  bool Create(HWND parent);
  HWND Handle() const { return tip_; }
  // The text (or the string entry) translated and cut to 255 characters;
  // 0 when there is no application object or tooltip.
  LRESULT AddTool(HWND window, const std::string& text, const RECT* rect = nullptr, UINT_PTR id = 0);
  LRESULT AddTool(HWND window, int entry, const RECT* rect = nullptr, UINT_PTR id = 0);
  LRESULT UpdateTipText(const std::string& text, HWND window, UINT_PTR id = 0);
  LRESULT UpdateTipText(int entry, HWND window, UINT_PTR id = 0);
  // The tool's text as the control holds it.
  std::string TipText(HWND window, UINT_PTR id = 0) const;

 private:
  TOOLINFOA Tool(HWND window, UINT_PTR id, const RECT* rect) const;

  HWND tip_ = nullptr;
};

// True for a group box. A group box clears the ground under its caption
// with the brush its parent answers for statics: a hollow one leaves the
// frame line through the caption, so pages answer their solid brush.
bool IsGroupBox(HWND control);

// A string of the resource module translated, at most `capacity` - 1 bytes.
std::string LoadPanelString(int entry, std::size_t capacity = 260);
// A text translated in place into at most `capacity` - 1 bytes.
std::string TranslatePanelText(const std::string& text, std::size_t capacity = 260);

// Posted to a window that rendered a negative film: the message that
// sat121.bin is missing is shown from here, never from inside a paint.
constexpr UINT kSaturationNotice = WM_APP + 57;
void PostSaturationNotice(HWND window, const ScanContext& ctx);
// The message, once per opening, when the renderer found the table missing.
void TellSaturationTableMissing(HWND owner, ScanContext& ctx);

}  // namespace panel::shell
