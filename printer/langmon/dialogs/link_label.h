// A static control shown as a link: blue, underlined in its parent's font,
// the hand cursor over its text, and a click on the text opens the address
// its dialog set. It never opens its own window text.
#pragma once

#include <windows.h>

#include "shared/ui/gdi.h"
#include "shared/ui/ui_config.h"
#include "shared/ui/window.h"

namespace lmdlg {

class CLinkLabel : public qui::Window {
 public:
  // Loads the hand and the arrow cursor.
  CLinkLabel();

  // The address a click opens; none until it is set.
  void SetUrl(const TCHAR* address);
  // The text shown; it is measured again.
  void SetText(const TCHAR* text);

 protected:
  // The control gets SS_NOTIFY (so that it receives clicks) and takes its
  // window text as its text.
  void PreSubclassWindow() override;
  bool OnPaint() override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void MakeFont();
  void Measure();
  bool OnText(LPARAM point);
  void OnMouseMove(LPARAM point);
  void OnLButtonDown(LPARAM point);

  qui::tstring text_;
  qui::tstring url_;
  qui::Font font_;  // the parent's font, underlined
  int textWidth_ = 0;
  int textHeight_ = 0;
  bool fontMade_ = false;
  bool mouseInside_ = false;
  bool measured_ = false;
  HCURSOR hand_;
  HCURSOR arrow_;
};

}  // namespace lmdlg
