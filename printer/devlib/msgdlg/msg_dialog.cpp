// The message dialogs' common steps.
#include "printer/devlib/msgdlg/msg_dialog.h"

#include <string>

#include "printer/devlib/dialogs/dialog_layout.h"
#include "printer/devlib/msgdlg/services.h"

namespace langmon::msgwin {
namespace {

// Holds the steps that the dialogs derived from MsgDialog share. Keys and the user's close command
// both end in RunKeyAction: the derived class picks the action in KeyActionFor and carries out
// button actions in RunButton. The layout, font, text and focus helpers work on the live window
// and its controls, so they need the window to exist. LoadPicture only stores the bitmap; OnPaint
// draws it at each paint. The services are one module-wide copy without a lock, and its function
// pointers stay null until SetMessageDialogServices has run.
MessageDialogServices g_services;

}  // namespace

void SetMessageDialogServices(const MessageDialogServices& services) { g_services = services; }
const MessageDialogServices& GetMessageDialogServices() { return g_services; }

// Copies each char into one TCHAR with no code page conversion, so the result is right for ASCII
// only.
qui::tstring Widen(const std::string& ascii) { return qui::tstring(ascii.begin(), ascii.end()); }

qui::tstring TranslatePieces(const msgdlg::Pieces& pieces) {
  qui::tstring text;
  for (const msgdlg::TextPiece& piece : pieces) {
    const qui::tstring english = Widen(piece.text);
    text += piece.translate ? lmdlg::Translate(english.c_str()) : english;
  }
  return text;
}

// className and record are kept as bare pointers, so both must outlive the dialog. The answer cell
// is shared with the caller and survives the window.
MsgDialog::MsgDialog(int templateId, const char* className, std::uint32_t msgId, DVDATAREC* record,
                     std::shared_ptr<msgdlg::AnswerCell> answer)
    : Dialog(templateId), className_(className), msgId_(msgId), record_(record), answer_(std::move(answer)) {}

int MsgDialog::OnCreate(CREATESTRUCT* create) {
  // Mirroring needs the window handle, so the base class creates first. Returning -1 makes Windows
  // give up the creation.
  if (Dialog::OnCreate(create) == -1) return -1;
  lmdlg::UpdateRTL(Handle());
  return 0;
}

bool MsgDialog::PreTranslateMessage(MSG* message) {
  // Alt combinations arrive as WM_SYSKEYDOWN and are not caught here; Alt+F4 reaches WindowProc as
  // SC_CLOSE instead.
  if (message->message != WM_KEYDOWN && message->message != WM_KEYUP) return Dialog::PreTranslateMessage(message);
  return RunKeyAction(
      KeyActionFor(static_cast<unsigned>(message->wParam), message->message == WM_KEYDOWN, GetFocus()));
}

bool MsgDialog::RunKeyAction(msgdlg::KeyAction action) {
  switch (action) {
    case msgdlg::KeyAction::kPass:
      return false;
    case msgdlg::KeyAction::kSwallow:
      return true;
    case msgdlg::KeyAction::kLeft:
      RunButton(msgdlg::Button::kLeft);
      return true;
    case msgdlg::KeyAction::kMiddle:
      RunButton(msgdlg::Button::kMiddle);
      return true;
    case msgdlg::KeyAction::kRight:
      RunButton(msgdlg::Button::kRight);
      return true;
  }
  return true;
}

LRESULT MsgDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows uses the low four bits of wParam itself, so they are masked off: 0xF063 still counts
  // as SC_CLOSE (0xF060). Returning without the base call keeps the command from becoming
  // WM_CLOSE.
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
    // Escape's key-down alone: its key-up answers nothing in any dialog.
    RunKeyAction(KeyActionFor(msgdlg::kVkEscape, true, GetFocus()));
    return 0;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

bool MsgDialog::OnPaint() {
  // pictureControl_ stays 0 until a picture has loaded, so a dialog without one reports the paint
  // as not handled.
  if (pictureControl_ == 0 || !picture_) return false;
  qui::PaintDC paint(Handle());
  qui::ClientDC target(Item(pictureControl_));
  // A mirrored dialog keeps its pictures the right way round.
  const DWORD layout = GetLayout(target.Get());
  // GDI_ERROR has every bit set, so the LAYOUT_RTL test alone would take a failed GetLayout for a
  // mirrored one.
  if (layout != GDI_ERROR && (layout & LAYOUT_RTL) != 0)
    SetLayout(target.Get(), layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
  picture_.DrawTransparent(target.Get(), 0, 0, lmdlg::kPictureBackground);
  return true;
}

void MsgDialog::Layout(int width, int height, const std::vector<msgdlg::Place>& places) {
  const lmdlg::Scale scale = lmdlg::GetScaleFactors();
  RECT window;
  GetWindowRect(Handle(), &window);
  lmdlg::MoveWindowScaled(Handle(), window.left, window.top, width,
                          lmdlg::WindowHeight(height, lmdlg::GetOsVersionCode()), scale.x, scale.y);
  for (const msgdlg::Place& p : places) {
    // A place whose control is not in the dialog is skipped.
    if (HWND control = Item(p.id)) lmdlg::MoveWindowScaled(control, p.x, p.y, p.width, p.height, scale.x, scale.y);
  }
}

void MsgDialog::ApplyFont(std::initializer_list<int> ids) {
  const std::string who = std::string(className_) + "::OnInitDialog";
  // Controls keep only the font's handle, so the font is held in a member for as long as the
  // dialog lives.
  font_ = lmdlg::MakeDialogFont(who.c_str());
  if (font_) lmdlg::SetDialogFont(Handle(), font_.Get(), ids);
}

void MsgDialog::SetTitle(const std::string& caption) {
  const qui::tstring text = Widen(caption);
  lmdlg::SetDialogTitle(Handle(), text.c_str());
}

void MsgDialog::ShowButtons(const msgdlg::Content& content, int left, int middle, int right) {
  const std::pair<int, const std::string*> buttons[] = {
      {left, &content.left}, {middle, &content.middle}, {right, &content.right}};
  for (const auto& [id, text] : buttons) {
    // A button without text is left as it was; nothing here hides one shown earlier.
    if (text->empty()) continue;
    SetItemPieces(id, {{*text, true}});
    ShowItem(id, true);
  }
}

void MsgDialog::PutBehind(int id) {
  // Its rectangle holds other controls in some ids: they paint over it.
  if (HWND control = Item(id)) SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MsgDialog::SetItemPieces(int id, const msgdlg::Pieces& pieces) {
  SetDlgItemText(Handle(), id, TranslatePieces(pieces).c_str());
}

void MsgDialog::ShowItem(int id, bool show) {
  if (HWND control = Item(id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void MsgDialog::LoadPicture(int id, int pictureControl) {
  // When loading fails the target control is not recorded, and OnPaint then has nothing to draw.
  if (!picture_.Load(id)) return;
  pictureControl_ = pictureControl;
}

void MsgDialog::FocusItem(int id) {
  // TRUE says that wParam is a control's handle and not a direction to move in.
  if (HWND control = Item(id)) SendMessage(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

}  // namespace langmon::msgwin
