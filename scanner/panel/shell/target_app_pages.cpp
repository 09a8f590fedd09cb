// The application, OCR and office scan-to pages.
#include "scanner/panel/shell/target_app_pages.h"

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_controls.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {
namespace {

// Fills the scan-to pages' combo boxes from their models, passes selection changes back and
// commits the result to a catalog path. On the application and OCR pages a combo position doubles
// as the model's list position, so the two must stay in the same order. The office page links
// three lists: a new application or engine can change the formats on offer, so its format list is
// rebuilt after such a change. StartPage has to succeed before the other steps, because it sets
// the context they read.
const char* FormatText(std::uint32_t format) {
  switch (format) {
    case kFormatDoc: return "DOC";
    case kFormatXls: return "XLS";
    case kFormatRtf: return "RTF";
    default: return "TXT";
  }
}
int FormatString(std::uint32_t format) {
  switch (format) {
    case kFormatDoc: return 111;
    case kFormatXls: return 73;
    case kFormatRtf: return 72;
    default: return 71;
  }
}

}  // namespace

template <class Model, int Combo>
BOOL ListTargetPage<Model, Combo>::OnInitDialog() {
  if (!StartPage()) return FALSE;
  const int selected = model_.Init(*context_, context_->Libraries().catalog);
  for (int i = 0; i < model_.List().Count(); ++i) AddEntry(Combo, model_.List().At(i)->record.szDisplayName);
  // A negative result means the model has nothing to select; the combo box then stays without a
  // selection and Commit returns 0.
  if (selected >= 0) SendMessageA(Item(Combo), CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  // The OCR page's empty list is disabled; the application page's stays as it is.
  if (Combo == IDC_TARGET_OCR_PROGRAMS) EnableWindow(Item(Combo), selected >= 0);
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

template <class Model, int Combo>
bool ListTargetPage<Model, Combo>::OnCommand(WORD id, WORD code, HWND control) {
  if (id == Combo && code == CBN_SELCHANGE) {
    model_.Pick(*context_, Selection(Combo));
    return true;
  }
  return TargetPage::OnCommand(id, code, control);
}

template <class Model, int Combo>
int ListTargetPage<Model, Combo>::Commit(const std::string& catalogPath) {
  if (Selection(Combo) < 0) return 0;
  // CB_SETCURSEL sends no CBN_SELCHANGE, so an untouched preselection never passed through Pick;
  // selecting here makes the commit use the entry on display.
  model_.Select(Selection(Combo));
  return model_.Commit(*context_, catalogPath);
}

// The member templates are defined in this source file, so each model and combo pair in use needs
// its own instantiation here, or its page will not link.
template class ListTargetPage<AppTargetModel, IDC_TARGET_APPS>;
template class ListTargetPage<OcrTargetModel, IDC_TARGET_OCR_PROGRAMS>;

BOOL OfficeTargetPage::OnInitDialog() {
  if (!StartPage()) return FALSE;
  model_.Init(*context_, context_->Libraries().catalog);
  for (int i = 0; i < model_.Apps().Count(); ++i) {
    const AppBaseInfo& r = model_.Apps().At(i)->record;
    AddEntry(IDC_TARGET_OFFICE_APPS, r.szDisplayName, r.wTargetId);
  }
  SendMessageA(Item(IDC_TARGET_OFFICE_APPS), CB_SETCURSEL, 0, 0);
  // The engine combo lists only some engines: with entries {0, 2}, its second line shows engine 2.
  // Selections are therefore positions in EngineEntries(), not in Engines().
  for (int position : model_.EngineEntries()) {
    const AppBaseInfo& r = model_.Engines().At(position)->record;
    AddEntry(IDC_TARGET_OCR_ENGINES, r.szDisplayName, r.wTargetId);
  }
  if (model_.EngineEntries().empty())
    EnableWindow(Item(IDC_TARGET_OCR_ENGINES), FALSE);
  else
    SendMessageA(Item(IDC_TARGET_OCR_ENGINES), CB_SETCURSEL, static_cast<WPARAM>(model_.SelectedEngineEntry()), 0);
  FillFormatList();
  if (model_.Apps().Empty()) {
    EnableWindow(Item(IDC_TARGET_OFFICE_APPS), FALSE);
    EnableWindow(Item(IDC_TARGET_FORMAT), FALSE);
  }
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void OfficeTargetPage::FillFormatList() {
  SendMessageA(Item(IDC_TARGET_FORMAT), CB_RESETCONTENT, 0, 0);
  for (std::uint32_t format : model_.Formats()) {
    std::string text = LoadPanelString(FormatString(format));
    // The string resource comes first and the fixed text is the fallback: kFormatXls loads string
    // 73 and shows "XLS" if that is empty.
    AddEntry(IDC_TARGET_FORMAT, text.empty() ? FormatText(format) : text, static_cast<LPARAM>(format));
  }
  SendMessageA(Item(IDC_TARGET_FORMAT), CB_SETCURSEL, 0, 0);
}

bool OfficeTargetPage::OnCommand(WORD id, WORD code, HWND control) {
  if (code != CBN_SELCHANGE) return TargetPage::OnCommand(id, code, control);
  const auto count = [this](int combo) { return SendMessageA(Item(combo), CB_GETCOUNT, 0, 0); };
  // With fewer than two entries no other choice is possible, so the model is left alone.
  if (id == IDC_TARGET_OFFICE_APPS && count(IDC_TARGET_OFFICE_APPS) >= 2) {
    const std::uint16_t before = model_.ChosenApp();
    model_.PickApp(*context_, Selection(IDC_TARGET_OFFICE_APPS));
    // Rebuilding resets the format box to its first entry, so picking the same application again
    // must not trigger it.
    if (model_.ChosenApp() != before) FillFormatList();
  } else if (id == IDC_TARGET_OCR_ENGINES && count(IDC_TARGET_OCR_ENGINES) >= 2) {
    const std::uint16_t before = model_.ChosenEngine();
    model_.PickEngine(Selection(IDC_TARGET_OCR_ENGINES));
    if (model_.ChosenEngine() != before) FillFormatList();
  } else if (id == IDC_TARGET_FORMAT && count(IDC_TARGET_FORMAT) >= 2 && !model_.Apps().Empty()) {
    model_.PickFormat(Selection(IDC_TARGET_FORMAT));
  }
  return true;
}

int OfficeTargetPage::Commit(const std::string& catalogPath) { return model_.Commit(*context_, catalogPath); }

}  // namespace panel::shell
