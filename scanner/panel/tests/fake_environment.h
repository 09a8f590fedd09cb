// Fakes of the panel's environment for the core's tests and the fuzz
// target: system facts as plain fields, compound files in memory with
// injectable failures, libraries made of tables of names, and a screen that
// keeps its messages.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "scanner/panel/core/bindings.h"
#include "scanner/panel/core/environment.h"

namespace panel_test {

struct FakeFacts : panel::SystemFacts {
  panel::OsVersion version;
  std::uint16_t language = 0x0409;
  std::string program = "C:\\Program Files\\Corvina\\Corvina.exe";
  bool hasPath = true;
  std::string pathValue = "Corvina6";
  std::string windows = "C:\\WINDOWS";
  bool hasPersonal = true;
  std::string personal = "C:\\Documents and Settings\\user\\My Documents";
  std::string locale = "enu";
  std::set<std::string> files;

  panel::OsVersion Version() override { return version; }
  std::uint16_t DefaultLanguage() override { return language; }
  std::string ProcessFileName() override { return program; }
  bool InstallPathValue(std::string* value) override;
  std::string WindowsFolder() override { return windows; }
  bool PersonalFolder(std::string* folder) override;
  std::string LocaleLanguage() override { return locale; }
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
};

using StreamMap = std::map<std::string, std::vector<std::uint8_t>>;

struct MemoryFiles : panel::StreamFiles {
  std::map<std::string, StreamMap> files;
  // Failures to inject: the writeFailsAt-th stream write (1-based) fails; a
  // file in lockedFiles cannot be opened or created.
  int writeFailsAt = 0;
  int writes = 0;
  std::set<std::string> lockedFiles;

  panel::HResult Open(const std::string& path, Access access, std::unique_ptr<panel::StreamFile>* out) override;
  panel::HResult Create(const std::string& path, std::unique_ptr<panel::StreamFile>* out) override;
  bool Replace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override { files.erase(path); }
};

// A library of the fake loader: the names it lacks and the functions it
// really has; any other name answers a function that must not be called.
struct FakeLibrary {
  std::set<std::string> missing;
  std::map<std::string, panel::AnyProc> procs;
};

struct FakeLoader : panel::LibraryLoader {
  std::map<std::string, FakeLibrary> libraries;  // by full path
  std::vector<std::string> tried;
  int loaded = 0;  // loads not yet released
  std::string errorText = "The specified module could not be found.\r\n";

  void* Load(const std::string& path) override;
  panel::AnyProc Lookup(void* module, const char* name) override;
  int Release(void* module) override;
  std::string LastErrorText() override { return errorText; }
};

struct FakeScreen : panel::PanelScreen {
  struct Message {
    std::string text;
    std::uint32_t style;
  };
  std::vector<Message> messages;
  int answer = 1;  // the button every message box answers with
  std::string Translate(const std::string& text) override { return "[tr]" + text; }
  int ShowMessage(const std::string& text, std::uint32_t style) override {
    messages.push_back({text, style});
    return answer;
  }
};

// One of each, wired together.
struct FakeEnvironment {
  FakeFacts facts;
  MemoryFiles files;
  FakeLoader loader;
  FakeScreen screen;
  panel::PanelEnvironment Env() { return {&facts, &files, &loader, &screen}; }
};

// What the fake ToneGrid and TargetApp functions were called with.
struct FakeCalls {
  int newToneGridDepth = -1;
  int freed = 0;
  std::string readTable1, readTable2;
  int readTableExKinds = -1;
  std::string readTableExFolder, readTableExBase;
  int readResult = 1;
  int catalogsMade = 0, catalogsFreed = 0;
  int lastChain = -1;
  std::string catalogPath;
  std::uint32_t catalogMode = 0;
  std::int32_t catalogResult = 0;
  JobCatalogRecord jobCatalog = {};
  std::vector<std::uint32_t> tableIds;  // GetTableW's with bit 31
};
FakeCalls& Calls();

// The ToneGrid and TargetApp functions the panel calls, for FakeLibrary::procs.
FakeLibrary ToneGridLibrary();
FakeLibrary TargetAppLibrary();

}  // namespace panel_test
