// The preview window's rendering, painting, codes and view state.
#include "scanner/panel/shell/preview_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/panel_routes.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/panel_controls.h"
#include "scanner/panel/shell/resolution_dialogs.h"

namespace panel::shell {
namespace {

// Renders the scan preview into a back buffer, blits that buffer on paint and draws the current
// job's moving outline straight onto the window. Commands come in as panel codes, by message or by
// a direct call, and change the tool, the view or the job areas before redrawing. An existing
// buffer is reused at its old size, so a change of size, turn or zoom has to free it first; the
// next paint then builds a new one. Scroll and zoom become final only after the scroll bar layout
// has run, because the layout may adjust both. While rows of a new preview arrive, strips go to
// the screen and into the buffer, and frames stay off.
constexpr UINT_PTR kAntTimer = 100;
constexpr UINT kPanelCode = WM_USER + 100;
// The upright window size, centred on centre_; an odd number of quarter turns exchanges the two.
constexpr int kWidth = 256, kHeight = 352;

// The cast to short keeps the sign: a pointer left of the client area arrives as -1, which LOWORD
// alone would turn into 65535.
int XOf(LPARAM l) { return static_cast<short>(LOWORD(l)); }
int YOf(LPARAM l) { return static_cast<short>(HIWORD(l)); }
// Bytes in one 24-bit DIB row, padded to a multiple of four as GDI requires: width 5 gives (15 +
// 3) & ~3 = 16.
int RowBytes(int width) { return (3 * width + 3) & ~3; }

// The displayed frame of job `index` in preview pixels; false without one.
bool Corners(const ScanContext& ctx, int index, int dpi, int w, int h, std::int32_t corners[8]) {
  double rect[5];
  if (!GetJobOutputRectRaw(ctx, rect, index)) return false;
  const Frame shown = ToDisplay(Frame{rect[0], rect[1], rect[2], rect[3], rect[4]}, OrientationOf(ctx));
  FrameCorners(shown, dpi, w, h, corners);
  return true;
}

// The points of the closed outline through four client corners, each edge
// clipped to `clip`, appended to `out` (edges top, right, bottom, left).
void EdgePoints(const std::int32_t c[8], const std::int32_t clip[4], std::vector<std::int32_t>& out) {
  const FrameGeometry g;
  for (int k = 0; k < 4; ++k) {
    // The modulo closes the outline: for k = 3 the end point is taken from c[0] and c[1], the
    // first corner.
    std::int32_t x0 = c[2 * k], y0 = c[2 * k + 1], x1 = c[(2 * k + 2) % 8], y1 = c[(2 * k + 3) % 8];
    if (!g.ClipSegment(clip, &x0, &y0, &x1, &y1)) continue;
    // Room for twice the longer axis plus two points, so an edge from (0, 0) to (10, 4) reserves
    // 22. RasterizeSegment puts the number really written into count, and the second resize trims
    // the rest.
    int count = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) * 2 + 2;
    const std::size_t at = out.size();
    out.resize(at + 2 * static_cast<std::size_t>(count));
    g.RasterizeSegment(x0, y0, x1, y1, out.data() + at, &count);
    out.resize(at + 2 * static_cast<std::size_t>(count));
  }
}

}  // namespace

PreviewWindow::PreviewWindow() = default;

PreviewWindow::~PreviewWindow() {
  // The window goes while the members still exist, so that OnDestroy can stop the timer and free
  // the buffer.
  if (Handle() && IsWindow(Handle())) DestroyWindow(Handle());
}

bool PreviewWindow::Create(HWND parent, const RECT& r, POINT centre) {
  static const char kClass[] = "ScanPanelPreview";
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  // Messages sent during creation get default handling; they reach WindowProc only once
  // SubclassWindow has succeeded below.
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);  // a second window finds it registered
  // Without an application the context stays null and no renderer is made. Render and the other
  // methods that need them return early then.
  ctx_ = TheApp() ? TheApp()->Context() : nullptr;
  if (ctx_) renderer_ = std::make_unique<PreviewRenderer>(*ctx_);
  HWND w = CreateWindowExA(0, kClass, "No preview", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PREVIEW)), wc.hInstance, nullptr);
  if (w == nullptr || !SubclassWindow(w)) return false;
  LoadCursors();
  SetTimer(w, kAntTimer, 100, nullptr);
  centre_ = centre;
  return true;
}

void PreviewWindow::OnDestroy() {
  KillTimer(Handle(), kAntTimer);
  FreeBuffer();
  Window::OnDestroy();
}

