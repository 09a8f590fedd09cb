// Reading a job description and the settings records it gives.
#include "tools/emfspool/job_description.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>

namespace emfspool {
namespace {

// paper  width  length (0.1 mm)
constexpr struct {
  std::int32_t paper;
  std::int16_t width, length;
} kPapers[] = {
    {1, 2159, 2794},  // Letter
    {9, 2100, 2970},  // A4
    {11, 1480, 2100},  // A5
    {70, 1050, 1480},  // A6
    {265, 1016, 1524},  // 4 x 6 in
};

// Takes the text only if strtol reads it to the very end, so "12x" is refused. Empty text is
// refused first, because strtol would give 0 for it. On failure *out is not touched.
bool Number(const std::string& text, std::int32_t* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<std::int32_t>(v);
  return true;
}

// Every part must be a number: "1,,2" fails on its empty middle part. On failure *out keeps the
// parts read so far.
bool List(const std::string& text, char separator, std::vector<std::int32_t>* out) {
  out->clear();
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, separator)) {
    std::int32_t v;
    if (!Number(part, &v)) return false;
    out->push_back(v);
  }
  return !out->empty();
}

// Copies only after the count is right, so a list of the wrong length leaves out unchanged.
bool Fixed(const std::string& text, char separator, std::int32_t* out, std::size_t count) {
  std::vector<std::int32_t> v;
  if (!List(text, separator, &v) || v.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) out[i] = v[i];
  return true;
}

// Applies one key=value pair; false for an unknown key or an unreadable value. A refused value may
// already have changed *job, so the caller must drop the job then.
bool Word(const std::string& key, const std::string& value, JobDescription* job) {
  std::int32_t n = 0;
  std::int32_t pair[2];
  if (key == "pages") {
    if (!Number(value, &n) || n < 0) return false;
    job->pages = static_cast<std::uint32_t>(n);
    return true;
  }
  if (key == "paper") return List(value, ',', &job->papers);
  if (key == "orientation") return List(value, ',', &job->orientations);
  if (key == "quality") return List(value, ',', &job->qualities);
  if (key == "margins") return Fixed(value, ',', job->margins, 4);
  if (key == "area") return Fixed(value, ',', job->area, 4);
  if (key == "watermark" || key == "background") {
    // "3:1" gives value 3 and index 1; both must be present.
    if (!Fixed(value, ':', pair, 2)) return false;
    (key == "watermark" ? job->watermark : job->background) = pair[0];
    (key == "watermark" ? job->watermarkIndex : job->backgroundIndex) = pair[1];
    return true;
  }
  if (key == "scale") {
    char* end = nullptr;
    job->scale = std::strtof(value.c_str(), &end);
    return !value.empty() && *end == '\0';
  }
  if (key == "device") {
    job->device.assign(value.begin(), value.end());
    // At most 31 characters, the number PageRecord copies.
    return !value.empty() && value.size() < 32;
  }
  // Goes in step with kIntNames, entry by entry. The static_assert compares only the lengths, so a
  // new key must be put at the same place in both.
  std::int32_t JobDescription::*const kInts[] = {&JobDescription::nup, &JobDescription::border,
                                                 &JobDescription::poster, &JobDescription::fit,
                                                 &JobDescription::borderless};
  const char* const kIntNames[] = {"nup", "border", "poster", "fit", "borderless"};
  static_assert(std::size(kInts) == std::size(kIntNames));
  for (std::size_t i = 0; i < std::size(kInts); ++i) {
    if (key == kIntNames[i]) return Number(value, &(job->*kInts[i]));
  }
  return false;
}

// Starts from the driver defaults and lays the job's values for this page, counted from 1, over
// them.
QUINCEDEVMODE PageRecord(const JobDescription& job, std::uint32_t page) {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  for (std::size_t i = 0; i < job.device.size() && i < 31; ++i) dm.dmPublic.dmDeviceName[i] = job.device[i];
  QUINCEPUBLIC& pub = dm.dmPublic;
  PRIDEVMODE& pri = dm.dmPrivate;
  pub.dmPaperSize = static_cast<std::int16_t>(PerPage(job.papers, page));
  // For a paper that is not in kPapers the width and length stay as the defaults set them.
  PaperSize(pub.dmPaperSize, &pub.dmPaperWidth, &pub.dmPaperLength);
  pub.dmOrientation = static_cast<std::int16_t>(PerPage(job.orientations, page));
  pub.dmPrintQuality = static_cast<std::int16_t>(PerPage(job.qualities, page));
  // The same rule as in PageExtentOf; the two must change together.
  pub.dmYResolution = pub.dmPrintQuality == -1 ? 300 : 600;
  pri.dmMarginLeft = job.margins[0];
  pri.dmMarginTop = job.margins[1];
  pri.dmMarginRight = job.margins[2];
  pri.dmMarginBottom = job.margins[3];
  // Zero means not asked for: the fields and their bit are then left as the defaults have them.
  // Border and poster below work alike.
  if (job.nup) {
    pri.dmPrivateFields |= devmode::kBitNup;
    pri.dmNup = job.nup;
    pri.dmNupOrder = devmode::kFirstOrder;
  }
  if (job.border) {
    pri.dmPrivateFields |= devmode::kBitPageBorder;
    pri.dmPageBorder = job.border;
  }
  if (job.poster) {
    pri.dmPrivateFields |= devmode::kBitPoster;
    pri.dmPoster = job.poster;
    pri.dmPosterOrder = devmode::kFirstOrder;
  }
  // The fit-to-page bit is on in every record: its X-and-Y field keeps the
  // defaults' 1.
  pri.dmFitToPage = job.fit;
  pri.dmWaterMark = job.watermark;
  pri.dmWaterMarkIndex = job.watermarkIndex;
  pri.dmBackGround = job.background;
  pri.dmBackGroundIndex = job.backgroundIndex;
  pri.dmBorderless = job.borderless;
  if (job.scale != 0.0f) {
    pri.dmPrivateFields |= devmode::kBitReservedValue;
    // Stores the bits of the float as they are; an assignment could convert the value instead.
    std::memcpy(&pri.dmReservedValue, &job.scale, sizeof job.scale);
  }
  return dm;
}

}  // namespace

