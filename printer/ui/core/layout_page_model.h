// The layout page without windows: pages per sheet, poster, rotate and
// mirror filled from a settings record and applied into it, the exclusion
// with borderless printing, the preview icons, and the watermark list over
// the settings store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/quince_devmode.h"

namespace driverui::core {

struct WatermarkEntry {
  std::u16string text;
  std::int32_t number;  // the store's number; -1 for the no-watermark entry
};
constexpr std::int32_t kNoWatermark = -1;
// The edit field holds at most this many characters; an added text is
// taken up to kAddTextChars and cut to the record's 31.
constexpr int kWatermarkTextLimit = 31;
constexpr int kAddTextChars = 260;

struct LayoutControls {
  bool nup = false;        // 1092
  int nupButton = 0;       // 1093-1095 by index, -1 none
  bool border = false;     // 1096
  bool poster = false;     // 1104
  int posterButton = 0;    // 1097-1099 by index, -1 none
  bool rotate = false;     // 1100
  bool mirror = false;     // 1101
  bool nupEnabled = true;          // 1092
  bool nupGroupEnabled = false;    // 1093-1096
  bool posterEnabled = true;       // 1104
  bool posterGroupEnabled = false; // 1097-1099
  bool portrait = true;
  bool allDisabled = false;  // a network printer
  std::vector<WatermarkEntry> watermarks;
  int watermarkSelected = 0;
  bool deleteEnabled = false;  // 1089
};

// The settings store's watermarks as the page uses them, one operation
// between Open and Close. The record buffers are 608 bytes.
class WatermarkStore {
 public:
  virtual bool Open() = 0;
  // The next entry; false at the end.
  virtual bool Next(std::uint8_t* record, std::uint16_t* number) = 0;
  virtual void EndFind() = 0;
  virtual bool Set(const std::u16string& name, const std::uint8_t* record) = 0;
  virtual bool IndexOf(const std::u16string& name, std::uint16_t* number) = 0;
  virtual bool Delete(const std::u16string& name) = 0;
  virtual void Close() = 0;

 protected:
  ~WatermarkStore() = default;
};

// Whether a record is one the pages may read (sizes 220 and 172).
bool UsableRecord(const QUINCEDEVMODE& record);

// Filling from a record. `borderless`: the main page's box, or the
// record's bit without a main page. The watermark list is filled apart.
LayoutControls FillLayoutPage(const QUINCEDEVMODE& record, bool borderless, bool networkPrinter);
// Whether borderless is on in a record (for a fill without a main page).
bool RecordBorderless(const QUINCEDEVMODE& record);

// The list: the no-watermark entry, then every stored record's text; the
// selection by the record's bits. False when the store did not open (only
// the first entry).
bool FillWatermarks(LayoutControls* c, const QUINCEDEVMODE& record, const std::u16string& noWatermarkText,
                    WatermarkStore* store);

// The two boxes clicked. True when the main page's borderless box is to be
// clicked off.
bool SetNup(LayoutControls* c, bool on);
bool SetPoster(LayoutControls* c, bool on);
// Radio buttons: true when it was not checked before.
bool SelectNupButton(LayoutControls* c, int index);
bool SelectPosterButton(LayoutControls* c, int index);
// Borderless turned on or off on the main page.
void SetBorderlessFromMain(LayoutControls* c, bool on);
void SelectWatermark(LayoutControls* c, int entry);

enum class StoreResult { kNothing, kDone, kStoreFailed };
// Adds a typed text: nothing when it is in the list; the store's failure
// leaves the list as it was.
StoreResult AddWatermark(LayoutControls* c, const std::u16string& typed, WatermarkStore* store);
// Deletes the selected entry (never the no-watermark entry).
StoreResult DeleteWatermark(LayoutControls* c, WatermarkStore* store);

// What apply writes into the private profile's section.
struct WatermarkProfile {
  bool on = false;
  std::int32_t index = 0;
};
WatermarkProfile ApplyLayoutPage(const LayoutControls& c, QUINCEDEVMODE* record);

// Preview icons, 0 for a cleared picture.
std::uint16_t NupIcon(const LayoutControls& c);
std::uint16_t PosterIcon(const LayoutControls& c);

}  // namespace driverui::core
