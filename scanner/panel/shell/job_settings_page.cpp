// The Common Job Settings page.
#include "scanner/panel/shell/job_settings_page.h"

#include <commctrl.h>

#include <cstdio>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/resolution_dialogs.h"
#include "scanner/panel/shell/small_dialog_windows.h"
#include "scanner/panel/shell/windows_environment.h"
#include "shared/ui/module.h"

namespace panel::shell {
namespace {

// Keeps a job's source, image type, resolution, descreen, output size, scale and dimensions in
// step with the controls that show them. LoadState copies the job into fields and RebuildLists
// fills the controls from them; each handler for a user's choice writes to the context and then
// notifies the parent by a code. Codes from above go through Command, which refreshes only the
// controls concerned. Since filling an edit looks like typing, live_ and notify_ are held at 0
// during such writes.
constexpr COLORREF kBackground = RGB(173, 207, 247);
constexpr int kHintMessage = WM_USER + 102;
constexpr int kOccasionWallpaper = 4;
constexpr int kAskBeforePreview = 0x20;
// The rows' pictures: static and icon.
constexpr int kRowIcons[][2] = {{IDC_JOB_SOURCE_ICON, 543},      {IDC_JOB_IMAGE_TYPE_ICON, 544},
                                {IDC_JOB_RESOLUTION_ICON, 545},  {IDC_JOB_DESCREEN_ICON, 546},
                                {IDC_JOB_OUTPUT_SIZE_ICON, 547}, {IDC_JOB_SCALE_ICON, 548},
                                {IDC_JOB_SIZE_ICON, 549},        {IDC_JOB_LINKAGE_ICON, 551}};
// Controls whose hint the page shows while the cursor is over them.
constexpr int kHinted[] = {IDC_JOB_IMAGE_TYPE, IDC_JOB_SOURCE, IDC_JOB_RESOLUTION, IDC_JOB_OUTPUT_SIZE,
                           IDC_JOB_DESCREEN,   IDC_JOB_SCALE,  IDC_JOB_LINKAGE,    IDC_JOB_UNIT,
                           IDC_JOB_WIDTH,      IDC_JOB_HEIGHT};

// Entry i gets string first + i, and the handlers read a selected index with that order in mind,
// so the lists must stay unsorted. The reset also throws away item data, including the enabled
// marks of the resolution list.
void Fill(HWND combo, int first, int count) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i)
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadPanelString(first + i).c_str()));
}

}  // namespace

CJobSettingsPage::~CJobSettingsPage() {
  if (background_) DeleteObject(background_);
}

// The caller's values serve as the starting numbers. A cancelled dialog returns false before they
// are touched.
bool CJobSettingsPage::AskCustomResolution(int* x, int* y, int highest) {
  CustomResolutionDialog dialog;
  dialog.SetValues(*x, *y, highest, 30);
  if (dialog.DoModal(Handle()) != IDOK) return false;
  return dialog.GetValues(x, y);
}

