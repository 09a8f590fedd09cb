// The wizard's Setting dialog.
#include "scanner/panel/shell/wizard_setting_dialog.h"

#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/job_page_model.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {
namespace {

// Works as a modal form over a private copy of the settings. OnInitDialog loads values_ from the
// job context and fills the controls from it, and the combo handlers then update values_ as
// choices are accepted. A moved slider writes its number into its edit, and a changed edit moves
// its slider back into step, but neither touches values_. OnOK reads the edits and the output
// size, then passes the complete copy to ApplySettingValues, so leaving the dialog another way
// drops the changes.
constexpr int kOccasionWallpaperSetting = 4;
// Slider, its edit and its range.
struct SliderFacts {
  int slider, edit, low, high;
};
// Row order is shared by index with the edits and start arrays in OnInitDialog and with fields in
// OnOK: brightness, contrast, saturation. Reordering one alone would cross the values.
constexpr SliderFacts kSliders[3] = {{IDC_SETTING_BRIGHTNESS_BAR, IDC_SETTING_BRIGHTNESS, -100, 100},
                                     {IDC_SETTING_CONTRAST_BAR, IDC_SETTING_CONTRAST, -100, 100},
                                     {IDC_SETTING_SATURATION_BAR, IDC_SETTING_SATURATION, 0, 100}};

// The data goes to the index CB_ADDSTRING returns, which in a sorted combo need not be the last
// one. A negative result means the string was not added, so no item is marked.
void AddText(HWND combo, const std::string& text, LPARAM data) {
  const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

}  // namespace

// values_ must be loaded and resolution_ subclassed before FillResolutions, which uses both. When
// Prepare fails the dialog ends as cancelled before a control is touched.
BOOL WizardSettingDialog::OnInitDialog() {
  if (!Prepare()) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  values_ = SettingValuesOfJob(*context_);
  resolution_.SubclassDlgItem(IDC_SETTING_RESOLUTION, Handle());
  FillResolutions();
  FillImageTypes();
  HWND sizes = Item(IDC_SETTING_OUTPUT_SIZE);
  for (int i = 0; i < 8; ++i) AddText(sizes, TranslatePanelText(LoadPanelString(39 + i)), i);
  // The stored output size serves directly as the list index, so the eight strings from 39 to 46
  // must keep the order of the stored values.
  SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(values_.outputSize), 0);
  CNumericEdit* edits[3] = {&brightness_, &contrast_, &saturation_};
  const int start[3] = {values_.brightness, values_.contrast, values_.saturation};
  for (int i = 0; i < 3; ++i) {
    const SliderFacts& f = kSliders[i];
    HWND slider = Item(f.slider);
    // Both limits travel as 16-bit words, so -100 is sent as 0xFF9C and the trackbar reads it back
    // as signed.
    SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(f.low, f.high));
    SendMessageA(slider, TBM_SETPOS, TRUE, start[i]);
    edits[i]->SubclassDlgItem(f.edit, Handle());
    edits[i]->reportRange = 0;
    edits[i]->Setup(MakeInteger(kNumInt32, start[i]), MakeInteger(kNumInt32, f.low), MakeInteger(kNumInt32, f.high),
                    MakeInteger(kNumInt32, start[i]));
    edits[i]->SetValue(MakeInteger(kNumInt32, start[i]), 1);
  }
  EnableWindow(resolution_.Handle(), context_->Common().occasion != kOccasionWallpaperSetting);
  ProcessTranslator().TranslateWindow(Handle());
  // Taken after the list is filled and selected, so a refused first choice has an entry to return
  // to.
  lastEntry_ = static_cast<int>(SendMessageA(resolution_.Handle(), CB_GETCURSEL, 0, 0));
  return TRUE;
}

void WizardSettingDialog::FillResolutions() {
  HWND list = resolution_.Handle();
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  // The resolution packs x in the low word and y in the high word: 0x012C0258 gives x 600 and y
  // 300.
  const int x = static_cast<int>(values_.resolution & 0xFFFF), y = static_cast<int>(values_.resolution >> 16);
  // The list is built once, while the dialog opens, so SetPrinterMaximum has to be called before
  // that to have an effect.
  const SettingResolutions entries =
      SettingResolutionList(x, y, context_->GetJobTarget(-1) == kTargetPrinterJob, printerMaximum_,
                            TranslatePanelText(kEqualResolutionFormat), TranslatePanelText(kPairResolutionFormat));
  // Here the item data is an enabled mark, not an index as in the other combos.
  for (int i = 0; i < kResolutionPresetCount; ++i)
    AddText(list, TranslatePanelText(LoadPanelString(18 + i)), entries.enabled[i] ? 1 : 0);
  // The entry after the presets exists only when the list model counts one, and it is always
  // enabled.
  if (entries.count > kSettingCustomEntry) AddText(list, entries.customText, 1);
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(entries.selected), 0);
}

