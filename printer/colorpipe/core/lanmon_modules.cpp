// Loading and releasing the three engines of a LANMON job: inkcolor with its
// colour lookup table file, Halftone with its halftone table file, and
// rasterpack; the table files are checked against what the engines will read.
#include <cstring>

#include "printer/colorpipe/core/lanmon_internal.h"
#include "printer/colorpipe/core/lanmon_seam.h"
#include "printer/colorpipe/core/lanmon_tables.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/swath_state.h"

namespace colorpipe::lanmon {
namespace {

// A table file larger than this is not one of ours; its size would not
// survive a 32-bit read count either.
constexpr std::uint64_t kMaxTableFileBytes = 0x7FFFFFFF;

// ReadWhole serves both table files, so each caller hands in its own complete failure lines. The
// alloc line also reports a file above kMaxTableFileBytes, since no block is asked for then.
struct ReadMessages {
  const char* alloc;
  const char* read;
  const char* size;
};

// Reads an open file whole into a large block and closes it on every path.
std::uint8_t* ReadWhole(Host& host, void* file, const ReadMessages& text, std::uint32_t* size_out) {
  std::uint64_t size = 0;
  std::uint8_t* image = nullptr;
  bool ok = false;
  // The limit is tested before the size is narrowed to 32 bits for the read. An empty file still
  // asks for one byte, so that a null block can only mean a failed allocation.
  if (!host.FileSize(file, &size)) {
    dbg::DebugPrint("%s", text.read);
  } else if (size > kMaxTableFileBytes ||
             !(image = static_cast<std::uint8_t*>(mem::BigAlloc(size ? static_cast<std::size_t>(size) : 1)))) {
    dbg::DebugPrint("%s", text.alloc);
  } else {
    // An empty file skips the read and passes with got and size both 0. The colour loader then
    // refuses it, because a table of at least one byte cannot lie inside it.
    std::uint32_t got = 0, error = 0;
    if (size && !host.ReadFile(file, image, static_cast<std::uint32_t>(size), &got, &error))
      dbg::DebugPrint("%s", text.read);
    else if (got != size)
      dbg::DebugPrint("%s", text.size);
    else
      ok = true;
  }
  // The handle belongs to this function from the call on, so callers must not close it again,
  // whatever the result.
  host.CloseFile(file);
  if (!ok) {
    // size_out is written on success only; after a null result the caller's size means nothing.
    mem::BigFree(image);
    return nullptr;
  }
  *size_out = static_cast<std::uint32_t>(size);
  return image;
}

// Looks the names up in order into the slots; false at the first one missing.
bool LookUp(Host& host, void* module, const char* const* names, void** const* slots, int count, int* missing) {
  for (int i = 0; i < count; ++i) {
    *slots[i] = host.FindExport(module, names[i]);
    // Slots before the missing name stay filled and this one is null. The loaders therefore clear
    // the whole group on failure instead of leaving it half usable.
    if (!*slots[i]) {
      *missing = i;
      return false;
    }
  }
  return true;
}

// Only the low byte counts, read as signed: 0x02 gives 2, 0xFE gives -2, and the bits above it are
// dropped.
std::int32_t LowByte(std::int32_t field) { return static_cast<std::int8_t>(field & 0xFF); }

bool IsVividPaper(std::int16_t paper) { return paper == 70 || paper == 265 || paper == 273 || paper == 274; }

// The setting 1 gives 2 on every paper. The setting 0 gives 1 on the papers of IsVividPaper and 0
// elsewhere. An unknown setting gives 0 even on those papers.
int VividKind(const QUINCEDEVMODE& dm) {
  switch (dm.dmPrivate.dmVividColor) {
    case 1: return 2;
    case 0: return IsVividPaper(dm.dmPublic.dmPaperSize) ? 1 : 0;
    default:
      dbg::DebugPrint("LoadColorModule: dmVividColor out of range, set to Natural\n");
      return 0;
  }
}

// Runs opposite to the sign: -4 is level 3 and -2 is level 1. Everything outside -4 to -2, -1 and
// positive values included, is level 0.
int QualityLevel(std::int32_t print_quality) {
  switch (print_quality) {
    case -4: return 3;
    case -3: return 2;
    case -2: return 1;
    default: return 0;
  }
}

// True when every sub-table the engine will read for this job lies inside
// the file image.
bool HalftoneTablesInside(const std::uint8_t* image, std::uint32_t size, int core, const DVDATAREC& rec) {
  // The directory has one 4-byte entry for each pair of media and quality code, and the entry
  // leads to the first of the core's consecutive sub-tables. The index, the entry and the end of
  // the last sub-table are checked in turn, each before it is relied on.
  const int tables = htt::SubTablesFor(core);
  if (tables == 0) return true;  // a core that converts nothing reads none
  // This and the index limit must come before the entry is fetched, because its four bytes are
  // read straight from the image.
  if (size < htt::kHeaderBytes) return false;
  const std::uint32_t index = rec.bMedia * htt::kQualityCodes + rec.bQuality;
  if (index >= htt::kUsedEntries) return false;
  const htt::Directory dir = htt::DirectoryFor(core, rec.wDocType);
  const std::uint8_t* p = image + dir.offset + index * 4;
  // Put together byte by byte, lowest first, so neither alignment nor the host's byte order
  // matters: 00 01 00 00 is 256. With core 3, whose base is 0x4200, the first sub-table then
  // starts at 0x4300 and six must fit from there.
  const std::int32_t entry = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 |
                                                       static_cast<std::uint32_t>(p[3]) << 24);
  // The sum is taken in 64 bits, so a large entry cannot wrap round into the file. An entry may be
  // negative as long as base plus entry is not.
  const std::int64_t first = static_cast<std::int64_t>(dir.base) + entry;
  return first >= 0 && first + static_cast<std::int64_t>(tables) * htt::kSubTableBytes <= size;
}

// Only forgets the pointers and releases nothing, so the engine, library and table file must be
// gone first. The zeroed fields keep a later FreeColorModule from ending the same engine twice.
void ClearColor(CHRDATA* chr) {
  std::memset(&chr->color, 0, sizeof chr->color);
  chr->hColorModule = nullptr;
}

void ClearHalftone(CHRDATA* chr) {
  std::memset(&chr->halftone, 0, sizeof chr->halftone);
  chr->hHalftoneModule = nullptr;
}

void ClearRaster(CHRDATA* chr) {
  std::memset(&chr->raster, 0, sizeof chr->raster);
  chr->hRasterModule = nullptr;
}

}  // namespace