BOOL CJobSettingsPage::OnInitDialog() {
  if (TheApp() == nullptr || TheApp()->Context() == nullptr) return FALSE;
  TheApp()->ApplyPanelFont(Handle());
  context_ = TheApp()->Context();
  background_ = CreateSolidBrush(kBackground);
  for (const auto& row : kRowIcons) {
    // Shared icons belong to the system, so the page never destroys them.
    HANDLE icon = LoadImageA(qui::ResourceInstance(), MAKEINTRESOURCEA(row[1]), IMAGE_ICON, 16, 16, LR_SHARED);
    SendDlgItemMessageA(Handle(), row[0], STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  // The three controls are subclassed before RebuildLists, which works through their objects.
  resolution_.SubclassDlgItem(IDC_JOB_RESOLUTION, Handle());
  width_.SubclassDlgItem(IDC_JOB_WIDTH, Handle());
  height_.SubclassDlgItem(IDC_JOB_HEIGHT, Handle());
  LoadState();
  RebuildLists();
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

// A resolution travels as one 32-bit number with x in the low half and y in the high half: 600 by
// 1200 is 0x04B00258.
void CJobSettingsPage::LoadState() {
  const std::uint32_t pair = context_->GetJobResolution(-1);
  x_ = static_cast<int>(pair & 0xFFFF);
  y_ = static_cast<int>(pair >> 16);
  source_ = context_->SourceType();
  imageType_ = context_->GetJobImageType(-1);
  screen_ = context_->GetJobDescreen(-1);
  depth_ = context_->GetJobDepth(-1);
}

void CJobSettingsPage::FillResolutions() {
  HWND list = resolution_.Handle();
  Fill(list, 18, 12);
  entries_ = ResolutionEntries();
  // Bit 0 of an entry's item data marks it as enabled. All 12 start enabled, and
  // ApplyPrinterMaximum clears the ones beyond the printer.
  for (int i = 0; i < 12; ++i) SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(i), 1);
}

// Finds the entry for the job's resolution. The enabled flags are read back from the list each
// time, so a change of item data must be made before this call.
void CJobSettingsPage::ReselectResolution() {
  HWND list = resolution_.Handle();
  const bool printer = context_->GetJobTarget(-1) == kTargetPrinterJob;
  for (int i = 0; i < 12; ++i)
    entries_.enabled[i] = (SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) & 1) != 0;
  const ResolutionSelection s = SelectResolution(&entries_, x_, y_, printer, maximum_,
                                                 TranslatePanelText(kEqualResolutionFormat),
                                                 TranslatePanelText(kPairResolutionFormat));
  // At most one extra entry stands after the 12 fixed ones; the old one goes before a new one is
  // added. Its numbers are kept in customX_ and customY_, because its text alone could not give
  // them back when it is picked later.
  if (SendMessageA(list, CB_GETCOUNT, 0, 0) > 12) SendMessageA(list, CB_DELETESTRING, kExtraResolutionEntry, 0);
  if (entries_.count == 13) {
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries_.extraText.c_str()));
    SendMessageA(list, CB_SETITEMDATA, kExtraResolutionEntry, 1);
    customX_ = x_, customY_ = y_;
  }
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(s.index), 0);
  // The selection may settle on another resolution than the job's, for example under a printer's
  // limit, and the job is then brought into line with the list.
  if (s.moved) {
    x_ = s.x, y_ = s.y;
    context_->SetJobResolution(static_cast<std::uint32_t>(x_) | static_cast<std::uint32_t>(y_) << 16, -1, 1);
  }
}

void CJobSettingsPage::RebuildLists() {
  FillResolutions();
  ReselectResolution();
  // The entry a reload selects is the one a grey choice goes back to (not
  // one the jobs have left).
  const auto selected = static_cast<int>(SendMessageA(resolution_.Handle(), CB_GETCURSEL, 0, 0));
  if (selected >= 0 && selected != kCustomResolutionEntry) lastIndex_ = selected;
  EnableWindow(resolution_.Handle(), context_->Common().occasion != kOccasionWallpaper);

  Fill(Item(IDC_JOB_DESCREEN), 77, 4);
  // Descreening is offered only for reflective originals and not for image type 4. Otherwise the
  // list shows its first entry greyed, while the job's own setting is left alone.
  const bool descreen = source_ == kSourceReflective && imageType_ != 4;
  SendMessageA(Item(IDC_JOB_DESCREEN), CB_SETCURSEL, descreen ? static_cast<WPARAM>(DescreenEntry(screen_)) : 0, 0);
  EnableWindow(Item(IDC_JOB_DESCREEN), descreen);

  Fill(Item(IDC_JOB_IMAGE_TYPE), 34, 5);
  SendMessageA(Item(IDC_JOB_IMAGE_TYPE), CB_SETCURSEL, static_cast<WPARAM>(ImageTypeEntry(imageType_, depth_)), 0);

  Fill(Item(IDC_JOB_OUTPUT_SIZE), 39, 8);
  float sx = 1, sy = 1;
  int choice = 0;
  context_->GetJobOutputSize(-1, &sx, &sy, &choice);
  // The custom entry is present only while it is the job's choice, so it is added after the fixed
  // ones and before the selection is set.
  if (choice == kOutputSizeCustom)
    SendMessageA(Item(IDC_JOB_OUTPUT_SIZE), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadPanelString(29).c_str()));
  SendMessageA(Item(IDC_JOB_OUTPUT_SIZE), CB_SETCURSEL, static_cast<WPARAM>(choice), 0);

  Fill(Item(IDC_JOB_SOURCE), 58, context_->HasFilmUnit() ? 3 : 1);
  SendMessageA(Item(IDC_JOB_SOURCE), CB_SETCURSEL, static_cast<WPARAM>(SourceEntry(source_)), 0);
  // The source is locked only when the flag is set and a film unit is present; without the unit
  // there is just one entry anyway.
  EnableWindow(Item(IDC_JOB_SOURCE),
               !((context_->Common().optionFlags & kAskBeforePreview) && context_->HasFilmUnit()));

  // Keeps OnTypedSize from taking these writes for typing and changing the job in return.
  live_ = 0;
  RefreshEdits(true, true);
  live_ = 1;
  UpdateUnitLabel();
  SendMessageA(Item(IDC_JOB_SCALE), TBM_SETRANGE, FALSE, MAKELPARAM(25, 800));
  // The factor becomes a whole percent, rounded to nearest: 1.5 gives 150 and 0.333 gives 33.
  UpdateSlider(static_cast<int>(sx * 100 + 0.5f));
  CheckDlgButton(Handle(), IDC_JOB_LINKAGE, context_->linkage ? BST_CHECKED : BST_UNCHECKED);
}

