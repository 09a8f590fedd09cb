// The Film Adjust page (template 723), a tab of the classic settings area
// while the source is negative film: the scenario list, the current job's
// area under the applied ("Original") and the chosen ("Effect") scenario,
// Apply to every job, the hint box.
#pragma once

#include <windows.h>

#include <memory>

#include "scanner/panel/core/film_adjust.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_controls.h"
#include "scanner/panel/shell/panel_dialog.h"
#include "shared/ui/gdi.h"

namespace panel::shell {

class CFilmAdjustPage : public PanelDialog {
 public:
  CFilmAdjustPage() : PanelDialog(IDD_FILM_ADJUST) {}
  ~CFilmAdjustPage() override;

  // Null before a successful initialisation.
  const FilmAdjustModel* Model() const { return model_.get(); }
  // The thumbnail of frame 9221 (0) or 9222 (1), in page coordinates.
  RECT ThumbnailRect(int which) const { return thumbs_[which].rect; }
  void Apply();
  void Choose(int scenario);

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnOK() override {}
  void OnCancel() override {}
  bool OnPaint() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Thumb {
    RECT rect = {};
    qui::Bitmap dib;
    HDC memory = nullptr;
    HGDIOBJ kept = nullptr;
    pixrec::MutableImageView pixels;
  };
  bool MakeThumb(int frame, Thumb& thumb);
  void Code(int code);
  void Repaint(int which);
  LRESULT ControlColour(HDC dc, HWND control, UINT message);
  void NoticeMissingTable();

  std::unique_ptr<FilmAdjustModel> model_;
  Thumb thumbs_[2];
  CColorButton apply_;
  HBRUSH modeBrush_ = nullptr;
};

}  // namespace panel::shell
