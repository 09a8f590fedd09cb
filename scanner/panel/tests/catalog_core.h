// TargetApp's catalog core as the panel binds the DLL: a table of functions
// with the exported signatures over an AppCatalog on memory compound files,
// for the fake loader.
#pragma once

#include <string>

#include "scanner/panel/tests/fake_environment.h"
#include "scanner/targetapp/tests/fake_sources.h"
#include "scanner/targetapp/tests/memory_files.h"

namespace panel_test {

struct CatalogCoreState {
  targetapp_test::MemoryFiles files;
  targetapp_test::FakeSources sources;
  int live = 0;  // catalog objects not yet freed
  // Every record read leaves the marker as a file value (nonzero), as an
  // older catalog library did.
  bool fileMarkers = false;
};
CatalogCoreState& CatalogCore();
// Resets the state: no files, no live objects.
void ResetCatalogCore();

FakeLibrary TargetAppCore();

}  // namespace panel_test