// The last value serves all further pages: with {1, 2}, page 1 gets 1 and page 5 gets 2. An empty
// list gives 0.
std::int32_t PerPage(const std::vector<std::int32_t>& values, std::uint32_t page) {
  if (values.empty()) return 0;
  return values[page - 1 < values.size() ? page - 1 : values.size() - 1];
}

// Width and length are written only when the paper is found.
bool PaperSize(std::int32_t paper, std::int16_t* width, std::int16_t* length) {
  for (const auto& row : kPapers) {
    if (row.paper == paper) {
      *width = row.width;
      *length = row.length;
      return true;
    }
  }
  return false;
}

// Fills a scratch job and copies it out only when every word was read, so *out is unchanged on
// failure. When a key is repeated the last one wins, and empty text gives the default job.
bool ParseDescription(const std::string& text, JobDescription* out, std::string* error) {
  JobDescription job;
  std::stringstream words(text);
  std::string word;
  while (words >> word) {
    // Splits at the first '='; a value cannot contain spaces, as they end the word.
    std::size_t eq = word.find('=');
    if (eq == std::string::npos || !Word(word.substr(0, eq), word.substr(eq + 1), &job)) {
      if (error) *error = "cannot read \"" + word + "\"";
      return false;
    }
  }
  *out = job;
  return true;
}

// The order is one leading record, a second one if there is a background, then one for each page.
// Three pages with a background give five records, for pages 1, 1, 1, 2 and 3.
std::vector<QUINCEDEVMODE> SpoolPageRecords(const JobDescription& job) {
  std::vector<QUINCEDEVMODE> records;
  records.push_back(PageRecord(job, 1));
  if (job.background) records.push_back(PageRecord(job, 1));
  for (std::uint32_t page = 1; page <= job.pages; ++page) records.push_back(PageRecord(job, page));
  return records;
}

// Printable size in dots: paper less margins in 0.1 mm, times dpi, over the 254 tenths of a
// millimetre in an inch, rounded down. A width of 2100 with margins of 50 on both sides at 600 dpi
// gives 2000 * 600 / 254 = 4724.
PageExtent PageExtentOf(const QUINCEDEVMODE& dm) {
  const QUINCEPUBLIC& pub = dm.dmPublic;
  const PRIDEVMODE& pri = dm.dmPrivate;
  std::int32_t dpi = pub.dmPrintQuality == -1 ? 300 : 600;
  // Widened to 64 bits so that large margins cannot overflow the subtraction or the product.
  std::int64_t left = pri.dmMarginLeft, top = pri.dmMarginTop, right = pri.dmMarginRight, bottom = pri.dmMarginBottom;
  // A borderless page on one of the two papers that allow it: the whole
  // paper, at a little more than the resolution.
  if ((pri.dmPrivateFields & devmode::kBitBorderless) && pri.dmBorderless == 1 &&
      devmode::IsBorderlessPaper(pub.dmPaperSize)) {
    // 600 becomes 620 and 300 becomes 310; the raised value is also the one returned.
    dpi += dpi / 30;
    left = top = right = bottom = 0;
  }
  std::int64_t across = (std::int64_t{pub.dmPaperWidth} - left - right) * dpi / 254;
  std::int64_t down = (std::int64_t{pub.dmPaperLength} - top - bottom) * dpi / 254;
  // Landscape swaps the results only after the margins are taken off, so the margins belong to the
  // paper's upright sides.
  if (pub.dmOrientation == 2) return {static_cast<std::int32_t>(down), static_cast<std::int32_t>(across), dpi};
  return {static_cast<std::int32_t>(across), static_cast<std::int32_t>(down), dpi};
}

}  // namespace emfspool
