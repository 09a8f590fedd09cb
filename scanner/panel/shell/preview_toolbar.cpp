// The preview toolbar's buttons, their actions on the scan context, the
// codes they send and the rules that enable them.
#include "scanner/panel/shell/preview_toolbar.h"

#include "scanner/panel/core/panel_routes.h"
#include "scanner/panel/core/records.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/main_window.h"

namespace panel::shell {
namespace {

// Runs the floating palette of preview tools. A click is looked up in kButtons, Act changes the
// scan context, Toggle shows the pressed button, and Send passes the code to the owner window.
// Codes coming back through Code refresh the enabled states and the ruler tooltip. The button ids
// must stay consecutive, because creation and Toggle turn them into indexes of buttons_.
enum ToolbarButton : int {
  kSelect = IDC_TOOL_SELECT,
  kHand = IDC_TOOL_HAND,
  kZoomIn = IDC_TOOL_ZOOM_IN,
  kZoomScan = IDC_TOOL_ZOOM_SCAN,
  kZoomOut = IDC_TOOL_ZOOM_OUT,
  kRefresh = IDC_TOOL_REFRESH,
  kAdd = IDC_TOOL_ADD,
  kCopy = IDC_TOOL_COPY,
  kDelete = IDC_TOOL_DELETE,
  kNext = IDC_TOOL_NEXT,
  kClockwise = IDC_TOOL_CLOCKWISE,
  kCounterClockwise = IDC_TOOL_COUNTER_CLOCKWISE,
  kFlipHorizontal = IDC_TOOL_FLIP_HORIZONTAL,
  kFlipVertical = IDC_TOOL_FLIP_VERTICAL,
  kInvert = IDC_TOOL_INVERT,
  kRuler = IDC_TOOL_RULER,
  kHelp = IDC_TOOL_HELP,
  kAfterLast
};
static_assert(kAfterLast - kSelect == PreviewToolbar::kButtonCount);

constexpr int kNoToggle = 0;
constexpr int kJobLimit = 28;
constexpr int kRegionBitmap = 408;
constexpr BYTE kRegionTransparent = 255;

struct ButtonEntry {
  int id;
  int code;    // sent to the owner
  int toggle;  // the button then shown pressed
};
// A toggle of kSelect marks a one-time action that hands the pressed look back to the select
// button. kZoomScan has no toggle, so the button pressed before it keeps its look.
constexpr ButtonEntry kButtons[] = {
    {kSelect, 1, kSelect},          {kHand, 6, kHand},
    {kZoomIn, 8, kZoomIn},          {kZoomScan, kCodeZoomPreview, kNoToggle},
    {kZoomOut, 9, kZoomOut},        {kRefresh, kCodeRefresh, kSelect},
    {kAdd, 5, kAdd},                {kCopy, 2, kSelect},
    {kDelete, 3, kSelect},          {kNext, 12, kSelect},
    {kClockwise, kCodeTurnRight, kSelect}, {kCounterClockwise, kCodeTurnLeft, kSelect},
    {kFlipHorizontal, 11, kSelect}, {kFlipVertical, 10, kSelect},
    {kInvert, 15, kSelect},         {kRuler, kCodeRulersReset, kSelect},
    {kHelp, kCodeHelp, kSelect},
};
static_assert(sizeof(kButtons) / sizeof(kButtons[0]) == PreviewToolbar::kButtonCount);

// The ruler unit the button has switched to after the cycle: 54 follows 16.
constexpr int kCodeUnitChanged = 54;

// Gives null for an id outside the table. OnCommand tests for that before it calls Clicked, which
// dereferences the result unchecked.
const ButtonEntry* Entry(int id) {
  for (const ButtonEntry& e : kButtons)
    if (e.id == id) return &e;
  return nullptr;
}

bool KnownUnit(int unit) {
  return unit == kRulerHidden || unit == kRulerInch || unit == kRulerMillimetre || unit == kRulerPixel;
}

}  // namespace

BOOL PreviewToolbar::OnInitDialog() {
  for (int i = 0; i < kButtonCount; ++i) {
    const int id = kFirstButton + i;
    // Two columns at x 10 and 50, with rows 39 pixels apart: button 5 lands at x 50, y 33 + 2 * 39
    // = 111.
    HWND window = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, i % 2 == 0 ? 10 : 50,
                                  33 + (i / 2) * 39, 1, 1, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  nullptr, nullptr);
    auto* button = new CHoverBitmapButton();
    if (window == nullptr || !button->SubclassWindow(window)) {
      // The dialog does not own the button yet, so it is deleted here; the loops over buttons_
      // skip empty slots.
      delete button;
      continue;
    }
    buttons_[i] = button;
    AddToolTip(window, id);
    // Ownership passes to the dialog, and buttons_ keeps only a plain pointer. All buttons are
    // added before Wear, because SetSkin gives its pictures to the buttons owned by then.
    AddSkinButton(button);
  }
  if (context_) {
    const LayoutSkin& skin = SkinOfMode(context_->PanelMode());
    Wear(skin.toolbarSkin, skin.toolbarButtons);
  }
  // Windows owns the region once it is set, so it is not deleted here. A null region, from a
  // missing bitmap, leaves the palette a full rectangle.
  SetWindowRgn(Handle(), RegionFromBitmap(kRegionBitmap, kRegionTransparent), TRUE);
  Code(kCodeToolbarReload, 0);
  return TRUE;
}