// Needs the settled device record, since media, quality code and swath width choose the tables and
// set up the engine. Once the table image is stored in chr, every failure leaves through
// FreeColorModule; before that nothing is held and a plain return is enough.
bool LoadColorModule(Host& host, CHRDATA* chr, int print_mode_type) {
  const QUINCEDEVMODE& dm = *chr->lpDevmode;
  DVDATAREC* rec = Rec(chr);
  const int vivid = VividKind(dm);
  const int level = QualityLevel(dm.dmPublic.dmPrintQuality);

  void* file = host.OpenDriverFile(engine::kColorTableFile);
  if (!file) {
    dbg::DebugPrint("LoadColorModule: CreateFile(BackUp) fail\n");
    // The second file is tried only when the first cannot be opened. A first file that opens but
    // cannot be read whole ends the load.
    file = host.OpenDriverFile(engine::kColorTableFallback);
    if (!file) {
      dbg::DebugPrint("LoadColorModule: CreateFile(Normal) fail\n");
      return false;
    }
  }
  std::uint32_t size = 0;
  std::uint8_t* image = ReadWhole(host, file,
                                  {"LoadColorModule: BIG_MALLOC fail\n", "LoadColorModule: ReadFile fail\n",
                                   "LoadColorModule: ReadFile fail, file size not match\n"},
                                  &size);
  if (!image) return false;
  // chr owns the image from here on. The table pointers set below point into it, so it has to stay
  // until the engine has ended.
  chr->color.tableFile = image;

  chr->hColorModule = host.LoadPrinterModule(engine::kColorLibrary);
  if (!chr->hColorModule) {
    dbg::DebugPrint("LoadColorModule: LoadLibrary fail\n");
    FreeColorModule(host, chr);
    return false;
  }
  // Names and slots are paired by position, and the count given to LookUp must match both lists. A
  // name moved without its slot would put a function behind the wrong type.
  static const char* const kNames[] = {"ColorStartPage", "ColorEndPage", "ColorConvert", "GetColorTable"};
  void** const slots[] = {&chr->color.pfnColorStartPage, &chr->color.pfnColorEndPage, &chr->color.pfnColorConvert,
                          &chr->color.pfnGetColorTable};
  int missing = 0;
  if (!LookUp(host, chr->hColorModule, kNames, slots, 4, &missing)) {
    dbg::DebugPrint("LoadColorModule: GetProcAddress fail\n");
    FreeColorModule(host, chr);
    return false;
  }

  auto get_table = As<PFN_GetColorTable>(chr->color.pfnGetColorTable);
  for (const void*& table : chr->color.tables) {
    // Starting from zero means that a call which sets nothing is refused for its length. The end
    // is summed in 64 bits: offset 100 with length 50 fits a file of 150 bytes but not one of 149.
    int offset = 0, length = 0;
    get_table(&offset, &length, rec->bMedia, print_mode_type, vivid, rec->bQuality, level);
    // The converter reads the whole table: a file that ends before it is
    // damaged or of another model.
    if (offset < 0 || length <= 0 || static_cast<std::uint64_t>(offset) + static_cast<std::uint32_t>(length) > size) {
      dbg::DebugPrint("LoadColorModule: Color table outside the file, offset %d, size %d, file size %lu\n", offset,
                      length, static_cast<unsigned long>(size));
      FreeColorModule(host, chr);
      return false;
    }
    table = image + offset;
  }

  auto start = As<PFN_ColorStartPage>(chr->color.pfnColorStartPage);
  // The settings are signed steps: brightness -2 becomes -50. Tone is multiplied before it is
  // divided, so 3 gives 150 / 4 = 37, where dividing first would give 36. The swath widths in use,
  // 2608 and 5200, fit the 16-bit argument.
  chr->color.engine =
      start(print_mode_type, reinterpret_cast<const std::uint8_t**>(chr->color.tables), 0, 0, 0,
            LowByte(dm.dmPrivate.dmBrightness) * 25, LowByte(dm.dmPrivate.dmContrast) * 25,
            LowByte(dm.dmPrivate.dmSaturation) * 25, LowByte(dm.dmPrivate.dmTone) * 50 / 4, level,
            static_cast<std::int16_t>(rec->wSwathWidth));
  if (!chr->color.engine) {
    dbg::DebugPrint("LoadColorModule: ColorStartPage fail\n");
    FreeColorModule(host, chr);
    return false;
  }
  return true;
}

