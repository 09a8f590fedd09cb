// The job status window: the running job from the shared job record, every
// 100 ms, with a button that asks langmon to cancel the job; it ends 2 s
// after the job is no longer active.
#pragma once

#include <windows.h>

#include <cstdint>

#include "printer/devlib/dialogs/percent_progress.h"
#include "printer/status/jobwatch/core/job_progress.h"
#include "printer/status/jobwatch/core/job_texts.h"
#include "shared/page_info.h"
#include "shared/ui/dialog.h"
#include "shared/ui/gdi.h"

namespace jobwatch {

class CPrnStatDlg : public qui::Dialog {
 public:
  CPrnStatDlg();
  ~CPrnStatDlg() override;

  // Texts of the window, translated (the job status window's translator).
  static Text Translate(const Text& english);

  // Neither Enter nor Esc closes the window: key messages never reach the
  // dialog processing.
  bool PreTranslateMessage(MSG* message) override;

 protected:
  int OnCreate(CREATESTRUCT* create) override;
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  bool OnPaint() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The button's acknowledgement (tests count it).
  virtual void Beep();
  // The job has ended and the full bar is drawn: the window stays as it is
  // this long before it ends (tests look at it then).
  virtual void HoldEnd();

 private:
  void SizeAndPlace();
  bool OpenJobData();
  bool ReadDocumentName();
  void CloseJobData();
  void ShowTick();
  void ShowTexts(const JobTexts& texts);
  void OnAbortJob();

  HANDLE mapping_ = nullptr;
  volatile PageInfo* record_ = nullptr;
  Text documentName_;
  qui::Font font_;
  lmdlg::CPercentProgressCtrl bar_;
  HICON icon_;
  TextState textState_;
  ProgressState progress_;
  std::uint16_t tick_ = 0;
};

}  // namespace jobwatch
