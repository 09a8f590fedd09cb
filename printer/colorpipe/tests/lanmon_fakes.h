// Test doubles of the language monitor's half: a host with printer data,
// queue states, driver files, raw files and engine libraries by name (each
// can be missing or broken), recording stand-ins of the three engines, and
// a job of langmon's shape (port, job, shared record, scripted dialogs).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "printer/colorpipe/core/colorpipe_core.h"
#include "shared/cport.h"
#include "shared/onejob.h"
#include "shared/page_info.h"
#include "shared/quince_devmode.h"
#include "shared/swath_state.h"
#include "tools/lanmonhost/memory_folder.h"

namespace lmtest {

using Bytes = std::vector<std::uint8_t>;

// What the recording engines saw and how they answer.
struct Engines {
  // Every library load and free, and every engine call that is not per
  // row: "load inkcolor.dll", "ColorStartPage", "PGStartDoc", ...
  std::vector<std::string> log;

  // Answers.
  bool colorEngineNull = false;
  bool halftoneEngineNull = false;
  std::uint32_t pgStartDoc = 1, pgStartPage = 1, pgEndPage = 1, pgEndDoc = 1;
  std::uint32_t rncStartDoc = 1, rncStartPage = 1, rncEndPage = 1, rncEndDoc = 1;
  int popFailAt = 0;     // the n-th PGPopScanLine (1-based) answers 1
  int dotsOverride = 0;  // rasterpack's dots per pixel; 0: as Halftone's mode
  int linesPerRow = 1;
  // Set on the device record by the n-th converted row (1-based):
  // 1 device abort, 2 off-line; or the cancel request of the shared record.
  int stopAtRow = 0;
  int stopKind = 0;
  PageInfo* pageInfo = nullptr;

  // Seen.
  struct ColorStart {
    int type;
    const std::uint8_t* tables[3];
    int brightness, contrast, saturation, tone, level;
    int width;
  } colorStart{};
  struct TableQuery {
    int media, type, vivid, quality, level;
  } tableQuery{};
  struct HalftoneStart {
    int core, method, width, set, mode;
    const std::uint8_t* file;
    int media, quality, docType;
  } halftoneStart{};
  struct Pop {
    std::int32_t line, first, end;
    Bytes bytes;
  };
  std::vector<Pop> pops;
  std::vector<Bytes> convertedPixels;  // RGBx rows given to ColorConvert
  std::vector<int> halftoneRows;
  int colorConverts = 0;
  SwathState state{};
};
Engines& Fakes();
void ResetFakes();

// A host with everything a LANMON job asks for.
class FakeHost : public lmhost::MemoryFolderHost {
 public:
  FakeHost();

  std::map<std::string, std::uint32_t> printerData;
  std::uint32_t printerStatus = 0;
  std::uint32_t jobStatus = 0;
  int pausedChecks = 0;  // the queue answers "paused" this many times, then resumes
  int statusQueries = 0;

  std::set<std::string> missingModules;
  std::set<std::string> missingFunctions;

  bool rawChosen = true;
  std::uint32_t rawDialogError = 0;
  std::string rawPath = "C:\\raw\\rows.raw";
  std::map<std::string, Bytes> rawFiles;

  tagstream::WriteResult WritePrinter(void*, const void*, std::uint32_t) override { return {false, 0, 5}; }
  bool GetPrinterDword(void* printer, const char* name, std::uint32_t* value) override;
  bool GetPrinterStatus(void* printer, std::uint32_t* status) override;
  bool GetJobStatus(void* printer, std::uint32_t job, std::uint32_t* status) override;
  bool ChooseRawFile(std::string* path, std::uint32_t* error) override;
  void* OpenRawFile(const std::string& path) override;
  void* LoadPrinterModule(const char* name) override;
  void* FindExport(void* module, const char* name) override;
  void FreeLibrary(void* module) override;

 private:
  std::map<std::string, std::string> moduleNames_;
};

// langmon's side of one job: port object, job, shared record and the
// dialog answers, in langmon's layout.
class FakeJob {
 public:
  FakeJob();
  FakeJob(const FakeJob&) = delete;
  FakeJob& operator=(const FakeJob&) = delete;

  CPort port{};
  COneJob job{};
  PageInfo pageInfo{};
  QUINCEDEVMODE dm{};
  std::deque<std::uint32_t> answers;   // next dialog answers (then 2, go on)
  std::vector<std::uint32_t> dialogs;  // message ids asked

  DVDATAREC& rec() { return job.DataRec; }
  void Cartridges(std::uint8_t left, std::uint8_t right) {
    job.DataRec.bLeftCart = left;
    job.DataRec.bRightCart = right;
  }
};

// langmon's buffer function for jobs whose output nobody reads.
int DV_STDCALL NullSend(CPort* port, const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken,
                        std::uint32_t buffer);

// The settings: A4, 600 dpi, quality -2, plain paper (the record's defaults).
QUINCEDEVMODE Settings(int quality = -2, std::uint32_t media = 259, int doc_type = 0);

// Table files that satisfy the checks: a colour table image of the full
// size and a halftone table image whose directories all point at sub-tables
// inside it.
Bytes ColorTableImage();
Bytes HalftoneTableImage();

// The host with both table files in place.
void InstallTables(FakeHost& host);

}  // namespace lmtest
