// The main window's children as recording stand-ins.
#include "scanner/panel/tests/recording_parts.h"

#include <cstdio>

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/panel_dialog.h"

namespace panel::shell {
namespace {

// A static child: the rulers, and the preview with its text.
class StaticPart : public RecordingPart {
 public:
  // A failed CreateWindowExA leaves window_ null instead of throwing, so the factories below test
  // Window() before they hand the part out.
  StaticPart(HWND parent, int id, const RECT& r, const char* text, bool preview) : preview_(preview) {
    window_ = CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_SUNKEN, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // FALSE asks for no immediate redraw. Without an app object the control keeps its default
    // font.
    if (window_ && TheApp()) SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(TheApp()->PanelFont()), FALSE);
  }
  ~StaticPart() override {
    // Windows destroys child windows along with their parent, so the handle may already be dead
    // when the part is deleted; IsWindow keeps it from being destroyed twice.
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
  }
  HWND Window() const override { return window_; }
  void Code(int code, std::intptr_t value) override {
    received.emplace_back(code, value);
    // Each code is recorded first, whatever it is; only 48 and 61 also make the preview reread the
    // context, and a ruler just records them.
    if (preview_ && (code == 48 || code == 61)) ShowHeld();
  }
  void HalfTurn() override { received.emplace_back(-1, 0); }

 private:
  // What the preview holds, as the host link left it.
  void ShowHeld() {
    ScanContext* ctx = TheApp() ? TheApp()->Context() : nullptr;
    // With no app or no context the old text stays in place.
    if (ctx == nullptr) return;
    char text[160];
    const PreviewImageHeader& image = ctx->previewImage;
    // A held width of 255, height of 351 and resolution of 30 give "Preview 255 x 351 at 30 dpi";
    // a width of zero or less counts as no image.
    if (image.width > 0) {
      std::snprintf(text, sizeof(text), "Preview %d x %d at %d dpi", static_cast<int>(image.width),
                    static_cast<int>(image.height), ctx->GetPreviewResolution());
    } else {
      std::snprintf(text, sizeof(text), "No preview");
    }
    SetWindowTextA(window_, text);
  }

  HWND window_ = nullptr;
  bool preview_;
};

// A page or the toolbar from its template, painted in its layout's colour.
class DialogPart : public PanelDialog, public RecordingPart {
 public:
  DialogPart(int templateId, COLORREF colour) : PanelDialog(templateId), colour_(colour) {}
  HWND Window() const override { return Handle(); }
  void Code(int code, std::intptr_t value) override { received.emplace_back(code, value); }
  void RefreshCommonPage() override { received.emplace_back(-2, 0); }

 protected:
  // Enter and Esc reach a dialog as IDOK and IDCANCEL; the empty overrides make both do nothing
  // here.
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) {
      // Made on the first colour message and kept in the member, because Windows goes on painting
      // with the returned brush and does not free it.
      if (!brush_) brush_.Reset(CreateSolidBrush(colour_));
      // Text is drawn on the device context's own background colour, so it has to match the brush
      // or labels would show as boxes.
      SetBkColor(reinterpret_cast<HDC>(wParam), colour_);
      return reinterpret_cast<LRESULT>(brush_.Get());
    }
    return PanelDialog::WindowProc(message, wParam, lParam);
  }

 private:
  COLORREF colour_;
  qui::Brush brush_;
};

std::unique_ptr<PanelPart> MakePage(int templateId, COLORREF colour, HWND parent, POINT at) {
  auto page = std::make_unique<DialogPart>(templateId, colour);
  if (!page->Create(parent)) return nullptr;
  // SWP_NOSIZE makes the two zeros ignored, so the page keeps the size it was created with and
  // only moves to `at`.
  SetWindowPos(page->Handle(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return page;
}

}  // namespace

const std::vector<std::pair<int, std::intptr_t>>& Received(const PanelPart* part) {
  // Static, so the returned reference stays valid after the call. The cast gives null both for a
  // null part and for one of another type, and both end here.
  static const std::vector<std::pair<int, std::intptr_t>> none;
  const auto* recording = dynamic_cast<const RecordingPart*>(part);
  return recording ? recording->received : none;
}

// The anchor point is ignored. The starting text equals what ShowHeld writes when no image is
// held.
std::unique_ptr<PanelPart> RecordingParts::MakePreview(HWND parent, const RECT& rect, POINT) {
  auto part = std::make_unique<StaticPart>(parent, IDC_PREVIEW, rect, "No preview", true);
  if (part->Window() == nullptr) return nullptr;
  return part;
}

std::unique_ptr<PanelPart> RecordingParts::MakeRuler(HWND parent, const RECT& rect, bool vertical) {
  auto part =
      std::make_unique<StaticPart>(parent, vertical ? IDC_RULER_VERTICAL : IDC_RULER_HORIZONTAL, rect, "", false);
  if (part->Window() == nullptr) return nullptr;
  return part;
}

std::unique_ptr<PanelPart> RecordingParts::MakeWizardPage(HWND parent, POINT at) {
  return MakePage(IDD_WIZARD_PAGE, RGB(253, 226, 133), parent, at);
}

std::unique_ptr<PanelPart> RecordingParts::MakeClassicContainer(HWND parent, POINT at) {
  return MakePage(IDD_CLASSIC_TABS, RGB(173, 207, 247), parent, at);
}

// Unlike the pages, the toolbar is not moved after creation; a failed Create yields null and frees
// the part.
std::unique_ptr<PanelPart> RecordingParts::MakeToolbar(HWND owner) {
  auto toolbar = std::make_unique<DialogPart>(IDD_PREVIEW_TOOLBAR, RGB(248, 242, 213));
  if (!toolbar->Create(owner)) return nullptr;
  return toolbar;
}

}  // namespace panel::shell
