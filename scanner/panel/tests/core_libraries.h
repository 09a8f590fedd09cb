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
#include "scanner/panel/tests/test_preview.h"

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

