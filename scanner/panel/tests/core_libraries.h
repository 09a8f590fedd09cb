// The image and tone libraries' cores as the panel binds them: tables of
// functions with the exported signatures over PixCoreS's and ToneGrid's
// portable cores, for the fake loader (tests and the benchmark).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scanner/panel/tests/fake_environment.h"
#include "scanner/panel/tests/test_context.h"

namespace panel_test {

// What the core libraries read and report.
struct CoreLibraryState {
  std::vector<std::uint8_t> saturationTable;  // sat121.bin; empty: "not opened"
  int saturationMissing = 0;                  // EnhanceSaturation calls without a table
  int enhanceCalls = 0;
  int denoiseCalls = 0;
  int detectCalls = 0;
  std::uint8_t lastDetectFlags = 0;
  std::vector<std::uint8_t> lastDetectRecord;
};
CoreLibraryState& CoreState();

FakeLibrary PixCoreSCore();
FakeLibrary ToneGridCore();

// Binds both cores into the context's libraries from its install folder
// and makes the table set from generated F, P and N files of the device's
// depth (identity curves and grids when `identity`). False when anything
// failed.
bool BindCoreLibraries(TestContext& t, bool identity = false);

}  // namespace panel_test

namespace panel_test {

// A preview line buffer of the panel's own (no host): `width` x `height`
// bottom-up 24-bit pixels, `pixel(x, y, bgr)` with y from the top, shown at
// the context's preview resolution from the bed's top-left corner.
void SetPreview(panel::ScanContext& ctx, std::int32_t width, std::int32_t height,
                const std::function<void(std::int32_t, std::int32_t, std::uint8_t*)>& pixel);

}  // namespace panel_test
