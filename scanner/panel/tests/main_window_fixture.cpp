// The main window test's folders, application object and step runner.
#include "scanner/panel/tests/main_window_fixture.h"

#include <objbase.h>

#include "platform/testsupport/screenshot.h"
#include "scanner/panel/core/facts.h"
#include "scanner/panel/shell/ole_stream_files.h"
#include "shared/ui/app.h"
#include "tools/panelgen/panelgen.h"

namespace panel::shell {
namespace {

PanelApp* gApp = nullptr;

std::string ExeFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\'));
}

struct Script {
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  bool running = false;
  HWND window = nullptr;
  UINT_PTR timer = 0;
};
Script* gScript = nullptr;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  Script& s = *gScript;
  if (s.running) return;
  s.running = true;
  if (s.next < s.steps.size()) {
    s.steps[s.next++]();
  } else if (s.window && IsWindow(s.window)) {
    PostMessageA(s.window, WM_CLOSE, 0, 0);
  }
  s.running = false;
}

}  // namespace

PanelApp* TheApp() { return gApp; }

std::string MainWindowTest::install_, MainWindowTest::data_;

void MainWindowTest::SetUpTestSuite() {
  CoInitialize(nullptr);
  WindowsFacts facts;
  install_ = InstallFolder(facts);
  data_ = DataFolder(facts, install_);
  for (std::size_t at = install_.find('\\', 3); at != std::string::npos; at = install_.find('\\', at + 1))
    CreateDirectoryA(install_.substr(0, at).c_str(), nullptr);
  CreateDirectoryA(install_.c_str(), nullptr);
  CreateDirectoryA(data_.substr(0, data_.rfind('\\')).c_str(), nullptr);
  CreateDirectoryA(data_.c_str(), nullptr);
  for (const char* dll : {"ToneGrid.dll", "PixCoreS.dll", "TargetApp.dll"})
    ASSERT_TRUE(CopyFileA((ExeFolder() + "\\" + dll).c_str(), (install_ + "\\" + dll).c_str(), FALSE)) << dll;
  OleStreamFiles files;
  std::string error;
  ASSERT_TRUE(panelgen::WriteInstall(files, install_, data_, &error)) << error;
  SetEnvironmentVariableA("QTEST_MESSAGEBOX", "1");
  SetEnvironmentVariableA("QTEST_HTMLHELP", "1");
  SetEnvironmentVariableA("QTEST_LAUNCH", "1");
}

void MainWindowTest::SetUp() {
  // Each test opens over the files it writes: no jobs or preview of another.
  for (const char* file : {"\\classic.csf", "\\wizard.csf", "\\PrevImgC.dat", "\\PrevImgW.dat", "\\PrevImgT.dat",
                           "\\ZoomSav.dat"})
    DeleteFileA((data_ + file).c_str());
  env_ = ProcessEnvironment();
  env_.facts = &facts_;
}

PanelApp& MainWindowTest::App() {
  if (app_) {
    qui::DllDetach(*app_);
    gApp = nullptr;
  }
  app_.reset(new PanelApp(&env_));
  EXPECT_TRUE(qui::DllAttach(*app_, GetModuleHandleA(nullptr)));
  gApp = app_.get();
  panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  launch.device.calibration = 1;
  EXPECT_TRUE(app_->Context()->LoadDeviceInfo(&launch));
  return *app_;
}

void MainWindowTest::TearDown() {
  if (app_) qui::DllDetach(*app_);
  gApp = nullptr;
  app_.reset();
}

INT_PTR MainWindowTest::Run(TestWindow& window, std::vector<std::function<void()>> steps) {
  return RunModal(window, std::move(steps));
}

INT_PTR MainWindowTest::RunModal(qui::Dialog& window, std::vector<std::function<void()>> steps, HWND owner) {
  Script script;
  script.steps = std::move(steps);
  gScript = &script;
  // The window's handle is known once the first tick runs.
  script.steps.insert(script.steps.begin(), [&] { script.window = window.Handle(); });
  script.timer = SetTimer(nullptr, 0, 250, Tick);
  const INT_PTR result = window.DoModal(owner);
  KillTimer(nullptr, script.timer);
  gScript = nullptr;
  return result;
}

std::string MainWindowTest::Screenshot(HWND window, const std::string& name) {
  const std::string path = testsupport::ScreenshotPath(name);
  EXPECT_TRUE(testsupport::SaveScreenshot(window, path)) << name;
  return path;
}

namespace {
std::function<void()> gModalAct;
void CALLBACK ModalActTick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  std::function<void()> act = std::move(gModalAct);
  gModalAct = nullptr;
  if (act) act();
}
}  // namespace

void WithModal(const std::function<void()>& modal, std::function<void()> act) {
  gModalAct = std::move(act);
  SetTimer(nullptr, 0, 100, ModalActTick);
  modal();
}

}  // namespace panel::shell
