// The preview window (control 733): the rendered preview in a back buffer,
// every job's frame on it with the current one's marching ants, the tools
// (select, add, hand, zoom in and out), zoom steps and scroll bars, rows
// drawn as they arrive, and the quarter-turn relayout.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "scanner/panel/core/frame_display.h"
#include "scanner/panel/core/preview_render.h"
#include "scanner/panel/core/preview_view.h"
#include "scanner/panel/shell/panel_parts.h"
#include "shared/ui/gdi.h"
#include "shared/ui/window.h"

namespace panel::shell {

// Tool state words.
enum PreviewTool : std::uint32_t {
  kToolSelect = 0,
  kToolMoving = 0x10000,
  kToolRotating = 0x40000,
  kToolAdd = 0x80000,
  kToolHand = 0x100000,
  kToolZoomIn = 0x400000,
  kToolZoomOut = 0x1000000,
  kToolOtherJob = 0x4000000,
  kToolEmpty = 0x8000000,
  kToolResizing = 0x10000000,  // plus the edge bits
};

class PreviewWindow : public qui::Window, public PanelPart {
 public:
  PreviewWindow();
  ~PreviewWindow() override;
  bool Create(HWND parent, const RECT& rect, POINT centre);

  HWND Window() const override { return Handle(); }
  void Code(int code, std::intptr_t value) override;
  void HalfTurn() override;
  void DrawRows(std::uint32_t count) override;

  // For tests: state the window shows.
  double Zoom() const { return zoom_; }
  std::uint32_t Tool() const { return tool_; }
  POINT ScrollPosition() const { return POINT{scrollX_, scrollY_}; }
  int OutlinePoints() const { return static_cast<int>(outline_.size() / 2); }
  std::uint32_t RowsDrawn() const { return rowCounter_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  bool OnPaint() override;
  void OnDestroy() override;

 private:
  // Painting and rendering (preview_window.cpp).
  void Render();
  void Repaint();
  void FreeBuffer();
  void MarkFrames();
  void DrawAnts(HDC dc) const;
  void ResetView();
  void UpdateScrollBars();
  void ImageSizeFromPreview();
  void RotationCheck();
  void SquareFrames();
  void QuarterTurn(bool clockwise);
  void PlaceWindow();
  void ShowHeld();
  void SetTool(std::uint32_t tool);
  void Notify(int code, std::intptr_t value, bool post = false) const;
  int Dpi() const;
  double MinimumZoomNow(bool zoomOut) const;

  // Pointer, tools and scrolling (preview_mouse.cpp).
  bool OnSetCursor(WPARAM wParam, LPARAM lParam);
  void OnButtonDown(int x, int y);
  void OnMouseMove(int x, int y, bool leftDown);
  void OnButtonUp(int x, int y);
  void OnScroll(int bar, int request, int thumb);
  void ZoomStep(bool in);
  std::uint32_t Classify(int px, int py) const;
  void AddJobAt(int px, int py);
  void DragOutline(HDC dc) const;
  void RebuildDragOutline();
  void LoadCursors();

  ScanContext* ctx_ = nullptr;
  std::unique_ptr<PreviewRenderer> renderer_;
  qui::Bitmap buffer_;
  std::uint8_t* bits_ = nullptr;
  int bufferW_ = 0, bufferH_ = 0;
  int scrollX_ = 0, scrollY_ = 0;
  int imageW_ = 255, imageH_ = 350;
  double zoom_ = 1.0;
  std::vector<std::int32_t> outline_;  // x, y pairs
  int phase_ = 0;
  std::uint32_t tool_ = kToolSelect;
  std::uint32_t pressTool_ = kToolSelect;
  int previousX_ = 0, previousY_ = 0;
  int lastX_ = 0, lastY_ = 0;  // last pointer, preview pixels
  std::vector<std::int32_t> drag_;  // segment ends
  bool rotationAllowed_ = true;
  std::uint32_t rowCounter_ = 0;
  bool running_ = false;
  POINT centre_ = {-1, -1};
  HCURSOR cursors_[18] = {};
  ScrollLayout bars_;
};

}  // namespace panel::shell
