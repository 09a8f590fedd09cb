// Dialogs from templates of the resource module, modal or modeless, over the
// window-object base. The dialog is bound while it is being made (a CBT hook
// at HCBT_CREATEWND), so that OnCreate runs before its controls exist and
// what it sets on itself (right-to-left layout) reaches them.
#pragma once

#include <windows.h>

#include "shared/ui/ui_config.h"
#include "shared/ui/window.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

class Dialog : public Window {
 public:
  // `templateId` names a template of the resource module; a dialog made only
  // from templates in memory has none.
  explicit Dialog(int templateId = 0) : templateId_(templateId) {}
  // A modeless dialog whose window still exists is destroyed (from its own
  // thread only, as Windows requires).
  ~Dialog() override;

  // Runs the dialog modally and returns the value given to EndDialog, or -1
  // when the window cannot be made. Without an owner, the dialog that this
  // thread is already running modally becomes the owner and is disabled
  // meanwhile, as a modal dialog's owner is.
  INT_PTR DoModal(HWND owner = nullptr);

  // Makes the dialog modeless; false when the window cannot be made. Its
  // messages pass PreTranslateMessage and IsDialogMessage in RunMessageLoop
  // and PumpMessage.
  bool Create(HWND owner = nullptr);

  // The same two from a template in memory instead of the resource module's
  // `templateId`: the caller keeps the template until the call has made the
  // window; `instance` is the module its controls load pictures from.
  INT_PTR DoModalIndirect(const DLGTEMPLATE* dialogTemplate, HINSTANCE instance, HWND owner = nullptr);
  bool CreateIndirect(const DLGTEMPLATE* dialogTemplate, HINSTANCE instance, HWND owner = nullptr);

  // Ends a modal dialog with `result`: the owner is enabled and the dialog
  // hidden at once, and DoModal returns once the current message is handled.
  // Destroys a modeless one.
  void EndDialog(INT_PTR result);

  bool IsModal() const { return modal_; }

 protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }

  // Closing the window ends the dialog the way Cancel does.
  void OnClose() override { OnCancel(); }
  bool OnCommand(WORD id, WORD code, HWND control) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Where the window is made from: a template in memory, or templateId_ of
  // the resource module when there is none.
  struct Source {
    const DLGTEMPLATE* indirect;
    HINSTANCE instance;
  };
  HWND Make(const Source& source, HWND owner);
  INT_PTR RunModal(const Source& source, HWND owner);
  bool MakeModeless(const Source& source, HWND owner);
  void RunModalLoop();
  // Gives input back to the owner that the modal run disabled (once).
  void EnableOwner();
  static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);

  int templateId_;
  bool modal_ = false;
  bool ended_ = false;
  INT_PTR result_ = -1;
  Dialog* outerModal_ = nullptr;
  HWND disabledOwner_ = nullptr;  // the owner a modal run disabled, until it is enabled again
};

// Hands one message of the calling thread to the window layer: the
// PreTranslateMessage of the target window and its parents, then the
// dialog processing of its top-level dialog. True when it was used up; else
// the caller translates and dispatches it.
bool PreTranslate(MSG* message);

// Takes, translates and dispatches one message; false on WM_QUIT (which it
// leaves in the queue for the outer loop).
bool PumpMessage();

// The message loop of a thread with modeless dialogs; returns WM_QUIT's code.
int RunMessageLoop();

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
