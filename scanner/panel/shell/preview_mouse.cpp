// The preview window's pointer: cursors and hints, the tools' presses,
// drags and releases, zoom steps and the scroll bars.
#include <algorithm>
#include <cmath>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/shell/preview_window.h"
#include "shared/ui/module.h"

namespace panel::shell {
namespace {

// Turns pointer events on the preview into edits of the job frames, scrolling and zoom steps.
// Classify names what lies under a point; OnSetCursor uses that for the cursor and hint, and
// OnButtonDown stores it in tool_ for the length of the press. OnMouseMove then edits the current
// frame under an exclusive-or outline, and OnButtonUp reports the change and redraws. Positions
// are kept in preview pixels, converted from client pixels with the scroll and zoom.
enum CursorSlot { kCurMove = 0, kCurResize = 1, kCurRotate = 5, kCurHand = 13, kCurZoomIn, kCurZoomOut, kCurZoomNone,
                  kCurAdd, kCursorCount };
// Four resize slots from 1 and eight rotate slots from 5 end at 12, so the hand starts at 13 and
// the last single cursor is 17.
static_assert(kCursorCount == 18);

// Rotate cursors in the order right, upper right, top, upper left, left,
// lower left, bottom, lower right.
constexpr int kRotateCursors[8] = {608, 607, 603, 612, 606, 605, 613, 604};
// OnSetCursor picks from this run with the result of ResizeCursorClass, so the order must stay in
// step with it.
constexpr int kResizeCursors[4] = {32644, 32643, 32645, 32642};  // system WE, NESW, NS, NWSE

HCURSOR Panel(int id, LPCSTR fallback) {
  // The panel's own cursors; a system one stands in while one is missing.
  HCURSOR c = LoadCursorA(qui::ResourceInstance(), MAKEINTRESOURCEA(id));
  return c ? c : LoadCursorA(nullptr, fallback);
}

}  // namespace

void PreviewWindow::LoadCursors() {
  cursors_[kCurMove] = LoadCursorA(nullptr, MAKEINTRESOURCEA(32646));
  for (int i = 0; i < 4; ++i) cursors_[kCurResize + i] = LoadCursorA(nullptr, MAKEINTRESOURCEA(kResizeCursors[i]));
  for (int i = 0; i < 8; ++i) cursors_[kCurRotate + i] = Panel(kRotateCursors[i], MAKEINTRESOURCEA(32512));
  cursors_[kCurHand] = Panel(601, MAKEINTRESOURCEA(32646));
  cursors_[kCurZoomIn] = Panel(609, MAKEINTRESOURCEA(32512));
  cursors_[kCurZoomOut] = Panel(611, MAKEINTRESOURCEA(32512));
  cursors_[kCurZoomNone] = Panel(610, MAKEINTRESOURCEA(32512));
  cursors_[kCurAdd] = Panel(600, MAKEINTRESOURCEA(32515));
}

// An active tool other than select is returned unchanged. With select, the current job's frame is
// tested first, then the other jobs' frames, and a point on none of them is empty ground.
std::uint32_t PreviewWindow::Classify(int px, int py) const {
  if (tool_ != kToolSelect || ctx_ == nullptr) return tool_;
  const std::uint16_t hit = FrameEditor(*ctx_).HitTest(px, py);
  // Inside alone moves; the band along the edges, inside or out, resizes.
  if (hit == kHitInside) return kToolMoving;
  if (!(hit & kHitOutside) || (hit & 0xF)) {
    const unsigned edges = hit & 0xF;
    // A corner needs one bit out of 5 and one out of 10: edges 3 is a corner, edges 5 is not.
    // Rotation starts only outside a corner and when allowed; otherwise the same spot resizes.
    const bool corner = (edges & 5) && (edges & 10);
    if ((hit & kHitOutside) && corner && rotationAllowed_) return kToolRotating;
    if (edges) return kToolResizing | edges;
  }
  // Another job's frame: the first in job order whose test is not outside.
  const int dpi = ctx_->GetPreviewResolution() > 0 ? ctx_->GetPreviewResolution() : 30;
  for (int i = 0; i < ctx_->GetJobCount(); ++i) {
    if (i == ctx_->GetCurrentJob()) continue;
    double r[5];
    if (!GetJobOutputRectRaw(*ctx_, r, i)) continue;
    const Frame f = ToDisplay(Frame{r[0], r[1], r[2], r[3], r[4]}, OrientationOf(*ctx_));
    // Adding 0.5 before the cast rounds to the nearest pixel: 1.25 at 30 dpi is 37.5 and becomes
    // 38.
    const std::int32_t rect[4] = {static_cast<std::int32_t>(f.left * dpi + 0.5), static_cast<std::int32_t>(f.top * dpi + 0.5),
                                  static_cast<std::int32_t>(f.right * dpi + 0.5),
                                  static_cast<std::int32_t>(f.bottom * dpi + 0.5)};
    if (!(FrameGeometry().HitTest(rect, f.angle, px, py, 3) & kHitOutside)) return kToolOtherJob;
  }
  return kToolEmpty;
}

bool PreviewWindow::OnSetCursor(WPARAM, LPARAM lParam) {
  const int area = LOWORD(lParam);
  if (area == HTSIZE || area == HTHSCROLL || area == HTVSCROLL || ctx_ == nullptr) return false;
  SetFocus(Handle());
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(Handle(), &p);
  const int px = ToPreview(p.x, scrollX_, zoom_), py = ToPreview(p.y, scrollY_, zoom_);
  const std::uint32_t xy = ctx_->GetJobResolution(-1);
  const double dpi = Dpi();
  // The pointer's place in pixels of the job's own resolution, whose low word is x and high word
  // y. Client x 120 at zoom 2 and scroll 30 is preview pixel 90; at 30 dpi that is 3 inches, or
  // 1800 at 600 dpi.
  std::int32_t at[2] = {static_cast<std::int32_t>((p.x / zoom_ + scrollX_) / dpi * (xy & 0xFFFF)),
                        static_cast<std::int32_t>((p.y / zoom_ + scrollY_) / dpi * (xy >> 16))};
  // The array lives on this stack frame, so the receiver must read it during the call and not keep
  // the pointer.
  Notify(40, reinterpret_cast<std::intptr_t>(at));
  // Past the image's right or bottom edge the position is still reported, but no hint or cursor
  // follows.
  if (px >= imageW_ || py >= imageH_) return false;
  const std::uint32_t cls = Classify(px, py);
  HCURSOR cursor = nullptr;
  int hint = 0;
  const double minimum = MinimumZoomNow(true);
  if (cls == kToolMoving) hint = 29, cursor = cursors_[kCurMove];
  else if (cls & kToolResizing) {
    Frame f{};
    FrameEditor(*ctx_).Shown(&f);
    hint = 32, cursor = cursors_[kCurResize + ResizeCursorClass(f.angle, cls & 0xF)];
  } else if (cls == kToolRotating) {
    Frame f{};
    FrameEditor(*ctx_).Shown(&f);
    const double cx = (f.left + f.right) / 2 * dpi, cy = (f.top + f.bottom) / 2 * dpi;
    // Client y grows downwards, so cy - py turns it over and angles run counter-clockwise: a
    // pointer straight above the centre gives 90 degrees. The rotate cursors are listed in that
    // same direction.
    const double degrees = std::atan2(cy - py, px - cx) * 180.0 / kPanelPi;
    hint = 33, cursor = cursors_[kCurRotate + RotateCursorClass(f.angle, degrees)];
  } else if (cls == kToolOtherJob) hint = 31;
  else if (cls == kToolEmpty) hint = 28, cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32515));
  else if (cls == kToolAdd) hint = 34, cursor = cursors_[kCurAdd];
  else if (cls == kToolHand) hint = 35, cursor = cursors_[kCurHand];
  else if (cls == kToolZoomIn) {
    const bool most = zoom_ >= kMaxPreviewZoom;
    hint = most ? 37 : 36, cursor = cursors_[most ? kCurZoomNone : kCurZoomIn];
  } else if (cls == kToolZoomOut) {
    const bool least = zoom_ <= minimum;
    hint = least ? 39 : 38, cursor = cursors_[least ? kCurZoomNone : kCurZoomOut];
  }
  if (hint) Notify(hint, 0);
  if (cursor == nullptr) return false;
  SetCursor(cursor);
  return true;
}

