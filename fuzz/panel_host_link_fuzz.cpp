// The panel's readers of what the scanner host writes and sends: a preview
// request block rewritten by the host, then notifications of any code, size
// and sender.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scanner/panel/tests/host_fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static panel_test::LinkFixture* fixture = nullptr;
  // One fixture for every input: the context is costly to make.
  if (fixture == nullptr) fixture = new panel_test::LinkFixture();
  panel_test::LinkFixture& f = *fixture;
  if (!f.link->PreparePreviewRequest(0, 0, 0, 0, 0)) return 0;
  const std::size_t block = size < sizeof(panel::PreviewRequestBlock) ? size : sizeof(panel::PreviewRequestBlock);
  if (block) std::memcpy(f.Ctx().requestBlock.View(), data, block);
  for (std::size_t at = block; at + 9 <= size; at += 9) {
    std::uint32_t code, count;
    std::memcpy(&code, data + at, 4);
    std::memcpy(&count, data + at + 4, 4);
    const panel::WindowId sender = data[at + 8] % 2 ? panel_test::kHostWindow : data[at + 8];
    f.link->OnCopyData(sender, code, count);
  }
  f.link->OnCopyData(panel_test::kHostWindow, panel::EN_PREVIEW_LINES, 1);
  f.link->FinishPreview();
  return 0;
}