bool LoadHalftoneModule(Host& host, CHRDATA* chr, int print_mode_type, int parameter_set) {
  const std::int32_t dpi = chr->lpDevmode->dmPublic.dmYResolution;
  DVDATAREC* rec = Rec(chr);
  // Tested before anything is opened, so this return has nothing to release.
  if (dpi != 300 && dpi != 600) {
    dbg::DebugPrint("LoadHalftoneModule: Unsupported dmYResolution\n");
    return false;
  }
  void* file = host.OpenDriverFile(engine::kHalftoneTableFile);
  if (!file) {
    dbg::DebugPrint("LoadHalftoneModule: CreateFile fail\n");
    return false;
  }
  std::uint32_t size = 0;
  std::uint8_t* image = ReadWhole(host, file,
                                  {"LoadHalftoneModule: BIG_MALLOC fail\n", "LoadHalftoneModule: ReadFile fail\n",
                                   "LoadHalftoneModule: ReadFile fail, file size not match\n"},
                                  &size);
  if (!image) return false;
  // From here chr owns the image, and later failures go through FreeHalftoneModule.
  chr->halftone.tableFile = image;

  chr->hHalftoneModule = host.LoadPrinterModule(engine::kHalftoneLibrary);
  if (!chr->hHalftoneModule) {
    dbg::DebugPrint("LoadHalftoneModule: LoadLibrary fail\n");
    FreeHalftoneModule(host, chr);
    return false;
  }
  static const char* const kNames[] = {"HalftoneStartPage", "HalftoneEndPage", "HalftoneConvert"};
  void** const slots[] = {&chr->halftone.pfnHalftoneStartPage, &chr->halftone.pfnHalftoneEndPage,
                          &chr->halftone.pfnHalftoneConvert};
  int missing = 0;
  if (!LookUp(host, chr->hHalftoneModule, kNames, slots, 3, &missing)) {
    dbg::DebugPrint("LoadHalftoneModule: GetProcAddress fail\n");
    FreeHalftoneModule(host, chr);
    return false;
  }

  // Several print mode types share a core: types 2 and 4 both give core 2. A type outside 0 to 6
  // comes back unchanged.
  const int core = HalftoneCoreOf(print_mode_type);
  int method = 0, mode = 0;
  // The quality code counts only together with the resolution: code 3 is mode 1 at 600 dpi and
  // mode 9 at 300, while code 4 has no row at 300 and is refused.
  if (!HalftoneMethodAndMode(rec->bQuality, dpi, &method, &mode)) {
    dbg::DebugPrint("LoadHalftoneModule: Unsupported lpDataRec->bQuality\n");
    FreeHalftoneModule(host, chr);
    return false;
  }
  // The engine follows the file's directories without bounds of its own.
  if (!HalftoneTablesInside(image, size, core, *rec)) {
    dbg::DebugPrint("LoadHalftoneModule: Halftone table outside the file, file size %lu\n",
                    static_cast<unsigned long>(size));
    FreeHalftoneModule(host, chr);
    return false;
  }
  auto start = As<PFN_HalftoneStartPage>(chr->halftone.pfnHalftoneStartPage);
  // The engine is given the image itself, not a checked copy, so FreeHalftoneModule frees the
  // image only after HalftoneEndPage.
  chr->halftone.engine = start(core, method, rec->wSwathWidth, parameter_set, mode, image, rec->bMedia,
                               rec->bQuality, rec->wDocType);
  if (!chr->halftone.engine) {
    dbg::DebugPrint("LoadHalftoneModule: HalftoneStartPage fail\n");
    FreeHalftoneModule(host, chr);
    return false;
  }
  return true;
}