// The skin number is recorded only after SetSkin succeeds, so a failed skin can be tried again,
// while the one already worn costs nothing.
void PreviewToolbar::Wear(int skin, const int buttons[4]) {
  if (skin == skin_ || !SetSkin(skin, buttons[0], buttons[1], buttons[2], buttons[3])) return;
  skin_ = skin;
  // The buttons are made a pixel square; their pictures give their size.
  for (CHoverBitmapButton* button : buttons_)
    if (button) button->SizeToBitmap();
}

// The reload code refreshes both the buttons and the ruler tooltip; the three codes tested first
// refresh the buttons alone, and other codes are ignored.
void PreviewToolbar::Code(int code, std::intptr_t) {
  if (code == kCodeToolbarJobs || code == 21 || code == kCodeScanEnabled) UpdateButtons();
  if (code != kCodeToolbarReload) return;
  UpdateButtons();
  const char* tip = context_ ? RulerButtonTip(context_->Common().unit) : nullptr;
  if (tip) ToolTip().UpdateTipText(tip, Button(kRuler));
}

bool PreviewToolbar::OnCommand(WORD id, WORD code, HWND control) {
  if (code == BN_CLICKED && Entry(id)) {
    Clicked(id);
    return true;
  }
  return PanelDialog::OnCommand(id, code, control);
}

// The order matters: the context is changed before the owner is told, so the owner finds the new
// state when the code arrives. A refusal by Act stops both the toggle and the code.
void PreviewToolbar::Clicked(int id) {
  const ButtonEntry& e = *Entry(id);
  if (!Act(id)) return;
  if (e.toggle != kNoToggle) Toggle(e.toggle);
  Send(e.code);
  if (id == kRuler) Send(kCodeUnitChanged);
}

