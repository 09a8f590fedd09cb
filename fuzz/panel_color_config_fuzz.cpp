// The scan dialog's colour settings files: any bytes as the "ImageConfig"
// stream through ReadImageConfig; an accepted record goes into the jobs and
// the curve points through the Curve page's point editor.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "scanner/panel/core/color_config.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/core/tone_page_models.h"
#include "scanner/panel/tests/fake_environment.h"
#include "tools/panelgen/panelgen.h"

namespace {

const std::string kInstall = "C:\\WINDOWS\\Twain_32\\Corvina6\\TX6200";
const std::string kFile = "C:\\look.mca";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  panel_test::FakeEnvironment fake;
  fake.files.files[kFile][panel::kImageConfigStream] = std::vector<std::uint8_t>(data, data + size);
  panel::ImageConfigRecord record;
  std::string error;
  // A refused stream must come with an error text; an empty one is a finding, while a refusal with
  // its reason simply ends the case.
  if (panel::ReadImageConfig(fake.files, kFile, &record, &error) != panel::ConfigLoad::kLoaded) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // Acceptance implies the exact record size, so shorter or longer input that loads is a finding.
  if (size != sizeof record) __builtin_trap();
  // The default job goes into the same fake files under the path LoadJobFile is given below, so
  // the record has a job to be applied to.
  panelgen::WriteStreams(fake.files, kInstall + panel::kDefaultJobFile, panelgen::JobInfoStreams());
  panel::LibraryBindings libraries;
  panel::ScanContext context(fake.Env(), libraries);
  const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  context.LoadDeviceInfo(&launch);
  if (panel::LoadJobFile(context, kInstall + panel::kDefaultJobFile, nullptr) != 1) return 0;
  panel::ApplyImageConfig(context, record);
  panel::ImageConfigRecord back;
  // Both records are compared as serialized bytes: what was applied to the job must be read back
  // unchanged.
  if (!panel::ImageConfigFromJob(context, -1, &back) || panel::ImageConfigBytes(back) != panel::ImageConfigBytes(record))
    __builtin_trap();
  for (ToneCurveRecord& curve : back.curves) {
    panel::CurveEditor editor(&curve);
    // The press point reuses the record's own first two bytes, each 0 to 255.
    const int x = size > 0 ? data[0] : 128, y = size > 1 ? data[1] : 128;
    editor.Press(x, y);
    // The drag leaves the byte range on purpose: y - 300 runs from -300 to -45, and x + 3 reaches
    // 258.
    editor.Drag(x + 3, y - 300);
    editor.Release();
    if (curve.pointCount < 2 || curve.pointCount > kToneCurveMaxPoints) __builtin_trap();
  }
  return 0;
}

// A default job's colours and one with fifteen curve points.
void qfuzz::WriteSeeds(qfuzz::Seeds& seeds) {
  panel::ImageConfigRecord r = {};
  r.threshold = 128;
  r.lightness = 0.5;
  r.levelMode = r.curveMode = 3;
  for (ToneLevelRecord& l : r.levels) l = {0, 255, 0, 255, 1.0f};
  // Point 0 keeps the zeros of the initializer, so the curve runs from (0, 0) to (255, 255).
  for (ToneCurveRecord& c : r.curves) {
    c.pointCount = 2;
    c.points[1] = {255, 255};
  }
  seeds.Add(panel::ImageConfigBytes(r));
  r.curves[3].pointCount = 15;
  // Falling curve: i = 0 gives (0, 255) and i = 14 gives (252, 3), all within a byte.
  for (int i = 0; i < 15; ++i) r.curves[3].points[i] = {i * 18, 255 - i * 18};
  r.levels[1] = {20, 22, 200, 10, 9.99f};
  seeds.Add(panel::ImageConfigBytes(r));
}
