// The main window's routing, command and skin tables.
#include "scanner/panel/core/panel_routes.h"

#include "scanner/panel/core/records.h"

namespace panel {
namespace {

using S = RouteStep;

struct CodeRoute {
  int code;
  Route route;
};

constexpr Route R(S a) { return {{a}, 1}; }
constexpr Route R(S a, S b) { return {{a, b}, 2}; }
constexpr Route R(S a, S b, S c) { return {{a, b, c}, 3}; }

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
    {87, R(S::kRemoveOtherJobs, S::kJobCount, S::kPreview)},
    {91, R(S::kRemoveOtherJobs, S::kJobCount, S::kPreview)},
};

const int kHintCodes[] = {28, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39};
constexpr int kFirstHintEntry = 9165;

using A = PanelAction;
const CommandEntry kCommands[] = {
    {8000, A::kSwitchLayout, 0}, {8001, A::kFullPreview, 0}, {8002, A::kScan, 0},
    {8003, A::kClose, 0},        {8005, A::kClose, 0},       {8004, A::kMinimise, 0},
    {8007, A::kMenu, 0},         {8008, A::kMenu, 1},        {8009, A::kMenu, 2},
    {8010, A::kMenu, 3},         {32781, A::kLoadSettings, 0}, {32782, A::kSaveSettings, 0},
    {32793, A::kReset, 0},       {32788, A::kAutoPreview, 0}, {32790, A::kAutoFunction, 0},
    {32789, A::kPreviewResolution, 0}, {32776, A::kColorMatching, 0}, {32792, A::kCalibration, 0},
    {32791, A::kFadedSingle, 0}, {32794, A::kFadedLevel, 2}, {32795, A::kFadedLevel, 3},
    {32796, A::kFadedLevel, 4},  {32777, A::kHelpContents, 0}, {32780, A::kOnlineHelp, 0},
    {32778, A::kScannerInfo, 0}, {9240, A::kEngineOptions, 0},
};

const LayoutSkin kWizardSkin = {407, {428, 416, 410, 422}, 406, {1000, 1017, 1051, 1034}, 9260, false, "\\wizard.csf"};
const LayoutSkin kClassicSkin = {467, {457, 445, 439, 451}, 438, {1068, 1085, 1119, 1102}, 9264, true, "\\classic.csf"};

}  // namespace

Route DownRoute(int code) {
  for (const CodeRoute& entry : kDownRoutes)
    if (entry.code == code) return entry.route;
  return R(S::kContainer);
}

Route UpRoute(int code, std::intptr_t value) {
  switch (code) {
    case kCodeFullPreview: return R(S::kFullPreview);
    case kCodeRulersCommon: return R(S::kRulers);
    case kCodeTurnsChanged: return R(S::kRulers, S::kPreview, S::kStatusTexts);
    case kCodeOccasionRefresh:
      if (value == 1) return R(S::kOutputSize, S::kRulersOutput, S::kStop);
      return {{}, 0};
    case kCodeApplyTurns: return R(S::kApplyTurns);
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
  if (command == 32791) return current ^ 1;
  if (sourceType == kSourceReflective && command == 32795) return current == 1 ? 0 : 1;
  const int level = command - 32794 + 2;
  if (level < 2 || level > 4) return current;
  return current == level ? 0 : level;
}

int RulerTurnCode(int oldTurns, int newTurns) {
  const int step = ((newTurns - oldTurns) % 4 + 4) % 4;
  if (step == 1) return kCodeTurnRight;
  if (step == 3) return kCodeTurnLeft;
  return 0;
}

int PreviewTurnCode(int newTurns) {
  switch (((newTurns % 4) + 4) % 4) {
    case 0: return kCodePreviewReset;
    case 1: return kCodeTurnRight;
    case 2: return kPreviewHalfTurn;
    default: return kCodeTurnLeft;
  }
}

const LayoutSkin& SkinOfMode(int panelMode) { return panelMode == kModeWizard ? kWizardSkin : kClassicSkin; }

}  // namespace panel
