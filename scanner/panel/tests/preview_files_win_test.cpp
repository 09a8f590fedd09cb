// The preview cache on disk: a preview larger than one 65,535-byte piece
// written, read back pixel for pixel, and deleted by the load's flag.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scanner/panel/core/preview_store.h"
#include "scanner/panel/shell/preview_files.h"
#include "scanner/panel/tests/core_libraries.h"
#include "scanner/panel/tests/host_fakes.h"

namespace {

// Checks the preview store against the real file system: a preview goes from its buffer to a file
// in the temporary folder and back, and the last load removes the file. Mappings, windows and
// profiles stay fakes. Store and link need each other, so the link is built on the store and then
// attached to it before any preview is set.
std::string TempCache() {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  return std::string(folder) + "panel_preview_" + std::to_string(GetCurrentProcessId()) + ".dat";
}

TEST(PreviewFilesOnDisk, CacheWrittenReadAndRemoved) {
  panel_test::FakeMappings mappings;
  panel_test::FakeWindows windows;
  panel_test::FakeDisk disk;
  panel_test::FakeProfiles profiles;
  panel_test::TestContext t;
  ASSERT_TRUE(t.LoadDefaults());
  panel::shell::DiskPreviewFiles files;
  panel::PreviewImageStore store(*t.context, files);
  panel::HostLink link(*t.context, panel::HostEnvironment{&mappings, &windows, &disk, &profiles}, store);
  store.Attach(&link);

  panel_test::SetPreview(*t.context, 200, 150, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
    p[0] = static_cast<std::uint8_t>(x);
    p[1] = static_cast<std::uint8_t>(y);
    p[2] = static_cast<std::uint8_t>(x + y);
  });
  const std::vector<std::uint8_t> pixels(t.context->previewBuffer.View(),
                                         t.context->previewBuffer.View() + t.context->previewBuffer.size);
  // 200 pixels take 600 bytes, already a multiple of 4, and 150 rows make 90,000: one full piece
  // of 65,535 and a second of 24,465. The file adds 54 bytes of headers.
  ASSERT_EQ(pixels.size(), 90000u);
  const std::string path = TempCache();
  store.SavePreviewCache(path.c_str());
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 90054u);

  // Dropping the buffer first makes sure the pixels compared below come from the file.
  t.context->previewBuffer.Release();
  ASSERT_EQ(store.LoadPreviewCache(path.c_str(), false), 1);
  EXPECT_EQ(t.context->previewImage.width, 200);
  ASSERT_EQ(t.context->previewBuffer.size, 90000u);
  EXPECT_EQ(std::memcmp(t.context->previewBuffer.View(), pixels.data(), pixels.size()), 0);

  EXPECT_EQ(store.LoadPreviewCache(path.c_str(), true), 0);
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(t.context->previewImage.width, 255);  // the black bed at 30 dpi
  t.context->previewBuffer.Release();
}

}  // namespace