// Adds a job whose area is a single point, both corners being the pressed spot turned into the
// stored orientation. The press can then go on as a drag.
void PreviewWindow::AddJobAt(int px, int py) {
  const double dpi = Dpi();
  const Frame stored = ToStored(Frame{px / dpi, py / dpi, px / dpi, py / dpi, 0.0}, OrientationOf(*ctx_));
  JobArea area{};
  area.left = area.right = stored.left;
  area.top = area.bottom = stored.top;
  ScanContext& ctx = *ctx_;
  const int added = ctx.AddJob(area, [&ctx](int index, const JobArea& a) {
    return SetJobArea(ctx, a.left, a.top, a.right, a.bottom, 0.0, index) != 0;
  });
  if (!added) {
    // Giving up the capture is also the signal to OnButtonDown that no job was added; it tests
    // GetCapture right after this call.
    ReleaseCapture();
    return;
  }
  tool_ = kToolSelect;
  Render();
  Repaint();
  Notify(20, 0);
}

void PreviewWindow::OnButtonDown(int x, int y) {
  SetCapture(Handle());
  // Timer 100 rests while the button is held; OnButtonUp starts it again.
  KillTimer(Handle(), 100);
  const int px = ToPreview(x, scrollX_, zoom_), py = ToPreview(y, scrollY_, zoom_);
  previousX_ = lastX_ = px;
  previousY_ = lastY_ = py;
  // These tools keep tool_ as it is; classifying would not change it, and pressTool_ is left
  // alone.
  if (ctx_ == nullptr || tool_ == kToolHand || tool_ == kToolZoomIn || tool_ == kToolZoomOut || tool_ == 0x200000 ||
      tool_ == 0x800000 || tool_ == 0x2000000)
    return;
  if (tool_ == kToolAdd) {
    AddJobAt(px, py);
    if (GetCapture() != Handle()) return;
  }
  // From here tool_ holds the action of this press, not the chosen tool. pressTool_ keeps the
  // first class, because a drag from empty ground changes tool_ on its way.
  tool_ = Classify(px, py);
  pressTool_ = tool_;
}

