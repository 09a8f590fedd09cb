// The application, OCR and office scan-to pages.
#include "scanner/panel/shell/target_app_pages.h"

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/shell/panel_controls.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {
namespace {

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
  if (selected >= 0) SendMessageA(Item(Combo), CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  // The OCR page's empty list is disabled; the application page's stays as it is.
  if (Combo == 9025) EnableWindow(Item(Combo), selected >= 0);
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
  model_.Select(Selection(Combo));
  return model_.Commit(*context_, catalogPath);
}

template class ListTargetPage<AppTargetModel, 9018>;
template class ListTargetPage<OcrTargetModel, 9025>;

BOOL OfficeTargetPage::OnInitDialog() {
  if (!StartPage()) return FALSE;
  model_.Init(*context_, context_->Libraries().catalog);
  for (int i = 0; i < model_.Apps().Count(); ++i) {
    const AppBaseInfo& r = model_.Apps().At(i)->record;
    AddEntry(9019, r.szDisplayName, r.wTargetId);
  }
  SendMessageA(Item(9019), CB_SETCURSEL, 0, 0);
  for (int position : model_.EngineEntries()) {
    const AppBaseInfo& r = model_.Engines().At(position)->record;
    AddEntry(9025, r.szDisplayName, r.wTargetId);
  }
  if (model_.EngineEntries().empty())
    EnableWindow(Item(9025), FALSE);
  else
    SendMessageA(Item(9025), CB_SETCURSEL, static_cast<WPARAM>(model_.SelectedEngineEntry()), 0);
  FillFormatList();
  if (model_.Apps().Empty()) {
    EnableWindow(Item(9019), FALSE);
    EnableWindow(Item(9024), FALSE);
  }
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void OfficeTargetPage::FillFormatList() {
  SendMessageA(Item(9024), CB_RESETCONTENT, 0, 0);
  for (std::uint32_t format : model_.Formats()) {
    std::string text = LoadPanelString(FormatString(format));
    AddEntry(9024, text.empty() ? FormatText(format) : text, static_cast<LPARAM>(format));
  }
  SendMessageA(Item(9024), CB_SETCURSEL, 0, 0);
}

bool OfficeTargetPage::OnCommand(WORD id, WORD code, HWND control) {
  if (code != CBN_SELCHANGE) return TargetPage::OnCommand(id, code, control);
  const auto count = [this](int combo) { return SendMessageA(Item(combo), CB_GETCOUNT, 0, 0); };
  if (id == 9019 && count(9019) >= 2) {
    const std::uint16_t before = model_.ChosenApp();
    model_.PickApp(*context_, Selection(9019));
    if (model_.ChosenApp() != before) FillFormatList();
  } else if (id == 9025 && count(9025) >= 2) {
    const std::uint16_t before = model_.ChosenEngine();
    model_.PickEngine(Selection(9025));
    if (model_.ChosenEngine() != before) FillFormatList();
  } else if (id == 9024 && count(9024) >= 2 && !model_.Apps().Empty()) {
    model_.PickFormat(Selection(9024));
  }
  return true;
}

int OfficeTargetPage::Commit(const std::string& catalogPath) { return model_.Commit(*context_, catalogPath); }

}  // namespace panel::shell
