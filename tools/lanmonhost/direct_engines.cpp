// colorpipe's LANMON mode with the engines linked in.
#include "tools/lanmonhost/direct_engines.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "printer/colorpipe/core/engine_api.h"
#include "printer/halftone/core/halftone_core.h"
#include "printer/inkcolor/core/inkcolor_core.h"
#include "printer/rasterpack/core/entry_points.h"
#include "tools/httgen/httgen.h"
#include "tools/lutgen/lutgen.h"

namespace lmhost {
namespace {

// Read only when a Timed is constructed, so a switch during an engine call takes effect from the
// next call.
bool g_timing = false;
// Totals for the whole process, shared by every host. The row and line counters grow even while
// timing is off, and nothing here sets them back to zero.
StageTimes g_stages;
// colorpipe's entry points have no host parameter, so the wrappers below dereference this pointer.
// It is null until DirectChrApi sets it, and that call must come before any of them is used.
DirectHost* g_host = nullptr;

using Clock = std::chrono::steady_clock;

// Scope guard that adds its own lifetime to a total. An adapter declares it first and calls the
// engine in its return expression, which is evaluated before locals are destroyed, so the engine's
// work is included.
struct Timed {
  std::uint64_t* total;
  Clock::time_point start;
  // A null total marks an idle timer: the clock is read neither here nor in the destructor. The
  // initialiser of start reads total, so total must stay declared before it.
  explicit Timed(std::uint64_t* t) : total(g_timing ? t : nullptr), start(total ? Clock::now() : Clock::time_point()) {}
  ~Timed() {
    if (total)
      *total += static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
  }
};

// ---- inkcolor
std::uint8_t DV_STDCALL GetColorTable(int* offset, int* size, int media, int type, int vivid, int quality, int level) {
  // Both start at 0 and are copied out whatever the result, so a failed lookup that leaves them
  // alone gives the caller zeros.
  std::int32_t o = 0, s = 0;
  const bool ok = inkcolor::LookupColorTable(&o, &s, media, type, vivid, quality, level);
  *offset = o;
  *size = s;
  return ok ? 1 : 0;
}
inkcolor::ColorConverter* DV_STDCALL ColorStartPage(int type, const std::uint8_t** tables, int, int, int, int brightness,
                                                    int contrast, int saturation, int tone, int, std::int16_t width) {
  // The unnamed parameters are not passed on; they stay in the list because the signature must
  // equal PFN_ColorStartPage.
  return inkcolor::CreateConverter(type, tables, brightness, contrast, saturation, tone, width);
}
std::int16_t DV_STDCALL ColorConvert(inkcolor::ColorConverter* c, const std::uint8_t* pixels, int, int, int,
                                     std::uint8_t* planes, std::int16_t start, std::int16_t count) {
  Timed t(&g_stages.color);
  ++g_stages.colorRows;
  return inkcolor::ConvertRow(c, pixels, planes, start, count);
}
void DV_STDCALL ColorEndPage(inkcolor::ColorConverter* c) { inkcolor::DestroyConverter(c); }

// ---- Halftone
halftone::HalftoneEngine* DV_STDCALL HalftoneStartPage(int core, int method, std::uint16_t width, int set, int mode,
                                                       const std::uint8_t* file, std::uint8_t media,
                                                       std::uint8_t quality, std::uint16_t doc_type) {
  return halftone::StartPage(core, method, width, set, mode, file, media, quality, doc_type);
}
std::uint8_t DV_STDCALL HalftoneConvert(halftone::HalftoneEngine* e, const std::uint8_t* planes, std::uint8_t* out,
                                        std::uint16_t row, std::uint16_t start, std::uint16_t count) {
  Timed t(&g_stages.halftone);
  ++g_stages.halftoneLines;
  // Widened to 64 bits before multiplying, so the product is not formed in int. A count of 4800 at
  // 2 dots per pixel and 4 planes adds 38400. A null engine adds nothing here but is still passed
  // on to Convert.
  if (e) g_stages.dotDecisions += static_cast<std::uint64_t>(count) * e->dotsPerPixel * e->planeCount;
  return halftone::Convert(e, planes, out, row, start, count);
}
void DV_STDCALL HalftoneEndPage(halftone::HalftoneEngine* e) { halftone::EndPage(e); }

// ---- rasterpack
template <std::uint32_t (*Fn)(DVDATAREC*)>
std::uint32_t DV_STDCALL RasterCall(DVDATAREC* rec) {
  // Fn is a template argument, so each core function gets its own plain DV_STDCALL function whose
  // address fits the export table. These calls add to the raster time but not to rasterLines.
  Timed t(&g_stages.raster);
  return Fn(rec);
}
std::uint16_t DV_STDCALL PGPopScanLine(DVDATAREC* rec, std::int32_t line, std::int32_t first, std::int32_t end,
                                       std::uint8_t* bytes) {
  Timed t(&g_stages.raster);
  ++g_stages.rasterLines;
  return rasterpack::PGPopScanLine(rec, line, first, end, bytes);
}

// Erases the signature so that functions of different types fit one table. The caller has to cast
// the pointer back to the exact type before calling it.
template <typename Fn>
void* W(Fn fn) {
  return reinterpret_cast<void*>(fn);
}

struct Export {
  const char* library;
  const char* name;
  void* fn;
};

// Searched from the top by FindExport. Both names are compared with case, so "halftone.dll" would
// not match "Halftone.dll".
const Export kExports[] = {
    {"inkcolor.dll", "GetColorTable", W(&GetColorTable)},
    {"inkcolor.dll", "ColorStartPage", W(&ColorStartPage)},
    {"inkcolor.dll", "ColorConvert", W(&ColorConvert)},
    {"inkcolor.dll", "ColorEndPage", W(&ColorEndPage)},
    {"Halftone.dll", "HalftoneStartPage", W(&HalftoneStartPage)},
    {"Halftone.dll", "HalftoneConvert", W(&HalftoneConvert)},
    {"Halftone.dll", "HalftoneEndPage", W(&HalftoneEndPage)},
    {"rasterpack.dll", "PGStartDoc", W(&RasterCall<rasterpack::PGStartDoc>)},
    {"rasterpack.dll", "PGStartPage", W(&RasterCall<rasterpack::PGStartPage>)},
    {"rasterpack.dll", "PGEndPage", W(&RasterCall<rasterpack::PGEndPage>)},
    {"rasterpack.dll", "PGEndDoc", W(&RasterCall<rasterpack::PGEndDoc>)},
    {"rasterpack.dll", "PGPopScanLine", W(&PGPopScanLine)},
    {"rasterpack.dll", "RNCStartDoc", W(&RasterCall<rasterpack::RNCStartDoc>)},
    {"rasterpack.dll", "RNCStartPage", W(&RasterCall<rasterpack::RNCStartPage>)},
    {"rasterpack.dll", "RNCEndPage", W(&RasterCall<rasterpack::RNCEndPage>)},
    {"rasterpack.dll", "RNCEndDoc", W(&RasterCall<rasterpack::RNCEndDoc>)},
};

// Compile-time check that the adapters have the signatures colorpipe calls.
static_assert(std::is_same_v<decltype(&ColorStartPage), PFN_ColorStartPage>);
// These checks matter because W drops the type: an adapter with a changed parameter would still
// compile in the table above and go wrong only when called.
static_assert(std::is_same_v<decltype(&ColorConvert), PFN_ColorConvert>);
static_assert(std::is_same_v<decltype(&HalftoneStartPage), PFN_HalftoneStartPage>);
static_assert(std::is_same_v<decltype(&HalftoneConvert), PFN_HalftoneConvert>);
static_assert(std::is_same_v<decltype(&PGPopScanLine), PFN_PGPOPSCANLINE>);

// ---- colorpipe's entry points over the current host
void* DV_STDCALL StartDocEx(const void* dm, std::uint32_t mode, CPort* port, PFN_SENDTOPARSEBUFFER send, PageInfo* pi) {
  return colorpipe::ChrStartDocEx(*g_host, dm, mode, port, send, pi);
}
int DV_STDCALL ResetPDEV(void* h, const void* dm, void* printer) { return colorpipe::ChrResetPDEV(*g_host, h, dm, printer); }
int DV_STDCALL StartPage(void* h) { return colorpipe::ChrStartPage(*g_host, h); }
int DV_STDCALL WritePrinter(void* h, const ChrBandRect* r, void* bits, std::uint32_t n) {
  return colorpipe::ChrWritePrinter(*g_host, h, r, bits, n);
}
int DV_STDCALL EndPage(void* h) { return colorpipe::ChrEndPage(*g_host, h); }
int DV_STDCALL EndDoc(void* h) { return colorpipe::ChrEndDoc(*g_host, h); }

// The result tells whether the file could be opened; an empty file gives true and an empty buffer.
bool ReadWholeFile(const std::string& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

void SetStageTiming(bool on) { g_timing = on; }

DirectHost::~DirectHost() {
  // Only the current host detaches itself. If host A was installed and then host B, destroying A
  // must leave B in place.
  if (g_host == this) g_host = nullptr;
}
// The reference is to the live totals, so a caller can clear them by assigning a fresh StageTimes.
StageTimes& Stages() { return g_stages; }

void DirectHost::InstallGeneratedTables() {
  // Assignment replaces a table already held under that name. The main colour name takes the
  // kBackup image and the fallback name the kNormal one.
  files[colorpipe::engine::kColorTableFile] = lutgen::BuildImage(lutgen::Mode::kPlausible, lutgen::FileId::kBackup);
  files[colorpipe::engine::kColorTableFallback] = lutgen::BuildImage(lutgen::Mode::kPlausible, lutgen::FileId::kNormal);
  files[colorpipe::engine::kHalftoneTableFile] = httgen::BuildTableFile(httgen::Contents::kPlausible);
}

bool DirectHost::LoadTablesFrom(const std::string& folder, std::string* error) {
  // A name that cannot be read is erased, so that a table from an earlier load or from
  // InstallGeneratedTables does not stand in for it. When the result is false, the files that were
  // read stay in the folder.
  for (const char* name : {colorpipe::engine::kColorTableFile, colorpipe::engine::kColorTableFallback,
                           colorpipe::engine::kHalftoneTableFile}) {
    Bytes bytes;
    if (ReadWholeFile(folder + "/" + name, &bytes))
      files[name] = std::move(bytes);
    else
      files.erase(name);
  }
  // Like colorpipe: the colour tables may come from either file.
  if (!files.count(colorpipe::engine::kHalftoneTableFile) || (!files.count(colorpipe::engine::kColorTableFile) &&
                                                              !files.count(colorpipe::engine::kColorTableFallback))) {
    if (error) *error = "table files missing in " + folder;
    return false;
  }
  return true;
}

bool DirectHost::GetPrinterDword(void*, const char* name, std::uint32_t* value) {
  // An unknown name returns false and leaves the caller's value untouched, so a default set
  // beforehand survives.
  auto it = printerData.find(name);
  if (it == printerData.end()) return false;
  *value = it->second;
  return true;
}

bool DirectHost::GetPrinterStatus(void*, std::uint32_t* status) {
  *status = 0;
  return true;
}

bool DirectHost::GetJobStatus(void*, std::uint32_t, std::uint32_t* status) {
  *status = 0;
  return true;
}

void* DirectHost::LoadPrinterModule(const char* name) {
  // A scripted absence leaves a message but no moduleLog entry, so the log holds successful loads
  // only.
  if (missingModules.count(name)) {
    messages.push_back(std::string("LoadLibrary fail for ") + name + "\n");
    return nullptr;
  }
  moduleLog.push_back(std::string("load ") + name);
  // The handle is the address of the map's string. Map nodes do not move when others are added, so
  // it stays valid while the host lives, and loading the same name again gives the same handle.
  // The text stored there tells FindExport and FreeLibrary which library is meant.
  std::string& slot = loaded_[name];
  slot = name;
  return &slot;
}

void* DirectHost::FindExport(void* module, const char* name) {
  const std::string& library = *static_cast<std::string*>(module);
  // Matched by function name alone, whichever library is asked.
  if (missingFunctions.count(name)) return nullptr;
  for (const Export& e : kExports)
    if (library == e.library && std::strcmp(e.name, name) == 0) return e.fn;
  return nullptr;
}

// Only logs the call. The entry in loaded_ stays, so the handle still points to a valid string
// afterwards.
void DirectHost::FreeLibrary(void* module) { moduleLog.push_back("free " + *static_cast<std::string*>(module)); }

ChrApi DirectChrApi(DirectHost& host) {
  // The table holds the same functions for every host, so a second call also redirects tables
  // returned earlier. The host must outlive their use.
  g_host = &host;
  ChrApi api;
  api.ResetPDEV = &ResetPDEV;
  api.StartDocEx = &StartDocEx;
  api.EndDoc = &EndDoc;
  api.StartPage = &StartPage;
  api.EndPage = &EndPage;
  api.WritePrinter = &WritePrinter;
  return api;
}

}  // namespace lmhost
