// A static control shown as a link, in one of two looks:
// - a text link (the message dialogs): blue and always underlined in its
//   parent's font on the dialog's background, the hand cursor over its text
//   only, and a press on the text opens the address its dialog set (never its
//   own window text);
// - a page link (the property pages): its own window text is the address,
//   drawn on the button face colour in its own font, blue and underlined
//   while the mouse is away, without the underline while the mouse is over it
//   (it holds the capture meanwhile), purple once visited; the hand cursor
//   over all of it, and a release opens it.
#pragma once

#include <windows.h>

#include "shared/ui/gdi.h"
#include "shared/ui/ui_config.h"
#include "shared/ui/window.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

class LinkLabel : public Window {
 public:
  enum class Look { kTextLink, kPageLink };

  // Loads the hand and the arrow cursor.
  explicit LinkLabel(Look look = Look::kTextLink);

  // A text link: the address a click opens (none until it is set), and the
  // text shown (measured again).
  void SetUrl(const TCHAR* address);
  void SetText(const TCHAR* text);

  // A text link's hit test: inside the measured text's extent; a text not
  // measured yet is never hit.
  static bool HitsText(int x, int y, int textWidth, int textHeight, bool measured);

 protected:
  // Opens an address with the shell's "open" verb; a derived label may refuse
  // addresses.
  virtual void Open(const TCHAR* address, int show);

  // The control gets SS_NOTIFY (so that it receives clicks); a text link takes
  // its window text as its text.
  void PreSubclassWindow() override;
  bool OnPaint() override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Text link.
  void PaintText();
  void MakeFont();
  void Measure();
  bool OnText(LPARAM point);
  void OnMouseMove(LPARAM point);
  void OnLButtonDown(LPARAM point);
  // Page link.
  void PaintPage();
  LRESULT PageMessage(UINT message, LPARAM lParam, bool* handled);

  Look look_;
  tstring text_;
  tstring url_;
  Font font_;  // the parent's font, underlined
  int textWidth_ = 0;
  int textHeight_ = 0;
  bool fontMade_ = false;
  bool mouseInside_ = false;
  bool measured_ = false;
  bool visited_ = false;
  COLORREF background_ = 0;  // a page link's: the button face, read when it is bound
  HCURSOR hand_;
  HCURSOR arrow_;
};

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
