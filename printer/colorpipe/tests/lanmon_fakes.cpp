// Test doubles of the language monitor's half.
#include "printer/colorpipe/tests/lanmon_fakes.h"

#include <algorithm>
#include <cstring>

#include "printer/colorpipe/core/engine_api.h"
#include "printer/colorpipe/core/lanmon_tables.h"

namespace lmtest {
namespace {

// Stands in for the three engine libraries and the language monitor, so that the job code can be
// tested with scripted results. FakeHost hands out the functions in kExports by library and name.
// These functions log their calls, keep copies of their arguments and return whatever the shared
// g_engines tells them to. Colour and halftone conversion use simple rules, so the expected bytes
// can be worked out by hand. FakeJob ties a port, a job and its page information together. Call
// ResetFakes before building a FakeJob, because the constructor registers its page information in
// g_engines and a later reset would drop it.
Engines g_engines;
// Set by a successful PGStartDoc, so that ColorConvert, which is not given the record, can raise a
// stop on it. It is null until then.
DVDATAREC* g_record = nullptr;

// A type outside the table gives 0 planes, and the conversion loops then write nothing.
int PlanesOfType(int type) {
  static const int kPlanes[] = {1, 3, 4, 6, 4, 3, 6};
  return (type >= 0 && type < 7) ? kPlanes[type] : 0;
}

// Halftone cores are numbered separately from colour types, hence a second table.
int PlanesOfCore(int core) {
  static const int kPlanes[] = {1, 3, 4, 6};
  return (core >= 0 && core < 4) ? kPlanes[core] : 0;
}

// ---- inkcolor
std::uint8_t DV_STDCALL GetColorTable(int* offset, int* size, int media, int type, int vivid, int quality, int level) {
  // The place depends on media and type alone, and wraps after twelve. Media 2 with type 3 gives
  // 17 % 12 = 5, so the offset is 5 * 39304 = 196520. The last place ends at 12 * 39304 = 471648,
  // inside the 477792 bytes of ColorTableImage.
  g_engines.tableQuery = {media, type, vivid, quality, level};
  // Tables of 39,304 bytes at twelve places of the file.
  *offset = (media * 7 + type) % 12 * 39304;
  *size = 39304;
  return 1;
}

inkcolor::ColorConverter* DV_STDCALL ColorStartPage(int type, const std::uint8_t** tables, int, int, int,
                                                    int brightness, int contrast, int saturation, int tone,
                                                    int level, std::int16_t width) {
  g_engines.log.push_back("ColorStartPage");
  // Keeps the three table pointers, not the tables' contents. ColorConvert later reads the type
  // and width from here.
  g_engines.colorStart = {type, {tables[0], tables[1], tables[2]}, brightness, contrast, saturation, tone, level,
                          width};
  // The call is logged and its arguments are kept before this point, so a test can inspect them
  // even when the engine refuses.
  if (g_engines.colorEngineNull) return nullptr;
  // The handle is just a non-null address. The fakes do not look inside it, and it must not be
  // used as a real converter.
  return reinterpret_cast<inkcolor::ColorConverter*>(&g_engines.colorStart);
}

// Ink = 255 - the pixel byte (plane p takes byte p % 3).
std::int16_t DV_STDCALL ColorConvert(inkcolor::ColorConverter*, const std::uint8_t* pixels, int, int, int,
                                     std::uint8_t* planes, std::int16_t start, std::int16_t count) {
  // Counted before the stop test below, so stopAtRow counts from 1 and a value of 0 matches no
  // row.
  ++g_engines.colorConverts;
  g_engines.convertedPixels.emplace_back(pixels, pixels + 4 * count);
  // Each plane is width bytes long and pixels are four bytes apart. A pixel byte of 255 gives no
  // ink and 0 gives 255; planes 3 to 5 repeat the bytes used for planes 0 to 2.
  const int n = PlanesOfType(g_engines.colorStart.type);
  const int width = g_engines.colorStart.width;
  for (int p = 0; p < n; ++p)
    for (int k = start; k < start + count; ++k)
      planes[p * width + k] = static_cast<std::uint8_t>(255 - pixels[4 * k + p % 3]);
  // The stop is raised after the row has been converted, and by the equality only once. Kind 1
  // sets the abort flag, 2 the offline flag and 3 the cancel flag of the page information.
  if (g_engines.colorConverts == g_engines.stopAtRow && g_record) {
    if (g_engines.stopKind == 1) g_record->dwDeviceAbort = 1;
    if (g_engines.stopKind == 2) g_record->dwOffline = 1;
    if (g_engines.stopKind == 3 && g_engines.pageInfo) g_engines.pageInfo->dwCancel = 1;
  }
  return 1;
}

void DV_STDCALL ColorEndPage(inkcolor::ColorConverter*) { g_engines.log.push_back("ColorEndPage"); }

// ---- Halftone
halftone::HalftoneEngine* DV_STDCALL HalftoneStartPage(int core, int method, std::uint16_t width, int set, int mode,
                                                       const std::uint8_t* file, std::uint8_t media,
                                                       std::uint8_t quality, std::uint16_t doc_type) {
  g_engines.log.push_back("HalftoneStartPage");
  // HalftoneConvert takes its plane count, row width and dots per pixel from this record, so a
  // page has to be started before rows are converted.
  g_engines.halftoneStart = {core, method, width, set, mode, file, media, quality, doc_type};
  if (g_engines.halftoneEngineNull) return nullptr;
  return reinterpret_cast<halftone::HalftoneEngine*>(&g_engines.halftoneStart);
}

// A dot (all F of the pixel) where the ink is at least 128.
std::uint8_t DV_STDCALL HalftoneConvert(halftone::HalftoneEngine*, const std::uint8_t* planes, std::uint8_t* out,
                                        std::uint16_t row, std::uint16_t start, std::uint16_t count) {
  g_engines.halftoneRows.push_back(row);
  const int n = PlanesOfCore(g_engines.halftoneStart.core);
  const int width = g_engines.halftoneStart.width;
  const int f = colorpipe::lanmon::HalftoneDotsPerPixel(g_engines.halftoneStart.mode);
  // One output line of one plane. A width of 2608 gives 326 bytes at one dot per pixel and 652 at
  // two.
  const int plane_bytes = f * width / 8;
  // Dots are only ORed in below, so the dots of the previous row would stay without this.
  std::memset(out, 0, static_cast<std::size_t>(n) * plane_bytes);
  for (int p = 0; p < n; ++p)
    for (int k = start; k < start + count; ++k)
      if (planes[p * width + k] >= 128)
        for (int d = 0; d < f; ++d) {
          // The leftmost dot is the highest bit. With two dots per pixel, pixel 3 covers positions
          // 6 and 7, which are the bits 0x02 and 0x01 of byte 0.
          const int pos = k * f + d;
          out[p * plane_bytes + pos / 8] |= static_cast<std::uint8_t>(0x80 >> (pos % 8));
        }
  return 1;
}

void DV_STDCALL HalftoneEndPage(halftone::HalftoneEngine*) { g_engines.log.push_back("HalftoneEndPage"); }

// ---- rasterpack
std::uint32_t DV_STDCALL PGStartDoc(DVDATAREC* rec) {
  g_engines.log.push_back("PGStartDoc");
  // A refused start returns before the record is remembered or given a swath state.
  if (!g_engines.pgStartDoc) return 0;
  g_record = rec;
  SwathState& s = g_engines.state;
  // Every document starts from a cleared state, whatever the last one left.
  s = SwathState{};
  int method = 0, mode = 0;
  // The record carries no dpi here, so it is told from the swath width: 2608 means 300, any other
  // width 600.
  colorpipe::lanmon::HalftoneMethodAndMode(rec->bQuality, rec->wSwathWidth == 2608 ? 300 : 600, &method, &mode);
  // A non-zero override replaces the derived value, which lets a test make this engine disagree
  // with the halftone mode.
  const int f = g_engines.dotsOverride ? g_engines.dotsOverride : colorpipe::lanmon::HalftoneDotsPerPixel(mode);
  s.wDotsPerPixel = static_cast<std::int16_t>(f);
  s.wLinesPerRow = static_cast<std::int16_t>(g_engines.linesPerRow);
  // The width is rounded up to whole bytes before the multiplication: (2608 + 7) / 8 = 326, and
  // 652 at two dots per pixel. This has to agree with the line length HalftoneConvert writes.
  s.wLineBytes = static_cast<std::uint16_t>((rec->wSwathWidth + 7) / 8 * f);
  // The record borrows the state inside g_engines; nothing is allocated, and PGEndDoc takes the
  // pointer away again.
  rec->pSwathState = &s;
  return 1;
}

std::uint32_t DV_STDCALL PGEndDoc(DVDATAREC* rec) {
  g_engines.log.push_back("PGEndDoc");
  // Cleared even when the scripted result is a failure.
  rec->pSwathState = nullptr;
  return g_engines.pgEndDoc;
}

// This call and the page and RNC calls below only log themselves and return their scripted result,
// so a test can fail any one of them and read the order from the log.
std::uint32_t DV_STDCALL PGStartPage(DVDATAREC*) {
  g_engines.log.push_back("PGStartPage");
  return g_engines.pgStartPage;
}
std::uint32_t DV_STDCALL PGEndPage(DVDATAREC*) {
  g_engines.log.push_back("PGEndPage");
  return g_engines.pgEndPage;
}
std::uint32_t DV_STDCALL RNCStartDoc(DVDATAREC*) {
  g_engines.log.push_back("RNCStartDoc");
  return g_engines.rncStartDoc;
}
std::uint32_t DV_STDCALL RNCStartPage(DVDATAREC*) {
  g_engines.log.push_back("RNCStartPage");
  return g_engines.rncStartPage;
}
std::uint32_t DV_STDCALL RNCEndPage(DVDATAREC*) {
  g_engines.log.push_back("RNCEndPage");
  return g_engines.rncEndPage;
}
std::uint32_t DV_STDCALL RNCEndDoc(DVDATAREC*) {
  g_engines.log.push_back("RNCEndDoc");
  return g_engines.rncEndDoc;
}

std::uint16_t DV_STDCALL PGPopScanLine(DVDATAREC* rec, std::int32_t line, std::int32_t first, std::int32_t end,
                                       std::uint8_t* bytes) {
  // The buffer holds one line for each plane, so four planes of 326 bytes make 1304. The bytes are
  // copied because the caller may reuse its buffer.
  const std::size_t size = static_cast<std::size_t>(g_engines.state.wLineBytes) * rec->bColorPlanes;
  g_engines.pops.push_back({line, first, end, Bytes(bytes, bytes + size)});
  // The line is already in the list here, so popFailAt counts from 1. Here 1 means failure and 0
  // success, the reverse of the start calls.
  return static_cast<int>(g_engines.pops.size()) == g_engines.popFailAt ? 1 : 0;
}

struct Export {
  const char* library;
  const char* name;
  void* fn;
};

// The cast drops the function's type, so the compiler cannot check it against the caller's. The
// signature and calling convention of a fake must match the pointer type it is later cast to.
template <typename Fn>
void* W(Fn fn) {
  return reinterpret_cast<void*>(fn);
}

const Export kExports[] = {
    {"inkcolor.dll", "GetColorTable", W(&GetColorTable)},
    {"inkcolor.dll", "ColorStartPage", W(&ColorStartPage)},
    {"inkcolor.dll", "ColorConvert", W(&ColorConvert)},
    {"inkcolor.dll", "ColorEndPage", W(&ColorEndPage)},
    {"Halftone.dll", "HalftoneStartPage", W(&HalftoneStartPage)},
    {"Halftone.dll", "HalftoneConvert", W(&HalftoneConvert)},
    {"Halftone.dll", "HalftoneEndPage", W(&HalftoneEndPage)},
    {"rasterpack.dll", "PGStartDoc", W(&PGStartDoc)},
    {"rasterpack.dll", "PGStartPage", W(&PGStartPage)},
    {"rasterpack.dll", "PGEndPage", W(&PGEndPage)},
    {"rasterpack.dll", "PGEndDoc", W(&PGEndDoc)},
    {"rasterpack.dll", "PGPopScanLine", W(&PGPopScanLine)},
    {"rasterpack.dll", "RNCStartDoc", W(&RNCStartDoc)},
    {"rasterpack.dll", "RNCStartPage", W(&RNCStartPage)},
    {"rasterpack.dll", "RNCEndPage", W(&RNCEndPage)},
    {"rasterpack.dll", "RNCEndDoc", W(&RNCEndDoc)},
};

// langmon's dialog function: the next scripted answer, else 2 (go on).
std::uint32_t DV_STDCALL WaitForDialog(std::uint32_t msg, DVDATAREC* rec, std::uint32_t) {
  // FakeJob stores its own address in hFile, so this works only with a record whose port belongs
  // to a FakeJob.
  auto* job = reinterpret_cast<FakeJob*>(rec->pPort->hFile);
  // Noted before the answer is chosen, so dialogs that fall back to the default answer are listed
  // too.
  job->dialogs.push_back(msg);
  if (job->answers.empty()) return 2;
  const std::uint32_t a = job->answers.front();
  job->answers.pop_front();
  return a;
}

}  // namespace

// Claims to have taken every byte and keeps none. The taken pointer may be null.
int DV_STDCALL NullSend(CPort*, const std::uint8_t*, std::uint32_t length, std::uint32_t* taken, std::uint32_t) {
  if (taken) *taken = length;
  return 1;
}

Engines& Fakes() { return g_engines; }

void ResetFakes() {
  g_engines = Engines();
  g_record = nullptr;
}

FakeHost::FakeHost() {}

// An unknown name leaves the value untouched, so the caller's default stands.
bool FakeHost::GetPrinterDword(void*, const char* name, std::uint32_t* value) {
  auto it = printerData.find(name);
  if (it == printerData.end()) return false;
  *value = it->second;
  return true;
}

bool FakeHost::GetPrinterStatus(void*, std::uint32_t* status) {
  ++statusQueries;
  *status = printerStatus;
  // Adds bit 0x1 to the next pausedChecks answers. With a value of 2, the first two queries show
  // it and the third returns the plain printerStatus.
  if (pausedChecks > 0) {
    --pausedChecks;
    *status |= 0x1;
  }
  return true;
}

bool FakeHost::GetJobStatus(void*, std::uint32_t, std::uint32_t* status) {
  *status = jobStatus;
  return true;
}

// A dialog without a choice reports rawDialogError and leaves the path alone.
bool FakeHost::ChooseRawFile(std::string* path, std::uint32_t* error) {
  if (!rawChosen) {
    *error = rawDialogError;
    return false;
  }
  *path = rawPath;
  return true;
}

void* FakeHost::OpenRawFile(const std::string& path) {
  auto it = rawFiles.find(path);
  return it == rawFiles.end() ? nullptr : OpenBytes(path, it->second);
}

void* FakeHost::LoadPrinterModule(const char* name) {
  // A missing module is not logged, so the log lists only loads that succeeded.
  if (missingModules.count(name)) return nullptr;
  g_engines.log.push_back(std::string("load ") + name);
  // The handle is the address of the stored name, which lets FindExport and FreeLibrary tell the
  // library from it. Loading the same name again gives the same handle, and it is valid only while
  // this host exists.
  auto& slot = moduleNames_[name];
  slot = name;
  return &slot;
}

void* FakeHost::FindExport(void* module, const char* name) {
  const std::string& library = *static_cast<std::string*>(module);
  // Lets a test withhold a single function from a library that otherwise loads.
  if (missingFunctions.count(name)) return nullptr;
  for (const Export& e : kExports)
    if (library == e.library && std::strcmp(e.name, name) == 0) return e.fn;
  return nullptr;
}

void FakeHost::FreeLibrary(void* module) {
  // Only the log changes. The stored name stays, so a test can compare loads with frees.
  g_engines.log.push_back("free " + *static_cast<std::string*>(module));
}

// The port and the job point at each other and at members of this object, so it must stay at the
// address where it was built.
FakeJob::FakeJob() {
  port.dwSignature = cport::kSignature;
  port.hPort = reinterpret_cast<void*>(-1);
  port.hFile = this;  // lets the dialog function find its job
  port.hPrinter = reinterpret_cast<void*>(0x5000);
  port.pfnWaitForDialog = &WaitForDialog;
  port.pJob = &job;
  job.pdm = &dm;
  job.dwJobId = 7;
  job.DataRec.pPort = &port;
  job.DataRec.wTransport = dvrec::PT_PORTMON;
  job.DataRec.pPageInfo = &pageInfo;
  job.DataRec.bLeftCart = 3;
  job.DataRec.bRightCart = 1;
  pageInfo.dwStatus = pageinfo::kStatusNoError;
  // A scripted cancel reaches the FakeJob built last, since each constructor replaces this
  // pointer.
  g_engines.pageInfo = &pageInfo;
  dm = Settings();
}

QUINCEDEVMODE Settings(int quality, std::uint32_t media, int doc_type) {
  QUINCEDEVMODE dm;
  // Defaults come first, so that the fields set below override them.
  devmode::InitDefaults(&dm);
  dm.dmPublic.dmPrintQuality = static_cast<std::int16_t>(quality);
  // A quality of -1 selects 300, and every other value 600.
  dm.dmPublic.dmYResolution = quality == -1 ? 300 : 600;
  dm.dmPublic.dmMediaType = media;
  dm.dmPrivate.dmDocType = doc_type;
  return dm;
}

// Every byte is the same, so a test can check where a table is taken from but not tell tables
// apart by content.
Bytes ColorTableImage() { return Bytes(477792, 0x11); }

Bytes HalftoneTableImage() {
  // Header, then one block of six sub-tables every directory entry points at.
  Bytes image(colorpipe::lanmon::htt::kHeaderBytes + 6 * 512, 0);
  for (std::uint32_t dir : {0x4200u, 0x4400u, 0x4600u, 0x4800u, 0x4A00u}) {
    // An entry is relative to its directory's base, and two of the five directories use the higher
    // base. Subtracting the base from the header size makes base + entry land on the first byte
    // after the header in every case.
    const std::uint32_t base = (dir == 0x4400 || dir == 0x4A00) ? 0x4800 : 0x4200;
    const std::uint32_t entry = colorpipe::lanmon::htt::kHeaderBytes - base;
    // Each directory has 128 four-byte entries, 512 bytes in all, which is the 0x200 step between
    // the directories. Entries are stored lowest byte first.
    for (std::uint32_t i = 0; i < 128; ++i)
      for (int b = 0; b < 4; ++b) image[dir + 4 * i + b] = static_cast<std::uint8_t>(entry >> (8 * b));
  }
  return image;
}

void InstallTables(FakeHost& host) {
  // Only the backup colour file is installed. A test of the fallback has to add the normal file
  // itself.
  host.files["QV28Crx.lut"] = ColorTableImage();
  host.files["QV28Htt.bin"] = HalftoneTableImage();
}

}  // namespace lmtest
