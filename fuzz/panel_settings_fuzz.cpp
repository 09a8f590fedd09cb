// The scan dialog's readers of its compound files' streams: "CommInfo" and
// "Job%d" of a job settings file as LoadJobFile reads them, the device's
// stream of HWInfo.DAT as LoadDeviceInfo reads it, and "DSInfo".
// Input: a list of streams, each a selector byte (0 CommInfo, 1..30 Job0..,
// 31 the device stream, 32 DSInfo), a 16-bit length and the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/tests/fake_environment.h"
#include "tools/panelgen/panelgen.h"

namespace {

const std::string kInstall = "C:\\WINDOWS\\Twain_32\\Corvina6\\TX6200";
const std::string kData = "C:\\Documents and Settings\\user\\My Documents\\Vega6\\TX6200";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  panel_test::FakeEnvironment fake;
  panel_test::StreamMap& jobs = fake.files.files[kData + "\\x.csf"];
  panel_test::StreamMap& device = fake.files.files[kData + panel::kDeviceFile];
  panel_test::StreamMap& source = fake.files.files[kInstall + "\\dsinfo.dat"];
  std::size_t at = 0;
  while (at + 3 <= size) {
    const int selector = data[at];
    const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
    std::vector<std::uint8_t> bytes(data + at + 3, data + at + 3 + length);
    at += 3 + length;
    if (selector == 0) jobs[panel::kCommonStream] = bytes;
    else if (selector <= 30) jobs[panel::JobStreamName(selector - 1)] = bytes;
    else if (selector == 31) device[panelgen::kDeviceName] = bytes;
    else if (selector == 32) source[panel::kSourceStream] = bytes;
  }
  panel::LibraryBindings libraries;
  panel::ScanContext context(fake.Env(), libraries);
  const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  if (context.LoadDeviceInfo(&launch)) {
    if (std::string(context.DeviceRecord().tableFile).size() > 31) __builtin_trap();
  }
  bool drop = true;
  if (panel::LoadJobFile(context, kData + "\\x.csf", &drop)) {
    if (context.GetJobCount() < 1 || context.GetJobCount() > 28 || context.GetCurrentJob() >= context.GetJobCount())
      __builtin_trap();
    for (int i = 0; i < context.GetJobCount(); ++i) context.GetJobOutputBytes(i);
    panel::SaveJobFile(context, kData + "\\y.csf");
  }
  panel::SourceInfoRecord record;
  panel::ReadSourceInfo(fake.files, kInstall + "\\dsinfo.dat", &record);
  return 0;
}
