// The main page's controls filled from a record, changed by commands and
// applied into a record.
#include "printer/ui/core/main_page_model.h"

namespace driverui::core {
namespace {

// Bits of dmFields: a public field is read here only when its bit is set, and ApplyMainPage sets
// the bits along with the values.
constexpr std::uint32_t kDmOrientation = 0x1, kDmPaperSize = 0x2, kDmPaperLength = 0x4, kDmPaperWidth = 0x8,
                        kDmCopies = 0x100, kDmPrintQuality = 0x400, kDmCollate = 0x8000,
                        kDmMediaType = 0x2000000;
constexpr std::uint32_t kDmPaper = kDmPaperSize | kDmPaperLength | kDmPaperWidth;

// dmPrintQuality and dmYResolution by quality button.
struct QualityRow {
  std::int16_t quality;
  std::int16_t resolution;
};
// Indexed by quality button when applying; QualityOf is the way back and has to agree with the
// first column.
constexpr QualityRow kQualities[kQualityCount] = {{-1, 300}, {-2, 600}, {-3, 600}, {-4, 600}};

// The media record left out when only the black cartridge is in.
constexpr std::size_t kBlackOnlySkippedMedia = 2;
// The media entry borderless printing selects.
constexpr int kBorderlessMediaEntry = 2;

constexpr int kMinCopies = 1, kMaxCopies = 99;

int QualityOf(const QUINCEDEVMODE& r) {
  if ((r.dmPublic.dmFields & kDmPrintQuality) == 0) return kQualityNormal;
  switch (r.dmPublic.dmPrintQuality) {
    case -4: return kQualityBest;
    case -3: return kQualityFine;
    case -1: return kQualityDraft;
    // Takes -2 and also every other value, such as a resolution in dots per inch.
    default: return kQualityNormal;
  }
}

// The list holds indices into lists.forms, not the forms themselves. In borderless mode forms are
// left out, so a list of 0, 3, 5 makes entry 1 stand for form 3; entry numbers lose their meaning
// with each refill.
void FillPaperList(MainPageControls* c, const StoreLists& lists) {
  c->paper.clear();
  for (std::size_t i = 0; i < lists.forms.size(); ++i) {
    if (!c->borderless || devmode::IsBorderlessPaper(FormPaper(lists.forms[i]))) c->paper.push_back(i);
  }
}

int FindPaper(const MainPageControls& c, const StoreLists& lists, std::int16_t paper) {
  for (std::size_t e = 0; e < c.paper.size(); ++e) {
    if (FormPaper(lists.forms[c.paper[e]]) == paper) return static_cast<int>(e);
  }
  return -1;
}

// The entry of `paper`, else of the fallback, else the first.
void SelectPaper(MainPageControls* c, const StoreLists& lists, std::int16_t paper) {
  int e = FindPaper(*c, lists, paper);
  if (e < 0) e = FindPaper(*c, lists, c->borderless ? kPaperBorderlessFallback : kPaperPlainFallback);
  if (e < 0 && !c->paper.empty()) e = 0;
  c->paperSelected = e;
}

const profstore::FormRecord* SelectedForm(const MainPageControls& c, const StoreLists& lists) {
  // Null stands for no selection or an entry out of range; otherwise the pointer leads into
  // lists.forms and holds only while that list is unchanged.
  if (c.paperSelected < 0 || static_cast<std::size_t>(c.paperSelected) >= c.paper.size()) return nullptr;
  return &lists.forms[c.paper[static_cast<std::size_t>(c.paperSelected)]];
}

const profstore::MediaRecord* SelectedMedia(const MainPageControls& c, const StoreLists& lists) {
  if (c.mediaSelected < 0 || static_cast<std::size_t>(c.mediaSelected) >= c.media.size()) return nullptr;
  return &lists.media[c.media[static_cast<std::size_t>(c.mediaSelected)]];
}

}  // namespace

bool ReadListCounts(const profstore::ConfigRecord& config, std::uint32_t* media, std::uint32_t* forms) {
  *media = config.mediaCount;
  *forms = config.dstFormCount;
  // One count over the limit sets both to zero, so a caller that goes on with them gets two empty
  // lists rather than one plausible count and one wild one.
  if (*media <= kMaxListEntries && *forms <= kMaxListEntries) return true;
  *media = *forms = 0;
  return false;
}

int BoundCopies(int copies) { return copies < kMinCopies ? kMinCopies : copies > kMaxCopies ? kMaxCopies : copies; }

MainPageControls FillMainPage(const QUINCEDEVMODE& r, const StoreLists& lists, bool blackOnly, LayoutBoxes layout,
                              bool networkPrinter) {
  const QUINCEPUBLIC& pub = r.dmPublic;
  const PRIDEVMODE& pri = r.dmPrivate;
  MainPageControls c;
  c.quality = QualityOf(r);
  if (blackOnly) {
    if (c.quality > kQualityNormal) c.quality = kQualityNormal;
    c.fineEnabled = false;
  }
  c.landscape = (pub.dmFields & kDmOrientation) != 0 && pub.dmOrientation == 2;
  c.mono = pri.dmDocType == 1 || blackOnly;
  c.colorEnabled = !blackOnly;
  c.colorAdjustEnabled = pri.dmDocType != 1;
  c.reverse = (pri.dmPrivateFields & devmode::kBitReverse) != 0 && pri.dmReverse == 1;
  c.collate = (pub.dmFields & kDmCollate) != 0 && pub.dmCollate == 1;
  c.copies = (pub.dmFields & kDmCopies) != 0 ? BoundCopies(pub.dmCopies) : 1;

  for (std::size_t i = 0; i < lists.media.size(); ++i) {
    // Leaving out record 2 shifts those behind it: entry 2 then means lists.media[3], which is why
    // lookups go through c.media.
    if (!(blackOnly && i == kBlackOnlySkippedMedia)) c.media.push_back(i);
  }
  c.mediaSelected = c.media.empty() ? -1 : 0;
  if ((pub.dmFields & kDmMediaType) != 0) {
    for (std::size_t e = 0; e < c.media.size(); ++e) {
      // No match keeps the first entry; when several records share the type, the last one wins
      // because the loop runs on.
      if (lists.media[c.media[e]].mediaType == pub.dmMediaType) c.mediaSelected = static_cast<int>(e);
    }
  }

  // With a layout page its boxes as they stand now decide, since they may differ from the record;
  // without one the record's bits do.
  if (layout == LayoutBoxes::kNoPage) {
    c.borderless = (pri.dmPrivateFields & (devmode::kBitNup | devmode::kBitPoster)) == 0;
  } else {
    c.borderless = layout == LayoutBoxes::kBothClear;
  }
  // Borderless needs all of this: no number-up or poster, the bit set and the value 1. It must be
  // settled before FillPaperList, which filters by it.
  c.borderless = c.borderless && (pri.dmPrivateFields & devmode::kBitBorderless) != 0 && pri.dmBorderless == 1;
  c.fit = (pri.dmPrivateFields & devmode::kBitFitToPage) != 0 && pri.dmFitToPage == 1;
  if (!c.borderless) c.fit = c.fitEnabled = false;

  FillPaperList(&c, lists);
  SelectPaper(&c, lists, (pub.dmFields & kDmPaperSize) != 0 ? pub.dmPaperSize : kPaperPlainFallback);
  c.borderlessEnabled = !networkPrinter;
  // Gives EndCustomSize a selection to return to before the user has picked a paper.
  c.paperRemembered = c.paperSelected;
  return c;
}

bool SelectQuality(MainPageControls* c, int quality) {
  if (c->quality == quality) return false;
  c->quality = quality;
  return true;
}

bool SelectDocType(MainPageControls* c, bool mono) {
  if (c->mono == mono) return false;
  c->mono = mono;
  c->colorAdjustEnabled = !mono;
  return true;
}

bool SelectOrientation(MainPageControls* c, bool landscape) {
  if (c->landscape == landscape) return false;
  c->landscape = landscape;
  return true;
}

PaperChoice ChoosePaper(MainPageControls* c, const StoreLists& lists, int entry) {
  c->paperSelected = entry;
  const profstore::FormRecord* form = SelectedForm(*c, lists);
  // The custom entry shows as selected but is not remembered yet: EndCustomSize keeps it on
  // success or goes back to the old entry. In borderless mode the size is not asked for.
  if (!c->borderless && form != nullptr && FormPaper(*form) == devmode::kPaperCustom) {
    return PaperChoice::kRunCustomSize;
  }
  c->paperRemembered = entry;
  return PaperChoice::kTaken;
}

void EndCustomSize(MainPageControls* c, bool ok) {
  if (ok) {
    c->paperRemembered = c->paperSelected;
  } else {
    c->paperSelected = c->paperRemembered;
  }
}

void SetBorderless(MainPageControls* c, const StoreLists& lists, bool on, bool blackOnly) {
  // Drops a custom size choice that has not been confirmed, so the paper carried over is the last
  // one taken.
  c->paperSelected = c->paperRemembered;
  const profstore::FormRecord* before = SelectedForm(*c, lists);
  // The paper's number is kept because the entry index can change with the refill; SelectPaper
  // then finds the same paper in the new list or uses the fallback.
  const std::int16_t paper = before ? FormPaper(*before) : kPaperPlainFallback;
  c->borderless = on;
  FillPaperList(c, lists);
  SelectPaper(c, lists, paper);
  c->paperRemembered = c->paperSelected;
  c->fit = on;
  if (!on) return;
  c->quality = blackOnly ? kQualityNormal : kQualityBest;
  if (static_cast<int>(c->media.size()) > kBorderlessMediaEntry) c->mediaSelected = kBorderlessMediaEntry;
}

void ApplyMainPage(const MainPageControls& c, const StoreLists& lists, WorkingCopy* copy, QUINCEDEVMODE* record) {
  QUINCEPUBLIC& pub = record->dmPublic;
  PRIDEVMODE& pri = record->dmPrivate;
  if ((copy->pending & WorkingCopy::kColorPending) != 0) {
    const PRIDEVMODE& from = copy->record.dmPrivate;
    pri.dmPrivateFields |= devmode::kBitVividColor | devmode::kBitColorMode;
    pri.dmVividColor = from.dmVividColor;
    pri.dmColorMode = from.dmColorMode;
    pri.dmSaturation = from.dmSaturation;
    pri.dmBrightness = from.dmBrightness;
    pri.dmTone = from.dmTone;
    pri.dmContrast = from.dmContrast;
  }
  // An empty list (no settings store) keeps the record's paper and media.
  if (const profstore::FormRecord* form = SelectedForm(c, lists)) {
    pub.dmFields |= kDmPaper;
    pub.dmPaperSize = FormPaper(*form);
    if (FormPaper(*form) != devmode::kPaperCustom) {
      pub.dmPaperWidth = static_cast<std::int16_t>(profstore::FormToTenthMm(form->width, form->unit));
      pub.dmPaperLength = static_cast<std::int16_t>(profstore::FormToTenthMm(form->length, form->unit));
    } else if ((copy->pending & WorkingCopy::kSizePending) != 0) {
      // A custom paper takes its size from the working copy; with no size pending, the one already
      // in the record stays.
      pub.dmPaperWidth = copy->record.dmPublic.dmPaperWidth;
      pub.dmPaperLength = copy->record.dmPublic.dmPaperLength;
    }
  }
  if (const profstore::MediaRecord* media = SelectedMedia(c, lists)) {
    pub.dmFields |= kDmMediaType;
    pub.dmMediaType = media->mediaType;
  }
  const int quality = c.quality >= 0 && c.quality < kQualityCount ? c.quality : kQualityNormal;
  pub.dmFields |= kDmPrintQuality | kDmOrientation | kDmCopies | kDmCollate;
  pub.dmPrintQuality = kQualities[quality].quality;
  pub.dmYResolution = kQualities[quality].resolution;
  pub.dmOrientation = c.landscape ? 2 : 1;
  pri.dmDocType = c.mono ? 1 : 0;
  pub.dmCopies = static_cast<std::int16_t>(BoundCopies(c.copies));
  // Here the bits are set whatever the boxes say and the value carries on or off, which fits
  // FillMainPage: it asks for both the bit and the value 1.
  pri.dmPrivateFields |= devmode::kBitReverse | devmode::kBitBorderless | devmode::kBitFitToPage;
  pri.dmReverse = c.reverse ? 1 : 0;
  pub.dmCollate = c.collate ? 1 : 0;
  pri.dmBorderless = c.borderless ? 1 : 0;
  pri.dmFitToPage = c.fit ? 1 : 0;
  // The fit bit is set here: its X-and-Y field must be in range too.
  if (pri.dmFitToPageXAndY < 1 || pri.dmFitToPageXAndY > 2) pri.dmFitToPageXAndY = 1;
  // Cleared last, after both tests above, so a second apply does not copy the same values again.
  copy->pending = 0;
}

std::uint16_t OrientationIcon(const MainPageControls& c) { return c.landscape ? 174 : 175; }

std::uint16_t OrderIcon(const MainPageControls& c) {
  // [collate][reverse]
  static constexpr std::uint16_t kIcons[2][2] = {{124, 170}, {127, 171}};
  // The flags serve as indices 0 and 1: collated without reverse order gives 127.
  return kIcons[c.collate][c.reverse];
}

std::uint16_t BorderlessIcon(const MainPageControls& c) {
  // [borderless][fit]
  static constexpr std::uint16_t kIcons[2][2] = {{186, 188}, {187, 189}};
  return kIcons[c.borderless][c.fit];
}

int CartridgeLeftType(const CartridgeAnswer& a) {
  // The reported type counts only after every step succeeded; a failure at any one of them gives
  // type 1.
  if (!a.library || !a.queryExport || !a.connected || !a.answered) return 1;
  return a.leftType;
}

}  // namespace driverui::core
