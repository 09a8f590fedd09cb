// The main window's tables as data: where each internal code goes (down
// through WM_USER+100 and up through WM_USER+101), what each command does,
// the quarter-turn codes, and the two layouts' skins.
#pragma once

#include <cstddef>
#include <cstdint>

namespace panel {

// Internal codes the main window itself acts on.
enum PanelCode : int {
  kCodeJobsChanged = 3,
  kCodeTurnLeft = 13,
  kCodeTurnRight = 14,
  kCodeRulersReset = 16,
  kCodeHelp = 17,
  kCodeRefresh = 18,
  kCodeZoomPreview = 19,
  kCodeToolbarJobs = 20,
  kCodeToolbarReload = 23,
  kCodePreviewReset = 48,
  kCodePageRefresh = 49,
  kCodeFullPreview = 50,
  kCodeImageTypeChanged = 51,
  kCodeLayoutClassic = 57,
  kCodeRulersOutput = 61,
  kCodeRulersCommon = 80,
  kCodeScanEnabled = 81,
  kCodeTurnsChanged = 83,
  kCodeOccasionRefresh = 84,
  kCodeApplyTurns = 85,
  kCodeReload = 90,
};

// One step of a route, carried out in order.
enum class RouteStep : std::uint8_t {
  kPreview,               // the code to the preview window
  kRulers,                // the code to both rulers
  kPage,                  // the code to the active layout page
  kContainerInClassic,    // the code to the classic tab container in the classic layout
  kContainer,             // the code to the classic tab container when it exists
  kToolbar,               // the code to the toolbar
  kStatusTexts,           // every status pane
  kOutputSize,            // pane 4
  kJobCount,              // pane 3
  kHint,                  // pane 0: the code's hint text
  kPointer,               // pane 1: the point in the value
  kZoomText,              // pane 2: the percentage in the value
  kRulersOutput,          // code 61 to both rulers
  kRulersOutputIfOccasion,  // code 61 to both rulers when the occasion is 4
  kHelp,
  kRefresh,
  kZoomPreview,
  kEnableScan,            // the value enables the Scan button
  kRemoveOtherJobs,
  kFullPreview,
  kApplyTurns,            // the current quarter turns to the preview and rulers
  kStop,                  // ends the route (an up code not passed down)
};

constexpr std::size_t kMostRouteSteps = 4;
struct Route {
  RouteStep steps[kMostRouteSteps];
  std::uint8_t count;
};

// The route of a code sent down (WM_USER+100).
Route DownRoute(int code);
// The route of a code sent up (WM_USER+101) before it goes down as well,
// unless the route ends with kStop.
Route UpRoute(int code, std::intptr_t value);

// The hint entry of a pointer code (28, 29, 31 to 39), or 0.
int HintEntry(int code);

// What a command of the main window does.
enum class PanelAction : std::uint8_t {
  kSwitchLayout, kFullPreview, kScan, kClose, kMinimise, kMenu, kLoadSettings, kSaveSettings, kReset,
  kAutoPreview, kAutoFunction, kPreviewResolution, kColorMatching, kCalibration, kFadedSingle, kFadedLevel,
  kHelpContents, kOnlineHelp, kScannerInfo, kEngineOptions,
  kCount
};
struct CommandEntry {
  int id;
  PanelAction action;
  int argument;  // the popup of a menu button, the level of a faded command
};
// The command table; null for an id it does not hold.
const CommandEntry* FindCommand(int id);
const CommandEntry* Commands(std::size_t* count);

// The faded colour compensation value every job gets from a level command
// (32794 to 32796) or the single item (32791).
int FadedValueAfter(int command, int sourceType, int current);

// Quarter turns: the rulers' code for a change (0 for none or a half turn),
// the preview's code for the new count (kPreviewHalfTurn for 2).
constexpr int kPreviewHalfTurn = -1;
int RulerTurnCode(int oldTurns, int newTurns);
int PreviewTurnCode(int newTurns);

// A layout's pictures: the window's skin and first button bitmaps, the
// toolbar's, the Layout button's tooltip entry, and whether the menu
// buttons show.
struct LayoutSkin {
  int skin;
  int buttons[4];  // first normal, hover, pressed, disabled
  int toolbarSkin;
  int toolbarButtons[4];
  int layoutTip;
  bool menuButtons;
  const char* jobFile;  // in the data folder
};
constexpr int kModeWizard = 2;
constexpr int kModeClassic = 4;
const LayoutSkin& SkinOfMode(int panelMode);

}  // namespace panel