void WizardSettingDialog::FillImageTypes() {
  HWND list = Item(IDC_SETTING_IMAGE_TYPE);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  const int count = SettingImageTypeCount(context_->Common().occasion);
  for (int i = 0; i < count; ++i) AddText(list, TranslatePanelText(LoadPanelString(34 + i)), i);
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(SettingImageTypeEntry(values_.imageType, values_.depth)), 0);
}

// A disabled entry can still be picked in the list, so the choice is checked afterwards and the
// last accepted entry selected again. values_ changes only for an enabled entry.
void WizardSettingDialog::OnResolutionChosen() {
  const int entry = static_cast<int>(SendMessageA(resolution_.Handle(), CB_GETCURSEL, 0, 0));
  if (!resolution_.IsItemEnabled(entry)) {
    SendMessageA(resolution_.Handle(), CB_SETCURSEL, static_cast<WPARAM>(lastEntry_), 0);
    return;
  }
  lastEntry_ = entry;
  values_.resolution = SettingEntryResolution(entry, values_.resolution);
}

bool WizardSettingDialog::Confirm16Bits(bool gray) {
  C48BitsModeDlg dialog;
  if (gray) dialog.Set16BitMode();
  return dialog.DoModal(Handle()) == IDOK;
}

void WizardSettingDialog::OnImageTypeChosen() {
  HWND list = Item(IDC_SETTING_IMAGE_TYPE);
  const int entry = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
  // Entries 3 and 4 need a confirmation, entry 4 in its gray form. On refusal the old entry is
  // worked out from values_, which still holds the previous type because it is written only below.
  if ((entry == 3 || entry == 4) && !Confirm16Bits(entry == 4)) {
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(SettingImageTypeEntry(values_.imageType, values_.depth)), 0);
    return;
  }
  if (entry >= 0) ImageTypeOfEntry(entry, &values_.imageType, &values_.depth);
}

void WizardSettingDialog::OnScroll(HWND slider, int code, int position) {
  for (const SliderFacts& f : kSliders) {
    if (slider != Item(f.slider)) continue;
    const int current = static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
    // The new value comes from the scroll code, the slider's present position and the position in
    // the message, within the row's limits.
    const int value = SettingSliderValue(code, current, position, f.low, f.high);
    SendMessageA(slider, TBM_SETPOS, TRUE, value);
    // The cast keeps the bits and TRUE prints them as signed, so -20 appears as "-20". The
    // resulting EN_CHANGE makes OnEdited set the same slider position, and TBM_SETPOS sends no
    // scroll message, so the exchange ends there.
    SetDlgItemInt(Handle(), f.edit, static_cast<UINT>(value), TRUE);
  }
}

void WizardSettingDialog::OnEdited(int edit) {
  for (const SliderFacts& f : kSliders) {
    if (edit != f.edit) continue;
    char text[11] = {};
    GetDlgItemTextA(Handle(), f.edit, text, sizeof(text));
    // Half-typed text is accepted: an empty edit or a lone "-" converts to 0, and the trackbar
    // holds its position within its own range.
    SendMessageA(Item(f.slider), TBM_SETPOS, TRUE, std::atoi(text));
  }
}

bool WizardSettingDialog::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_SETTING_RESOLUTION && code == CBN_SELCHANGE) {
    OnResolutionChosen();
    return true;
  }
  if (id == IDC_SETTING_IMAGE_TYPE && code == CBN_SELCHANGE) {
    OnImageTypeChosen();
    return true;
  }
  if ((id == IDC_SETTING_BRIGHTNESS || id == IDC_SETTING_CONTRAST || id == IDC_SETTING_SATURATION) &&
      code == EN_CHANGE) {
    OnEdited(id);
    return true;
  }
  return MirroredDialog::OnCommand(id, code, control);
}

LRESULT WizardSettingDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A zero lParam means the window's own scroll bar, not a slider, and goes to the base class. The
  // position is narrowed to short so that 0xFFEC arrives as -20.
  if (message == WM_HSCROLL && lParam != 0) {
    OnScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    return 0;
  }
  return MirroredDialog::WindowProc(message, wParam, lParam);
}

void WizardSettingDialog::OnOK() {
  // The edits count as they stand; the sliders only followed them.
  char text[11] = {};
  int* fields[3] = {&values_.brightness, &values_.contrast, &values_.saturation};
  for (int i = 0; i < 3; ++i) {
    GetDlgItemTextA(Handle(), kSliders[i].edit, text, sizeof(text));
    *fields[i] = std::atoi(text);
  }
  // Without a selection CB_GETCURSEL returns -1 and the size loaded at the start stays.
  const LRESULT size = SendMessageA(Item(IDC_SETTING_OUTPUT_SIZE), CB_GETCURSEL, 0, 0);
  if (size >= 0) values_.outputSize = static_cast<int>(size);
  ApplySettingValues(*context_, values_);
  EndDialog(IDOK);
}

}  // namespace panel::shell
