// The main page without windows: its controls' state filled from a settings
// record, the commands that change it, and applying it into a record; the
// media and paper lists as the settings store gives them, the shared working
// copy of the two modal dialogs, the cartridge answer and the icon tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "printer/settings/store_records.h"
#include "shared/quince_devmode.h"

namespace driverui::core {

// Quality buttons 1000-1003 by index.
enum Quality : int { kQualityDraft, kQualityNormal, kQualityFine, kQualityBest, kQualityCount };

// The settings store's media and destination form records, in store order.
struct StoreLists {
  std::vector<profstore::MediaRecord> media;
  std::vector<profstore::FormRecord> forms;
};

// The most entries a list may have.
constexpr std::uint32_t kMaxListEntries = 1000;

// The media and destination form counts of the store's Config record; false
// (both 0) when either is beyond kMaxListEntries.
bool ReadListCounts(const profstore::ConfigRecord& config, std::uint32_t* media, std::uint32_t* forms);

// A record's name: up to its terminator, or the whole field when it has none.
template <std::size_t N>
std::u16string RecordName(const char16_t (&name)[N]) {
  std::size_t n = 0;
  while (n < N && name[n] != 0) ++n;
  return std::u16string(name, n);
}

// A form's paper id as dmPaperSize holds it (16 bits).
inline std::int16_t FormPaper(const profstore::FormRecord& form) { return static_cast<std::int16_t>(form.paperSize); }

// What the layout page says about its pages-per-sheet and poster boxes.
enum class LayoutBoxes { kNoPage, kBothClear, kOneChecked };

// Paper ids with special meaning: the paper without DM_PAPERSIZE and the
// fallback, and the borderless fallback.
constexpr std::int16_t kPaperPlainFallback = devmode::kPaperA4;
constexpr std::int16_t kPaperBorderlessFallback = devmode::kPaperPhoto4x6;

struct MainPageControls {
  int quality = kQualityNormal;  // checked button, by index
  bool fineEnabled = true;       // 1002 and 1003
  bool mono = false;             // 1011 checked, else 1010
  bool colorEnabled = true;      // 1010
  bool colorAdjustEnabled = true;  // 1039
  bool landscape = false;
  bool reverse = false;
  bool collate = false;
  int copies = 1;
  std::vector<std::size_t> media;  // entries of the media list: indexes into StoreLists::media
  int mediaSelected = -1;
  bool borderless = false;
  bool borderlessEnabled = true;
  bool fit = false;
  bool fitEnabled = true;
  std::vector<std::size_t> paper;  // entries of the paper list: indexes into StoreLists::forms
  int paperSelected = -1;
  int paperRemembered = -1;  // restored when the custom size dialog is cancelled
};

// Filling the page from a record of the right size.
MainPageControls FillMainPage(const QUINCEDEVMODE& record, const StoreLists& lists, bool blackOnly,
                              LayoutBoxes layout, bool networkPrinter);

// Copies typed or stored, brought into 1..99.
int BoundCopies(int copies);

// Radio groups: true when the button was not checked before (the sheet is
// told of a change).
bool SelectQuality(MainPageControls* c, int quality);
bool SelectDocType(MainPageControls* c, bool mono);
bool SelectOrientation(MainPageControls* c, bool landscape);

// A paper entry was chosen: the custom size (256) asks for its dialog unless
// borderless is on; anything else is taken.
enum class PaperChoice { kTaken, kRunCustomSize };
PaperChoice ChoosePaper(MainPageControls* c, const StoreLists& lists, int entry);
// The custom size dialog ended: OK keeps the entry, anything else goes back
// to the remembered one.
void EndCustomSize(MainPageControls* c, bool ok);

// Borderless turned on or off: the paper list refilled for the new state
// with the same paper (or the fallback); on: fit checked, best quality (normal
// when black only), the third media.
void SetBorderless(MainPageControls* c, const StoreLists& lists, bool on, bool blackOnly);

// The page's share of the two modal dialogs: one copy of the record and
// which dialog's edits it holds.
struct WorkingCopy {
  enum : std::uint32_t { kColorPending = 0x1, kSizePending = 0x4 };
  QUINCEDEVMODE record = {};
  std::uint32_t pending = 0;
  // A dialog opens: the copy is taken anew only when it holds no edits, so
  // one dialog never discards the other's.
  void Open(const QUINCEDEVMODE& from) {
    if (pending == 0) record = from;
  }
};

// Applying the page into the host's record; clears the pending bits.
void ApplyMainPage(const MainPageControls& c, const StoreLists& lists, WorkingCopy* copy, QUINCEDEVMODE* record);

// Icons of the pictures.
std::uint16_t OrientationIcon(const MainPageControls& c);  // 1051
std::uint16_t OrderIcon(const MainPageControls& c);        // 1052
std::uint16_t BorderlessIcon(const MainPageControls& c);   // 1067
// Document-type pictures 1053-1056 and their icon groups, grey while black
// and white is chosen.
constexpr std::uint16_t kDocPictures[4] = {1053, 1054, 1055, 1056};
constexpr std::uint16_t kDocIcons[4] = {196, 195, 194, 193};

// The colour cartridge as the language monitor reports it.
struct CartridgeAnswer {
  bool library = false;      // langmon loaded
  bool queryExport = false;  // it has MonQueryCartridgeId (and MonCheckUsbConnect)
  bool connected = false;    // MonCheckUsbConnect said 1
  bool answered = false;     // MonQueryCartridgeId said 1 and wrote the left type
  std::uint8_t leftType = 0;
};
// The left cartridge's type, 1 when it could not be asked; 0 means no
// colour cartridge (black only).
int CartridgeLeftType(const CartridgeAnswer& answer);

}  // namespace driverui::core