// Unlike the other two loaders this one also opens the document, with PGStartDoc, and
// FreeHBPModule closes it with PGEndDoc. The device record must be complete before the call.
bool LoadHBPModule(Host& host, CHRDATA* chr) {
  chr->hRasterModule = host.LoadPrinterModule(engine::kRasterLibrary);
  if (!chr->hRasterModule) {
    dbg::DebugPrint("LoadHBPModule: LoadLibrary fail\n");
    return false;
  }
  static const char* const kNames[] = {"PGStartDoc",  "PGStartPage",  "PGEndPage",  "PGEndDoc", "PGPopScanLine",
                                       "RNCStartDoc", "RNCStartPage", "RNCEndPage", "RNCEndDoc"};
  ChrRasterFunctions& r = chr->raster;
  void** const slots[] = {&r.pfnPGStartDoc,  &r.pfnPGStartPage,  &r.pfnPGEndPage,  &r.pfnPGEndDoc, &r.pfnPGPopScanLine,
                          &r.pfnRNCStartDoc, &r.pfnRNCStartPage, &r.pfnRNCEndPage, &r.pfnRNCEndDoc};
  int missing = 0;
  if (!LookUp(host, chr->hRasterModule, kNames, slots, 9, &missing)) {
    dbg::DebugPrint("LoadHBPModule: Fail to get address of %s\n", kNames[missing]);
    // Released by hand here and below, because FreeHBPModule would call PGEndDoc for a document
    // that never started.
    host.FreeLibrary(chr->hRasterModule);
    ClearRaster(chr);
    return false;
  }
  // Without its swath state rasterpack refuses every later call: the job
  // cannot print, so it does not start.
  if (As<PFN_PGSTARTDOC>(r.pfnPGStartDoc)(Rec(chr)) == 0) {
    dbg::DebugPrint("LoadHBPModule: PGStartDoc fail\n");
    host.FreeLibrary(chr->hRasterModule);
    ClearRaster(chr);
    return false;
  }
  return true;
}

// Also clears up after a load that stopped half way, when the engine is still null and
// ColorEndPage is skipped. The order matters: ColorEndPage is code inside the library, so it runs
// before FreeLibrary, and the image goes after the engine that was set up on it.
void FreeColorModule(Host& host, CHRDATA* chr) {
  if (chr->color.engine && chr->color.pfnColorEndPage)
    As<PFN_ColorEndPage>(chr->color.pfnColorEndPage)(static_cast<inkcolor::ColorConverter*>(chr->color.engine));
  if (chr->hColorModule) host.FreeLibrary(chr->hColorModule);
  mem::BigFree(chr->color.tableFile);
  ClearColor(chr);
}

