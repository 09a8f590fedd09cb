// langmon.dll's maintenance exports called while the despooling host prints
// their pattern jobs: the dialog sequences, the patterns at the simulator,
// the device lock, PausePolling and MaintainJobType.
#include <atomic>

#include "printer/langmon/langmon_api.h"
#include "printer/langmon/shell/registry.h"
#include "printer/langmon/tests/devlib_fixture.h"
#include "printer/langmon/tests/host_fixture.h"
#include "shared/win/proc_lookup.h"
#include "tools/patterngen/patterngen.h"

namespace lmtest {
namespace {

struct MonExports {
  PFN_MONCHECKNOZZLE check = nullptr;
  PFN_MONCLEANNOZZLE clean = nullptr;
  PFN_MONDOALIGNMENT align = nullptr;
  PFN_MONQUERYCARTRIDGEID cartridges = nullptr;
};

DWORD SettingDword(const wchar_t* name) {
  DWORD v = 0xDEAD;
  return langmon::GetRegData(langmon::reg::kSetting, name, &v, sizeof v) ? v : 0xDEAD;
}

// Watches PausePolling from a thread of its own while a maintenance runs.
class PauseWatch {
 public:
  PauseWatch() { thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
  ~PauseWatch() { Stop(); }
  bool Stop() {
    if (thread_ != nullptr) {
      stop_ = true;
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
      thread_ = nullptr;
    }
    return seen_;
  }

 private:
  static DWORD WINAPI Run(void* self) {
    auto* w = static_cast<PauseWatch*>(self);
    while (!w->stop_) {
      if (SettingDword(langmon::reg::kPausePolling) == 1) w->seen_ = true;
      Sleep(5);
    }
    return 0;
  }
  HANDLE thread_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<bool> seen_{false};
};

class Maintain : public ThroughHost {
 protected:
  void SetUp() override {
    ThroughHost::SetUp();
    std::wstring wide = DriverFolder();
    const std::string folder(wide.begin(), wide.end());
    std::string error;
    ASSERT_EQ(patterngen::WriteAll(folder, true, &error), patterngen::kFileCount) << error;
    // MakePatternJob waits for its job to leave the queue.
    printerAttributes = PRINTER_ATTRIBUTE_LOCAL;
  }
  void TearDown() override {
    StopHost();
    if (dll_ != nullptr) FreeLibrary(dll_);
    ThroughHost::TearDown();
  }
  void Start(const std::string& simScript = std::string()) {
    StartDevice(simScript, L"USB001", 1, L"langmon");
    StartHost();
    dll_ = LoadLibraryW(SystemFile(L"langmon.dll").c_str());
    ASSERT_NE(dll_, nullptr);
    ASSERT_TRUE(qwin::BindProc(dll_, "MonCheckNozzle", mon.check) && qwin::BindProc(dll_, "MonCleanNozzle", mon.clean) &&
                qwin::BindProc(dll_, "MonDoAlignment", mon.align) &&
                qwin::BindProc(dll_, "MonQueryCartridgeId", mon.cartridges));
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (const std::string& l : Dialogs())
      if (l.rfind("show ", 0) == 0) shown.push_back(l.substr(5));
    return shown;
  }
  int DocumentsNamed(const std::string& name) {
    int n = 0;
    for (const std::string& l : Calls())
      if (l.rfind("StartDocPort(", 0) == 0 && l.find("{\"" + name + "\", RAW}") != std::string::npos) ++n;
    return n;
  }
  // Pages the simulator printed, each decoded without error.
  std::uint64_t CleanPages() {
    std::uint64_t clean = 0;
    sim.With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages()) {
        EXPECT_TRUE(p.printed) << p.dropped;
        EXPECT_TRUE(p.errors.empty()) << p.errors.front();
        if (p.printed && p.errors.empty()) ++clean;
      }
    });
    return clean;
  }
  std::uint64_t Counter(std::uint64_t psim::Counters::*member) {
    std::uint64_t v = 0;
    sim.With([&](const psim::Device& d) { v = d.counters().*member; });
    return v;
  }

  MonExports mon;

 private:
  HMODULE dll_ = nullptr;
};

TEST_F(Maintain, TestPageThenCleaningThenTestPage) {
  Start();
  Script("0x1a0000 2\n0x1c0000 5\n0x1c0000 1\n0x1e0000 2\n");
  PauseWatch watch;
  EXPECT_EQ(mon.check(kPrinter, L"USB001"), 1);
  EXPECT_TRUE(watch.Stop()) << "PausePolling was never 1";
  EXPECT_EQ(Shown(), (std::vector<std::string>{"0x1A0000", "0x1B0000", "0x1C0000", "0x1D0000", "0x1E0000",
                                               "0x1B0000", "0x1C0000"}));
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 2);
  EXPECT_EQ(DocumentsNamed("Clean Nozzles"), 1);
  EXPECT_EQ(CleanPages(), 3u);
  EXPECT_EQ(SettingDword(langmon::reg::kPausePolling), 0u);
  EXPECT_EQ(SettingDword(langmon::reg::kMaintainJobType), 0x1a0000u);
  EXPECT_TRUE(LockFreeForOthers());
}

}  // namespace
}  // namespace lmtest
