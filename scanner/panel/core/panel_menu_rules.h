// What the main window's popups and status panes show, from the job and the
// device: the enable, check and removal rules of each popup, and the pane
// texts with formats that a translation may replace only by its like.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace panel {

enum MenuCommand : std::uint16_t {
  kMenuLoad = 32781, kMenuSave = 32782, kMenuReset = 32793,
  kMenuAutoPreview = 32788, kMenuAutoFunction = 32790, kMenuPreviewResolution = 32789,
  kMenuColorMatching = 32776, kMenuCalibration = 32792, kMenuFadedSingle = 32791,
  kMenuFadedSlight = 32794, kMenuFadedStandard = 32795, kMenuFadedEnhanced = 32796,
  kMenuContents = 32777, kMenuOnlineHelp = 32780, kMenuScannerInfo = 32778,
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
