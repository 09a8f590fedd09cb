// colorpipe's LANMON mode with the three engines linked in: a colorpipe host
// whose "libraries" are the engine cores behind their export signatures and
// whose driver folder is held in memory, and colorpipe's entry points over
// it. Tests, the benchmark and the lanmonhost program use it natively.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "printer/colorpipe/core/colorpipe_core.h"
#include "tools/lanmonhost/memory_folder.h"
#include "tools/lanmonhost/playback.h"

namespace lmhost {

using Bytes = std::vector<std::uint8_t>;

// Time spent in each engine while stage timing is on (nanoseconds).
struct StageTimes {
  std::uint64_t color = 0;     // ColorConvert
  std::uint64_t halftone = 0;  // HalftoneConvert
  std::uint64_t raster = 0;    // PGPopScanLine and the page and document calls
  std::uint64_t colorRows = 0;
  std::uint64_t halftoneLines = 0;
  std::uint64_t rasterLines = 0;
  std::uint64_t dotDecisions = 0;  // pixels x dots per pixel x planes, per halftoned line
};
void SetStageTiming(bool on);
StageTimes& Stages();

class DirectHost : public MemoryFolderHost {
 public:
  DirectHost() = default;
  DirectHost(const DirectHost&) = delete;
  DirectHost& operator=(const DirectHost&) = delete;
  ~DirectHost() override;

  // DWORD printer data (ColorRawFile, 6ColorPrn, ...).
  std::map<std::string, std::uint32_t> printerData;
  // Libraries or functions that are not there.
  std::set<std::string> missingModules;
  std::set<std::string> missingFunctions;
  // Loads and frees in order ("load inkcolor.dll", "free inkcolor.dll").
  std::vector<std::string> moduleLog;
  // What the user-facing boxes said (LoadPrinterModule's missing library).
  std::vector<std::string> messages;

  // The plausible table files of tools/lutgen and tools/httgen.
  void InstallGeneratedTables();
  // Reads the three table files from a folder; false when one cannot be read.
  bool LoadTablesFrom(const std::string& folder, std::string* error);

  tagstream::WriteResult WritePrinter(void*, const void*, std::uint32_t) override { return {false, 0, 5}; }
  bool GetPrinterDword(void* printer, const char* name, std::uint32_t* value) override;
  bool GetPrinterStatus(void* printer, std::uint32_t* status) override;
  bool GetJobStatus(void* printer, std::uint32_t job, std::uint32_t* status) override;
  void* LoadPrinterModule(const char* name) override;
  void* FindExport(void* module, const char* name) override;
  void FreeLibrary(void* module) override;

 private:
  std::map<std::string, std::string> loaded_;
};

// colorpipe's LANMON entry points on `host` (one host at a time).
ChrApi DirectChrApi(DirectHost& host);

}  // namespace lmhost
