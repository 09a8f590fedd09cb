// The default store's contents: every paper the print path knows, real sizes
// for the standard papers, the settings record's defaults from the first
// paper and media, list streams that match their counts.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "tools/pdgen/default_store.h"
#include "tools/pdgen/pdgen_tables.h"

namespace {

using profstore::ListKind;

TEST(DefaultStore, FormsCoverEveryPaperOfThePrintPathOnce) {
  // The print path's paper numbers (its paper index order).
  const int papers[] = {1,  5,  7,  43, 66, 8,  9,  11, 70,  268, 12,  13,  19,  20,  34,
                        28, 31, 27, 37, 38, 265, 266, 267, 269, 272, 270, 271, 256, 273, 274};
  std::map<int, int> seen;
  for (std::size_t i = 0; i < pdgen::kFormCount; ++i) {
    const pdgen::FormRow& f = pdgen::kForms[i];
    ++seen[f.paperSize];
    EXPECT_LT(std::char_traits<char16_t>::length(f.name), 32u) << f.paperSize;
    EXPECT_TRUE(f.unit >= 1 && f.unit <= 3) << f.paperSize;
    EXPECT_TRUE(f.width > 0 && f.length >= f.width) << f.paperSize;
  }
  EXPECT_EQ(seen.size(), std::size(papers));
  for (int p : papers) EXPECT_EQ(seen[p], 1) << p;
}

TEST(DefaultStore, StandardPapersHaveTheirRealSizes) {
  struct Case {
    int paper;
    int width;  // 0.1 mm
    int length;
    bool borderless;
  };
  // paper  width  length  borderless
  const Case cases[] = {
      {1, 2159, 2794, false},  {5, 2159, 3556, false}, {9, 2100, 2970, false},  {70, 1050, 1480, false},
      {20, 1046, 2413, false}, {27, 1100, 2200, false}, {273, 1050, 1480, true}, {274, 1016, 1524, true},
  };
  for (const Case& c : cases) {
    const pdgen::FormRow* row = nullptr;
    for (std::size_t i = 0; i < pdgen::kFormCount; ++i) {
      if (pdgen::kForms[i].paperSize == c.paper) row = &pdgen::kForms[i];
    }
    ASSERT_NE(row, nullptr) << c.paper;
    EXPECT_EQ(profstore::FormToTenthMm(row->width, row->unit), c.width) << c.paper;
    EXPECT_EQ(profstore::FormToTenthMm(row->length, row->unit), c.length) << c.paper;
    EXPECT_EQ(row->marginLeft == 0 && row->marginBottom == 0, c.borderless) << c.paper;
  }
}

TEST(DefaultStore, ConfigRecordAndListStreams) {
  profstore::ConfigRecord config = pdgen::DefaultConfig();
  const QUINCEPUBLIC& pub = config.defaults.dmPublic;
  EXPECT_EQ(pub.dmSize, 220);
  EXPECT_EQ(pub.dmDriverExtra, 172);
  EXPECT_EQ(pub.dmPaperSize, 1);  // the first form, Letter, in 0.01 inch
  EXPECT_EQ(pub.dmPaperWidth, 2159);
  EXPECT_EQ(pub.dmPaperLength, 2794);
  EXPECT_EQ(pub.dmMediaType, 259u);
  EXPECT_EQ(config.defaults.dmPrivate.dmPrivateFields, 0xA3006u);
  EXPECT_TRUE(devmode::ValidatePrivate(&config.defaults));

  struct Case {
    ListKind kind;
    std::uint32_t count;
    std::uint32_t recordSize;
  };
  // list                 count in Config       record size
  const Case cases[] = {
      {ListKind::kBin, config.binCount, 52},         {ListKind::kRes, config.resCount, 4},
      {ListKind::kMedia, config.mediaCount, 132},    {ListKind::kSrcForm, config.srcFormCount, 100},
      {ListKind::kDstForm, config.dstFormCount, 100},
  };
  for (const Case& c : cases) {
    EXPECT_GT(c.count, 0u);
    EXPECT_EQ(pdgen::ListBytes(c.kind).size(), std::size_t{c.count} * c.recordSize) << static_cast<int>(c.kind);
  }

  // Media ids run on from plain paper in store order, names terminated.
  std::vector<std::uint8_t> media = pdgen::ListBytes(ListKind::kMedia);
  for (std::uint32_t i = 0; i < config.mediaCount; ++i) {
    profstore::MediaRecord m;
    std::memcpy(&m, media.data() + i * sizeof m, sizeof m);
    EXPECT_EQ(m.mediaType, 259 + i);
    EXPECT_EQ(m.name[63], 0);
  }
  std::vector<std::uint8_t> forms = pdgen::ListBytes(ListKind::kDstForm);
  profstore::FormRecord first;
  std::memcpy(&first, forms.data(), sizeof first);
  EXPECT_EQ(std::u16string(first.name), u"Letter");
  EXPECT_EQ(first.unit, profstore::kUnitHundredthInch);
  EXPECT_EQ(first.width, 850);
}

}  // namespace
