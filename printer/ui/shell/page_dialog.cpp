// The pages' common part and their making in the host's page window.
#include "printer/ui/shell/page_dialog.h"

#include <iterator>

#include "printer/ui/shell/ui_state.h"

namespace driverui {
namespace {

using PageMaker = std::unique_ptr<PageDialog> (*)(QUINCEDEVMODE* record);
// By page index.
constexpr PageMaker kPageMakers[] = {NewMainPage, NewLayoutPage, NewInkPage};
// CreatePage indexes the table with a bare page number once FindPage has accepted it, so there
// must be one maker per page.
static_assert(std::size(kPageMakers) == core::kPageCount);

}  // namespace

QUINCEDEVMODE* PageDialog::Record() const {
  return reinterpret_cast<QUINCEDEVMODE*>(GetWindowLongPtrW(Handle(), DWLP_USER));
}

BOOL PageDialog::OnInitDialog() {
  // Stored before Fill, because Record() reads it back from the window and would give null until
  // then.
  SetWindowLongPtrW(Handle(), DWLP_USER, reinterpret_cast<LONG_PTR>(record_));
  Fill();
  Ui().pages[index_] = Handle();
  AttachHelp();
  return TRUE;
}

void PageDialog::OnHelp() { ShowHelpTopic(Handle()); }

void PageDialog::OnDestroy() {
  // Cleared only while the slot still names this window; another page may have been recorded there
  // since.
  if (Ui().pages[index_] == Handle()) Ui().pages[index_] = nullptr;
  HelpedDialog<qui::PropertyPage>::OnDestroy();
}

void PageDialog::PostNcDestroy() {
  if (ownedByWindow_) delete this;
}

HWND CreatePage(unsigned index, HWND parent, void* record, LANGID language) {
  const core::PageInfo* info = core::FindPage(index);
  if (info == nullptr) return nullptr;
  std::unique_ptr<PageDialog> page = kPageMakers[index](static_cast<QUINCEDEVMODE*>(record));
  HWND window = CreatePageDialog(Ui().resources, info->dialogId, parent, *page, language);
  if (window == nullptr) return nullptr;
  // Set only once the window exists: if creation fails, the unique_ptr frees the page and
  // PostNcDestroy must not delete it too. From here PostNcDestroy is the owner.
  page->ownedByWindow_ = true;
  page.release();
  return window;
}

}  // namespace driverui
