// corvina.exe, the scanner host program's stand-in for the tests: reads its
// script, writes the host's files and runs either as the host program that
// calls ScanPanel or as the command window of a host in another process.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/scanhost/sim_host.h"
#include "scanner/panel/core/facts.h"
#include "scanner/panel/shell/windows_environment.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvina <script>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  scanhost::Script script;
  std::string error;
  if (!in || !scanhost::ParseScript(text.str(), &script, &error)) {
    std::fprintf(stderr, "corvina: %s\n", error.empty() ? "script not read" : error.c_str());
    return 2;
  }
  CoInitialize(nullptr);
  panel::shell::WindowsFacts facts;
  const std::string install = panel::InstallFolder(facts);
  const std::string data = panel::DataFolder(facts, install);
  // The host program makes the data folder; the panel never does.
  CreateDirectoryA(data.substr(0, data.rfind('\\')).c_str(), nullptr);
  CreateDirectoryA(data.c_str(), nullptr);
  scanhost::Simulator sim(script, install, data);
  if (!sim.ScriptFault().empty()) {
    std::fprintf(stderr, "corvina: %s\n", sim.ScriptFault().c_str());
    return 2;
  }
  if (!sim.WriteHostFiles(script.record)) {
    sim.Log("files not written");
    return 1;
  }
  if (!sim.CreateCommandWindow()) return 1;
  if (script.mode == scanhost::Mode::kHost && !sim.StartPanelThread()) return 1;
  const int code = sim.Run();
  CoUninitialize();
  return code;
}