// The button's own change to the scan context; false when the context
// refuses it (the button then does nothing more).
bool PreviewToolbar::Act(int id) {
  // Without a context, copy and delete are refused, while the other buttons still toggle and send
  // their codes.
  if (context_ == nullptr) return id != kCopy && id != kDelete;
  ScanContext& ctx = *context_;
  switch (id) {
    case kCopy: {
      JobRecord job;
      if (!ctx.GetJobRecord(&job, -1) || !ctx.AppendJob(&job)) return false;
      // The copy that brings the count to 28 switches off both ways of adding more. Two or more
      // jobs make delete and next useful again.
      if (ctx.GetJobCount() >= kJobLimit) Enable(kAdd, false), Enable(kCopy, false);
      Enable(kDelete, true), Enable(kNext, true);
      return true;
    }
    case kDelete:
      if (!ctx.RemoveJob(ctx.GetCurrentJob())) return false;
      if (ctx.GetJobCount() <= 1) Enable(kDelete, false), Enable(kNext, false);
      Enable(kAdd, true), Enable(kCopy, true);
      return true;
    case kNext:
      // Steps round the jobs: with three jobs, job 2 goes to (2 + 1) % 3 = 0. The count test keeps
      // the remainder from dividing by zero.
      if (ctx.GetJobCount() > 0) ctx.SetCurrentJob((ctx.GetCurrentJob() + 1) % ctx.GetJobCount());
      return true;
    case kClockwise: ChangeOrientation(TurnClockwise); return true;
    case kCounterClockwise: ChangeOrientation(TurnCounterClockwise); return true;
    case kFlipHorizontal: ChangeOrientation(FlipHorizontal); return true;
    case kFlipVertical: ChangeOrientation(FlipVertical); return true;
    case kInvert: {
      JobRecord job;
      if (!ctx.GetJobRecord(&job, -1)) return false;
      job.invert = job.invert ? 0 : 1;
      ctx.SetJobRecord(&job, -1);
      return true;
    }
    case kRuler: CycleRulerUnit(); return true;
    default: return true;
  }
}

// Reads the whole common record, replaces the turns and the mirror, and writes it back with the
// flag it came with, so the other fields survive.
void PreviewToolbar::ChangeOrientation(Orientation (*change)(Orientation)) {
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  context_->GetCommonInfo(&common, &flag);
  const Orientation o = change(Orientation{common.quarterTurns, common.mirror});
  common.quarterTurns = static_cast<std::uint16_t>(o.turns);
  common.mirror = static_cast<std::uint16_t>(o.mirror);
  context_->SetCommonInfo(common, flag);
}

void PreviewToolbar::CycleRulerUnit() {
  CommonInfoRecord common;
  std::uint8_t flag = 0;
  context_->GetCommonInfo(&common, &flag);
  const int before = common.unit;
  common.unit = static_cast<std::uint16_t>(NextRulerUnit(before));
  context_->SetCommonInfo(common, flag);
  // An unknown unit goes to hidden and keeps the tooltip it had.
  if (KnownUnit(before)) ToolTip().UpdateTipText(RulerButtonTip(common.unit), Button(kRuler));
}

// Clears every button first, so at most one is shown pressed; pushed_ takes the id even when that
// button's slot is empty.
void PreviewToolbar::Toggle(int id) {
  for (CHoverBitmapButton* button : buttons_)
    if (button) button->SetPushed(false);
  if (auto* pushed = buttons_[id - kFirstButton]) pushed->SetPushed(true);
  pushed_ = id;
}

// Each refresh returns the pressed look to select, even without a context. The enabled states then
// come from the job count, the job limit, the current target and whether a zoom is shown.
void PreviewToolbar::UpdateButtons() {
  Toggle(kSelect);
  if (context_ == nullptr) return;
  const ToolbarFacts facts = {context_->GetJobCount(), context_->Common().maxJobs, context_->GetJobTarget(-1),
                              context_->zoom != 0};
  const ToolbarEnables e = ToolbarEnableRules(facts);
  for (int id : {kAdd, kCopy}) Enable(id, e.addCopy);
  for (int id : {kDelete, kNext}) Enable(id, e.deleteNext);
  for (int id : {kClockwise, kCounterClockwise, kFlipHorizontal, kFlipVertical, kRefresh, kZoomScan})
    Enable(id, e.turnsAndScans);
}

void PreviewToolbar::Send(int code) {
  // SendMessage returns only after the owner has handled the code. With no owner the code is
  // dropped.
  if (HWND owner = GetWindow(Handle(), GW_OWNER)) SendMessageA(owner, kCodeDown, static_cast<WPARAM>(code), 0);
}

// The buttons are child windows with hit tests of their own, so they still take clicks although
// the dialog answers as a caption.
LRESULT PreviewToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The palette has no caption: any point of it drags it.
  if (message == WM_NCHITTEST) return HTCAPTION;
  return PanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
