// The scan dialog's preview cache files: any bytes as PrevImgC.dat through
// LoadPreviewCache (headers checked, pixels read into the preview buffer),
// then the preview drawn nearest-neighbour and saved again.
// Input: the file's bytes; the first byte also picks the zoom of the drawing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/preview_render.h"
#include "scanner/panel/core/preview_store.h"
#include "scanner/panel/tests/host_fakes.h"
#include "scanner/panel/tests/preview_fakes.h"

// Cache files as the panel writes them: a small preview with its image
// size, and one whose header leaves the size to be computed.
void qfuzz::WriteSeeds(Seeds& seeds) {
  for (std::uint32_t claimed : {0u, 60u * 15}) {
    qfuzz::Bytes file = panel::CacheFileHeaders(20, 15, claimed);
    for (std::uint32_t i = 0; i < 60u * 15; ++i) file.push_back(static_cast<std::uint8_t>(i * 7));
    seeds.Add(file);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  panel_test::FakeMappings mappings;
  panel_test::FakeWindows windows;
  panel_test::FakeDisk disk;
  panel_test::FakeProfiles profiles;
  panel_test::TestContext t;
  t.LoadDefaults();
  panel_test::MemoryPreviewFiles files;
  const std::string path = std::string(panel_test::kData) + "\\PrevImgC.dat";
  files.files[path].assign(data, data + size);
  panel::PreviewImageStore store(*t.context, files);
  panel::HostLink link(*t.context, panel::HostEnvironment{&mappings, &windows, &disk, &profiles}, store);
  store.Attach(&link);
  store.LoadCache(false);
  if (store.HasWholePreview()) {
    std::vector<std::uint8_t> out(panel::PreviewRowBytes(64) * 48);
    panel::RenderRequest r;
    r.width = 64;
    r.height = 48;
    r.buffer = out.data();
    r.bufferBytes = out.size();
    r.zoom = size > 0 ? 0.25 + (data[0] & 15) / 2.0 : 1.0;
    panel::PreviewRenderer(*t.context).RenderPreview(r);
    store.SaveCache();
  }
  t.context->previewBuffer.Release();
  return 0;
}