// A sent code has been handled by the parent when this returns; a posted one waits in the queue
// until the current work is done. Without a parent the code is dropped.
void PreviewWindow::Notify(int code, std::intptr_t value, bool post) const {
  HWND parent = GetParent(Handle());
  if (parent == nullptr) return;
  if (post) PostMessageA(parent, kPanelCode, static_cast<WPARAM>(code), static_cast<LPARAM>(value));
  else SendMessageA(parent, kPanelCode, static_cast<WPARAM>(code), static_cast<LPARAM>(value));
}

int PreviewWindow::Dpi() const {
  // Never returns zero or less, since RotationCheck divides by it.
  const int dpi = ctx_ ? ctx_->GetPreviewResolution() : 30;
  return dpi > 0 ? dpi : 30;
}

double PreviewWindow::MinimumZoomNow(bool zoomOut) const {
  if (ctx_ == nullptr) return 1.0;
  return MinimumZoom(DefaultPreviewDpi(*ctx_), Dpi(), zoomOut && ctx_->zoom != 0);
}

void PreviewWindow::SetTool(std::uint32_t tool) {
  // A resize or rotation in progress keeps its tool, so a code arriving in the middle of a drag
  // can't replace it. Resizing is tested as a bit because edge bits are added to it.
  if (tool == tool_ || (tool_ & kToolResizing) || tool_ == kToolRotating) return;
  tool_ = tool;
}

// bits_ points into the bitmap's own memory, so it has to be cleared together with the bitmap. A
// null bits_ is also what makes Render and OnPaint build a new buffer.
void PreviewWindow::FreeBuffer() {
  buffer_.Reset(nullptr);
  bits_ = nullptr;
  bufferW_ = bufferH_ = 0;
}

void PreviewWindow::Render() {
  if (ctx_ == nullptr) return;
  RECT rc;
  GetClientRect(Handle(), &rc);
  if (bits_ == nullptr) {
    int w = rc.right, h = rc.bottom;
    if (w <= 1 || h <= 1) return;
    if (zoom_ >= 1.0) {
      // Whole preview pixels fill the buffer's edges.
      const int m = static_cast<int>(zoom_) + 1;
      // Rounds up to a multiple of m: at zoom 2, m is 3 and a width of 256 becomes 258. The buffer
      // can therefore be larger than the client area.
      w = (w + m - 1) / m * m;
      h = (h + m - 1) / m * m;
    }
    BITMAPINFO bi = {};
    // The positive height makes the DIB bottom-up: the first row in memory is the lowest on
    // screen. MarkFrames and DrawRows count their rows accordingly.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr) return;
    buffer_.Reset(dib);
    bits_ = static_cast<std::uint8_t*>(bits);
    bufferW_ = w;
    bufferH_ = h;
  }
  const std::size_t bytes = static_cast<std::size_t>(RowBytes(bufferW_)) * bufferH_;
  std::memset(bits_, 0, bytes);
  RenderRequest r;
  r.left = scrollX_;
  r.top = scrollY_;
  r.width = bufferW_;
  r.height = bufferH_;
  r.buffer = bits_;
  r.bufferBytes = bytes;
  r.zoom = zoom_;
  r.jobTables = !running_;
  r.threshold = r.turn = r.originMirror = true;
  GdiFlush();
  const bool drawn = renderer_->RenderPreview(r) != 0;
  PostSaturationNotice(Handle(), *ctx_);
  // After a failed render the earlier outline and drag points stay as they were.
  if (!drawn) return;
  outline_.clear();
  drag_.clear();
  if (running_) return;
  MarkFrames();
}

