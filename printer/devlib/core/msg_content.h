// What each message dialog shows and how its buttons and keys answer:
// captions, pictures, text pieces, extra controls, places at 96 dpi, button
// texts, answers and which of them end the dialog. The dialog windows only
// render this and report clicks and keys. Portable: no Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace langmon::msgdlg {

// Control ids of the four templates.
namespace ctl {
// Error dialog (template 1580).
constexpr int kErrPicture = 1584, kErrText = 1585, kErrSeparator = 1577, kErrServiceLabel = 1579,
              kErrServiceLink = 1578, kErrCleanup = 1532, kErrCleanupLabel = 1533, kErrCheck = 1558,
              kErrAuto = 1570, kErrManual = 1571, kErrLeft = 1581, kErrMiddle = 1583, kErrRight = 1582;
// Maintenance dialog (1586).
constexpr int kMntPicture = 1590, kMntText = 1591, kMntHint = 1579, kMntClean = 1531, kMntAlign = 1530,
              kMntSeparator = 1577, kMntLeft = 1587, kMntMiddle = 1589, kMntRight = 1588;
// Progress dialog (1557).
constexpr int kPrgBar = 1558, kPrgText = 1559;
// Alignment values dialog (1593).
constexpr int kAlnPicture = 1567, kAlnText = 1560, kAlnSeparator = 1577, kAlnOk = 1562, kAlnCancel = 1561;
constexpr int kAlnLabel[4] = {1563, 1564, 1565, 1566};  // A, B, C, D
constexpr int kAlnEdit[4] = {1570, 1569, 1571, 1572};
constexpr int kAlnSpin[4] = {1574, 1573, 1575, 1576};
}  // namespace ctl

constexpr int kTemplateProgress = 1557, kTemplateError = 1580, kTemplateMaintain = 1586, kTemplateAlignment = 1593;
constexpr int kCleanupIcon = 1450;

// One piece of a text: English words translated by themselves, or a line
// break or separator that stays as it is.
struct TextPiece {
  std::string text;
  bool translate;
  bool operator==(const TextPiece& o) const { return text == o.text && translate == o.translate; }
};
using Pieces = std::vector<TextPiece>;
// The pieces joined without translation (what an English screen shows).
std::string JoinEnglish(const Pieces& pieces);

// A control's place in the dialog's client area (or the window's size for
// id 0), in pixels at 96 dpi.
struct Place {
  int id, x, y, width, height;
};

enum class PictureMode : std::uint8_t { kShown, kHidden, kEmpty };

// A control the id shows besides the text, picture and buttons.
struct ExtraControl {
  int id;
  Pieces text;       // empty: keeps its own (the link gets the address)
  bool checked = false;
};

struct Content {
  std::string caption;          // the title is caption + " - " + series, translated whole
  int width = 0, height = 0;    // the window at 96 dpi, before the XP rows
  std::vector<Place> places;
  PictureMode picture = PictureMode::kShown;
  int pictureId = 0;            // bitmap resource, 0 for none
  Pieces text;
  std::vector<ExtraControl> extras;
  // Button texts, empty for a hidden button.
  std::string left, middle, right;
};

// What the error dialog reads besides its id.
struct ErrorInputs {
  bool photoHead = false;            // IsPhotoHead
  std::uint32_t errorKind = 0;       // 0x60000: 1, 2, 4 or 8
  std::uint8_t errorCode = 0;        // 0x60000 kind 1
  bool resumeWithoutCopy = false;    // 0x190000: the document is collated
  bool haveJobType = false;          // 0x180000: "MaintainJobType" read
  std::uint32_t jobType = 0;
  std::uint16_t language = 0;        // "LangID", or the UI language
  bool noPanelCancel = false;        // 0x310000: no print job is cancelled
};

// False for an id the dialog does not show.
bool ErrorContent(std::uint32_t msgId, const ErrorInputs& in, Content* out);
bool MaintainContent(std::uint32_t msgId, Content* out);

enum class Button : std::uint8_t { kLeft, kMiddle, kRight };

// The dialog's state that a button reads.
struct ButtonState {
  bool checked = false;       // the error dialog's check box, or 1530 of 0x1f0000
  bool autoOption = false;    // 0x170000
  bool manualOption = false;
  bool resumeWithoutCopy = false;
  bool clean = false;         // 0x1c0000
  bool align = false;
};

struct Outcome {
  bool confirmFirst = false;  // ask 0x180000; nothing happens unless confirmed
  bool answers = false;
  std::int32_t answer = 0;
  bool ends = false;
  const char* debugLine = nullptr;
};
Outcome ErrorButton(std::uint32_t msgId, Button button, const ButtonState& state);
Outcome MaintainButton(std::uint32_t msgId, Button button, const ButtonState& state);
// 0x1c0000: whether Next (middle) is enabled; Finish is the opposite.
bool MaintainNextEnabled(const ButtonState& state);

// Keys (key-down and key-up messages of the dialog's thread).
enum class KeyAction : std::uint8_t { kPass, kSwallow, kLeft, kMiddle, kRight };
constexpr unsigned kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B;
KeyAction ErrorKey(std::uint32_t msgId, unsigned key, bool down, bool rightHasFocus);
KeyAction MaintainKey(unsigned key, bool down, bool rightHasFocus);
KeyAction AlignmentKey(unsigned key, bool down, bool cancelHasFocus);

// Progress dialog.
struct ProgressContent {
  std::string caption;
  Pieces text;
  unsigned interval = 0;  // ms per tick, 100 ticks from 0 to 100 %
};
// No cartridge to work with: no colour cartridge, and the right slot empty
// or holding the photo cartridge.
bool NoCartridgeAvailable(std::uint8_t leftType, std::uint8_t rightType);
bool ProgressFor(std::uint32_t msgId, std::uint8_t leftType, std::uint8_t rightType, ProgressContent* out);
// Whether a tick advances the bar, from PageInfo's flags, rows done and
// status code.
bool ProgressAdvances(std::uint32_t msgId, std::uint32_t flags, std::uint32_t rowsDone, std::uint32_t status);
constexpr int kProgressWidth = 400, kProgressHeight = 150;
std::vector<Place> ProgressPlaces();

// Alignment values dialog.
constexpr int kAlignMax[4] = {16, 16, 32, 16};
constexpr std::uint8_t kAlignDefault[4] = {8, 8, 16, 8};
constexpr int kAlignmentWidth = 504, kAlignmentHeight = 430;
std::vector<Place> AlignmentPlaces();
Pieces AlignmentText();
// Which values (A, B, C, D) may be changed, by the cartridge types.
void AlignmentEnabled(std::uint8_t leftType, std::uint8_t rightType, bool enabled[4]);
// An edit's text read as a signed number (0 for no number), clamped to
// 1..max; `rewrite` is set when the edit must show the clamped value.
int ClampAlignmentText(const std::string& text, int max, bool* rewrite);

}  // namespace langmon::msgdlg