void PreviewWindow::OnMouseMove(int x, int y, bool leftDown) {
  const int px = ToPreview(x, scrollX_, zoom_), py = ToPreview(y, scrollY_, zoom_);
  lastX_ = px;
  lastY_ = py;
  if (!leftDown || ctx_ == nullptr) {
    previousX_ = px, previousY_ = py;
    return;
  }
  FrameEditor editor(*ctx_);
  if (tool_ == kToolHand) {
    // previousX_ and previousY_ are not advanced here, since the new scroll brings the grabbed
    // point back under the pointer. Grabbed at 100 and now at 90, the scroll grows by 10 and the
    // pointer reads 100 again.
    scrollX_ += previousX_ - px;
    scrollY_ += previousY_ - py;
    ImageSizeFromPreview();
    UpdateScrollBars();
    outline_.clear();
    Render();
    Repaint();
    return;
  }
  qui::ClientDC dc(Handle());
  // Must run before the frame is edited and drag_ rebuilt: only the same segments drawn again
  // restore the picture.
  DragOutline(dc.Get());  // erases the last one
  if (tool_ == kToolMoving) {
    editor.Move(px - previousX_, py - previousY_);
  } else if (tool_ & kToolResizing) {
    editor.Resize(static_cast<std::uint16_t>(tool_ & 0xF), px, py, previousX_, previousY_);
    SetCapture(Handle());
  } else if (tool_ == kToolRotating) {
    editor.Rotate(px, py, previousX_, previousY_);
  } else if (tool_ == kToolEmpty) {
    Notify(55, 0);
    editor.StartDraw(px, py);
    // The first move from empty ground starts a new frame; later moves of the same press drag its
    // right bottom corner through the resize branch.
    tool_ = kToolResizing | kHitRight | kHitBottom;
  }
  previousX_ = px, previousY_ = py;
  RebuildDragOutline();
  DragOutline(dc.Get());
}

// Stores the current frame's sides as client segments, four numbers each. A side wholly outside
// the client area is dropped, and with no frame shown the list stays empty, so DragOutline draws
// nothing.
void PreviewWindow::RebuildDragOutline() {
  drag_.clear();
  Frame f{};
  if (ctx_ == nullptr || !FrameEditor(*ctx_).Shown(&f)) return;
  std::int32_t c[8];
  FrameCorners(f, Dpi(), imageW_, imageH_, c);
  RECT rc;
  GetClientRect(Handle(), &rc);
  // The client rectangle excludes its right and bottom, so a width of 400 ends at column 399.
  const std::int32_t clip[4] = {0, 0, rc.right - 1, rc.bottom - 1};
  const FrameGeometry g;
  for (int k = 0; k < 4; ++k) {
    std::int32_t x0 = ToClient(c[2 * k], scrollX_, zoom_), y0 = ToClient(c[2 * k + 1], scrollY_, zoom_);
    // The remainder closes the outline: for k = 3 the indices 8 and 9 become 0 and 1, the first
    // corner.
    std::int32_t x1 = ToClient(c[(2 * k + 2) % 8], scrollX_, zoom_), y1 = ToClient(c[(2 * k + 3) % 8], scrollY_, zoom_);
    if (!g.ClipSegment(clip, &x0, &y0, &x1, &y1)) continue;
    drag_.insert(drag_.end(), {x0, y0, x1, y1});
  }
}

