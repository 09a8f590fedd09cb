// A scan context over the fake environment, with the generated JobInfo.dat
// and HWInfo.DAT in its folders and the default launch record loaded.
#pragma once

#include <memory>

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/tests/fake_environment.h"
#include "tools/panelgen/panelgen.h"

namespace panel_test {

constexpr const char* kInstall = "C:\\WINDOWS\\Twain_32\\Corvina6\\TX6200";
constexpr const char* kData = "C:\\Documents and Settings\\user\\My Documents\\Vega6\\TX6200";

struct TestContext {
  FakeEnvironment fake;
  panel::LibraryBindings libraries;
  std::unique_ptr<panel::ScanContext> context;

  // `program`: the process's program when not the host's own.
  explicit TestContext(const panel::PanelLaunchInfo& launch = panelgen::DefaultLaunch(),
                       const char* program = nullptr) {
    if (program) fake.facts.program = program;
    panelgen::WriteStreams(fake.files, std::string(kInstall) + panel::kDefaultJobFile, panelgen::JobInfoStreams());
    panelgen::WriteStreams(fake.files, std::string(kData) + panel::kDeviceFile,
                           {{panelgen::kDeviceName, panelgen::DeviceRecordBytes(panelgen::DefaultDevice())}});
    context.reset(new panel::ScanContext(fake.Env(), libraries));
    context->LoadDeviceInfo(&launch);
  }
  // Loads JobInfo.dat as the job list.
  bool LoadDefaults() {
    return panel::LoadJobFile(*context, std::string(kInstall) + panel::kDefaultJobFile, nullptr) == 1;
  }
};

}  // namespace panel_test
