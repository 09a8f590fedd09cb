// The preview store: cache files written and read back, the checks a file
// must pass, the bed-sized black preview and the file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "scanner/panel/core/preview_store.h"
#include "scanner/panel/tests/core_libraries.h"
#include "scanner/panel/tests/host_fakes.h"
#include "scanner/panel/tests/preview_fakes.h"

namespace {

using panel::CacheImage;
using panel::CacheLimits;
using panel_test::MemoryPreviewFiles;

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}

// A store over memory files whose buffers come from the host link's mappings.
struct StoreFixture : ::testing::Test {
  panel_test::FakeMappings mappings;
  panel_test::FakeWindows windows;
  panel_test::FakeDisk disk;
  panel_test::FakeProfiles profiles;
  panel_test::TestContext t;
  MemoryPreviewFiles files;
  std::unique_ptr<panel::PreviewImageStore> store;
  std::unique_ptr<panel::HostLink> link;
  void SetUp() override {
    ASSERT_TRUE(t.LoadDefaults());
    store.reset(new panel::PreviewImageStore(*t.context, files));
    link.reset(new panel::HostLink(*t.context, panel::HostEnvironment{&mappings, &windows, &disk, &profiles}, *store));
    store->Attach(link.get());
  }
  void TearDown() override { t.context->previewBuffer.Release(); }
  std::string Cache() { return std::string(panel_test::kData) + "\\PrevImgC.dat"; }
};

TEST(PreviewCache, HeadersAsWrittenAndTheirChecks) {
  const std::vector<std::uint8_t> h = panel::CacheFileHeaders(5, 3, 48);
  ASSERT_EQ(h.size(), 54u);
  EXPECT_EQ(h[0], 'B');
  EXPECT_EQ(h[1], 'M');
  EXPECT_EQ(U32(h, 2), 48u + 54);
  EXPECT_EQ(U32(h, 6), 0u);
  EXPECT_EQ(U32(h, 10), 54u);
  EXPECT_EQ(U32(h, 14), 40u);
  EXPECT_EQ(U32(h, 18), 5u);
  EXPECT_EQ(U32(h, 22), 3u);
  EXPECT_EQ(h[26] | h[27] << 8, 1);
  EXPECT_EQ(h[28] | h[29] << 8, 24);
  EXPECT_EQ(U32(h, 34), 48u);

  const CacheLimits limits{1000, 1000};
  struct Case {
    std::int32_t w, h;
    std::uint32_t claimed;
    std::uint16_t bits;
    std::uint64_t fileSize;
    bool ok;
    std::uint32_t bytes;
  };
  const Case cases[] = {
      {5, 3, 0, 24, 54 + 48, true, 48},          // size 0: 4 x h x ((3w + 3) / 4)
      {5, 3, 60, 24, 54 + 60, true, 60},         // a larger claim inside the file
      {5, 3, 40, 24, 54 + 48, false, 0},         // does not cover the rows
      {5, 3, 0, 24, 54 + 47, false, 0},          // more rows than the file holds
      {5, 3, 0, 8, 54 + 48, false, 0},           // not 24 bits
      {0, 3, 0, 24, 54 + 48, false, 0},          // no width
      {5, -3, 0, 24, 54 + 48, false, 0},         // top-down rows
      {60000, 60000, 0, 24, 1ull << 40, false, 0},  // beyond the bed
      {1001, 2, 0, 24, 54 + 6012, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> head = panel::CacheFileHeaders(c.w, c.h, c.claimed);
    head[28] = static_cast<std::uint8_t>(c.bits);
    CacheImage image;
    EXPECT_EQ(panel::ParseCacheHeaders(head.data(), head.size(), c.fileSize, limits, &image), c.ok) << c.w << "x" << c.h;
    if (c.ok) {
      EXPECT_EQ(image.imageBytes, c.bytes);
    }
  }
  CacheImage image;
  EXPECT_FALSE(panel::ParseCacheHeaders(h.data(), 53, 1000, limits, &image));
}

TEST_F(StoreFixture, SavedPreviewReadsBackPixelForPixel) {
  panel_test::SetPreview(*t.context, 40, 30, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
    p[0] = static_cast<std::uint8_t>(x);
    p[1] = static_cast<std::uint8_t>(y);
    p[2] = static_cast<std::uint8_t>(x * y);
  });
  const std::vector<std::uint8_t> pixels(t.context->previewBuffer.View(),
                                         t.context->previewBuffer.View() + t.context->previewBuffer.size);
  store->SaveCache();
  ASSERT_EQ(files.files.count(Cache()), 1u);
  const std::vector<std::uint8_t>& file = files.files[Cache()];
  ASSERT_EQ(file.size(), 54u + 120 * 30);
  EXPECT_EQ(U32(file, 34), 120u * 30);
  t.context->previewBuffer.Release();
  t.context->previewImage = panel::PreviewImageHeader();
  ASSERT_EQ(store->LoadCache(false), 1);
  EXPECT_EQ(t.context->previewImage.width, 40);
  EXPECT_EQ(t.context->previewImage.height, 30);
  ASSERT_EQ(store->HasWholePreview(), 1);
  EXPECT_EQ(std::memcmp(t.context->previewBuffer.View(), pixels.data(), pixels.size()), 0);
  // The zoom cache and the other panel modes have files of their own.
  t.context->zoom = 1;
  EXPECT_EQ(store->CachePath(), std::string(panel_test::kData) + "\\ZoomSav.dat");
  t.context->zoom = 0;
  t.context->DeviceRecord().panelMode = 8;
  EXPECT_EQ(store->CachePath(), std::string(panel_test::kData) + "\\PrevImgT.dat");
  t.context->DeviceRecord().panelMode = 2;
  EXPECT_EQ(store->CachePath(), std::string(panel_test::kData) + "\\PrevImgW.dat");
}

TEST_F(StoreFixture, BadOrMissingFilesGiveABlackBed) {
  const auto expectBlackBed = [&] {
    EXPECT_EQ(t.context->previewImage.width, 255);  // 30 dpi x 8.5 in
    EXPECT_EQ(t.context->previewImage.height, 351);
    ASSERT_EQ(store->HasWholePreview(), 1);
    const std::uint8_t* v = t.context->previewBuffer.View();
    EXPECT_TRUE(std::all_of(v, v + t.context->previewBuffer.size, [](std::uint8_t b) { return b == 0; }));
  };
  EXPECT_EQ(store->LoadCache(false), 0);
  expectBlackBed();
  // A header claiming more rows than the file holds.
  std::vector<std::uint8_t> file = panel::CacheFileHeaders(40, 30, 0);
  file.resize(54 + 120 * 29, 7);
  files.files[Cache()] = file;
  EXPECT_EQ(store->LoadCache(false), 0);
  expectBlackBed();
  // A preview wider than the bed at the highest preview resolution.
  file = panel::CacheFileHeaders(2000, 1, 0);
  file.resize(54 + 6000, 7);
  files.files[Cache()] = file;
  EXPECT_EQ(store->LoadCache(false), 0);
  expectBlackBed();
  // The delete flag removes the file first.
  files.files[Cache()] = panel::CacheFileHeaders(1, 1, 4);
  files.files[Cache()].resize(58);
  EXPECT_EQ(store->LoadCache(true), 0);
  EXPECT_EQ(files.removed.back(), Cache());
  // Nothing is saved without a whole preview.
  t.context->previewBuffer.Release();
  files.files.clear();
  store->SaveCache();
  EXPECT_TRUE(files.files.empty());
}

}  // namespace
