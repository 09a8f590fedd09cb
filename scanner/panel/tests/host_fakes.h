// Fakes of the host link's surroundings: mappings in memory with a table of
// names in use, windows of made-up processes that record what they were
// sent, the disk, splash.dat, the panel's window and the preview store.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "scanner/panel/core/host_link.h"
#include "scanner/panel/tests/test_context.h"

namespace panel_test {

// Stands in for the system and the panel's outer parts with objects that answer from plain fields
// and record what they were asked, so that a test can drive panel::HostLink and inspect the
// outcome. LinkFixture joins them: it writes the host's title to dsinfo.dat, registers a window
// under that title, then builds the link and attaches the panel's window. Commands end up in the
// windows' sent list, and a test plays the host's replies by calling the link itself. Mappings
// share one set of names with their maker, which must therefore outlive them.
struct FakeMappings : panel::MappingMaker {
  std::set<std::string> names;  // names that exist, the panel's own included
  bool fail = false;
  struct Memory : panel::FileMapping {
    FakeMappings& owner;
    std::string name;
    std::vector<std::uint8_t> bytes;
    Memory(FakeMappings& o, const std::string& n, std::uint32_t size) : owner(o), name(n), bytes(size) {}
    // Frees the name as closing the last handle would, so a later request can create the same
    // mapping again.
    ~Memory() override { owner.names.erase(name); }
    std::uint8_t* View() override { return bytes.data(); }
  };
  std::unique_ptr<panel::FileMapping> Create(const std::string&, const std::string& name, std::uint32_t size,
                                             panel::MappingError* error) override {
    // A taken name is reported before the general failure, so kNameTaken wins even when fail is
    // set.
    if (names.count(name)) {
      *error = panel::MappingError::kNameTaken;
      return nullptr;
    }
    if (fail) {
      *error = panel::MappingError::kFailed;
      return nullptr;
    }
    names.insert(name);
    return std::unique_ptr<panel::FileMapping>(new Memory(*this, name, size));
  }
};

struct FakeWindows : panel::HostWindows {
  struct Sent {
    panel::WindowId to, from;
    std::uint32_t code, size;
  };
  std::multimap<std::string, panel::WindowId> titles;
  std::map<panel::WindowId, std::uint32_t> processes;
  std::uint32_t self = 100;
  std::intptr_t answer = 1;
  std::vector<Sent> sent;
  panel::WindowId FindTopLevel(const std::string& title, std::uint32_t process) override {
    // Equal keys of a multimap keep their insertion order, so the title added first is found
    // first. Process 0 accepts a window of any process.
    auto range = titles.equal_range(title);
    for (auto it = range.first; it != range.second; ++it)
      if (process == 0 || ProcessOf(it->second) == process) return it->second;
    return 0;
  }
  bool Exists(panel::WindowId w) override { return processes.count(w) != 0; }
  // The Exists check keeps operator[] from adding an entry for an unknown window, which would make
  // that window exist from then on.
  std::uint32_t ProcessOf(panel::WindowId w) override { return Exists(w) ? processes[w] : 0; }
  std::uint32_t CurrentProcess() override { return self; }
  std::intptr_t SendCopyData(panel::WindowId to, panel::WindowId from, std::uint32_t code, std::uint32_t size,
                             const void*) override {
    // Only the size of the data is kept, not its bytes. An answer of 0 plays a host that refuses
    // the command.
    sent.push_back({to, from, code, size});
    return answer;
  }
};

struct FakeDisk : panel::DiskSpace {
  std::uint64_t free = 1ull << 40;
  std::string root;
  bool clusters = false;
  bool FreeBytes(const std::string& r, bool c, std::uint64_t* bytes) override {
    root = r;
    clusters = c;
    *bytes = free;
    return true;
  }
};

struct FakeProfiles : panel::ProfileFiles {
  int orgType = 1;
  // The same value answers whatever file, section or key is asked for, and the caller's default is
  // ignored.
  int ReadInt(const std::string&, const std::string&, const std::string&, int) override { return orgType; }
};

struct FakePanelWindow : panel::PanelWindow {
  bool enabled = true;
  int closed = 0, toFront = 0, statusRefreshed = 0;
  std::vector<int> codes;
  std::vector<std::uint32_t> rows;
  panel::WindowId Id() override { return 7; }
  void Enable(bool e) override { enabled = e; }
  void BringToFront() override { ++toFront; }
  void Close() override { ++closed; }
  void Notify(int code, std::intptr_t) override { codes.push_back(code); }
  void RefreshStatus() override { ++statusRefreshed; }
  void DrawRows(std::uint32_t count) override { rows.push_back(count); }
  void RecheckPrinter() override { ++printerRechecks; }
  int printerRechecks = 0;
};

struct FakeStore : panel::PreviewStore {
  std::vector<std::string> calls;  // "load", "load-remove", "save", "detect", "tables<n>"
  panel::ScanContext* context = nullptr;
  std::vector<int> zoomAtLoad;
  // The preview's origin (bed inches) and resolution each job's tables
  // measured its area from.
  struct Measure {
    double left, top;
    int dpi;
  };
  std::vector<Measure> measures;
  bool tables = true;
  int LoadCache(bool remove) override {
    calls.push_back(remove ? "load-remove" : "load");
    // Records the zoom state at the moment of the load, since the link may change it afterwards;
    // -1 means no context was set.
    zoomAtLoad.push_back(context ? context->zoom : -1);
    return 1;
  }
  void SaveCache() override { calls.push_back("save"); }
  void DetectAfterPreview() override { calls.push_back("detect"); }
  bool MakeJobTables(int index) override {
    calls.push_back("tables" + std::to_string(index));
    // Copies the values now, because the context's area and resolution can differ from one job's
    // tables to the next.
    if (context) measures.push_back({context->previewArea[0], context->previewArea[1], context->GetPreviewResolution()});
    return tables;
  }
};

// A context with its jobs, the host "Corvina Host" of process 100 at
// window 50, and a link with the panel's window attached.
constexpr panel::WindowId kHostWindow = 50;
constexpr const char* kHostTitle = "Corvina Host";

struct LinkFixture {
  // The fakes outlive the context, whose mappings they hold.
  FakeMappings mappings;
  FakeWindows windows;
  FakeDisk disk;
  FakeProfiles profiles;
  FakePanelWindow window;
  FakeStore store;
  TestContext tc;
  // Declared last and so destroyed first, while the context, the store and the fakes it was given
  // still exist.
  std::unique_ptr<panel::HostLink> link;

  explicit LinkFixture(const char* program = nullptr, const panel::PanelLaunchInfo& launch = panelgen::DefaultLaunch())
      : tc(launch, program) {
    tc.LoadDefaults();
    panel::SourceInfoRecord info = {};
    // The record is zeroed and one byte is held back, so the title stays terminated at any length.
    std::strncpy(info.hostTitle, kHostTitle, sizeof(info.hostTitle) - 1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
    panelgen::WriteStreams(tc.fake.files, std::string(kInstall) + "\\dsinfo.dat",
                           {{panel::kSourceStream, std::vector<std::uint8_t>(bytes, bytes + sizeof(info))}});
    windows.titles.emplace(kHostTitle, kHostWindow);
    // The same process number as FakeWindows::self, so by default the host's window belongs to the
    // panel's own process. Tests of a foreign host overwrite this entry.
    windows.processes[kHostWindow] = 100;
    store.context = tc.context.get();
    link.reset(new panel::HostLink(*tc.context, {&mappings, &windows, &disk, &profiles}, store));
    link->Attach(&window);
  }
  panel::ScanContext& Ctx() { return *tc.context; }
  const std::uint8_t* Request() { return Ctx().requestBlock.View(); }
};

}  // namespace panel_test
