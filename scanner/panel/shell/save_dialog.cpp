// The panel's save dialog with the JPEG quality controls.
#include "scanner/panel/shell/save_dialog.h"

#include <commctrl.h>
#include <dlgs.h>

#include <cstdio>
#include <cstring>

#include "scanner/panel/core/target_file.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/windows_environment.h"
#include "shared/ui/module.h"

namespace panel::shell {
namespace {

// Runs the system's open or save dialog with an extra child template for JPEG quality. The
// constructor fills the OPENFILENAMEA structure and DoModal hands it to the system, which then
// calls Hook for the template's window; Hook finds the object again and passes events to its
// methods. The chosen type's name decides whether the quality controls show, and the slider writes
// the quality that GetQuality returns. The structure points into the object's own buffers, so the
// object must stay in place while the dialog runs.
constexpr DWORD kOwnFlags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY;  // 0x80064
constexpr int kQualityControls[] = {IDC_SAVE_QUALITY_BAR, IDC_SAVE_QUALITY_LABEL, IDC_SAVE_QUALITY, IDC_SAVE_PERCENT};

}  // namespace

CFileDialogEx::CFileDialogEx(bool open, const char* defaultExtension, const char* fileName, DWORD flags,
                             const char* filter, HWND parent)
    : open_(open) {
  // Each bar becomes a NUL, as the system expects: "JPEG|*.jpg||" turns into two strings and an
  // empty one. A null or empty filter leaves only the added NUL, and no filter is passed.
  for (const char* p = filter ? filter : ""; *p; ++p) filter_ += *p == '|' ? '\0' : *p;
  filter_ += '\0';
  if (fileName) std::snprintf(file_, sizeof(file_), "%s", fileName);
  ofn_.lStructSize = sizeof(ofn_);
  ofn_.hwndOwner = parent;
  ofn_.hInstance = qui::ResourceInstance();
  ofn_.lpstrFilter = filter_.size() > 1 ? filter_.c_str() : nullptr;
  ofn_.nFilterIndex = 1;
  ofn_.lpstrFile = file_;
  ofn_.nMaxFile = sizeof(file_);
  // Only the pointer is kept, so the caller's extension text must live until DoModal returns.
  ofn_.lpstrDefExt = defaultExtension;
  ofn_.Flags = flags | kOwnFlags;
  ofn_.lpfnHook = &CFileDialogEx::Hook;
  ofn_.lpTemplateName = MAKEINTRESOURCEA(IDD_SAVE_QUALITY);
  ofn_.lCustData = reinterpret_cast<LPARAM>(this);
}

INT_PTR CFileDialogEx::DoModal() {
  // Set here and not in the constructor, since SetInitialFolder may have changed the string since
  // then. After a cancel the earlier path stays.
  ofn_.lpstrInitialDir = folder_.empty() ? nullptr : folder_.c_str();
  const BOOL chosen = open_ ? GetOpenFileNameA(&ofn_) : GetSaveFileNameA(&ofn_);
  child_ = nullptr;
  if (!chosen) return IDCANCEL;
  path_ = file_;
  return IDOK;
}

void CFileDialogEx::GetTypeExtension(char* buffer) const {
  const std::string ext = TypeExtension(typeName_);
  if (!ext.empty()) std::memcpy(buffer, ext.c_str(), ext.size() + 1);
}

UINT_PTR CALLBACK CFileDialogEx::Hook(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The object travels in lCustData and is then kept in the child's DWLP_USER. Messages that
    // come before WM_INITDIALOG find null there and get the default handling.
    auto* self = reinterpret_cast<CFileDialogEx*>(reinterpret_cast<OPENFILENAMEA*>(lParam)->lCustData);
    SetWindowLongPtrA(child, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    self->OnInit(child);
    return TRUE;
  }
  auto* self = reinterpret_cast<CFileDialogEx*>(GetWindowLongPtrA(child, DWLP_USER));
  if (self == nullptr) return 0;
  switch (message) {
    case WM_NOTIFY: {
      const auto* note = reinterpret_cast<const OFNOTIFYA*>(lParam);
      if (note->hdr.code == CDN_TYPECHANGE || note->hdr.code == CDN_INITDONE) {
        self->ReadTypeName();
        self->ShowQuality();
      }
      return 0;
    }
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(child, IDC_SAVE_QUALITY_BAR))
        self->OnScroll(LOWORD(wParam),
                       static_cast<int>(SendMessageA(GetDlgItem(child, IDC_SAVE_QUALITY_BAR), TBM_GETPOS, 0, 0)));
      return 0;
    case WM_DESTROY: self->child_ = nullptr; return 0;
    default: return 0;
  }
}

void CFileDialogEx::OnInit(HWND child) {
  child_ = child;
  // A quality outside 1 to 100, such as 0 or 101, starts at 75.
  if (quality_ < 1 || quality_ > 100) quality_ = 75;
  ReadTypeName();
  ShowQuality();
  HWND slider = GetDlgItem(child, IDC_SAVE_QUALITY_BAR);
  SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
  SendMessageA(slider, TBM_SETPOS, TRUE, quality_);
  ShowValue();
  // The name box belongs to the parent dialog and is either an edit or a combo box, so both get
  // the limit; 200 characters stay below the MAX_PATH buffer.
  SendMessageA(GetDlgItem(GetParent(child), edt1), EM_LIMITTEXT, 200, 0);
  SendMessageA(GetDlgItem(GetParent(child), cmb13), CB_LIMITTEXT, 200, 0);
  ProcessTranslator().TranslateWindow(child);
}

void CFileDialogEx::ReadTypeName() {
  char text[260] = {};
  // This is the type's display text from the filter, so changing the wording of a filter name can
  // change whether the quality shows.
  GetDlgItemTextA(GetParent(child_), cmb1, text, sizeof(text));
  typeName_ = text;
}

void CFileDialogEx::ShowQuality() {
  const int show = ShowsQuality(typeName_) ? SW_SHOW : SW_HIDE;
  for (int id : kQualityControls) ShowWindow(GetDlgItem(child_, id), show);
}

void CFileDialogEx::OnScroll(int code, int position) {
  // A negative result means the scroll request changes nothing. Setting the position below sends
  // no new WM_HSCROLL, so the handler does not call itself.
  const int value = QualityAfterScroll(code, position, false);
  if (value < 0) return;
  quality_ = value;
  SendMessageA(GetDlgItem(child_, IDC_SAVE_QUALITY_BAR), TBM_SETPOS, TRUE, value);
  ShowValue();
}

void CFileDialogEx::ShowValue() { SetDlgItemInt(child_, IDC_SAVE_QUALITY, static_cast<UINT>(quality_), FALSE); }

}  // namespace panel::shell
