// What the main window's popups and status panes show, from the job and the
// device: the enable, check and removal rules of each popup, and the pane
// texts with formats that a translation may replace only by its like.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanner/panel/resource_ids.h"

namespace panel {

enum MenuCommand : std::uint16_t {
  kMenuLoad = ID_FILE_LOAD,
  kMenuSave = ID_FILE_SAVE,
  kMenuReset = ID_FILE_RESET,
  kMenuAutoPreview = ID_CONFIG_AUTO_PREVIEW,
  kMenuAutoFunction = ID_CONFIG_AUTO_FUNCTION,
  kMenuPreviewResolution = ID_CONFIG_PREVIEW_RESOLUTION,
  kMenuColorMatching = ID_SPECIAL_COLOR_MATCHING,
  kMenuCalibration = ID_SPECIAL_CALIBRATION,
  kMenuFadedSingle = ID_SPECIAL_FADED_COLOR,
  kMenuFadedSlight = ID_FADED_SLIGHT,
  kMenuFadedStandard = ID_FADED_STANDARD,
  kMenuFadedEnhanced = ID_FADED_ENHANCED,
  kMenuContents = ID_HELP_CONTENTS,
  kMenuOnlineHelp = ID_HELP_ONLINE,
  kMenuScannerInfo = ID_HELP_SCANNER_INFO,
};
enum MenuPopup { kPopupFile, kPopupConfig, kPopupSpecial, kPopupHelp, kPopupCount };

struct MenuFacts {
  bool autoPreview;       // option flag 0x40
  int sourceType;
  bool colourJob;
  int colorMatching;      // the current job's flags
  int calibration;        // the device block's switch
  std::uint8_t fadedSupport;
  int fadedValue;         // the current job's
};

struct MenuItemRule {
  std::uint16_t id;
  bool enabled;
  bool checked;
};
struct MenuPlan {
  std::vector<MenuItemRule> items;     // items whose state is set
  std::vector<std::uint16_t> removed;  // items taken out
  bool removeFadedPopup = false;       // the levels' popup
  bool removeFadedSeparator = false;   // the separator before the faded items
};
MenuPlan PlanMenu(int popup, const MenuFacts& facts);

// `translated` when it has the same conversions as `original` (so it reads
// the same arguments), else `original`.
std::string CheckedFormat(const std::string& translated, const char* original);

// Pane 1: the pointer's position in the job's unit: inches (units 0 and 1)
// or millimetres (2) with two decimals, else pixels. A resolution of 0
// shows pixels.
std::string PointerText(const std::string& format, const std::string& pixelFormat, int unit, int x, int y,
                        int resolutionX, int resolutionY);
constexpr const char* kPointerFormat = "(%.2f,%.2f)";
constexpr const char* kPointerPixelFormat = "(%d,%d)";
constexpr const char* kZoomFormat = " %d%s";      // entry 9162
constexpr const char* kJobCountFormat = "%d";     // entry 9163
constexpr const char* kOutputSizeFormat = " %s";  // entry 9238
constexpr const char* kFreeSpaceFormat = " %s";   // entry 9164

// A pane text of one number or one string through a checked format.
std::string FormatNumber(const std::string& format, const char* original, int value);
std::string FormatZoom(const std::string& format, int percent);
std::string FormatText(const std::string& format, const char* original, const std::string& value);

}  // namespace panel
