// The EMF spool file walker, the metafile header reader and the builder.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/emf_spool.h"

namespace {

// Builds a header-only metafile: record type 1, the header's own size, then the bounds as left 0,
// top 0, right and bottom. The signature sits at byte 40, past the six fields, and the rest stays
// zero.
std::vector<std::uint8_t> Emf(std::int32_t right, std::int32_t bottom) {
  std::vector<std::uint8_t> emf(emfspool::kEmfHeaderSize, 0);
  std::uint32_t fields[] = {1, emfspool::kEmfHeaderSize, 0, 0, static_cast<std::uint32_t>(right),
                            static_cast<std::uint32_t>(bottom)};
  std::memcpy(emf.data(), fields, sizeof fields);
  std::uint32_t signature = emfspool::kEmfSignature;
  std::memcpy(emf.data() + 40, &signature, 4);
  return emf;
}

// Header, a settings record, an unknown record, two pages.
std::vector<std::uint8_t> SampleFile() {
  emfspool::SpoolFileBuilder b;
  b.Header(u"Doc");
  std::uint8_t dm[392] = {};
  b.Add(emfspool::kDevModeRecord, dm, sizeof dm);
  // Six bytes of data are not padded: with its 8-byte head this record takes 14 bytes, and the
  // next head starts at 24 + 400 + 14 = 438.
  std::uint8_t other[6] = {1, 2, 3, 4, 5, 6};
  b.Add(77, other, sizeof other);
  std::vector<std::uint8_t> page = Emf(10, 20);
  b.Add(emfspool::kPageRecord, page.data(), page.size());
  b.Add(emfspool::kDevModeRecord, dm, sizeof dm);
  page = Emf(30, 40);
  b.Add(emfspool::kPageRecord, page.data(), page.size());
  return b.bytes();
}

TEST(EmfSpool, HeaderRecordCountsItsHead) {
  std::vector<std::uint8_t> bytes = SampleFile();
  // 0x10000, size 24 (16 + "Doc" and its terminator), name at 16, no output.
  const std::uint8_t head[] = {0, 0, 1, 0, 24, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 'D', 0, 'o', 0, 'c', 0, 0, 0};
  // Stops the test before the iterator range below could run past the end of a shorter file.
  ASSERT_GE(bytes.size(), sizeof head);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + sizeof head),
            std::vector<std::uint8_t>(head, head + sizeof head));
}

TEST(EmfSpool, WalkerVisitsEveryRecordAndEndsAtTheEnd) {
  std::vector<std::uint8_t> bytes = SampleFile();
  emfspool::MemorySource source(bytes);
  emfspool::Walker walker(source);
  emfspool::Record r;
  const std::uint32_t types[] = {emfspool::kHeaderRecord, 3, 77, 12, 3, 12};
  // The first record's stored size of 24 includes its 8-byte head, so the walker reports 16. The
  // later records store the size of their data alone and are reported unchanged.
  const std::uint32_t sizes[] = {16, 392, 6, 88, 392, 88};
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(walker.Next(&r), emfspool::Step::kRecord) << i;
    EXPECT_EQ(r.type, types[i]) << i;
    EXPECT_EQ(r.size, sizes[i]) << i;
  }
  EXPECT_EQ(walker.Next(&r), emfspool::Step::kEnd);

  // The position belongs to the walker, not to the source, so a second walker starts again at the
  // first record.
  emfspool::Walker pages(source);
  ASSERT_EQ(pages.NextPage(&r), emfspool::Step::kRecord);
  // The offset names the page's data, not its head: header 24, settings 8 + 392, unknown record 8
  // + 6, then the page's own 8-byte head, which gives 446.
  EXPECT_EQ(r.offset, 24u + 400 + 14 + 8);
  ASSERT_EQ(pages.NextPage(&r), emfspool::Step::kRecord);
  EXPECT_EQ(pages.NextPage(&r), emfspool::Step::kEnd);
}