// Keeps the same order as FreeColorModule, for the same reasons.
void FreeHalftoneModule(Host& host, CHRDATA* chr) {
  if (chr->halftone.engine && chr->halftone.pfnHalftoneEndPage)
    As<PFN_HalftoneEndPage>(chr->halftone.pfnHalftoneEndPage)(
        static_cast<halftone::HalftoneEngine*>(chr->halftone.engine));
  if (chr->hHalftoneModule) host.FreeLibrary(chr->hHalftoneModule);
  mem::BigFree(chr->halftone.tableFile);
  ClearHalftone(chr);
}

void FreeHBPModule(Host& host, CHRDATA* chr) {
  // Without a module no document was started, as after a failed LoadHBPModule.
  if (!chr->hRasterModule) return;
  auto end_doc = As<PFN_PGENDDOC>(chr->raster.pfnPGEndDoc);
  // A failed PGEndDoc is only reported; the library is released all the same.
  if (!end_doc || end_doc(Rec(chr)) == 0) dbg::DebugPrint("FreeHBPModule: HBP_FCEndDoc fail\n");
  host.FreeLibrary(chr->hRasterModule);
  ClearRaster(chr);
}

// Runs after the print half is settled, as it takes the print mode type and quality code from
// there. A loader that fails has already cleared its own part, so only the parts loaded before it
// are undone here.
bool LoadModules(Host& host, CHRDATA* chr) {
  const int type = chr->iPrintModeType;
  if (!LoadColorModule(host, chr, type)) {
    dbg::DebugPrint("InitDVDATAREC: LoadColorModule fail\n");
    return false;
  }
  if (!LoadHalftoneModule(host, chr, type, 0)) {
    dbg::DebugPrint("InitDVDATAREC: LoadHalftoneModule fail\n");
    FreeColorModule(host, chr);
    return false;
  }
  if (!LoadHBPModule(host, chr)) {
    dbg::DebugPrint("InitDVDATAREC: LoadHBPModule fail\n");
    FreeHalftoneModule(host, chr);
    FreeColorModule(host, chr);
    return false;
  }
  // colorpipe sizes the halftoned line with rasterpack's dots per pixel and
  // Halftone writes it with its mode's: they must be the same line.
  const DVDATAREC* rec = Rec(chr);
  // Looked at only after LoadHBPModule, whose PGStartDoc sets up the document. A null state counts
  // as a mismatch with 0 dots.
  const SwathState* s = rec->pSwathState;
  int method = 0, mode = 0;
  // The result can be ignored: LoadHalftoneModule has already accepted the same quality code and
  // resolution.
  HalftoneMethodAndMode(rec->bQuality, chr->lpDevmode->dmPublic.dmYResolution, &method, &mode);
  const int dots = HalftoneDotsPerPixel(mode);
  const int raster_dots = s ? s->wDotsPerPixel : 0;
  // The line must match to the bit. Quality code 4 at 600 dpi is mode 3 with 2 dots per pixel, so
  // 5200 pixels make 10400 dots and wLineBytes must be 1300.
  bool agree = s && raster_dots == dots && s->wLineBytes * 8 == dots * rec->wSwathWidth;
  if (!agree) {
    dbg::DebugPrint("LoadCHRModules: Dots per pixel not match, Halftone %d, rasterpack %d\n", dots, raster_dots);
  } else if (s->wLinesPerRow < 1 || s->wLinesPerRow > 8) {
    dbg::DebugPrint("LoadCHRModules: Lines per row out of range, %d\n", static_cast<int>(s->wLinesPerRow));
    agree = false;
  }
  if (!agree) {
    // All three parts are loaded by now, document included, so each needs its full release, last
    // loaded first.
    FreeHBPModule(host, chr);
    FreeHalftoneModule(host, chr);
    FreeColorModule(host, chr);
    return false;
  }
  return true;
}

// Each call works on its own group of fields in chr. FreeHBPModule also passes the device record
// to PGEndDoc, so the record must still exist here.
void FreeModules(Host& host, CHRDATA* chr) {
  FreeColorModule(host, chr);
  FreeHalftoneModule(host, chr);
  FreeHBPModule(host, chr);
}

}  // namespace colorpipe::lanmon