void PreviewWindow::DragOutline(HDC dc) const {
  // Exclusive-or with white: drawn twice, the picture comes back.
  const int old = SetROP2(dc, R2_XORPEN);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
  for (std::size_t i = 0; i + 3 < drag_.size(); i += 4) {
    MoveToEx(dc, drag_[i], drag_[i + 1], nullptr);
    // LineTo leaves out its end point, so a corner shared by two sides is not inverted twice and
    // lost.
    LineTo(dc, drag_[i + 2], drag_[i + 3]);
  }
  SelectObject(dc, pen);
  SetROP2(dc, old);
}

void PreviewWindow::OnButtonUp(int x, int y) {
  lastX_ = ToPreview(x, scrollX_, zoom_);
  lastY_ = ToPreview(y, scrollY_, zoom_);
  if (ctx_ != nullptr) {
    FrameEditor editor(*ctx_);
    if (tool_ & kToolResizing) editor.Normalize();
    const std::uint32_t t = tool_;
    // pressTool_ catches a press on empty ground, whose tool_ has become a resize if the pointer
    // moved.
    if (t == kToolMoving || (t & kToolResizing) || t == kToolRotating || pressTool_ == kToolEmpty) Notify(47, 0);
    if (t == kToolZoomIn || t == kToolZoomOut) ZoomStep(t == kToolZoomIn);
    if (t == kToolOtherJob) {
      const int current = ctx_->GetCurrentJob();
      for (int i = 0; i < ctx_->GetJobCount(); ++i) {
        if (i == current) continue;
        // FrameEditor works on the current job, so each candidate is made current for its test.
        // The first hit stays current; a miss puts the old job back.
        ctx_->SetCurrentJob(i);
        const bool hit = !(FrameEditor(*ctx_).HitTest(lastX_, lastY_) & kHitOutside);
        if (hit) break;
        ctx_->SetCurrentJob(current);
      }
      Code(4, 0);
    }
    // The hand and zoom tools stay chosen after a release; every other tool falls back to select.
    if (t != kToolHand && t != kToolZoomIn && t != kToolZoomOut) tool_ = kToolSelect;
  }
  pressTool_ = kToolSelect;
  drag_.clear();
  KillTimer(Handle(), 100);
  Render();
  SetTimer(Handle(), 100, 100, nullptr);
  Repaint();
  ReleaseCapture();
}

void PreviewWindow::ZoomStep(bool in) {
  // A step that leaves the zoom unchanged ends below without redrawing or notifying.
  const double minimum = MinimumZoomNow(!in);
  const double next = in ? ZoomInStep(zoom_, minimum) : ZoomOutStep(zoom_, minimum);
  if (next == zoom_) return;
  // Both scroll positions are worked out from the old zoom and the last pointer position, so zoom_
  // may change only after them.
  scrollX_ = ScrollAfterZoom(lastX_, scrollX_, zoom_, next);
  scrollY_ = ScrollAfterZoom(lastY_, scrollY_, zoom_, next);
  zoom_ = next;
  UpdateScrollBars();
  outline_.clear();
  FreeBuffer();
  Repaint();
  // The zoom is sent as a whole percentage: 1.5 goes as 150.
  Notify(58, static_cast<std::intptr_t>(zoom_ * 100));
}

void PreviewWindow::OnScroll(int bar, int request, int thumb) {
  ScrollAction action = ScrollAction::kOther;
  switch (request) {
    case SB_LINEUP: action = ScrollAction::kLineBack; break;
    case SB_LINEDOWN: action = ScrollAction::kLineOn; break;
    case SB_PAGEUP: action = ScrollAction::kPageBack; break;
    case SB_PAGEDOWN: action = ScrollAction::kPageOn; break;
    case SB_THUMBTRACK: action = ScrollAction::kTrack; break;
    case SB_THUMBPOSITION: action = ScrollAction::kThumb; break;
    default: return;
  }
  const ScrollBar& b = bar == SB_HORZ ? bars_.horizontal : bars_.vertical;
  int& pos = bar == SB_HORZ ? scrollX_ : scrollY_;
  // A hidden bar gets a maximum of 0, whatever its stored range.
  pos = ScrollTo(pos, b.shown ? b.max : 0, action, thumb);
  // The mask names only position and page, so the two zero range fields are ignored and the bar
  // keeps its range.
  SCROLLINFO si = {sizeof(si), SIF_POS | SIF_PAGE, 0, 0, 5, pos, 0};
  SetScrollInfo(Handle(), bar, &si, TRUE);
  (bar == SB_HORZ ? bars_.horizontal : bars_.vertical).pos = pos;
  // Both positions share one value, x in the low part: x 10 and y 2 give 131082.
  Notify(59, scrollX_ + scrollY_ * 65536);
  Render();
  Repaint();
}

}  // namespace panel::shell