// The other jobs' frames are written as white pixels into the buffer and last until the next
// render. The current job's frame goes into outline_ instead, so the timer can animate it without
// touching the buffer.
void PreviewWindow::MarkFrames() {
  RECT rc;
  GetClientRect(Handle(), &rc);
  const int dpi = Dpi(), current = ctx_->GetCurrentJob();
  // Inclusive limits, hence the -1, taken from the smaller of client and buffer because rounding
  // for zoom can make the buffer the larger one.
  const std::int32_t inner[4] = {0, 0, std::min<std::int32_t>(rc.right, bufferW_) - 1,
                                 std::min<std::int32_t>(rc.bottom, bufferH_) - 1};
  const std::int32_t full[4] = {0, 0, rc.right, rc.bottom};
  std::vector<std::int32_t> points;
  for (int i = 0; i < ctx_->GetJobCount(); ++i) {
    // While the context is zoomed, only the current job's frame is shown.
    if (i != current && ctx_->zoom != 0) continue;
    std::int32_t c[8];
    if (!Corners(*ctx_, i, dpi, imageW_, imageH_, c)) continue;
    for (int k = 0; k < 8; k += 2) {
      // The corners are in pixels of the displayed image; scroll and zoom are applied here, so the
      // outline is valid only until the view changes.
      c[k] = ToClient(c[k], scrollX_, zoom_);
      c[k + 1] = ToClient(c[k + 1], scrollY_, zoom_);
    }
    if (i == current) {
      EdgePoints(c, full, outline_);
      continue;
    }
    points.clear();
    EdgePoints(c, inner, points);
    const int stride = RowBytes(bufferW_);
    for (std::size_t p = 0; p + 1 < points.size(); p += 2) {
      const int x = points[p], y = points[p + 1];
      if (x < 0 || y < 0 || x >= bufferW_ || y >= bufferH_) continue;
      // Row y from the top lies at bufferH_ - 1 - y in memory: in a buffer 352 high, y = 0 is row
      // 351. Three bytes of 255 make one white pixel.
      std::memset(bits_ + static_cast<std::size_t>(bufferH_ - 1 - y) * stride + 3 * x, 255, 3);
    }
  }
}

void PreviewWindow::DrawAnts(HDC dc) const {
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  // p / 2 is the point's number along the outline; changing the phase shifts the black and white
  // pattern along it.
  for (std::size_t p = 0; p + 1 < outline_.size(); p += 2)
    SetPixelV(dc, outline_[p], outline_[p + 1], AntIsWhite(phase_, static_cast<int>(p / 2)) ? white : black);
}

bool PreviewWindow::OnPaint() {
  qui::PaintDC paint(Handle());
  // A freed buffer is rebuilt here, which also refills outline_ before the ants are drawn.
  if (bits_ == nullptr) Render();
  if (bits_) {
    qui::MemoryDC memory(paint.Get());
    qui::SelectGuard keep(memory.Get(), buffer_.Get());
    BitBlt(paint.Get(), 0, 0, bufferW_, bufferH_, memory.Get(), 0, 0, SRCCOPY);
  }
  // Must follow the blit, which would otherwise cover the outline.
  DrawAnts(paint.Get());
  phase_ = (phase_ + 1) % 10;
  return true;
}

void PreviewWindow::OnTimer(UINT_PTR id) {
  if (id != kAntTimer) return;
  // Ten phases at 100 ms each make one cycle a second, apart from the extra step each paint adds.
  phase_ = (phase_ + 1) % 10;
  // Only the outline's pixels are drawn again, never the buffer.
  qui::ClientDC dc(Handle());
  DrawAnts(dc.Get());
}

// UpdateWindow has a visible window painted before this returns, so a caller that freed the buffer
// normally finds a new one afterwards.
void PreviewWindow::Repaint() {
  InvalidateRect(Handle(), nullptr, FALSE);
  UpdateWindow(Handle());
}

void PreviewWindow::ImageSizeFromPreview() {
  if (ctx_ == nullptr || ctx_->previewImage.width <= 0) return;
  imageW_ = ctx_->previewImage.width;
  imageH_ = ctx_->previewImage.height;
  // The stored image is not turned, so an odd count exchanges the sides: 255 x 350 is shown as 350
  // x 255. Without a preview the previous size stays.
  if (ctx_->Common().quarterTurns & 1) std::swap(imageW_, imageH_);
}