// percent_ and the text keep the exact figure, while the trackbar holds its thumb within 25 to
// 800. For 1000 the thumb stands at 800 and the text says 1000%.
void CJobSettingsPage::UpdateSlider(int percent) {
  percent_ = percent;
  SendMessageA(Item(IDC_JOB_SCALE), TBM_SETPOS, TRUE, percent);
  char text[32];
  std::snprintf(text, sizeof(text), "%d%%", percent);
  SetDlgItemTextA(Handle(), IDC_JOB_SCALE_TEXT, text);
}

void CJobSettingsPage::UpdateUnitLabel() {
  const int unit = context_->Common().unit;
  const char* label = unit <= 1 ? "Inch" : (unit == 2 ? "mm" : "Pixel");
  SetDlgItemTextA(Handle(), IDC_JOB_UNIT, TranslatePanelText(label).c_str());
}

void CJobSettingsPage::RefreshEdits(bool width, bool height) {
  SizeField w, h;
  if (!SizeFields(*context_, &w, &h)) return;
  // The flags are restored to their old values, not set to 1, because RebuildLists and OnTypedSize
  // call this with live_ already at 0 and still need it so afterwards.
  const int oldNotify = notify_, oldLive = live_;
  notify_ = 0, live_ = 0;
  // A null pointer marks the edit to be left alone, which OnTypedSize uses to spare the one being
  // typed in.
  CNumericEdit* edits[2] = {width ? &width_ : nullptr, height ? &height_ : nullptr};
  const SizeField fields[2] = {w, h};
  for (int i = 0; i < 2; ++i) {
    if (!edits[i]) continue;
    const SizeField& f = fields[i];
    const std::int32_t type = f.integer ? kNumInt32 : kNumFloat64;
    const auto make = [&](double v) { return f.integer ? MakeInteger(type, static_cast<std::int64_t>(v)) : MakeReal(type, v); };
    edits[i]->Setup(make(f.value), make(f.minimum), make(f.maximum), make(f.value));
    edits[i]->SetValue(make(f.value), 1);
  }
  EnforceMinimumSizes(*context_);
  notify_ = oldNotify, live_ = oldLive;
}

// The maximum is kept even when the job does not go to a printer, as the custom resolution dialog
// reads it later. For a printer job the list is rebuilt first, which enables every entry again, so
// a higher maximum can free entries that a lower one had greyed. The marks then go into the list
// before the second selection reads them.
void CJobSettingsPage::ApplyPrinterMaximum(int maximum) {
  maximum_ = maximum;
  if (context_->GetJobTarget(-1) != kTargetPrinterJob) return;
  RebuildLists();
  ApplyPrinterLimit(&entries_, maximum);
  for (int i = 0; i < kResolutionPresetCount; ++i)
    if (!entries_.enabled[i]) SendMessageA(resolution_.Handle(), CB_SETITEMDATA, static_cast<WPARAM>(i), 0);
  ReselectResolution();
  lastIndex_ = StepDownToEnabled(entries_, lastIndex_);
}

