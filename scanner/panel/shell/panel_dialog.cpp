// The panel's dialog base: skins, owned buttons, tooltips and the drawing
// requests passed down to the controls and menus that draw themselves.
#include "scanner/panel/shell/panel_dialog.h"

#include "scanner/panel/core/region_runs.h"
#include "scanner/panel/shell/owner_draw_menu.h"
#include "scanner/panel/shell/panel_app.h"
#include "shared/ui/module.h"

namespace panel::shell {

// Runs a skinned dialog: it paints the skin bitmap as its face, owns the added buttons and hands
// drawing requests to the controls and menus that draw themselves. The scan context is taken from
// the application object once, on construction, and is null if there is none yet. Buttons are kept
// in the order they were added, and SetSkin relies on that order to match image ids to buttons.
// Tooltips can be added only after OnCreate has made the tooltip window.
PanelDialog::PanelDialog(int templateId)
    : qui::Dialog(templateId), context_(TheApp() ? TheApp()->Context() : nullptr) {}

PanelDialog::~PanelDialog() = default;

// Takes ownership. Kind 0 marks a button whose images SetSkin reloads, and its cast relies on only
// this method storing that kind.
void PanelDialog::AddSkinButton(CHoverBitmapButton* button) {
  if (button) owned_.push_back({std::unique_ptr<qui::Window>(button), 0});
}

// Takes ownership too, but kind 1 keeps its own look when the skin changes. It still uses up a
// place in the image numbering.
void PanelDialog::AddOwnedButton(qui::Window* button) {
  if (button) owned_.push_back({std::unique_ptr<qui::Window>(button), 1});
}

void PanelDialog::AddToolTip(HWND window, int entry) { tip_.AddTool(window, entry); }

void PanelDialog::SetToolTipText(HWND window, int entry) { tip_.UpdateTipText(entry, window); }

int PanelDialog::OnCreate(CREATESTRUCT* create) {
  const int result = qui::Dialog::OnCreate(create);
  // Needs the dialog's handle, so it follows the base class call.
  tip_.Create(Handle());
  return result;
}

bool PanelDialog::SetSkin(int skin, int normal, int hover, int pressed, int disabled) {
  // Loaded aside first, so a failure leaves the old skin and the buttons as they were.
  qui::Bitmap picture;
  if (!picture.Load(skin)) return false;
  skin_ = std::move(picture);
  BITMAP record;
  skin_.GetBitmap(&record);
  SetWindowPos(Handle(), nullptr, 0, 0, record.bmWidth, record.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const Owned& node : owned_) {
    if (node.kind == 0) {
      // The short pause shows a skin change as a run of button redraws.
      Sleep(10);
      auto* button = static_cast<CHoverBitmapButton*>(node.button.get());
      button->LoadBitmaps(normal, pressed, 0, disabled, hover);
      RedrawWindow(button->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // Runs for both kinds. With normal = 200 and the kinds 0, 1, 0, the first button loads 200 and
    // the third 202; 201 is skipped.
    ++normal, ++hover, ++pressed, ++disabled;
  }
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return true;
}

// Null if the resource is missing or yields no region data. Otherwise the caller owns the region
// until it passes it on, for example to SetWindowRgn.
HRGN PanelDialog::RegionFromBitmap(int bitmap, BYTE transparent) {
  HINSTANCE module = qui::ResourceInstance();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(bitmap), MAKEINTRESOURCEA(2));  // RT_BITMAP
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return nullptr;
  const std::vector<std::uint8_t> data =
      RegionDataFromDib(static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found), transparent);
  if (data.empty()) return nullptr;
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

bool PanelDialog::OnPaint() {
  // Leaves before PaintDC begins painting, so the update region is still intact for whoever paints
  // instead.
  if (!skin_) return false;
  qui::PaintDC paint(Handle());
  BITMAP record;
  skin_.GetBitmap(&record);
  qui::MemoryDC memory(paint.Get());
  qui::SelectGuard select(memory.Get(), skin_.Get());
  // A mirrored window keeps its face as drawn: its controls sit where the
  // unmirrored face has room for them.
  BitBlt(paint.Get(), 0, 0, record.bmWidth, record.bmHeight, memory.Get(), 0, 0, SRCCOPY | NOMIRRORBITMAP);
  return true;
}

LRESULT PanelDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Must come first: for a menu hwndItem holds a menu handle, not a window. The cast below gives
    // null for a control that is not OwnerDrawn, and the base class then gets the message.
    if (item->CtlType == ODT_MENU) return OwnerDrawMenu::DrawMenuItem(*item) ? TRUE : FALSE;
    if (auto* drawn = dynamic_cast<OwnerDrawn*>(qui::Window::FromHandle(item->hwndItem))) {
      drawn->DrawItem(*item);
      return TRUE;
    }
  }
  if (message == WM_MEASUREITEM) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (item->CtlType == ODT_MENU && OwnerDrawMenu::MeasureMenuItem(item)) return TRUE;
  }
  return qui::Dialog::WindowProc(message, wParam, lParam);
}

bool PanelDialog::PreTranslateMessage(MSG* message) {
  // Accelerators go first, so that the dialog's own key handling cannot swallow them.
  if (TheApp() && TheApp()->TranslateAccelerators(message)) return true;
  return qui::Dialog::PreTranslateMessage(message);
}

}  // namespace panel::shell
