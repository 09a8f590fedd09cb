// What driverui's dialogs do alike on the window layer: each keeps its help
// popup record and tooltips (the three pages and the two modal dialogs); a
// page keeps the host's settings record in its user data, records its window
// and opens the help file for the host's help request.
#pragma once

#include <windows.h>
#include <htmlhelp.h>

#include <memory>

#include "printer/ui/core/ui_tables.h"
#include "printer/ui/shell/help.h"
#include "printer/ui/shell/ui_resources.h"
#include "shared/quince_devmode.h"
#include "shared/ui/dialog.h"
#include "shared/ui/property_page.h"

namespace driverui {

// A dialog whose WM_HELP and WM_CONTEXTMENU show the control's help popup.
template <typename Base>
class HelpedDialog : public Base {
 protected:
  // The end of every dialog's initialisation: the controls' help ids from the
  // template, the popup record (the system's tooltip colours now) and the
  // tooltips.
  void AttachHelp() {
    ApplyControlHelpIds(this->Handle());
    popup_ = MakeHelpPopup();
    popupMade_ = true;
    AddHelpTooltip(this->Handle());
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HELP || message == WM_CONTEXTMENU) {
      HandleHelpMessage(this->Handle(), message, lParam, popupMade_ ? &popup_ : nullptr);
      return TRUE;
    }
    return Base::WindowProc(message, wParam, lParam);
  }

 private:
  HH_POPUP popup_ = {};
  bool popupMade_ = false;
};

// The custom size and colour dialogs: modal, on the main page's working copy.
using ModalDialog = HelpedDialog<qui::Dialog>;

// A page of driverui inside the host's page window, on the host's record.
class PageDialog : public HelpedDialog<qui::PropertyPage> {
 public:
  PageDialog(core::PageIndex index, QUINCEDEVMODE* record) : index_(index), record_(record) {}

 protected:
  // The page's own part of WM_INITDIALOG; the frame's part comes after it.
  virtual void Fill() = 0;
  // The host's record (the dialog's user data); null for none.
  QUINCEDEVMODE* Record() const;

  BOOL OnInitDialog() override;
  void OnHelp() override;
  // The page's own cleanup comes first, then this.
  void OnDestroy() override;
  void PostNcDestroy() override;

 private:
  friend HWND CreatePage(unsigned index, HWND parent, void* record, LANGID language);
  core::PageIndex index_;
  QUINCEDEVMODE* record_;
  bool ownedByWindow_ = false;
};

// Page `index` (page table) made on `record` inside the host's page window
// `parent` from its template in `language`, and shown; the page object goes
// with its window. Null for another index or when the template is missing.
HWND CreatePage(unsigned index, HWND parent, void* record, LANGID language);

// The three pages, by index.
std::unique_ptr<PageDialog> NewMainPage(QUINCEDEVMODE* record);
std::unique_ptr<PageDialog> NewLayoutPage(QUINCEDEVMODE* record);
std::unique_ptr<PageDialog> NewInkPage(QUINCEDEVMODE* record);

}  // namespace driverui