// The code is sent, not posted, so the parent has dealt with it by the time this returns. The
// context must therefore be up to date before the call.
void CJobSettingsPage::Notify(int code, LPARAM value) {
  if (HWND parent = GetParent(Handle())) SendMessageA(parent, kCodeUp, static_cast<WPARAM>(code), value);
}

// Codes 48 and 90 reload everything and 93 only refills from the fields already held. The others
// touch just the part they concern, such as 54 and 61 for the unit label and sizes. Code 92
// carries the printer's maximum in the low 16 bits of its value.
void CJobSettingsPage::Command(int code, LPARAM value) {
  switch (code) {
    case 47: case 49: {
      const int percent = ApplyOutputSize(
          *context_, static_cast<int>(SendMessageA(Item(IDC_JOB_OUTPUT_SIZE), CB_GETCURSEL, 0, 0)), false);
      // A negative result means there is no new percentage to show, so the slider keeps its place.
      if (percent >= 0) UpdateSlider(percent);
      RefreshEdits(true, true);
      break;
    }
    case 48: case 90: LoadState(); RebuildLists(); break;
    case 93: RebuildLists(); break;
    case 51:
      EnableWindow(Item(IDC_JOB_DESCREEN), source_ == kSourceReflective && context_->GetJobImageType(-1) != 4);
      break;
    case 54: case 61: UpdateUnitLabel(); RefreshEdits(true, true); break;
    case 81:
      LoadState();
      ReselectResolution();
      EnableWindow(resolution_.Handle(), context_->Common().occasion != kOccasionWallpaper);
      break;
    case 84: LoadState(); ReselectResolution(); RefreshEdits(true, true); break;
    case 88:
      EnableWindow(Item(IDC_JOB_SOURCE),
                   !((context_->Common().optionFlags & kAskBeforePreview) && context_->HasFilmUnit()));
      break;
    case 92: ApplyPrinterMaximum(static_cast<int>(value & 0xFFFF)); break;
    default: break;
  }
}

void CJobSettingsPage::OnResolutionChosen() {
  const auto index = static_cast<int>(SendMessageA(resolution_.Handle(), CB_GETCURSEL, 0, 0));
  // A greyed entry can still be picked in a combo box, so the selection is moved back to a usable
  // one near the last good index, and the job is not changed.
  if (!resolution_.IsItemEnabled(index)) {
    SendMessageA(resolution_.Handle(), CB_SETCURSEL, static_cast<WPARAM>(ResolutionFallback(entries_, lastIndex_)), 0);
    return;
  }
  // The custom entry opens a dialog and is not a resolution in itself, so it is never remembered
  // as the place to return to.
  if (index != kCustomResolutionEntry) lastIndex_ = index;
  if (index == kCustomResolutionEntry) {
    int x = 75, y = 75;
    const bool printer = context_->GetJobTarget(-1) == kTargetPrinterJob;
    if (AskCustomResolution(&x, &y, printer ? maximum_ : 19200)) {
      x_ = x, y_ = y;
      HWND list = resolution_.Handle();
      if (SendMessageA(list, CB_GETCOUNT, 0, 0) > 12) SendMessageA(list, CB_DELETESTRING, kExtraResolutionEntry, 0);
      const std::string text = ExtraResolutionText(kEqualResolutionFormat, kPairResolutionFormat, x, y);
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      SendMessageA(list, CB_SETITEMDATA, kExtraResolutionEntry, 1);
      SendMessageA(list, CB_SETCURSEL, kExtraResolutionEntry, 0);
      customX_ = x, customY_ = y;
    } else {
      // After a cancel x_ and y_ are unchanged, so this selects the entry the job had before. The
      // code below then stores the same resolution again.
      ReselectResolution();
    }
  } else if (index < kResolutionPresetCount) {
    // A preset stands for the same resolution both ways. The branch after it is the extra entry,
    // whose two values were saved when it was added.
    x_ = y_ = kResolutionPresets[index];
  } else {
    x_ = customX_, y_ = customY_;
  }
  context_->SetJobResolution(static_cast<std::uint32_t>(x_) | static_cast<std::uint32_t>(y_) << 16, -1, 1);
  Notify(61, 0);
  // Notify reaches only the parent, so the page handles the same code itself to bring the unit
  // label and the size edits up to date.
  Command(61, 0);
}

