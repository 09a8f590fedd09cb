// The base of the four message dialog classes: the id shown, the caller's
// device record, the answer handed to the caller, the dialog font and
// picture, and the steps every one of them takes (scaled layout, font,
// title, translated texts, keys, the picture's painting).
#pragma once

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "printer/devlib/core/library_options.h"
#include "printer/devlib/core/msg_content.h"
#include "printer/devlib/core/msg_interface.h"
#include "printer/devlib/dialogs/transparent_bitmap.h"
#include "shared/dvdatarec.h"
#include "shared/ui/dialog.h"
#include "shared/ui/gdi.h"

namespace langmon::msgwin {

// The status monitor's kind (the library's record, StatusMonitorKind) reads
// the device record where the monitor's reads registry values and the job
// mapping.
class MsgDialog : public qui::Dialog {
 public:
  MsgDialog(int templateId, const char* className, std::uint32_t msgId, DVDATAREC* record,
            std::shared_ptr<msgdlg::AnswerCell> answer);

  std::uint32_t MsgId() const { return msgId_; }
  DVDATAREC* Record() const { return record_; }
  // Answer first, ready second (the caller's poll reads it).
  void SetAnswer(std::int32_t answer) { answer_->Set(answer); }
  msgdlg::AnswerCell& Answer() { return *answer_; }

 protected:
  int OnCreate(CREATESTRUCT* create) override;
  bool PreTranslateMessage(MSG* message) override;
  bool OnPaint() override;
  // The user's close (Alt+F4) does what Escape does: a flow waits for an
  // answer, and a dialog ended without one would keep it waiting. WM_CLOSE
  // itself stays the presenter's way to end a dialog.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The key's action; kPass hands it to the dialog, kSwallow drops it.
  virtual msgdlg::KeyAction KeyActionFor(unsigned key, bool down, HWND focus) = 0;
  virtual void RunButton(msgdlg::Button button) = 0;

  // Window size and control places at 96 dpi, scaled; 9 more rows on XP.
  void Layout(int width, int height, const std::vector<msgdlg::Place>& places);
  // The dialog font to the dialog and `ids`; "<class>::OnInitDialog: ..."
  // lines when it cannot be made.
  void ApplyFont(std::initializer_list<int> ids);
  void SetTitle(const std::string& caption);
  void SetItemPieces(int id, const msgdlg::Pieces& pieces);
  void ShowItem(int id, bool show);
  // Texts the buttons that have one in `content` and shows them.
  void ShowButtons(const msgdlg::Content& content, int left, int middle, int right);
  // Puts a control at the bottom of the z-order, under the ones it overlaps.
  void PutBehind(int id);
  // Loads bitmap `id` for painting into control `pictureControl`.
  void LoadPicture(int id, int pictureControl);
  // Keyboard focus to a control without making it the default button.
  void FocusItem(int id);
  HWND Item(int id) const { return GetDlgItem(Handle(), id); }
  const char* ClassName() const { return className_; }

 private:
  // Carries out a key's action; false for kPass.
  bool RunKeyAction(msgdlg::KeyAction action);

  const char* className_;
  std::uint32_t msgId_;
  DVDATAREC* record_;
  std::shared_ptr<msgdlg::AnswerCell> answer_;
  qui::Font font_;
  lmdlg::CTransparentBitmap picture_;
  int pictureControl_ = 0;
};

// The translated text of pieces: each translated piece by itself, joined.
qui::tstring TranslatePieces(const msgdlg::Pieces& pieces);
qui::tstring Widen(const std::string& ascii);

}  // namespace langmon::msgwin