TEST(EmfSpool, MalformedRecordsStopTheWalk) {
  std::vector<std::uint8_t> good = SampleFile();
  struct Case {
    const char* what;
    std::size_t at;  // byte to change (or the length to cut to)
    std::uint8_t value;
    bool cut;
  };
  // Sizes are little-endian, so the byte changed decides how far off they are. Byte 4 turns 24
  // into 7, below the 8-byte head; 0x10 in a third byte adds 1 MiB to a file of 1030 bytes. The
  // cuts leave 5 of the last head's 8 bytes, or 87 of the last page's 88. These offsets depend on
  // the record order in SampleFile.
  const Case cases[] = {
      {"header smaller than its head", 4, 7, false},
      {"header larger than the file", 6, 0x10, false},
      {"record larger than the bytes left", 24 + 4 + 2, 0x10, false},
      {"record size near 4 GiB", 24 + 4 + 3, 0xFF, false},
      {"head cut short", good.size() - 88 - 3, 0, true},
      {"data cut short", good.size() - 1, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    if (c.cut) {
      bytes.resize(c.at);
    } else {
      bytes[c.at] = c.value;
    }
    emfspool::MemorySource source(bytes);
    emfspool::Walker walker(source);
    emfspool::Record r;
    emfspool::Step step;
    // The sample has six records, so the limit of ten only ends a walk that would otherwise go on
    // without end.
    int records = 0;
    while ((step = walker.Next(&r)) == emfspool::Step::kRecord) ASSERT_LT(++records, 10) << c.what;
    EXPECT_EQ(step, emfspool::Step::kBad) << c.what;
    EXPECT_EQ(walker.Next(&r), emfspool::Step::kBad) << c.what << ": stays bad";
    // One bad record fails the index as a whole, even when it is the last one and both settings
    // records before it read well.
    emfspool::SpoolIndex index;
    EXPECT_FALSE(emfspool::IndexSpoolFile(source, &index)) << c.what;
  }
  // No bytes at all is a normal end, unlike a file that stops inside a record.
  std::vector<std::uint8_t> empty;
  emfspool::MemorySource none(empty);
  emfspool::Record r;
  EXPECT_EQ(emfspool::Walker(none).Next(&r), emfspool::Step::kEnd);
}

TEST(EmfSpool, IndexGivesEachPageItsSettingsRecord) {
  std::vector<std::uint8_t> bytes = SampleFile();
  emfspool::MemorySource source(bytes);
  emfspool::SpoolIndex index;
  ASSERT_TRUE(emfspool::IndexSpoolFile(source, &index));
  ASSERT_EQ(index.pages.size(), 2u);
  ASSERT_EQ(index.devmodes.size(), 2u);
  // devmode is a position in index.devmodes, that of the settings record last seen before the
  // page. The unknown record between the first pair does not break the link.
  EXPECT_EQ(index.pages[0].devmode, 0);
  EXPECT_EQ(index.pages[1].devmode, 1);
  EXPECT_EQ(index.pages[1].metafile.size, 88u);
}

TEST(EmfSpool, MetafileHeader) {
  std::vector<std::uint8_t> emf = Emf(30, 40);
  emfspool::EmfHeader h;
  ASSERT_TRUE(emfspool::ParseEmfHeader(emf.data(), emf.size(), &h));
  EXPECT_EQ(h.bounds.right, 30);
  EXPECT_EQ(h.bounds.bottom, 40);
  // The buffer still holds 88 bytes; the size passed in is what refuses it, one byte short of a
  // header.
  EXPECT_FALSE(emfspool::ParseEmfHeader(emf.data(), 87, &h)) << "smaller than a header";
  std::vector<std::uint8_t> bad = emf;
  // Each case below starts again from the good metafile and changes one byte, so only the named
  // check can be the cause of the refusal.
  bad[40] ^= 1;
  EXPECT_FALSE(emfspool::ParseEmfHeader(bad.data(), bad.size(), &h)) << "signature";
  bad = emf;
  bad[0] = 2;
  EXPECT_FALSE(emfspool::ParseEmfHeader(bad.data(), bad.size(), &h)) << "record type";
  bad = emf;
  // The header's size field goes from 88 to 200 while only 88 bytes are given.
  bad[4] = 200;
  EXPECT_FALSE(emfspool::ParseEmfHeader(bad.data(), bad.size(), &h)) << "header larger than the metafile";
}

}  // namespace
