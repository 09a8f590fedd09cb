// The application object: made when the library loads, it owns the scan
// context for as long as the library stays loaded.
#include "scanner/panel/shell/panel_app.h"

#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/host_windows.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {
namespace {

// Creates the objects the panel shares for as long as it is loaded, and fits dialogs to the
// panel's font and scaling. InitInstance builds the context, then the link on top of it, then
// opens the preview store with both; ExitInstance takes them down so that nothing outlives what it
// refers to. ApplyPanelFont sets the font on a dialog and its descendants and scales their
// rectangles with scaling_.
LibraryBindings& ProcessLibraries() {
  static LibraryBindings libraries;
  return libraries;
}

HFONT MakePanelFont() {
  HDC screen = GetDC(nullptr);
  const int charset = screen ? GetTextCharset(screen) : DEFAULT_CHARSET;
  if (screen) ReleaseDC(nullptr, screen);
  // A negative height asks for characters 12 units high, not counting internal leading. The
  // charset follows the screen's, or the default when no screen context is available.
  return CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<DWORD>(charset), OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "Times New Roman");
}

// The window's rectangle in its parent's client coordinates, scaled.
void ScaleWindow(HWND window, const PanelScaling& scaling, int dpiX, int dpiY, UINT flags) {
  HWND parent = GetParent(window);
  if (parent == nullptr) return;
  RECT r;
  GetWindowRect(window, &r);
  // Two points are mapped, the top left and bottom right corners, because SetWindowPos expects a
  // child's position in its parent's client coordinates.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  std::int32_t rect[4] = {r.left, r.top, r.right, r.bottom};
  ScaleRect(scaling, dpiX, dpiY, rect);
  SetWindowPos(window, nullptr, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1], flags | SWP_NOZORDER);
}

struct ChildScaling {
  HFONT font;
  PanelScaling scaling;
  int dpiX, dpiY;
};

// EnumChildWindows also reaches nested children, and each is scaled relative to its own parent.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK ScaleChild(HWND child, LPARAM data) {
  const ChildScaling& c = *reinterpret_cast<ChildScaling*>(data);
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), TRUE);
  ScaleWindow(child, c.scaling, c.dpiX, c.dpiY, 0);
  return TRUE;
}

}  // namespace

PanelScaling DialogScaling(HWND dialog, bool thai) {
  // A rectangle of 4 by 8 dialog units maps to the font's average character width and height in
  // pixels, which the scaling functions take as input.
  RECT units = {0, 0, 4, 8};
  MapDialogRect(dialog, &units);
  LOGFONTA font = {};
  HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  // Height counts in either sign: -13 or 13 is large, -12 or 12 is not. A dialog without a font of
  // its own is not large.
  const bool largeFont =
      dialogFont && GetObjectA(dialogFont, sizeof(font), &font) && (font.lfHeight < -12 || font.lfHeight > 12);
  // The skin and the pages' place on it are in pixels, the pages in dialog
  // units: a dialog font wider than the one the skin was drawn for would
  // carry the pages past the window's edge.
  PanelScaling scaling;
  // Thai scaling applies even with a large font; otherwise a large font keeps the default scaling.
  if (thai)
    scaling = ThaiScaling(units.right, units.bottom);
  else if (!largeFont)
    scaling = SkinScaling(units.right, units.bottom);
  scaling.largeFont = largeFont ? 1 : 0;
  return scaling;
}

void ProcessPreviewStore::Open(ScanContext& context, HostLink& link) {
  store_.reset(new PreviewImageStore(context, files_));
  store_->Attach(&link);
}

bool PanelApp::InitInstance() {
  accelerators_ = LoadAcceleratorsA(Instance(), MAKEINTRESOURCEA(IDR_ACCELERATORS));
  font_ = MakePanelFont();
  context_.reset(new ScanContext(environment_ ? *environment_ : ProcessEnvironment(), ProcessLibraries()));
  link_.reset(new HostLink(*context_, ProcessHostEnvironment(), store_));
  // Opening needs both the context and the link, so it follows them; the context learns of the
  // store only once it is open.
  store_.Open(*context_, *link_);
  context_->SetPreviewStore(&store_);
  return true;
}

int PanelApp::ExitInstance() {
  // The context lets go of the store before the store closes, and the link goes before the context
  // it was built on.
  if (context_) context_->SetPreviewStore(nullptr);
  store_.Close();
  link_.reset();
  context_.reset();
  ProcessTranslator().UnbindPolyglot();
  if (font_) DeleteObject(font_);
  font_ = nullptr;
  return qui::App::ExitInstance();
}

bool PanelApp::TranslateAccelerators(MSG* message) {
  // Without a live main window there is no target for the commands, so the message is reported as
  // not translated.
  if (accelerators_ == nullptr || mainWindow_ == nullptr || !IsWindow(mainWindow_)) return false;
  return TranslateAcceleratorA(mainWindow_, accelerators_, message) != 0;
}

void PanelApp::ApplyPanelFont(HWND window) {
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  // 96 dots per inch stands in when no display context can be created.
  ChildScaling c = {font_, scaling_, 96, 96};
  if (HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {
    c.dpiX = GetDeviceCaps(display, LOGPIXELSX);
    c.dpiY = GetDeviceCaps(display, LOGPIXELSY);
    DeleteDC(display);
  }
  // The dialog is resized but stays where it is; its children are both moved and resized.
  ScaleWindow(window, scaling_, c.dpiX, c.dpiY, SWP_NOMOVE);
  EnumChildWindows(window, ScaleChild, reinterpret_cast<LPARAM>(&c));
}

}  // namespace panel::shell