// Entries 3 and 4 need the user's consent first. The fields still hold the old type and depth at
// that point, so a refusal can set the list back from them.
void CJobSettingsPage::OnImageTypeChosen() {
  const auto entry = static_cast<int>(SendMessageA(Item(IDC_JOB_IMAGE_TYPE), CB_GETCURSEL, 0, 0));
  if (entry == 3 || entry == 4) {
    C48BitsModeDlg dialog;
    if (entry == 4) dialog.Set16BitMode();
    if (dialog.DoModal(Handle()) != IDOK) {
      SendMessageA(Item(IDC_JOB_IMAGE_TYPE), CB_SETCURSEL, static_cast<WPARAM>(ImageTypeEntry(imageType_, depth_)), 0);
      return;
    }
  }
  ImageTypeOfEntry(entry, &imageType_, &depth_);
  context_->SetJobImageType(imageType_, -1, 1);
  context_->SetJobDepth(depth_, -1, 1);
  if (imageType_ == 4) SendMessageA(Item(IDC_JOB_DESCREEN), CB_SETCURSEL, 0, 0);
  EnableWindow(Item(IDC_JOB_DESCREEN), imageType_ != 4);
  if (notify_ == 1) Notify(51, 0);
}

void CJobSettingsPage::OnSourceChosen() {
  const int source = SourceOfEntry(static_cast<int>(SendMessageA(Item(IDC_JOB_SOURCE), CB_GETCURSEL, 0, 0)));
  // Picking the current source again stops here, so neither the context nor the parent is
  // troubled.
  if (source == source_) return;
  source_ = source;
  if (source != kSourceReflective) SendMessageA(Item(IDC_JOB_DESCREEN), CB_SETCURSEL, 0, 0);
  EnableWindow(Item(IDC_JOB_DESCREEN), source == kSourceReflective);
  if (context_->SetSourceType(source)) Notify(50, 0);
}

void CJobSettingsPage::OnOutputSizeChosen() {
  const auto entry = static_cast<int>(SendMessageA(Item(IDC_JOB_OUTPUT_SIZE), CB_GETCURSEL, 0, 0));
  const int percent = ApplyOutputSize(*context_, entry, true);
  if (percent < 0) return;
  UpdateSlider(percent);
  Notify(53, 0);
}

// Takes one typed dimension to the job. It does nothing while live_ is 0 or when the text gives no
// usable size, so a half-typed number leaves the job as it is.
void CJobSettingsPage::OnTypedSize(bool width) {
  if (live_ == 0) return;
  char text[10] = {};
  GetDlgItemTextA(Handle(), width ? IDC_JOB_WIDTH : IDC_JOB_HEIGHT, text, sizeof(text));
  const std::uint32_t pair = context_->GetJobResolution(-1);
  // The resolution of the edited axis is taken: the low half for width, the high half for height.
  const int dpi = static_cast<int>(width ? pair & 0xFFFF : pair >> 16);
  double inches = 0;
  if (!TypedSizeInches(text, context_->Common().unit, dpi, &inches)) return;
  context_->linkage = IsDlgButtonChecked(Handle(), IDC_JOB_LINKAGE) == BST_CHECKED ? 1 : 0;
  if (!ApplyTypedSize(*context_, width, inches, context_->linkage != 0, nullptr)) return;
  live_ = 0;
  // Only the other edit is rewritten, as the linkage may have changed it. Rewriting the one in use
  // would disturb the user's text and caret.
  RefreshEdits(!width, width);
  live_ = 1;
  const int percent =
      ApplyOutputSize(*context_, static_cast<int>(SendMessageA(Item(IDC_JOB_OUTPUT_SIZE), CB_GETCURSEL, 0, 0)), false);
  if (percent >= 0) UpdateSlider(percent);
  if (notify_ == 1) Notify(56, 0);
}

