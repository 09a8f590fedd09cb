// Per-id content, button answers and key rules of the message dialogs.
#include "printer/devlib/core/msg_content.h"

#include <cstdio>
#include <cstdlib>

#include "printer/devlib/core/msg_content_tables.h"

namespace langmon::msgdlg {
namespace {

using tables::ErrorRow;
using tables::MaintainRow;

// Splits at line feeds: each run of text is translated, each run of line
// feeds stays.
void AppendText(Pieces* out, const char* text) {
  // Each pass takes one maximal run, so "a\n\nb" gives three pieces: "a" to translate, "\n\n" to
  // keep, "b" to translate. An empty text adds nothing.
  for (const char* p = text; *p != 0;) {
    const char* start = p;
    // The run's first character fixes its kind, so the inner loop consumes at least that character
    // and the outer loop cannot stall.
    const bool breaks = *p == '\n';
    while (*p != 0 && (*p == '\n') == breaks) ++p;
    out->push_back({std::string(start, p), !breaks});
  }
}

// Adds the text as one piece without splitting. A line feed inside it stays in the piece, so
// strings such as ")\n" are passed with translate false.
void Add(Pieces* out, const char* text, bool translate) { out->push_back({text, translate}); }

Pieces Split(const char* text) {
  Pieces pieces;
  AppendText(&pieces, text);
  return pieces;
}

// Returns a pointer into the constant table, or nullptr for an id without a row; callers use the
// nullptr to refuse the id.
const ErrorRow* FindError(std::uint32_t msgId) {
  for (std::size_t i = 0; i < tables::kErrorRowCount; ++i)
    if (tables::kErrorRows[i].msgId == msgId) return &tables::kErrorRows[i];
  return nullptr;
}

const MaintainRow* FindMaintain(std::uint32_t msgId) {
  for (std::size_t i = 0; i < tables::kMaintainRowCount; ++i)
    if (tables::kMaintainRows[i].msgId == msgId) return &tables::kMaintainRows[i];
  return nullptr;
}

// Overwrites the rectangle of a control already in the list. An id that is not there is silently
// ignored, so the base list has to hold each control that a special case moves.
void SetPlace(std::vector<Place>* places, int id, int x, int y, int width, int height) {
  for (Place& p : *places)
    if (p.id == id) p = {id, x, y, width, height};
}

// Starts from the layout of the common 504 by 379 dialog, then moves what a particular id needs
// elsewhere. The sizes ErrorContent sets must stay in step with these rectangles.
std::vector<Place> ErrorPlaces(std::uint32_t msgId, const ErrorInputs& in) {
  using namespace ctl;
  std::vector<Place> places = {
      {kErrPicture, 8, 8, 488, 150},     {kErrText, 18, 172, 468, 145},       {kErrSeparator, 8, 318, 488, 2},
      {kErrServiceLabel, 18, 273, 468, 20}, {kErrServiceLink, 18, 293, 468, 20}, {kErrCleanup, 18, 140, 45, 45},
      {kErrCleanupLabel, 78, 155, 180, 20}, {kErrCheck, 18, 298, 468, 20},      {kErrAuto, 18, 75, 468, 75},
      {kErrManual, 18, 150, 468, 75},    {kErrLeft, 8, 327, 100, 23},          {kErrMiddle, 290, 327, 100, 23},
      {kErrRight, 396, 327, 100, 23}};
  switch (msgId) {
    case 0x40000: case 0x50000: case 0x90000:
      // A wider middle button grows to the left: 265 + 125 and 215 + 175 both end at 390, like the
      // default 290 + 100, which keeps the gap of 6 before the right button at 396.
      SetPlace(&places, kErrMiddle, 265, 327, 125, 23);
      break;
    case 0xb0000:
      SetPlace(&places, kErrMiddle, 215, 327, 175, 23);
      break;
    case 0x60000: case 0x80000: case 0xc0000: case 0x170000: case 0x2a0000: case 0x2b0000: case 0x2c0000:
    case 0x300000:
      // These ids show no picture (see ErrorPicture), so the text takes over its area and runs
      // from 10 to 305, ending above the separator at 318.
      SetPlace(&places, kErrText, 18, 10, 468, 295);
      break;
    case 0x190000:
      SetPlace(&places, kErrMiddle, 265, 327, 125, 23);
      SetPlace(&places, kErrText, 18, 10, 468, 295);
      // This language gets a check box of double height, moved up so that it ends at 278 + 40 =
      // 318, where the separator begins. The box has a text only with resumeWithoutCopy
      // (DiskSpaceText), hence the same condition here.
      if (in.resumeWithoutCopy && in.language == 0x0419) SetPlace(&places, kErrCheck, 18, 278, 468, 40);
      break;
    case 0x180000:
      // The confirmation is a small dialog, 400 by 150, so text and buttons get places of their
      // own and the unused picture shrinks to one pixel.
      SetPlace(&places, kErrText, 18, 20, 364, 75);
      SetPlace(&places, kErrPicture, 8, 8, 1, 1);
      SetPlace(&places, kErrLeft, 1, 98, 100, 23);
      SetPlace(&places, kErrMiddle, 97, 98, 100, 23);
      SetPlace(&places, kErrRight, 203, 98, 100, 23);
      break;
    default:
      break;
  }
  return places;
}

// Only kShown makes ErrorContent choose a picture id. An id listed here as empty or hidden should
// have its text placed to match in ErrorPlaces.
PictureMode ErrorPicture(std::uint32_t msgId) {
  switch (msgId) {
    case 0xc0000: case 0x180000:
      return PictureMode::kEmpty;
    case 0x60000: case 0x80000: case 0x170000: case 0x190000: case 0x2a0000: case 0x2b0000: case 0x2c0000:
    case 0x300000:
      return PictureMode::kHidden;
    default:
      return PictureMode::kShown;
  }
}

// The kinds are single values, not a mask: a combination such as 3 has no code and gives nullptr,
// and the caller then leaves the code out.
const char* ErrorCodeText(std::uint32_t kind) {
  switch (kind) {
    case 1: return "0x0010";
    case 2: return "0x0020";
    case 4: return "0x1000";
    case 8: return "0x2000";
    default: return nullptr;
  }
}

// Replaces the row's caption and appends to its text. Kind 1 with code 0x2A gives "Printer Error
// (Error Code: 0x0010 - 0x2A)" and a blank line. Words and punctuation are separate pieces, so
// that only the words go to translation.
void FatalErrorText(const ErrorInputs& in, Content* out) {
  Pieces& t = out->text;
  const bool data = in.errorKind == 2;
  out->caption = data ? "Data Error" : "Fatal Error";
  Add(&t, data ? "Data Error" : "Printer Error", true);
  Add(&t, " (", false);
  Add(&t, "Error Code", true);
  Add(&t, ": ", false);
  if (const char* code = ErrorCodeText(in.errorKind)) Add(&t, code, true);
  if (in.errorKind == 1) {
    // The longest result is five characters of prefix, eight hex digits and the terminator, 14 in
    // all, so it fits even for a full 32-bit code.
    char byte[16];
    std::snprintf(byte, sizeof byte, " - 0x%X", static_cast<unsigned>(in.errorCode));
    Add(&t, byte, false);
  }
  Add(&t, ")\n", false);
  Add(&t, "\n", false);
  Add(&t, "Please disconnect the power cable from the TX6200 Series Multifunction.", true);
  Add(&t, " ", false);
  Add(&t, "Re-connect the power cable to the TX6200 Series Multifunction and try to print again.", true);
  Add(&t, "\n\n", false);
  if (data) {
    Add(&t, "You can also try to replace the USB cable (suggest to use the bundled USB cable).", true);
    Add(&t, "\n\n", false);
  }
  AppendText(&t,
             "If same error still occurs, please contact the technical support at your local retailer or Vantor "
             "Customer Service.\n");
  out->extras.push_back({ctl::kErrServiceLabel, Split("Vantor Customer Service\n")});
  out->extras.push_back({ctl::kErrServiceLink, {}});
}

void CancelConfirmText(const ErrorInputs& in, Content* out) {
  // An unknown job type is treated as the print quality check. Both branches assign the text
  // instead of appending, so any text from the table row is dropped.
  if (!in.haveJobType || in.jobType == 0x1a0000) {
    out->caption = "Cancel Check Print Quality";
    out->text = Split("The process of checking print quality is not complete. Do you really want to cancel?\n");
  } else {
    out->caption = "Cancel Align Print Head";
    out->text = Split("The process of align print head is not complete. Do you really want to cancel?\n");
  }
}

void DiskSpaceText(const ErrorInputs& in, Content* out) {
  AppendText(&out->text, "There is not enough disk space to prepare your printing job.\n\n");
  AppendText(&out->text, in.resumeWithoutCopy ? "Collate option needs more disk space to continue. Please release "
                                                "some disk space and click [Resume] to continue.\n"
                                              : "Please release some disk space and click [Resume] to continue.\n");
  out->extras.push_back({ctl::kErrCleanup, {}});
  out->extras.push_back({ctl::kErrCleanupLabel, Split("Disk Cleanup")});
  // The box is offered only when the job can go on without its copies; ErrorButton tests the same
  // flag before it gives answer 13.
  if (in.resumeWithoutCopy) out->extras.push_back({ctl::kErrCheck, Split("Print just one copy to continue this job")});
}

void UnsupportedPhotoText(const ErrorInputs& in, Content* out) {
  Add(&out->text,
      in.noPanelCancel ? "Unsupported photo cartridge is detected."
                       : "Unsupported photo cartridge is detected. The current printing job will be canceled.",
      true);
  Add(&out->text, "\n\n", false);
  // The other model's name is the text as the translators have it.
  Add(&out->text,
      "Vantor TX5100 Series Multifunction does not support photo cartridge. Please remove the photo cartridge and "
      "install the black cartridge instead.",
      true);
  Add(&out->text, "\n", false);
}

// Tells ErrorKey whether Return may press the middle button. 0x180000 is left out although its row
// may have one, because ErrorKey handles that dialog's keys the other way round.
bool HasMiddle(std::uint32_t msgId) {
  const ErrorRow* row = FindError(msgId);
  return row != nullptr && row->middle != nullptr && msgId != 0x180000;
}

// True only for the press. The release of Escape or Return falls through to the callers' last line
// and is swallowed, so one stroke acts once.
bool IsKey(unsigned key, bool down, unsigned wanted) { return down && key == wanted; }

}  // namespace

// Joins the pieces untranslated, whatever their translate flag; the line feeds come back where
// AppendText split them off.
std::string JoinEnglish(const Pieces& pieces) {
  std::string text;
  for (const TextPiece& p : pieces) text += p.text;
  return text;
}

// Builds the content from the id's table row, then lets the special cases add to it. They have to
// run after the row's caption and text are set, since they append to the one and may replace the
// other. An id without a row returns false and leaves *out untouched.
bool ErrorContent(std::uint32_t msgId, const ErrorInputs& in, Content* out) {
  const ErrorRow* row = FindError(msgId);
  if (row == nullptr) return false;
  *out = Content{};
  out->caption = row->caption;
  out->width = 504;
  out->height = msgId == 0x180000 ? 150 : 379;
  out->places = ErrorPlaces(msgId, in);
  out->picture = ErrorPicture(msgId);
  // With a photo head the row's photo picture is used if it has one; 0 means none and falls back
  // to the ordinary picture.
  if (out->picture == PictureMode::kShown)
    out->pictureId = in.photoHead && row->photoPicture != 0 ? row->photoPicture : row->picture;
  if (msgId == 0x180000) out->width = 400;
  if (row->text != nullptr) AppendText(&out->text, row->text);
  if (row->check != nullptr) out->extras.push_back({ctl::kErrCheck, Split(row->check)});
  if (msgId == 0x60000) FatalErrorText(in, out);
  if (msgId == 0x180000) CancelConfirmText(in, out);
  if (msgId == 0x190000) DiskSpaceText(in, out);
  if (msgId == 0x310000) UnsupportedPhotoText(in, out);
  // The two choices ErrorButton reads back: autoOption gives answer 3, manualOption gives 4.
  if (msgId == 0x170000) {
    out->extras.push_back(
        {ctl::kErrAuto,
         Split("Auto Alignment.\nFill out the alignment sheet and place the alignment sheet on the platen glass, then "
               "press the [Copy] button on TX6200 Series.\n"),
         true});
    out->extras.push_back({ctl::kErrManual, Split("Manual Alignment.\nInput numbers manually for alignment.\n")});
  }
  out->right = row->right;
  // A row may have no middle button, in which case the field keeps its default.
  if (row->middle != nullptr) out->middle = row->middle;
  return true;
}

// Turns a button press into an outcome: whether there is an answer, which one, and whether the
// dialog ends. Without a table row, the middle and right buttons end the dialog with no answer.
Outcome ErrorButton(std::uint32_t msgId, Button button, const ButtonState& state) {
  Outcome o;
  o.ends = true;
  const ErrorRow* row = FindError(msgId);
  if (button == Button::kLeft) {
    o.ends = false;  // shown by no id
    return o;
  }
  if (row == nullptr) return o;
  if (button == Button::kRight) {
    o.answers = true;
    o.answer = row->rightAnswer;
    // A row can keep its dialog open after the answer has been given, so answering and ending are
    // separate.
    o.ends = !row->rightStays;
    return o;
  }
  if (row->middle == nullptr) return o;  // no middle button: ends without an answer
  o.answers = true;
  o.answer = row->middleAnswer;
  o.ends = !row->middleStays;
  // The automatic option wins if both are set; with neither, the answer is 1, the same as
  // msgid::kStop.
  if (msgId == 0x170000) o.answer = state.autoOption ? 3 : state.manualOption ? 4 : 1;
  // 13 needs both the offer and the tick. A tick without resumeWithoutCopy still gives the plain
  // 2.
  if (msgId == 0x190000) o.answer = state.resumeWithoutCopy && state.checked ? 13 : 2;
  return o;
}

KeyAction ErrorKey(std::uint32_t msgId, unsigned key, bool down, bool rightHasFocus) {
  // Escape normally stands for the right button; in the cancel confirmation it stands for the
  // middle one.
  const KeyAction escape = msgId == 0x180000 ? KeyAction::kMiddle : KeyAction::kRight;
  if (IsKey(key, down, kVkEscape)) return escape;
  if (IsKey(key, down, kVkReturn)) {
    if (rightHasFocus) return escape;
    return HasMiddle(msgId) ? KeyAction::kMiddle : KeyAction::kRight;
  }
  // Tab passes on both press and release so that the focus can move; other keys never reach the
  // controls.
  return key == kVkTab ? KeyAction::kPass : KeyAction::kSwallow;
}

// The maintenance counterpart of ErrorContent: common layout and row first, then the changes for
// single ids. An unknown id returns false before *out is reset.
bool MaintainContent(std::uint32_t msgId, Content* out) {
  using namespace ctl;
  const MaintainRow* row = FindMaintain(msgId);
  if (row == nullptr) return false;
  *out = Content{};
  out->caption = row->caption;
  out->width = 504;
  out->height = 379;
  out->places = {{kMntPicture, 8, 8, 488, 150}, {kMntText, 18, 172, 468, 145}, {kMntHint, 18, 283, 468, 30},
                 {kMntClean, 18, 238, 468, 20}, {kMntAlign, 18, 258, 468, 20}, {kMntSeparator, 8, 318, 488, 2},
                 {kMntLeft, 8, 327, 100, 23},   {kMntMiddle, 290, 327, 100, 23}, {kMntRight, 396, 327, 100, 23}};
  out->pictureId = row->picture;
  AppendText(&out->text, row->text);
  out->right = row->right;
  out->middle = row->middle;
  // This dialog has no picture, so the text moves up. The align control is reused as the "don't
  // ask again" box, which is why it is moved down to 298; MaintainButton reads it as
  // state.checked.
  if (msgId == 0x1f0000) {
    out->picture = PictureMode::kEmpty;
    SetPlace(&out->places, kMntPicture, 8, 8, 1, 1);
    SetPlace(&out->places, kMntText, 18, 23, 468, 145);
    SetPlace(&out->places, kMntAlign, 18, 298, 468, 20);
    out->extras.push_back({kMntAlign, Split("Don't ask me again unless a new cartridge is installed")});
  }
  // Clean and align can be chosen together; MaintainButton turns the pair into one answer.
  if (msgId == 0x1c0000) {
    out->extras.push_back({kMntHint, Split("If the print quality is good, click [Finish] to quit.")});
    out->extras.push_back({kMntClean, Split("Clean Print Head")});
    out->extras.push_back({kMntAlign, Split("Align Print Head")});
  }
  if (msgId == 0x210000) {
    // The left button is widened for its longer label and ends at 183, well clear of the middle
    // one at 290.
    SetPlace(&out->places, kMntLeft, 8, 327, 175, 23);
    out->left = "Manual Alignment";
  }
  return true;
}

// Mirrors the middle button of 0x1c0000, which does nothing while neither option is set. Change
// the two together.
bool MaintainNextEnabled(const ButtonState& state) { return state.clean || state.align; }

Outcome MaintainButton(std::uint32_t msgId, Button button, const ButtonState& state) {
  Outcome o;
  if (FindMaintain(msgId) == nullptr) return o;
  const bool guideStep = msgId == 0x1a0000 || msgId == 0x200000 || msgId == 0x210000;
  switch (button) {
    case Button::kRight:
      // The answer is filled in along with confirmFirst, so a caller has to look at confirmFirst
      // before it acts on the answer.
      o.confirmFirst = guideStep;
      o.answers = o.ends = true;
      // 9 is the right button's answer with the box ticked, 1 without. For ids outside this group
      // the tick is ignored.
      o.answer = (guideStep || msgId == 0x1f0000) && state.checked ? 9 : 1;
      return o;
    case Button::kMiddle:
      o.answers = o.ends = true;
      if (msgId == 0x1c0000) {
        if (!state.clean && !state.align) {
          // Takes back the answer and the ending set above, so the dialog stays. The line after
          // this block still stores 6 in answer, which counts for nothing while answers is false.
          o.answers = o.ends = false;
          o.debugLine = "MSG_TESTPAGE_END: no option selected\n";
        }
        // Both options give 7, clean alone 5 (msgid::kClean), align alone 6 (msgid::kAlign).
        o.answer = state.clean && state.align ? 7 : state.clean ? 5 : 6;
      } else if (msgId == 0x1f0000) {
        o.answer = state.checked ? 8 : 2;
      } else {
        // The scan step answers 3 (msgid::kRescan), the remaining dialogs 2 (msgid::kGoOn).
        o.answer = msgId == 0x210000 ? 3 : 2;
      }
      return o;
    case Button::kLeft:
      // Only the scan step has a left button, for manual alignment: 4 is msgid::kByHand. On other
      // ids the press leaves the outcome at its defaults.
      if (msgId == 0x210000) {
        o.answers = true;
        o.answer = 4;
      }
      return o;
  }
  return o;
}

KeyAction MaintainKey(unsigned key, bool down, bool rightHasFocus) {
  if (IsKey(key, down, kVkEscape)) return KeyAction::kRight;
  if (IsKey(key, down, kVkReturn)) return rightHasFocus ? KeyAction::kRight : KeyAction::kMiddle;
  return key == kVkTab ? KeyAction::kPass : KeyAction::kSwallow;
}

// Besides the button keys, the edit fields need Backspace, Tab, the arrows (0x25 to 0x28) and
// digits from the main row or the keypad (0x60 to 0x69). Letters and signs are swallowed, but
// pasted text does not come this way, so ClampAlignmentText still checks the value.
KeyAction AlignmentKey(unsigned key, bool down, bool cancelHasFocus) {
  if (IsKey(key, down, kVkEscape)) return KeyAction::kRight;
  if (IsKey(key, down, kVkReturn)) return cancelHasFocus ? KeyAction::kRight : KeyAction::kMiddle;
  const bool passes = key == kVkBack || key == kVkTab || (key >= 0x25 && key <= 0x28) ||
                      (key >= '0' && key <= '9') || (key >= 0x60 && key <= 0x69);
  return passes ? KeyAction::kPass : KeyAction::kSwallow;
}

// The left side must be empty, and the right side empty or of type 2 or 6. Left 0 with right 1 is
// therefore false, as is any pair with a left cartridge.
bool NoCartridgeAvailable(std::uint8_t leftType, std::uint8_t rightType) {
  return leftType == 0 && (rightType == 0 || rightType == 2 || rightType == 6);
}

bool ProgressFor(std::uint32_t msgId, std::uint8_t leftType, std::uint8_t rightType, ProgressContent* out) {
  for (std::size_t i = 0; i < tables::kProgressRowCount; ++i) {
    const tables::ProgressRow& row = tables::kProgressRows[i];
    if (row.msgId != msgId) continue;
    out->caption = row.caption;
    out->text = Split(row.text);
    // The left side is tested first, so with both types 0 the noLeft interval applies.
    out->interval = leftType == 0 ? row.noLeft : rightType == 0 ? row.noRight : row.both;
    return true;
  }
  return false;
}

// Says whether the bar may move on. A pending error stops it first of all: with status 0x50000 the
// 0x240000 bar halts, while a status of 0x240000 lets it run.
bool ProgressAdvances(std::uint32_t msgId, std::uint32_t flags, std::uint32_t rowsDone, std::uint32_t status) {
  constexpr std::uint32_t kJobActive = 0x10, kErrorPending = 0x80;
  // The status monitor waits for its aligning dialog through the record it
  // shows, which publishes the dialog's own id: no alert stops its bar.
  if ((flags & kErrorPending) != 0 && status != msgId) return false;
  const bool printsPattern = msgId == 0x1b0000 || msgId == 0x230000;
  // While the job is active, a pattern's bar waits for the first row to be done. Once the job flag
  // is clear it advances whatever the row count.
  if (printsPattern && (flags & kJobActive) != 0) return rowsDone != 0;
  return true;
}

std::vector<Place> ProgressPlaces() { return {{ctl::kPrgText, 18, 20, 364, 65}, {ctl::kPrgBar, 18, 86, 364, 21}}; }

std::vector<Place> AlignmentPlaces() {
  using namespace ctl;
  std::vector<Place> places = {{kAlnPicture, 8, 8, 488, 150},
                               {kAlnText, 18, 172, 468, 65},
                               {kAlnSeparator, 8, 369, 488, 2},
                               {kAlnOk, 288, 378, 100, 23},
                               {kAlnCancel, 394, 378, 100, 23}};
  for (int i = 0; i < 4; ++i) {
    // Rows start at 237, 271, 305 and 339; the last ends at 360, above the separator at 369.
    // Label, edit and spin touch each other, so a change of one width shifts the next.
    const int y = 237 + 34 * i;
    places.push_back({kAlnLabel[i], 188, y, 80, 21});
    places.push_back({kAlnEdit[i], 268, y, 50, 21});
    places.push_back({kAlnSpin[i], 318, y, 10, 21});
  }
  return places;
}

Pieces AlignmentText() {
  return Split(
      "1.Please refer to the Alignment Sheet and select the straightest line for each pattern.\n2.Key in the numbers "
      "for each of the boxes below, and click [OK].\n");
}

// Writes all four entries, so the array must have room for them. The first value needs the right
// cartridge, the second the left, and the last two need both.
void AlignmentEnabled(std::uint8_t leftType, std::uint8_t rightType, bool enabled[4]) {
  enabled[0] = rightType != 0;
  enabled[1] = leftType != 0;
  enabled[2] = enabled[3] = leftType != 0 && rightType != 0;
}

// Returns a value from 1 to max, provided max is at least 1, and sets *rewrite when the typed
// number was outside that range. Empty text counts as 0, giving 1 with a rewrite. With max 30,
// "45" gives 30 with a rewrite, while "12x" gives 12 without one, because reading stops at the
// first non-digit.
int ClampAlignmentText(const std::string& text, int max, bool* rewrite) {
  // A signed number as atoi reads it, without its overflow.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Further digits are skipped once the value reaches 1000000, so a long input cannot overflow.
    // It stays large enough to be clamped for any max below that.
    if (value < 1000000) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  *rewrite = value <= 0 || value > max;
  if (value <= 0) return 1;
  if (value > max) return max;
  return static_cast<int>(value);
}

}  // namespace langmon::msgdlg