void PreviewWindow::UpdateScrollBars() {
  RECT rc;
  GetWindowRect(Handle(), &rc);
  // The bars' room comes out of the window, not out of the current client.
  RECT client = {0, 0, rc.right - rc.left, rc.bottom - rc.top};
  bars_ = LayoutScrollBars(imageW_, imageH_, zoom_, MinimumZoomNow(false), client.right, client.bottom,
                           GetSystemMetrics(SM_CXVSCROLL), scrollX_, scrollY_);
  // The layout's results replace the wished-for values. Callers set zoom and scroll first, then
  // call this, and render only afterwards.
  zoom_ = bars_.zoom;
  scrollX_ = bars_.x;
  scrollY_ = bars_.y;
  const ScrollBar* bars[2] = {&bars_.horizontal, &bars_.vertical};
  for (int i = 0; i < 2; ++i) {
    // A bar's thumb stops a page short of its maximum: the maximum given to
    // it lies a page less one beyond the last scroll position, so that the
    // thumb can stand at every position the view takes.
    const int reach = bars[i]->shown ? bars[i]->page - 1 : 0;
    // With a page of 100 and a last position of 200, the maximum becomes 299, and Windows lets the
    // thumb go to 299 - 100 + 1 = 200.
    SCROLLINFO si = {sizeof(si), SIF_ALL | SIF_DISABLENOSCROLL, bars[i]->min, bars[i]->max + reach,
                     static_cast<UINT>(bars[i]->page), bars[i]->pos, 0};
    // SIF_DISABLENOSCROLL would keep an unneeded bar visible but greyed, so a hidden bar is set
    // without it.
    if (!bars[i]->shown) si.fMask = SIF_ALL;
    ShowScrollBar(Handle(), i == 0 ? SB_HORZ : SB_VERT, bars[i]->shown);
    SetScrollInfo(Handle(), i == 0 ? SB_HORZ : SB_VERT, &si, TRUE);
  }
  // Both positions travel in one value, y in the upper half: x = 10 and y = 3 give 196618.
  Notify(59, scrollX_ + scrollY_ * 65536);
  // The zoom as a whole percentage, 150 for 1.5.
  Notify(58, static_cast<std::intptr_t>(zoom_ * 100), true);
}

void PreviewWindow::ResetView() {
  zoom_ = 1.0;
  scrollX_ = scrollY_ = 0;
  // The image size has to be current before UpdateScrollBars lays out the bars from it.
  ImageSizeFromPreview();
  outline_.clear();
  drag_.clear();
  FreeBuffer();
  UpdateScrollBars();
  Repaint();
}

void PreviewWindow::ShowHeld() {
  if (ctx_ == nullptr) return;
  char text[160];
  const PreviewImageHeader& image = ctx_->previewImage;
  // Shows the stored size, so quarter turns don't exchange the two numbers.
  if (image.width > 0)
    std::snprintf(text, sizeof(text), "Preview %d x %d at %d dpi", static_cast<int>(image.width),
                  static_cast<int>(image.height), ctx_->GetPreviewResolution());
  else
    std::snprintf(text, sizeof(text), "No preview");
  SetWindowTextA(Handle(), text);
}

// Frames may stand at an angle only while both resolutions, packed in the low and high words, are
// equal; 300 with 600 forbids it. Slanted frames are then set upright, and the buffer is rebuilt
// to show them.
void PreviewWindow::RotationCheck() {
  if (ctx_ == nullptr) return;
  const std::uint32_t xy = ctx_->GetJobResolution(-1);
  rotationAllowed_ = (xy & 0xFFFF) == (xy >> 16);
  if (!rotationAllowed_) {
    // The shown image in inches: 255 pixels at 30 dpi are 8.5.
    const double wIn = static_cast<double>(imageW_) / Dpi(), hIn = static_cast<double>(imageH_) / Dpi();
    const double bedW = ctx_->GetBedWidth(), bedH = ctx_->GetBedHeight();
    for (int i = 0; i < ctx_->GetJobCount(); ++i) {
      double r[5];
      if (!GetJobOutputRectRaw(*ctx_, r, i) || IsSmallAngle(r[4], 2.22e-16)) continue;
      const double right = std::min({r[2], bedW, wIn}), bottom = std::min({r[3], bedH, hIn});
      // First tries the frame's own edges at angle 0, cut to the bed and the image. If that area
      // is refused, the box around the slanted frame is used instead.
      if (!SetJobArea(*ctx_, std::max(r[0], 0.0), std::max(r[1], 0.0), right, bottom, 0.0, i)) {
        Frame f{r[0], r[1], r[2], r[3], r[4]};
        FrameGeometry().BoundingBox(&f);
        SetJobArea(*ctx_, f.left, f.top, f.right, f.bottom, 0.0, i);
      }
    }
  }
  outline_.clear();
  FreeBuffer();
  Repaint();
}

void PreviewWindow::SquareFrames() {
  for (int i = 0; ctx_ && i < ctx_->GetJobCount(); ++i) {
    double r[5];
    // The first job that can't be read or set ends the loop; the parent is told with code 47 all
    // the same.
    if (!GetJobOutputRectRaw(*ctx_, r, i)) break;
    SquareFrame(r[0], r[1], r[2], r[3]);
    if (!SetJobArea(*ctx_, r[0], r[1], r[2], r[3], r[4], i)) break;
  }
  Notify(47, 0);
}

