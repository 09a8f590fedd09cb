// The main window's routing, command and skin tables.
#include "scanner/panel/core/panel_routes.h"

#include "scanner/panel/core/records.h"
#include "scanner/panel/resource_ids.h"

namespace panel {
namespace {

using S = RouteStep;

struct CodeRoute {
  int code;
  Route route;
};

// Steps not given are zero, and zero is kPreview, so a route must be read up to `count` and never
// through the whole array.
constexpr Route R(S a) { return {{a}, 1}; }
constexpr Route R(S a, S b) { return {{a, b}, 2}; }
constexpr Route R(S a, S b, S c) { return {{a, b, c}, 3}; }
constexpr Route R(S a, S b, S c, S d) { return {{a, b, c, d}, 4}; }

// Steps run in the order written, and the order matters: 87 and 91 remove the other jobs before
// the job count and output size are shown. The first entry with a code wins, so a code should
// appear once. A code left out is not ignored; DownRoute sends it to the classic container.
const CodeRoute kDownRoutes[] = {
    {1, R(S::kPreview)}, {3, R(S::kPreview)}, {4, R(S::kPreview)}, {5, R(S::kPreview)}, {6, R(S::kPreview)},
    {8, R(S::kPreview)}, {9, R(S::kPreview)}, {12, R(S::kPreview)}, {24, R(S::kPreview)},
    {41, R(S::kPreview)}, {42, R(S::kPreview)}, {43, R(S::kPreview)}, {44, R(S::kPreview)},
    {45, R(S::kPreview)}, {46, R(S::kPreview)}, {82, R(S::kPreview)},
    {2, R(S::kPreview, S::kStatusTexts)},
    {10, R(S::kPreview, S::kContainerInClassic)}, {11, R(S::kPreview, S::kContainerInClassic)},
    {15, R(S::kPreview, S::kContainerInClassic)},
    {13, R(S::kRulers, S::kPreview)}, {14, R(S::kRulers, S::kPreview)}, {16, R(S::kRulers, S::kPreview)},
    {17, R(S::kHelp)}, {18, R(S::kRefresh)}, {19, R(S::kZoomPreview)},
    {20, R(S::kToolbar, S::kJobCount, S::kOutputSize)},
    // The toolbar's own refreshes (21, and 23 after every preview): it
    // alone acts on them, and a zoom preview's rules reach it only so.
    {21, R(S::kToolbar)}, {23, R(S::kToolbar)},
    {28, R(S::kHint)}, {29, R(S::kHint)}, {31, R(S::kHint)}, {32, R(S::kHint)}, {33, R(S::kHint)},
    {34, R(S::kHint)}, {35, R(S::kHint)}, {36, R(S::kHint)}, {37, R(S::kHint)}, {38, R(S::kHint)},
    {39, R(S::kHint)},
    {40, R(S::kPointer)},
    {47, R(S::kPage, S::kOutputSize, S::kRulersOutputIfOccasion)},
    {55, R(S::kPage, S::kOutputSize, S::kRulersOutputIfOccasion)},
    {48, R(S::kPreview, S::kOutputSize)}, {56, R(S::kPreview, S::kOutputSize)},
    {49, R(S::kContainerInClassic, S::kJobCount, S::kOutputSize)},
    {50, R(S::kContainerInClassic)}, {88, R(S::kContainerInClassic)},
    {51, R(S::kPage, S::kPreview, S::kOutputSize)},
    {53, R(S::kOutputSize)},
    {54, R(S::kContainerInClassic)},
    {58, R(S::kZoomText, S::kRulers)},
    {59, R(S::kRulers)},
    {61, R(S::kRulers, S::kPreview, S::kOutputSize)},
    {63, R(S::kPage)}, {64, R(S::kPage)},
    {81, R(S::kEnableScan, S::kContainerInClassic, S::kToolbar)},
    {84, R(S::kPage, S::kOutputSize, S::kRulersOutput)},
    // The jobs removed, the total output size shown is theirs no more.
    {87, R(S::kRemoveOtherJobs, S::kJobCount, S::kOutputSize, S::kPreview)},
    {91, R(S::kRemoveOtherJobs, S::kJobCount, S::kOutputSize, S::kPreview)},
};

// The position in this list selects the hint text, so inserting or reordering codes shifts the
// entries. Code 28 gives 9165, 31 gives 9167 (there is no 30) and 39 gives 9175.
const int kHintCodes[] = {28, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39};
constexpr int kFirstHintEntry = 9165;

using A = PanelAction;
// For kMenu the argument is a MenuPopup value, 0 to 3. For kFadedLevel it is the stored level, 2
// to 4, which must agree with FadedValueAfter and the check marks of the popup.
const CommandEntry kCommands[] = {
    // id, action, argument
    {IDC_MAIN_LAYOUT, A::kSwitchLayout, 0},
    {IDC_MAIN_PREVIEW, A::kFullPreview, 0},
    {IDC_MAIN_SCAN, A::kScan, 0},
    {IDC_MAIN_EXIT, A::kClose, 0},
    {IDC_MAIN_CLOSE, A::kClose, 0},
    {IDC_MAIN_MINIMISE, A::kMinimise, 0},
    {IDC_MAIN_FILE, A::kMenu, 0},
    {IDC_MAIN_CONFIG, A::kMenu, 1},
    {IDC_MAIN_SPECIAL, A::kMenu, 2},
    {IDC_MAIN_HELP, A::kMenu, 3},
    {ID_FILE_LOAD, A::kLoadSettings, 0},
    {ID_FILE_SAVE, A::kSaveSettings, 0},
    {ID_FILE_RESET, A::kReset, 0},
    {ID_CONFIG_AUTO_PREVIEW, A::kAutoPreview, 0},
    {ID_CONFIG_AUTO_FUNCTION, A::kAutoFunction, 0},
    {ID_CONFIG_PREVIEW_RESOLUTION, A::kPreviewResolution, 0},
    {ID_SPECIAL_COLOR_MATCHING, A::kColorMatching, 0},
    {ID_SPECIAL_CALIBRATION, A::kCalibration, 0},
    {ID_SPECIAL_FADED_COLOR, A::kFadedSingle, 0},
    {ID_FADED_SLIGHT, A::kFadedLevel, 2},
    {ID_FADED_STANDARD, A::kFadedLevel, 3},
    {ID_FADED_ENHANCED, A::kFadedLevel, 4},
    {ID_HELP_CONTENTS, A::kHelpContents, 0},
    {ID_HELP_ONLINE, A::kOnlineHelp, 0},
    {ID_HELP_SCANNER_INFO, A::kScannerInfo, 0},
    {IDC_MAIN_ENGINE_OPTIONS, A::kEngineOptions, 0},
};

// Values are positional in the order of LayoutSkin; each group of four bitmaps runs normal, hover,
// pressed, disabled.
const LayoutSkin kWizardSkin = {407, {428, 416, 410, 422}, 406, {1000, 1017, 1051, 1034}, 9260, false, "\\wizard.csf"};
const LayoutSkin kClassicSkin = {467, {457, 445, 439, 451}, 438, {1068, 1085, 1119, 1102}, 9264, true, "\\classic.csf"};

}  // namespace

Route DownRoute(int code) {
  for (const CodeRoute& entry : kDownRoutes)
    if (entry.code == code) return entry.route;
  // Unlisted codes still reach the classic tab container when it exists.
  return R(S::kContainer);
}

Route UpRoute(int code, std::intptr_t value) {
  switch (code) {
    case kCodeFullPreview: return R(S::kFullPreview);
    case kCodeRulersCommon: return R(S::kRulers);
    case kCodeTurnsChanged: return R(S::kRulers, S::kPreview, S::kStatusTexts);
    case kCodeOccasionRefresh:
      // Value 1 refreshes only the output size and the rulers and stops. With any other value the
      // empty route lets the code go down, where DownRoute refreshes the page as well.
      if (value == 1) return R(S::kOutputSize, S::kRulersOutput, S::kStop);
      return {{}, 0};
    case kCodeApplyTurns: return R(S::kApplyTurns);
    // An empty route adds nothing on the way up; the code simply goes down.
    default: return {{}, 0};
  }
}

int HintEntry(int code) {
  for (int i = 0; i < static_cast<int>(sizeof(kHintCodes) / sizeof(kHintCodes[0])); ++i)
    if (kHintCodes[i] == code) return kFirstHintEntry + i;
  return 0;
}

const CommandEntry* FindCommand(int id) {
  for (const CommandEntry& entry : kCommands)
    if (entry.id == id) return &entry;
  return nullptr;
}

const CommandEntry* Commands(std::size_t* count) {
  *count = sizeof(kCommands) / sizeof(kCommands[0]);
  return kCommands;
}

int FadedValueAfter(int command, int sourceType, int current) {
  // Flips bit 0, so the single item toggles between 0 and 1.
  if (command == ID_SPECIAL_FADED_COLOR) return current ^ 1;
  // Must come before the level calculation: on reflective originals Standard is stored as 1, where
  // the formula below would give 3. Choosing it again returns to 0.
  if (sourceType == kSourceReflective && command == ID_FADED_STANDARD) return current == 1 ? 0 : 1;
  // Relies on the three level ids being consecutive: 32794 to 32796 become 2 to 4. The next line
  // leaves the value unchanged for any other command.
  const int level = command - ID_FADED_SLIGHT + 2;
  if (level < 2 || level > 4) return current;
  // Choosing the active level again switches the compensation off.
  return current == level ? 0 : level;
}

int RulerTurnCode(int oldTurns, int newTurns) {
  // The remainder of a negative number is negative in C++, so 4 is added before the second one.
  // From 3 turns to 0 the difference is -3, which becomes 1, a right turn; from 0 to 3 it is 3, a
  // left turn.
  const int step = ((newTurns - oldTurns) % 4 + 4) % 4;
  if (step == 1) return kCodeTurnRight;
  if (step == 3) return kCodeTurnLeft;
  return 0;
}

// Works from the new count itself, not from the change as RulerTurnCode does, so 0 turns resets
// the preview. Counts outside 0 to 3 wrap: -1 becomes 3 and gives the left turn.
int PreviewTurnCode(int newTurns) {
  switch (((newTurns % 4) + 4) % 4) {
    case 0: return kCodePreviewReset;
    case 1: return kCodeTurnRight;
    case 2: return kPreviewHalfTurn;
    default: return kCodeTurnLeft;
  }
}

// Any mode other than kModeWizard gets the classic skin, so the reference is valid for unknown
// modes too.
const LayoutSkin& SkinOfMode(int panelMode) { return panelMode == kModeWizard ? kWizardSkin : kClassicSkin; }

}  // namespace panel