void CJobSettingsPage::OnScroll(int code, int position) {
  const auto reported = static_cast<int>(SendMessageA(Item(IDC_JOB_SCALE), TBM_GETPOS, 0, 0));
  // The thumb-position and end-scroll codes close a movement whose percentage is already in
  // percent_, so they only apply it once more.
  if (code != SB_THUMBPOSITION && code != SB_ENDSCROLL) UpdateSlider(SliderPosition(code, reported, position, percent_));
  ApplySliderScale(*context_, percent_);
  HWND sizes = Item(IDC_JOB_OUTPUT_SIZE);
  // A scale set by hand counts as the custom output size. Any custom entry is removed before one
  // is added, so there is one at most and its index stays kOutputSizeCustom.
  if (SendMessageA(sizes, CB_GETCOUNT, 0, 0) > kOutputSizeCustom) SendMessageA(sizes, CB_DELETESTRING, kOutputSizeCustom, 0);
  SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadPanelString(29).c_str()));
  SendMessageA(sizes, CB_SETCURSEL, kOutputSizeCustom, 0);
  Notify(53, percent_);
}

void CJobSettingsPage::ShowHint(int entry) { SetDlgItemTextA(Handle(), IDC_HINT, LoadPanelString(entry).c_str()); }

bool CJobSettingsPage::OnCommand(WORD id, WORD code, HWND control) {
  if (code == CBN_SELENDOK && id == IDC_JOB_RESOLUTION) resolution_.OnSelEndOk();
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case IDC_JOB_SOURCE: OnSourceChosen(); return true;
      case IDC_JOB_IMAGE_TYPE: OnImageTypeChosen(); return true;
      case IDC_JOB_RESOLUTION: OnResolutionChosen(); return true;
      case IDC_JOB_DESCREEN:
        context_->SetJobDescreen(
            DescreenOfEntry(static_cast<int>(SendMessageA(Item(IDC_JOB_DESCREEN), CB_GETCURSEL, 0, 0))), -1, 1);
        return true;
      case IDC_JOB_OUTPUT_SIZE: OnOutputSizeChosen(); return true;
      default: break;
    }
  }
  // When the list opens, a custom entry that is not the current choice is removed, so the user
  // cannot pick it without a custom scale behind it.
  if (code == CBN_DROPDOWN && id == IDC_JOB_OUTPUT_SIZE &&
      SendMessageA(Item(IDC_JOB_OUTPUT_SIZE), CB_GETCURSEL, 0, 0) != kOutputSizeCustom &&
      SendMessageA(Item(IDC_JOB_OUTPUT_SIZE), CB_GETCOUNT, 0, 0) > kOutputSizeCustom)
    SendMessageA(Item(IDC_JOB_OUTPUT_SIZE), CB_DELETESTRING, kOutputSizeCustom, 0);
  if (code == BN_CLICKED && id == IDC_JOB_LINKAGE) {
    linkage_ = IsDlgButtonChecked(Handle(), IDC_JOB_LINKAGE) == BST_CHECKED ? 1 : 0;
    context_->linkage = linkage_;
    return true;
  }
  // Windows sends EN_CHANGE for text set by the program as well as for typing; the live_ test in
  // OnTypedSize tells the two apart.
  if (code == EN_CHANGE && (id == IDC_JOB_WIDTH || id == IDC_JOB_HEIGHT)) {
    OnTypedSize(id == IDC_JOB_WIDTH);
    return true;
  }
  return PanelDialog::OnCommand(id, code, control);
}

LRESULT CJobSettingsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kCodeDown: Command(static_cast<int>(wParam), lParam); return 1;
    case kCodeUp:
      // Of the codes that arrive from below, only 47 matters to this page, and it can change the
      // dimensions shown.
      if (wParam == 47) RefreshEdits(true, true);
      return 1;
    case kHintMessage: ShowHint(static_cast<int>(wParam)); return 1;
    case WM_HSCROLL:
      // The position is read as a signed 16-bit number. Scroll messages from any other control are
      // dropped.
      if (reinterpret_cast<HWND>(lParam) == Item(IDC_JOB_SCALE))
        OnScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    // A hinted control's ID is also the ID of its hint string, so it is passed to ShowHint
    // unchanged. The message then goes on to the base class for the cursor itself.
    case WM_SETCURSOR: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
      for (int hinted : kHinted)
        if (id == hinted) SendMessageA(Handle(), kHintMessage, static_cast<WPARAM>(id), 0);
      break;
    }
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(Handle(), &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, background_);
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wParam), kBackground);
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      // Windows uses the returned brush but does not take it over; the page keeps it until its
      // destructor.
      return reinterpret_cast<LRESULT>(background_);
    default: break;
  }
  return PanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