void PreviewWindow::PlaceWindow() {
  // Also catches the initial centre of -1, -1. A window whose left or top would be at zero or less
  // isn't moved: the centre must be at least 129 across and 177 down.
  if (centre_.x - kWidth / 2 <= 0 || centre_.y - kHeight / 2 <= 0) return;
  SetWindowPos(Handle(), nullptr, centre_.x - kWidth / 2, centre_.y - kHeight / 2, kWidth, kHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ImageSizeFromPreview();
  UpdateScrollBars();
}

void PreviewWindow::QuarterTurn(bool clockwise) {
  // The count is already the new one: the preview's size as shown now. A
  // view reset under that count (the window opening over saved turns) has
  // taken it turned already, so an exchange would stand it upright again.
  if (ctx_ != nullptr && ctx_->previewImage.width > 0) ImageSizeFromPreview();
  else std::swap(imageW_, imageH_);
  const bool odd = ctx_ && (ctx_->Common().quarterTurns & 1);
  const int w = odd ? kHeight : kWidth, h = odd ? kWidth : kHeight;
  if (centre_.x - w / 2 <= 0 || centre_.y - h / 2 <= 0) return;
  SetWindowPos(Handle(), nullptr, centre_.x - w / 2, centre_.y - h / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // bars_ still describes the layout before the turn, so this asks whether the old view was
  // scrollable.
  if (bars_.horizontal.shown) {
    RECT rc;
    GetClientRect(Handle(), &rc);
    // Copies are needed because each new position comes from the other old one, and the first
    // assignment would overwrite it.
    const int oldX = scrollX_, oldY = scrollY_;
    const int across = static_cast<int>(rc.right / zoom_), down = static_cast<int>(rc.bottom / zoom_);
    // The region in view stays in view: a clockwise turn takes old y to the
    // right edge, a counter-clockwise one old x to the bottom.
    if (clockwise) scrollX_ = imageW_ - across - oldY, scrollY_ = oldX;
    else scrollX_ = oldY, scrollY_ = imageH_ - down - oldX;
  }
  UpdateScrollBars();
  FreeBuffer();
  Repaint();
}

void PreviewWindow::HalfTurn() {
  if (centre_.x - kWidth / 2 <= 0 || centre_.y - kHeight / 2 <= 0) return;
  SetWindowPos(Handle(), nullptr, centre_.x - kWidth / 2, centre_.y - kHeight / 2, kWidth, kHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ImageSizeFromPreview();
  if (bars_.horizontal.shown) {
    // The region in view turned half round: mirrored in the room the bars
    // leave (each bar and its 2-pixel edge).
    const int across = kWidth - (bars_.vertical.shown ? GetSystemMetrics(SM_CXVSCROLL) + 2 : 0);
    const int down = kHeight - (GetSystemMetrics(SM_CYHSCROLL) + 2);
    // With an image 255 wide, 118 pixels in view and a scroll of 40, the mirrored position is 255
    // - 118 - 40 = 97.
    scrollX_ = imageW_ - static_cast<int>(across / zoom_) - scrollX_;
    scrollY_ = imageH_ - static_cast<int>(down / zoom_) - scrollY_;
  }
  UpdateScrollBars();
  FreeBuffer();
  Repaint();
}

void PreviewWindow::Code(int code, std::intptr_t value) {
  (void)value;
  switch (code) {
    case 1: case 2: case 16: case 17: SetTool(kToolSelect); break;
    case 3:
      KillTimer(Handle(), kAntTimer);
      if (tool_ == 0x20000) tool_ = kToolSelect;
      outline_.clear();
      drag_.clear();
      Render();
      Repaint();
      SetTimer(Handle(), kAntTimer, 100, nullptr);
      Notify(49, 0);
      SetTool(kToolSelect);
      break;
    case 4: case 12:
      SetTool(kToolSelect);
      Render();
      Repaint();
      Notify(49, 0, true);
      break;
    case 5: SetTool(kToolAdd); break;
    case 6: SetTool(kToolHand); break;
    case 8: SetTool(kToolZoomIn); break;
    case 9: SetTool(kToolZoomOut); break;
    // Render has to be called explicitly: Repaint alone would blit the existing buffer with its
    // old contents.
    case 10: case 11: case 15: SetTool(kToolSelect); Render(); Repaint(); break;
    // 14 turns clockwise, 13 counter-clockwise.
    case 13: case 14: SetTool(kToolSelect); QuarterTurn(code == 14); break;
    case 48:
      // Cleared before ResetView, whose repaint would otherwise leave out the frames. ResetView in
      // turn precedes RotationCheck, which needs the new image size.
      running_ = false;
      rowCounter_ = 0;
      SetTool(kToolSelect);
      ResetView();
      RotationCheck();
      ShowHeld();
      break;
    case 61: RotationCheck(); ShowHeld(); break;
    case 51: case 56: SetTool(kToolSelect); Render(); Repaint(); break;
    case 82: SquareFrames(); Render(); Repaint(); break;
    case 24: case 41: case 42: case 43: case 44: case 45: case 46: case 87: case 91: Render(); Repaint(); break;
    case 83: PlaceWindow(); break;
    default: break;
  }
}

// Draws the next `count` rows below those already shown; rowCounter_ is the first missing row,
// counted from the top.
void PreviewWindow::DrawRows(std::uint32_t count) {
  // The preview being taken decides, not the one shown: a reflective full
  // preview of at most 30 dpi.
  if (ctx_ == nullptr || ctx_->SourceType() != 1 || ctx_->pendingZoom != 0 || ctx_->fullPreviewResolution > 30) return;
  // A counter of zero marks the first strip of a new preview, which resets zoom, scroll and
  // buffer.
  if (rowCounter_ == 0) {
    running_ = true;  // no frames over the arriving rows
    ResetView();
    ShowHeld();
  }
  // The repaint in ResetView may not have built a buffer, for example while the window is hidden.
  if (bits_ == nullptr) Render();
  if (bits_ == nullptr || count == 0 || count > static_cast<std::uint32_t>(bufferH_)) return;
  // Only the arrived strip is rendered and drawn.
  const int rows = static_cast<int>(count);
  BITMAPINFO bi = {};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bufferW_, rows, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(RowBytes(bufferW_)) * rows);
  RenderRequest r;
  r.top = static_cast<std::int32_t>(rowCounter_);
  r.width = bufferW_;
  r.height = rows;
  r.buffer = strip.data();
  r.bufferBytes = strip.size();
  r.turn = r.originMirror = r.threshold = true;
  if (renderer_->RenderPreview(r)) {
    qui::ClientDC dc(Handle());
    SetDIBitsToDevice(dc.Get(), 0, static_cast<int>(rowCounter_), bufferW_, rows, 0, 0, 0, rows, strip.data(), &bi,
                      DIB_RGB_COLORS);
    // Into the back buffer too: a repaint while the preview arrives keeps
    // the rows drawn so far.
    const std::size_t stride = static_cast<std::size_t>(RowBytes(bufferW_));
    for (int j = 0; j < rows; ++j) {
      const int y = static_cast<int>(rowCounter_) + j;  // from the top
      if (y >= bufferH_) break;
      // Both bitmaps are bottom-up. For 8 rows arriving at row 16 of a buffer 352 high, the
      // strip's top row is its memory row 7 and goes to buffer row 335.
      std::memcpy(bits_ + static_cast<std::size_t>(bufferH_ - 1 - y) * stride,
                  strip.data() + static_cast<std::size_t>(rows - 1 - j) * stride, stride);
    }
  }
  const int height = ctx_->previewImage.height > 0 ? ctx_->previewImage.height : 1;
  // Wraps to zero at the full height, so 342 + 8 of 350 rows makes the next strip start a new
  // preview. The counter moves on even if the strip failed to render. A missing height counts as 1
  // to avoid dividing by zero.
  rowCounter_ = (rowCounter_ + count) % static_cast<std::uint32_t>(height);
}

LRESULT PreviewWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kPanelCode: Code(LOWORD(wParam), lParam); return 1;
    case WM_USER + 101: return 1;
    case kSaturationNotice: TellSaturationTableMissing(Handle(), *ctx_); return 0;
    // The buffer fits only the old client size; the next paint builds one for the new size.
    // Showing or hiding a scroll bar can lead here too.
    case WM_SIZE: FreeBuffer(); break;
    // Reports the background as erased, since the blit in OnPaint covers it and erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      if (OnSetCursor(wParam, lParam)) return TRUE;
      break;
    case WM_LBUTTONDOWN: OnButtonDown(XOf(lParam), YOf(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(XOf(lParam), YOf(lParam), (wParam & MK_LBUTTON) != 0); return 0;
    case WM_LBUTTONUP: OnButtonUp(XOf(lParam), YOf(lParam)); return 0;
    case WM_HSCROLL: OnScroll(SB_HORZ, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_VSCROLL: OnScroll(SB_VERT, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    default: break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
